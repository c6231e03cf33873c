#pragma once

#include "platform/rpc/Value.h"

#include <QString>

namespace norvane::services {

// Copies the bytes to a new file in blocks of 16384, telling the callback the size of every
// block after the first and 0 at the end. False and the reason when the file could not be
// written completely (a partial file is removed).
bool CopyStreamToFile(const rpc::Stream &source, const QString &fileName,
                      const rpc::Callback &callBack, QString *error = nullptr);

} // namespace norvane::services
