#pragma once
// The access code of the document store's non-row uploads (DocCheckIn_2): the client sends it
// letter-encoded, the server compares it with its own. Both programs read it here: section
// "Documents", key "UploadAccessCode" of the program's ini file, the built-in value when absent.
#include <QString>

namespace norvane::shared {

QString DefaultUploadAccessCode();
QString UploadAccessCode();

} // namespace norvane::shared
