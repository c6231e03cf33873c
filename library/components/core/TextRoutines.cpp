/*
 * Replaces text patterns, reduces names to a comparable spelling and rounds numbers. The list form
 * of Replace runs the single form once per pair, and RoundNumber first applies the chosen rounding
 * rule and then passes the result to roundDecimal, which works on decimal digits as text to avoid
 * binary errors at the halves.
 */
#include "TextRoutines.h"

#include "Exceptions.h"
#include "Prompt.h"

#include <cfenv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace n47 {

QString Replace(const QString &s, const QString &oldPattern, const QString &newPattern,
                ReplaceFlags flags)
{
    // QString::replace would insert the new text between all characters for an empty pattern.
    if (oldPattern.isEmpty())
        return s;
    const Qt::CaseSensitivity cs =
        (flags & rfIgnoreCase) ? Qt::CaseInsensitive : Qt::CaseSensitive;
    if (flags & rfReplaceAll)
        return QString(s).replace(oldPattern, newPattern, cs);
    // Without rfReplaceAll only the first match is replaced.
    const int at = s.indexOf(oldPattern, 0, cs);
    if (at < 0)
        return s;
    return QString(s).replace(at, oldPattern.size(), newPattern);
}

QString Replace(const QString &s, const QStringList &oldPatterns, const QStringList &newPatterns,
                ReplaceFlags flags)
{
    // The call does not return, so the loop below can index both lists by the same i.
    if (oldPatterns.size() != newPatterns.size())
        PromptErrorAndAbort(
            QStringLiteral("Replace: number of patterns doesn't match number of data elements."));
    QString result = s;
    // Each pair works on the previous result, so order matters: a to b followed by b to c turns
    // "a" into "c".
    for (int i = 0; i < oldPatterns.size(); ++i)
        result = Replace(result, oldPatterns.at(i), newPatterns.at(i), flags);
    return result;
}

QString StringFilter(const QString &s)
{
    const QString trimmed = s.trimmed();
    if (trimmed.isEmpty())
        return trimmed;
    QString r;
    r.reserve(trimmed.size());
    for (QChar c : trimmed) {
        const char16_t u = c.unicode();
        const bool keep = u == ' ' || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z')
                          || (u >= 0x0621 && u <= 0x063A) || (u >= 0x0640 && u <= 0x064A)
                          || u == 0x00D7;
        if (keep)
            r += c;
    }
    // Dropped characters leave gaps: "a - b" becomes "a  b" and then "a b". One pass only halves a
    // long run, hence the loop.
    while (r.contains(QLatin1String("  ")))
        r.replace(QLatin1String("  "), QLatin1String(" "));
    r.replace(QChar(0x0623), QChar(0x0627)); // alef with hamza above
    r.replace(QChar(0x0622), QChar(0x0627)); // alef with madda
    r.replace(QChar(0x0625), QChar(0x0627)); // alef with hamza below
    // Needs the steps above: the gap is already a single space, and an alef with hamza in the
    // article already a plain one.
    r.replace(QStringLiteral(u"عبد ال"), QStringLiteral(u"عبدال"));
    r.replace(QChar(0x0629), QChar(0x0647)); // teh marbuta -> heh
    r.remove(QChar(0x0640));                 // tatweel
    return r;
}

namespace {

// Rounds v to `decimals` decimals, halves away from zero, working on the value's 15 significant
// decimal digits (what the value was meant to be, not its binary approximation).
double roundDecimal(double v, int decimals)
{
    if (!std::isfinite(v) || v == 0.0)
        return v;
    char buf[64];
    // Fifteen digits hide the binary error: 1.005 prints as 1.00500000000000e+00. For two decimals
    // keep is 3, "100" rounds up to "101", and 101e-2 reads back as 1.01.
    std::snprintf(buf, sizeof buf, "%.14e", std::fabs(v));
    // buf: d.dddddddddddddde[+-]XX
    std::string digits;
    digits += buf[0];
    digits.append(buf + 2, 14);
    const int exponent = std::atoi(std::strchr(buf, 'e') + 1);
    // digits[i] has the weight 10^(exponent - i); keep those with weight >= 10^-decimals.
    const int keep = exponent + decimals + 1;
    if (keep >= int(digits.size()))
        return v;
    const double sign = v < 0 ? -1.0 : 1.0;
    // The value is below a tenth of the last place kept, as 0.004 is for one decimal. At keep 0
    // the first digit still decides: 0.05 becomes 0.1.
    if (keep < 0)
        return 0.0;
    std::string kept = digits.substr(0, keep);
    const bool up = digits[keep] >= '5';
    int carryExp = exponent;
    if (up) {
        int i = int(kept.size()) - 1;
        // Carries through nines: 9.996 to two decimals goes from "999" to "000", gains a leading 1
        // and a higher exponent, and ends as 1000e-2, or 10.
        while (i >= 0 && kept[i] == '9') {
            kept[i] = '0';
            --i;
        }
        if (i >= 0) {
            ++kept[i];
        } else {
            kept.insert(kept.begin(), '1');
            ++carryExp;
        }
    }
    if (kept.empty())
        return 0.0;
    // kept holds the digits from 10^carryExp down to 10^-decimals.
    const std::string text = kept + "e" + std::to_string(carryExp - int(kept.size()) + 1);
    return sign * std::strtod(text.c_str(), nullptr);
}

// The result carries the sign of v: -2.75 gives -0.75.
double fracOf(double v)
{
    return v - std::trunc(v);
}

} // namespace

double RoundNumber(double value, int digits, TxRoundTypes roundType)
{
    double v = value;
    const double f = fracOf(value);
    switch (roundType) {
    case RtNormal: {
        // nearbyint follows the thread's rounding mode, so nearest is set for the call and the old
        // mode restored. Halves go to the even number: 2.5 gives 2 and 3.5 gives 4.
        const int mode = std::fegetround();
        std::fesetround(FE_TONEAREST);
        v = std::nearbyint(value);
        std::fesetround(mode);
        break;
    }
    case RtNone:
        break;
    case RtNoFrac:
        v = value - f;
        break;
    case RtNearHaf:
        // For positive values, 2.2 gives 2, 2.3 gives 2.5 and 2.75 gives 3.
        if (f < 0.25)
            v = value - f;
        else if (f < 0.75)
            v = value - f + 0.5;
        else
            v = value - f + 1;
        break;
    case RtNearOne:
        v = f >= 0.5 ? value - f + 1 : value - f;
        break;
    }
    // This second rounding applies to all types, RtNone included: with digits at 0 or below, 2.5
    // becomes 3. Digits above 6 count as 4.
    int decimals = 0;
    if (digits >= 1 && digits <= 6)
        decimals = digits;
    else if (digits > 6)
        decimals = 4;
    return roundDecimal(v, decimals);
}

} // namespace n47
