#pragma once
// The access code of picture uploads (TMethodAdmin.DocCheckIn_2): a setting of each program's
// ini file (section "Documents", key "UploadAccessCode"); client and server must hold the same.
#include <QString>

namespace norvane::shared {

QString DefaultUploadAccessCode();
QString UploadAccessCode();

} // namespace norvane::shared
