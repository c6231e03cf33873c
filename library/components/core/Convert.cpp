/*
 * Converts between texts, numbers and variants without raising errors: text that cannot be read
 * becomes 0, 0.0 or false. Each function stands alone and keeps no state.
 */
#include "Convert.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QTime>

namespace n47 {

QString AsString(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return QString();
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case QMetaType::Double:
    case QMetaType::Float:
        // Fifteen significant digits hide binary rounding noise, so 0.1 + 0.2 comes out as "0.3".
        return QString::number(v.toDouble(), 'g', 15);
    case QMetaType::QDate:
        return v.toDate().toString(Qt::ISODate);
    case QMetaType::QTime:
        return v.toTime().toString(Qt::ISODate);
    case QMetaType::QDateTime:
        return v.toDateTime().toString(Qt::ISODate);
    default:
        return v.toString();
    }
}

bool AsBoolean(const QString &s)
{
    return s.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0;
}

// Decimal is tried first, then hexadecimal with an optional sign before the prefix: "$1F" gives
// 31, "-0x10" gives -16, "12 " gives 0.
int AsInteger(const QString &s)
{
    // Leading blanks are allowed, trailing ones are not, as in the classic conversion.
    int start = 0;
    while (start < s.size() && s.at(start).unicode() <= ' ')
        ++start;
    const QString t = s.mid(start);
    if (t.isEmpty() || t.back().unicode() <= ' ')
        return 0;
    bool ok = false;
    int n = t.toInt(&ok, 10);
    if (ok)
        return n;
    QString hex;
    QString sign;
    QString body = t;
    if (body.startsWith(QLatin1Char('-')) || body.startsWith(QLatin1Char('+'))) {
        sign = body.left(1);
        body = body.mid(1);
    }
    if (body.startsWith(QLatin1Char('$')))
        hex = body.mid(1);
    else if (body.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        hex = body.mid(2);
    // toUInt would accept a sign of its own, so "$-5" is refused here and ends as 0.
    if (!hex.isEmpty() && !hex.startsWith(QLatin1Char('-')) && !hex.startsWith(QLatin1Char('+'))) {
        // Read as unsigned so that all 32 bits may be used: "$FFFFFFFF" becomes -1.
        const uint u = hex.toUInt(&ok, 16);
        if (ok)
            return sign == QLatin1String("-") ? -int(u) : int(u);
    }
    return 0;
}

double AsFloat(const QString &s)
{
    const QString t = s.trimmed();
    bool ok = false;
    // The C locale goes first, so "1.5" reads the same under every user locale.
    double d = QLocale::c().toDouble(t, &ok);
    if (!ok)
        d = QLocale().toDouble(t, &ok);
    return ok ? d : 0.0;
}

// Both values are evaluated before the call, whichever is chosen.
QVariant IIF(bool condition, const QVariant &trueValue, const QVariant &falseValue)
{
    return condition ? trueValue : falseValue;
}

bool IsEmpty(const QString &s)
{
    for (QChar c : s)
        if (c.unicode() > ' ')
            return false;
    return true;
}

QString Int2Str(qint64 value, int digits)
{
    QString text = QString::number(value);
    if (digits > 0) {
        // The remainder makes a width of 20 pad to 4 characters and a width of 16 not at all.
        const int width = digits % 16;
        if (text.size() < width)
            text.prepend(QString(width - text.size(), QLatin1Char('0')));
    }
    return text;
}

} // namespace n47
