#pragma once
// Small text and number routines of both programs: padding, integer texts, the bilingual
// refusal, Arabic text checks and normalising, delimited lists, and the placeholders and order
// clauses of SQL texts.
#include <QString>
#include <QStringList>

namespace norvane::shared {

// The decimal text of value, left-padded with "0" to (width mod 16) characters when width > 0;
// never cut. PadNumber(2, 5) is "05", PadNumber(18, 7) is "07".
QString PadNumber(int width, qint64 value);
// True when text is an integer written exactly as the integer writes back ("-7", not "007").
bool IsIntegerText(const QString &text);
// The nearest integer, halves to the even neighbour.
int RoundToInt(double value);

// Shows the message in the interface language (five known English messages have an Arabic
// text) in the error box, then aborts silently. Never returns.
[[noreturn]] void RaiseBiError(const QString &message);

// True when text holds an Arabic letter (U+0621..U+063A, U+0640..U+064A) or the
// multiplication sign.
bool ContainsArabic(const QString &text);
// The form that name lists store: trimmed, single blanks, bare alif, "عبدال", "ه" for "ة", no
// tatweel, " ال " for " آل ", and no ASCII punctuation except - . : @ _.
QString NormalizeArabicName(const QString &text);
// name with every blank, '-', '.' and ',' replaced by '_'.
QString SafeComponentName(const QString &name);

// The lines joined with "|"; empty lines at the start leave no separator.
QString JoinStrings(const QStringList &lines);
// The text split at every delimiter (blanks do not split); no lines for an empty text.
QStringList SplitToList(QChar delimiter, const QString &text);

// "@8" -> 1 when the settings show 12-hour times, else 0; "@9" and "@0" -> 1 while the
// interface is Arabic, else 0.
QString ReplaceSQLFlags(const QString &sql);
// sql with the item menu's order clause: by price, by the name column of the interface
// language, or by the item code: codes of digits only by their value, then the others by
// their text (on every engine). sql must give the columns Item_id and Price (and the names).
QString AddItemMenuOrderBy(const QString &sql);

} // namespace norvane::shared
