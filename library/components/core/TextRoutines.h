#pragma once
// String replacement, normalising Arabic names for searching, and rounding.
#include <QString>
#include <QStringList>

namespace n47 {

enum ReplaceFlag : unsigned { rfReplaceAll = 1, rfIgnoreCase = 2 };
using ReplaceFlags = unsigned;

// Replaces the first occurrence of oldPattern (every one with rfReplaceAll), ignoring case with
// rfIgnoreCase. An empty oldPattern changes nothing.
QString Replace(const QString &s, const QString &oldPattern, const QString &newPattern,
                ReplaceFlags flags = rfReplaceAll);
// Applies Replace for each pair in index order, each on the result of the previous one. Lists of
// different lengths: the error box "Replace: number of patterns doesn't match number of data
// elements." and the silent abort (EAbort).
QString Replace(const QString &s, const QStringList &oldPatterns, const QStringList &newPatterns,
                ReplaceFlags flags = rfReplaceAll);

// A name normalised for searching: trimmed; only blanks, Latin letters, the Arabic letters
// U+0621-U+063A and U+0640-U+064A and the sign U+00D7 kept; runs of blanks made one blank;
// alef with hamza or madda made plain alef, "عبد ال" joined to "عبدال", teh marbuta made heh,
// tatweel removed.
QString StringFilter(const QString &s);

enum TxRoundTypes { RtNormal, RtNone, RtNoFrac, RtNearHaf, RtNearOne };

// Treats the whole units by roundType (RtNormal: nearest, halves to even; RtNone: unchanged;
// RtNoFrac: integer part; RtNearHaf: nearest half below .25/.75 thresholds; RtNearOne: up from
// .5), then rounds to `digits` decimals (below 1: none; 1 to 6: that many; above 6: four),
// halves away from zero on the value's 15 significant decimal digits.
double RoundNumber(double value, int digits, TxRoundTypes roundType);

} // namespace n47
