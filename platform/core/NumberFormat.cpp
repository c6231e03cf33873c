/*
 * Turns a Currency into text by a display picture, working on decimal digits only, so no binary
 * fraction enters. FormatNumber splits the format into prefix, number picture and suffix, lets
 * Currency::toString round to the picture's decimals, then shapes whole and decimal digits
 * separately. A whole part with literals goes through placeDigits; otherwise it is zero-padded and
 * grouped. The sign is decided last, from the finished digits.
 */
#include "platform/core/NumberFormat.h"

#include <algorithm>

namespace n47 {

namespace {

// Fills the digit places of a whole-part picture from the right; a literal shows while digits
// or '0' places remain on its left; digits beyond the places go before the first place.
QString placeDigits(const QString &digits, const QString &pic)
{
    QString out;
    qsizetype d = digits.size();
    for (qsizetype i = pic.size() - 1; i >= 0; --i) {
        const QChar c = pic[i];
        if (c == u'0' || c == u'#') {
            if (d > 0)
                out.prepend(digits[--d]);
            else if (c == u'0')
                out.prepend(u'0');
        } else if (c != u',') {
            // For "####-##-##", 310 gives 3-10: the left dash finds no digit left and no '0' place
            // before it, so it is dropped.
            const bool zeroLeft = pic.left(i).contains(u'0');
            if (d > 0 || zeroLeft)
                out.prepend(c);
        }
    }
    if (d > 0)
        out.prepend(digits.left(d));
    return out;
}

} // namespace

QString FormatNumber(norvane::Currency value, const QString &format)
{
    if (format.isEmpty())
        return value.toString();
    // The number part is the run from the first to the last of "0#,.".
    auto isPic = [](QChar c) { return c == u'0' || c == u'#' || c == u',' || c == u'.'; };
    qsizetype first = 0;
    while (first < format.size() && !isPic(format[first]))
        ++first;
    qsizetype last = format.size() - 1;
    // Without any picture character first is already past the end, so the whole format becomes the
    // prefix and the value follows it, rounded to a whole number.
    while (last >= first && !isPic(format[last]))
        --last;
    const QString prefix = format.left(first);
    const QString suffix = last + 1 < format.size() ? format.mid(last + 1) : QString();
    const QString pic = first <= last ? format.mid(first, last - first + 1) : QString();

    const qsizetype dot = pic.indexOf(u'.');
    const QString intPic = dot < 0 ? pic : pic.left(dot);
    const QString decPic = dot < 0 ? QString() : pic.mid(dot + 1);
    const bool thousands = intPic.contains(u',');
    // Literals between the digit places of the whole part ("####-##-##").
    bool literals = false;
    for (QChar c : intPic)
        literals = literals || !(isPic(c));
    const int minInt = int(intPic.count(u'0'));
    int maxDec = 0, minDec = 0;
    for (QChar c : decPic) {
        if (c == u'0') {
            ++maxDec;
            // The last '0' sets the minimum, so "#0" demands two decimals.
            minDec = maxDec;
        } else if (c == u'#') {
            ++maxDec;
        }
    }
    // Currency::toString takes at most four decimals.
    maxDec = qMin(maxDec, 4);
    minDec = qMin(minDec, maxDec);

    const bool negative = value.raw() < 0;
    QString text = (negative ? -value : value).toString(maxDec);
    QString intPart = text, decPart;
    if (const qsizetype p = text.indexOf(u'.'); p >= 0) {
        intPart = text.left(p);
        decPart = text.mid(p + 1);
    }
    while (decPart.size() > minDec && decPart.endsWith(u'0'))
        decPart.chop(1);
    // "#.##" shows 0.5 as .5.
    if (intPart == u"0" && minInt == 0)
        intPart.clear();
    if (literals) {
        intPart = placeDigits(intPart, intPic);
    } else {
        while (intPart.size() < minInt)
            intPart.prepend(u'0');
    }
    if (thousands && !literals) {
        // Going right to left keeps the remaining positions valid: 1234567 gets commas at 4, then
        // 1. Padding zeros are grouped too, so "0,000" shows 5 as 0,005.
        for (qsizetype i = intPart.size() - 3; i > 0; i -= 3)
            intPart.insert(i, u',');
    }
    QString number = intPart;
    if (!decPart.isEmpty())
        number += u'.' + decPart;
    if (number.isEmpty())
        number = QStringLiteral("0");
    // A negative value rounded to zero loses its sign: -0.004 under "0.00" gives 0.00.
    const bool isZero = std::none_of(number.cbegin(), number.cend(),
                                     [](QChar c) { return c >= u'1' && c <= u'9'; });
    return prefix + (negative && !isZero ? QStringLiteral("-") : QString()) + number + suffix;
}

} // namespace n47
