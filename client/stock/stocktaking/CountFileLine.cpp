#include "client/stock/stocktaking/CountFileLine.h"

#include <QRegularExpression>

#include <algorithm>
#include <limits>

namespace norvane::stock {

namespace {

// Takes the next field off the front of rest.
QString takeField(QString &rest)
{
    if (rest.startsWith(u','))
        rest.remove(0, 1);
    const qsizetype comma = rest.indexOf(u',');
    QString field = comma < 0 ? rest : rest.left(comma);
    rest = comma < 0 ? QString() : rest.mid(comma);
    return field.trimmed();
}

bool wholeNumber(const QString &text, qint64 &value)
{
    static const QRegularExpression digits(QStringLiteral("^[+-]?[0-9]{1,18}$"));
    if (!digits.match(text).hasMatch())
        return false;
    bool ok = false;
    value = text.toLongLong(&ok);
    return ok;
}

// The blanks removed from a code: space, tab, line feed, vertical tab, form feed, carriage
// return.
bool isBlank(QChar c)
{
    return c == u' ' || (c >= u'\t' && c <= u'\r');
}

// Limits a number to what the batch and expiry columns hold.
qint32 clamp32(qint64 v)
{
    return qint32(std::clamp<qint64>(v, std::numeric_limits<qint32>::min(),
                                     std::numeric_limits<qint32>::max()));
}

} // namespace

bool IsCountMonth(qint64 value)
{
    const qint64 year = value / 100, month = value % 100;
    return value > 0 && month >= 1 && month <= 12
           && ((year >= 1900 && year <= 2099) || (year >= 1300 && year <= 1499));
}

CountLine ParseCountLine(const QString &text)
{
    CountLine l;
    QString rest = text;
    rest.remove(u'\r');
    rest.remove(u'\n');
    l.code = takeField(rest);
    l.code.removeIf(isBlank);
    if (l.code.isEmpty())
        return l;
    const QString qty = takeField(rest);
    if (qty.isEmpty()) {
        l.outcome = CountLine::NoQuantity;
        return l;
    }
    static const QRegularExpression decimal(QStringLiteral("^[+-]?[0-9]{0,14}(\\.[0-9]+)?$"));
    const std::optional<Currency> parsed =
        decimal.match(qty).hasMatch() ? Currency::parse(qty) : std::nullopt;
    if (!parsed) {
        l.outcome = CountLine::Stop;
        l.rest = rest;
        l.error = QStringLiteral("'%1' is not a valid number").arg(qty);
        return l;
    }
    l.qty = *parsed;
    l.outcome = CountLine::Count;
    if (!rest.isEmpty()) {
        l.field3 = takeField(rest);
        l.hasField3 = true;
    }
    if (!rest.isEmpty()) {
        l.field4 = takeField(rest);
        l.hasField4 = true;
    }
    l.rest = rest;
    return l;
}

bool ApplyCountDates(CountLine &line, qint32 &batch, qint32 &expiry)
{
    qint64 v = 0;
    if (line.hasField3 && wholeNumber(line.field3, v)) {
        if (IsCountMonth(v))
            expiry = qint32(v);
        else
            batch = clamp32(v);
    }
    if (!line.hasField4 || line.field4.isEmpty())
        return true;
    if (!wholeNumber(line.field4, v)) {
        line.outcome = CountLine::Stop;
        line.error = QStringLiteral("'%1' is not a valid integer value").arg(line.field4);
        return false;
    }
    if (v <= 100000)
        expiry = 0;
    else if (expiry == 0)
        expiry = clamp32(v);
    else
        batch = clamp32(v);
    return true;
}

} // namespace norvane::stock
