#pragma once
// Conversions between texts, numbers and variants.
#include <QString>
#include <QVariant>

namespace n47 {

// "TRUE" or "FALSE" for a Boolean; any other value as its text (numbers with "." as the decimal
// separator, dates and times in ISO form). An invalid or null variant gives "".
QString AsString(const QVariant &v);
// True when s equals "TRUE" ignoring case.
bool AsBoolean(const QString &s);
// The integer s denotes (leading blanks allowed, decimal or "$"/"0x" hexadecimal); 0 otherwise.
int AsInteger(const QString &s);
// The number s denotes ("." or the locale's separator); 0 when it is not a number.
double AsFloat(const QString &s);
// trueValue when condition holds, else falseValue.
QVariant IIF(bool condition, const QVariant &trueValue, const QVariant &falseValue);
// True when s without leading and trailing blanks and control characters is empty.
bool IsEmpty(const QString &s);
// The decimal text of value; when digits > 0 it is left-padded with "0" up to (digits mod 16)
// characters, never cut: Int2Str(7, 3) is "007", Int2Str(-5, 3) is "0-5".
QString Int2Str(qint64 value, int digits = 0);

} // namespace n47
