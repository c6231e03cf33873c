/*
 * Shapes a currency amount into display text without floating point: the picture is split into
 * prefix, number part and suffix, and the digits from toString(maxDec) are then trimmed, padded
 * and grouped as text. The sign is kept apart until the end, so that padding and grouping see
 * digits only.
 */
#include "library/components/core/NumberFormat.h"

#include <QRegularExpression>

namespace n47 {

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
    while (last >= first && !isPic(format[last]))
        --last;
    const QString prefix = format.left(first);
    const QString suffix = last + 1 < format.size() ? format.mid(last + 1) : QString();
    const QString pic = first <= last ? format.mid(first, last - first + 1) : QString();

    const qsizetype dot = pic.indexOf(u'.');
    const QString intPic = dot < 0 ? pic : pic.left(dot);
    const QString decPic = dot < 0 ? QString() : pic.mid(dot + 1);
    const bool thousands = intPic.contains(u',');
    const int minInt = int(intPic.count(u'0'));
    int maxDec = 0, minDec = 0;
    for (QChar c : decPic) {
        // A '0' makes all places up to it mandatory: ".#0" always shows two decimals, although its
        // first place is '#'.
        if (c == u'0') {
            ++maxDec;
            minDec = maxDec;
        } else if (c == u'#') {
            ++maxDec;
        }
    }
    maxDec = qMin(maxDec, 4);
    minDec = qMin(minDec, maxDec);

    const bool negative = value.raw() < 0;
    QString text = (negative ? -value : value).toString(maxDec);
    QString intPart = text, decPart;
    if (const qsizetype p = text.indexOf(u'.'); p >= 0) {
        intPart = text.left(p);
        decPart = text.mid(p + 1);
    }
    // Under "0.0#", 2.50 becomes 2.5, while 2.00 stops at 2.0.
    while (decPart.size() > minDec && decPart.endsWith(u'0'))
        decPart.chop(1);
    if (intPart == u"0" && minInt == 0)
        intPart.clear();
    while (intPart.size() < minInt)
        intPart.prepend(u'0');
    // Working from the right keeps the positions still to come valid: 1234567 becomes 1234,567 and
    // then 1,234,567.
    if (thousands) {
        for (qsizetype i = intPart.size() - 3; i > 0; i -= 3)
            intPart.insert(i, u',');
    }
    QString number = intPart;
    if (!decPart.isEmpty())
        number += u'.' + decPart;
    if (number.isEmpty())
        number = QStringLiteral("0");
    // Judged on the finished digits, so an amount that shows as 0.00 gets no minus sign.
    const bool isZero = !number.contains(QRegularExpression(QStringLiteral("[1-9]")));
    return prefix + (negative && !isZero ? QStringLiteral("-") : QString()) + number + suffix;
}

} // namespace n47
