#pragma once
// The application's language: right-to-left means Arabic texts are shown.
#include <QString>

namespace n47 {

// True while the application shows Arabic (right to left).
bool IsRightToLeft();
void SetRightToLeft(bool rightToLeft);

// The Arabic text when the application is right-to-left, otherwise the English text.
QString BiStr(const QString &arabic, const QString &english);

} // namespace n47
