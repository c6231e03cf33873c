#pragma once
// The N52 generation's base routines that need no window. Its paths are the program's paths
// (n47::ProgPath() and the rest); its boxes go through the library's prompt service in the N52
// style.
#include <QString>

namespace n52 {

// Base64 (RFC 4648, standard alphabet, "=" padding) of the text's UTF-8 bytes.
QString Base64Encode(const QString &text);
// The reverse; an empty text gives an empty text. A length that is not a multiple of 4, or a
// character outside the alphabet, throws n47::Exception("Base64: Incorrect string format").
QString Base64Decode(const QString &text);

// True when the text holds an Arabic letter (U+0621 to U+064A).
bool HasArabicChars(const QString &text);
// True when the text without leading and trailing blanks and control characters is empty.
bool IsEmpty(const QString &text);
// "True" or "False".
QString BoolToStr(bool b);
// True when the text equals "True" ignoring case.
bool StrToBool(const QString &text);

// Append error texts to the log when on; off at start.
bool Logging();
void SetLogging(bool on);
// Appends the text as one line to n47::LogFilename(). False when it could not be written.
bool LogAdd(const QString &text);

// Error box (N52 style); with Logging() on, first the line "Error (<date>): <text>".
void ShowError(const QString &text);
// ShowError, then the silent abort (n47::EAbort).
[[noreturn]] void RaiseError(const QString &text);
// Yes/No question (N52 style, the text alone); true for Yes.
bool Sure(const QString &text, bool yesDefault);

} // namespace n52
