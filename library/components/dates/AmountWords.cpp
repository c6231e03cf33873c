/*
 * Spells the whole units of a money amount, and in AmountInWords its fraction too, in Arabic or
 * English. splitAmount rounds the amount and separates sign, whole units and fraction; the whole
 * number is then cut into groups of three digits, which are spelled one by one and joined with the
 * language's "and". The Arabic form of the currency name depends on the number before it, so the
 * names travel into the Arabic spelling, while English appends its name afterwards. The sign word
 * goes on last, so the spelling functions work on non-negative numbers.
 */
#include "AmountWords.h"

#include <QStringList>

namespace n47 {

using norvane::Currency;

namespace {

constexpr qint64 kLimit = 1000000000000LL; // twelve digits of whole units

// Joins the non-empty parts with single blanks.
QString words(std::initializer_list<QStringView> parts)
{
    QString text;
    for (QStringView part : parts) {
        // Trimming comes before the test, so a part made of blanks counts as empty and adds no
        // second blank.
        part = part.trimmed();
        if (part.isEmpty())
            continue;
        if (!text.isEmpty())
            text += u' ';
        text += part;
    }
    return text;
}

// Two texts run together, as "و" before the word it joins.
QString glued(QStringView a, QStringView b)
{
    QString text;
    text.reserve(a.size() + b.size());
    text += a;
    text += b;
    return text;
}

// ---- Arabic ----

constexpr QStringView kArOne = u"واحد";
constexpr QStringView kArTwo = u"إثنان";
constexpr QStringView kArTen = u"عشرة";
constexpr QStringView kArTeen = u"عشر";
constexpr QStringView kArAnd = u"و";
constexpr QStringView kArFeminine = u"ة";
// Entries 0 to 2 stay empty because one and two are spelled from their own words, and a zero digit
// is handled by separate branches.
constexpr QStringView kArDigit[10] = {u"",     u"",    u"",     u"ثلاثة",  u"أربعة",
                                      u"خمسة", u"ستة", u"سبعة", u"ثمانية", u"تسعة"};
constexpr QStringView kArTens[10] = {u"",      u"",     u"عشرون", u"ثلاثون", u"أربعون",
                                     u"خمسون", u"ستون", u"سبعون", u"ثمانون", u"تسعون"};
constexpr QStringView kArHundreds[10] = {u"",         u"مائة",    u"مائتان", u"ثلاثمائة",
                                         u"أربعمائة", u"خمسمائة", u"ستمائة", u"سبعمائة",
                                         u"ثمانمائة", u"تسعمائة"};
// By scale 1 thousands, 2 millions, 3 billions.
constexpr QStringView kArScaleSingular[4] = {u"", u"ألف", u"مليون", u"مليار"};
constexpr QStringView kArScaleDual[4] = {u"", u"ألفان", u"مليونان", u"ملياران"};
constexpr QStringView kArScalePlural[4] = {u"", u"آلاف", u"ملايين", u"مليارات"};
constexpr QStringView kArScaleAccusative[4] = {u"", u"ألفاً", u"مليوناً", u"ملياراً"};

QStringView arabicUnit(int u)
{
    return u == 1 ? kArOne : u == 2 ? kArTwo : kArDigit[u];
}

// One group of three digits at a scale (0 units, 1 thousands, 2 millions, 3 billions).
QString arabicGroup(int group, int scale, const TxCurrencyNames &names)
{
    // An empty result tells arabicWords that this scale has nothing to say; the currency name for
    // a round number is added there.
    if (group == 0)
        return {};
    const int h = group / 100;
    const int n = group % 100;
    const int t = n / 10;
    const int u = n % 10;
    const bool units = scale == 0;
    const QStringView plural = units ? QStringView(names[2]) : kArScalePlural[scale];
    // Above scale 0 the accusative is left out here, because arabicWords chooses between the
    // accusative and singular scale word once it knows whether lower groups were spelled.
    const QStringView accusative = units ? QStringView(names[3]) : QStringView();

    QString w;
    if (n == 1) {
        if (units) {
            QString one = kArOne.toString();
            // The feminine letter is looked for anywhere in the singular name, not just at its
            // end, and "one" then takes the same ending.
            if (names[0].contains(kArFeminine))
                one += kArFeminine;
            w = words({names[0], one});
        } else {
            w = kArScaleSingular[scale].toString();
        }
    } else if (n == 2) {
        // The dual form already means two, so no number word goes with it.
        w = units ? names[1] : kArScaleDual[scale].toString();
    } else if (n >= 3 && n <= 9) {
        w = words({kArDigit[n], plural});
    } else if (n == 10) {
        w = words({kArTen, plural});
    } else if (n >= 11 && n <= 19) {
        // Eleven and twelve use special first words; 13 to 19 take the ordinary digit before
        // "عشر".
        const QStringView first = u == 1   ? QStringView(u"أحد")
                                  : u == 2 ? QStringView(u"إثنا")
                                           : kArDigit[u];
        w = words({first, kArTeen, accusative});
    } else if (n >= 20 && u == 0) {
        w = words({kArTens[t], accusative});
    } else if (n >= 21) {
        w = words({arabicUnit(u), glued(kArAnd, kArTens[t]), accusative});
    }

    if (h == 0)
        return w;
    // The name has already been chosen by the last two digits: 250 has h = 2 and n = 50, so w is
    // "خمسون ريالاً" and the result "مائتان وخمسون ريالاً".
    if (!w.isEmpty())
        return words({kArHundreds[h], glued(kArAnd, w)});
    return words({kArHundreds[h], units ? QStringView(names[0]) : kArScaleSingular[scale]});
}

QString arabicWords(qint64 whole, const TxCurrencyNames &names)
{
    // Four groups are enough because splitAmount refuses 10^12 and above. The lowest comes first:
    // 1234567 gives 567, 234, 1, 0.
    int groups[4];
    for (int &g : groups) {
        g = int(whole % 1000);
        whole /= 1000;
    }
    QString r = arabicGroup(groups[0], 0, names);
    // Works upwards from the thousands and puts each spelled group in front of the text so far,
    // which already ends with the currency name.
    for (int k = 1; k <= 3; ++k) {
        const QString g = arabicGroup(groups[k], k, names);
        const int n = groups[k] % 100;
        if (!r.isEmpty()) {
            // With lower groups present the scale word is accusative: 50250 gives "خمسون ألفاً"
            // and then the words for 250 after "و".
            if (n >= 11)
                r = words({g, kArScaleAccusative[k], glued(kArAnd, r)});
            else if (!g.isEmpty())
                r = words({g, glued(kArAnd, r)});
        } else if (n <= 10) {
            r = words({g, names[0]});
        } else {
            // No lower group was spelled, so the currency name is still to be added: 50000 gives
            // "خمسون ألف" followed by the accusative name.
            r = words({g, kArScaleSingular[k], names[3]});
        }
        // Nothing up to this scale yet: the name alone would stand before a higher group.
        if (k <= 2) {
            // The billions are exempt from this clearing, which is how a whole of zero ends up as
            // the singular name alone.
            bool allEmpty = true;
            for (int j = 0; j <= k; ++j)
                allEmpty = allEmpty && groups[j] == 0;
            if (allEmpty)
                r.clear();
        }
    }
    return r;
}

// ---- English ----

constexpr QStringView kEnOnes[20] = {
    u"",         u"One",     u"Two",     u"Three",     u"Four",     u"Five",    u"Six",
    u"Seven",    u"Eight",   u"Nine",    u"Ten",       u"Eleven",   u"Twelve",  u"Thirteen",
    u"Fourteen", u"Fifteen", u"Sixteen", u"Seventeen", u"Eighteen", u"Nineteen"};
constexpr QStringView kEnTens[10] = {u"",      u"",      u"Twenty",  u"Thirty", u"Fourty",
                                     u"Fifty", u"Sixty", u"Seventy", u"Eighty", u"Ninety"};
constexpr QStringView kEnScale[4] = {u"", u"Thousand", u"Million", u"Billion"};
constexpr QStringView kEnAnd = u"And";

QString englishGroup(int group, int scale)
{
    if (group == 0)
        return {};
    const int h = group / 100;
    const int n = group % 100;
    QString text;
    if (h > 0) {
        // "And" is added just when tens or units follow, so 200 stays "Two Hundreds" and 250
        // becomes "Two Hundreds And Fifty".
        text = words({kEnOnes[h], h > 1 ? QStringView(u"Hundreds") : QStringView(u"Hundred"),
                      n != 0 ? kEnAnd : QStringView()});
    }
    // Entry 0 of kEnOnes is empty and words drops it, so a round hundred needs no branch of its
    // own.
    if (n < 20)
        text = words({text, kEnOnes[n]});
    else
        text = words({text, kEnTens[n / 10], kEnOnes[n % 10]});
    if (scale > 0)
        text =
            words({text, group > 1 ? glued(kEnScale[scale], u"s") : kEnScale[scale].toString()});
    return text;
}

QString englishWords(qint64 whole)
{
    int groups[4];
    for (int &g : groups) {
        g = int(whole % 1000);
        whole /= 1000;
    }
    QString r;
    for (int k = 3; k >= 0; --k) {
        // Looks at the group directly above, so "And" joins neighbouring non-zero groups: 2250
        // gives "Two Thousands And Two Hundreds And Fifty".
        const bool joined = k < 3 && groups[k] != 0 && groups[k + 1] != 0;
        r = words({r, joined ? kEnAnd : QStringView(), englishGroup(groups[k], k)});
    }
    return r;
}

// Splits a rounded amount into its sign, whole units and fraction digits; false when the whole
// units need more than twelve digits.
bool splitAmount(Currency amount, int decimals, bool &negative, qint64 &whole, qint64 &fraction)
{
    const Currency rounded = amount.rounded(decimals);
    // The sign is read after rounding, so -0.001 at two decimals becomes zero and gets no minus
    // word.
    negative = rounded.raw() < 0;
    if (negative && rounded.raw() <= -kLimit * Currency::Scale)
        return false; // also keeps the negation below in range
    const qint64 raw = negative ? -rounded.raw() : rounded.raw();
    whole = raw / Currency::Scale;
    // Shrinks to the raw size of one last fraction digit, so the remainder divided by it gives the
    // digits as a number: 125.50 at two decimals gives 50.
    qint64 unit = Currency::Scale;
    for (int i = 0; i < decimals; ++i)
        unit /= 10;
    fraction = (raw % Currency::Scale) / unit;
    return whole < kLimit;
}

QString withSign(bool negative, bool arabic, const QString &text)
{
    if (!negative)
        return text;
    return words({arabic ? QStringView(u"سالب") : QStringView(u"Minus"), text});
}

} // namespace

QString NumberToWords(Currency value, const TxCurrencyNames &names)
{
    bool negative = false;
    qint64 whole = 0, fraction = 0;
    // The fraction is not spelled here, but rounding can still carry into the whole units: 249.996
    // is spelled as 250.
    if (!splitAmount(value, 2, negative, whole, fraction))
        return {};
    return withSign(negative, true, arabicWords(whole, names));
}

QString NumberToWordsE(Currency value)
{
    bool negative = false;
    qint64 whole = 0, fraction = 0;
    if (!splitAmount(value, 2, negative, whole, fraction))
        return {};
    return withSign(negative, false, englishWords(whole));
}

CurrencyWordNames SaudiRiyalWordNames()
{
    CurrencyWordNames c;
    c.arabic = {QStringLiteral("ريال سعودى"), QStringLiteral("ريالان سعودى"),
                QStringLiteral("ريالات سعودى"), QStringLiteral("ريالاً سعوديا")};
    c.arabicFraction = {QStringLiteral("هلله سعودى"), QStringLiteral("هللتان سعودى"),
                        QStringLiteral("هللات سعودى"), QStringLiteral("هلله سعودى")};
    c.english = QStringLiteral("Saudi Reyal");
    c.englishFraction = QStringLiteral("Saudi Halala");
    c.decimals = 2;
    return c;
}

QString AmountInWords(Currency amount, bool arabic, const CurrencyWordNames &names)
{
    // Without fraction digits the whole units are those of the amount rounded to two decimals.
    const int decimals = qBound(0, names.decimals, 4);
    bool negative = false;
    qint64 whole = 0, fraction = 0;
    if (!splitAmount(amount, decimals > 0 ? decimals : 2, negative, whole, fraction))
        return {};
    if (decimals == 0)
        fraction = 0;
    QString text;
    if (arabic) {
        text = arabicWords(whole, names.arabic);
        // The fraction is spelled as a number of its own, with its own set of names, so its name
        // also agrees with its last digits.
        if (fraction != 0)
            text = words({text, kArAnd, arabicWords(fraction, names.arabicFraction)});
    } else {
        text = words({englishWords(whole), names.english});
        if (fraction != 0) {
            text = words({text, u"and", englishWords(fraction), names.englishFraction});
        }
    }
    return withSign(negative, arabic, text);
}

} // namespace n47
