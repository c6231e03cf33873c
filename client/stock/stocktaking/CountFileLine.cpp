#include "client/stock/stocktaking/CountFileLine.h"

#include <QStringView>

#include <algorithm>
#include <limits>

namespace norvane::stock {

namespace {

// Takes the next field off the front of rest (views into the line: nothing is copied).
QStringView takeField(QStringView &rest)
{
    if (rest.startsWith(u','))
        rest = rest.mid(1);
    const qsizetype comma = rest.indexOf(u',');
    const QStringView field = comma < 0 ? rest : rest.left(comma);
    rest = comma < 0 ? QStringView() : rest.mid(comma);
    return field.trimmed();
}

// The ASCII digits at the front of text from `at` on.
qsizetype digitsFrom(QStringView text, qsizetype at)
{
    qsizetype n = 0;
    while (at + n < text.size() && text[at + n] >= u'0' && text[at + n] <= u'9')
        ++n;
    return n;
}

qsizetype signLength(QStringView text)
{
    return !text.isEmpty() && (text[0] == u'+' || text[0] == u'-') ? 1 : 0;
}

// A quantity as a count file writes it: an optional sign, at most 14 digits, and an optional
// fraction of at least one digit ("" and "+" pass: the parser refuses them). Checked by hand:
// a file has a quantity on every line.
bool isDecimal(QStringView text)
{
    qsizetype at = signLength(text);
    const qsizetype whole = digitsFrom(text, at);
    if (whole > 14)
        return false;
    at += whole;
    if (at < text.size() && text[at] == u'.') {
        const qsizetype fraction = digitsFrom(text, at + 1);
        if (fraction == 0)
            return false;
        at += 1 + fraction;
    }
    return at == text.size();
}

// An optional sign and 1 to 18 digits.
bool wholeNumber(const QString &text, qint64 &value)
{
    const qsizetype sign = signLength(text);
    const qsizetype digits = digitsFrom(text, sign);
    if (digits < 1 || digits > 18 || sign + digits != text.size())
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
    ParseCountLine(text, l);
    return l;
}

void ParseCountLine(const QString &text, CountLine &l)
{
    l.outcome = CountLine::Skip;
    l.qty = Currency();
    l.field3.clear();
    l.field4.clear();
    l.hasField3 = l.hasField4 = false;
    l.rest.clear();
    l.error.clear();
    QString cleaned;
    QStringView rest = text;
    if (text.contains(u'\r') || text.contains(u'\n')) {
        cleaned = text;
        cleaned.remove(u'\r');
        cleaned.remove(u'\n');
        rest = cleaned;
    }
    // Sized down first, so that a code of its own keeps its storage.
    l.code.resize(0);
    l.code.append(takeField(rest));
    l.code.removeIf(isBlank);
    if (l.code.isEmpty())
        return;
    const QStringView qty = takeField(rest);
    if (qty.isEmpty()) {
        l.outcome = CountLine::NoQuantity;
        return;
    }
    const std::optional<Currency> parsed = isDecimal(qty) ? Currency::parse(qty) : std::nullopt;
    if (!parsed) {
        l.outcome = CountLine::Stop;
        l.rest = rest.toString();
        l.error = QStringLiteral("'%1' is not a valid number").arg(qty);
        return;
    }
    l.qty = *parsed;
    l.outcome = CountLine::Count;
    if (!rest.isEmpty()) {
        l.field3 = takeField(rest).toString();
        l.hasField3 = true;
    }
    if (!rest.isEmpty()) {
        l.field4 = takeField(rest).toString();
        l.hasField4 = true;
    }
    l.rest = rest.toString();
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
