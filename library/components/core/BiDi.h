#pragma once
// The application's language: right-to-left means Arabic texts are shown.
#include <QString>

namespace n47 {

// True while the application shows Arabic (right to left).
bool IsRightToLeft();
void SetRightToLeft(bool rightToLeft);

// The Arabic text when the application is right-to-left, otherwise the English text. On a thread
// that speaks a language of its own (a server session's, norvane::core::ThreadLanguageScope),
// that language's text. The one bilingual-text helper of both programs.
QString BiStr(const QString &arabic, const QString &english);

} // namespace n47
