#pragma once
// Small text helpers that the date and time parsers share.
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

namespace n47::dates {

// Cuts the next token off the front of text: drops one leading separator, then takes the
// characters up to the next separator, which stays in text. Two separators in a row therefore
// give an empty token.
QString cutToken(QString &text, QStringView separators);
// The maximal runs of characters that are not separators.
QStringList tokenRuns(QStringView text, QStringView separators);
// A decimal integer with an optional sign, blanks around allowed; nothing for other text.
std::optional<int> toInteger(QStringView text);
// Decimal text left-padded with "0" to (digits mod 16) characters, never cut.
QString padded(qint64 value, int digits);

} // namespace n47::dates
