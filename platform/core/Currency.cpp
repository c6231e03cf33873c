#include "Currency.h"

#include <algorithm>
#include <cmath>

namespace norvane {

namespace {

// a / b rounded half away from zero, for b != 0, using 128-bit intermediates.
int64_t divRound(__int128 a, __int128 b)
{
    if (b < 0) {
        a = -a;
        b = -b;
    }
    __int128 q = a / b;
    __int128 r = a % b;
    if (r < 0)
        r = -r;
    if (2 * r >= b)
        q += (a < 0) ? -1 : 1;
    return int64_t(q);
}

constexpr int64_t pow10(int n)
{
    int64_t p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

} // namespace

Currency Currency::fromDouble(double value)
{
    return fromRaw(int64_t(std::llround(value * double(Scale))));
}

std::optional<Currency> Currency::parse(QStringView text)
{
    text = text.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    bool negative = false;
    qsizetype i = 0;
    if (text[0] == u'-' || text[0] == u'+') {
        negative = text[0] == u'-';
        ++i;
    }
    __int128 whole = 0;
    int64_t frac = 0;
    int fracDigits = 0;
    bool roundUp = false;
    bool seenDigit = false;
    bool inFraction = false;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u',' && !inFraction)
            continue;
        if (c == u'.' && !inFraction) {
            inFraction = true;
            continue;
        }
        if (!c.isDigit() || c.unicode() > 127)
            return std::nullopt;
        const int d = c.unicode() - u'0';
        seenDigit = true;
        if (!inFraction) {
            whole = whole * 10 + d;
            if (whole > (__int128(INT64_MAX) / Scale))
                return std::nullopt;
        } else if (fracDigits < 4) {
            frac = frac * 10 + d;
            ++fracDigits;
        } else if (fracDigits == 4) {
            roundUp = d >= 5;
            ++fracDigits;
        }
    }
    if (!seenDigit)
        return std::nullopt;
    while (fracDigits < 4) {
        frac *= 10;
        ++fracDigits;
    }
    const __int128 raw = whole * Scale + frac + (roundUp ? 1 : 0);
    if (raw > INT64_MAX)
        return std::nullopt;
    return fromRaw(negative ? -int64_t(raw) : int64_t(raw));
}

QString Currency::toString() const
{
    QString s = toString(4);
    if (s.contains(u'.')) {
        while (s.endsWith(u'0'))
            s.chop(1);
        if (s.endsWith(u'.'))
            s.chop(1);
    }
    return s;
}

QString Currency::toString(int decimals) const
{
    decimals = std::clamp(decimals, 0, 4);
    const int64_t step = pow10(4 - decimals);
    const int64_t r = divRound(m_raw, step); // value in units of 10^-decimals
    const uint64_t mag = r < 0 ? uint64_t(-(r + 1)) + 1 : uint64_t(r);
    const uint64_t unit = uint64_t(pow10(decimals));
    QString s = QString::number(mag / unit);
    if (decimals > 0)
        s += u'.' + QString::number(mag % unit).rightJustified(decimals, u'0');
    if (r < 0)
        s.prepend(u'-');
    return s;
}

Currency Currency::rounded(int decimals) const
{
    decimals = std::clamp(decimals, 0, 4);
    const int64_t step = pow10(4 - decimals);
    return fromRaw(divRound(m_raw, step) * step);
}

Currency Currency::operator*(Currency o) const
{
    return fromRaw(divRound(__int128(m_raw) * o.m_raw, Scale));
}

Currency Currency::operator/(Currency o) const
{
    if (o.m_raw == 0)
        return Currency();
    return fromRaw(divRound(__int128(m_raw) * Scale, o.m_raw));
}

Currency Currency::operator/(int64_t n) const
{
    if (n == 0)
        return Currency();
    return fromRaw(divRound(m_raw, n));
}

// True is 1 and false 0; Arabic-Indic digits read as invalid text (0); NaN and values beyond
// the range give 0, never a wrapped amount.
Currency currencyFromVariant(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return {};
    if (v.metaType() == QMetaType::fromType<Currency>())
        return v.value<Currency>();
    constexpr int64_t maxUnits = INT64_MAX / Currency::Scale;
    switch (v.metaType().id()) {
    case QMetaType::Bool:
        return Currency::fromUnits(v.toBool() ? 1 : 0);
    case QMetaType::ULongLong:
        return v.toULongLong() > uint64_t(maxUnits) ? Currency()
                                                    : Currency::fromUnits(v.toLongLong());
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong: {
        const qlonglong units = v.toLongLong();
        return units > maxUnits || units < -maxUnits ? Currency() : Currency::fromUnits(units);
    }
    case QMetaType::Float:
    case QMetaType::Double: {
        const double units = v.toDouble();
        return std::isfinite(units) && std::fabs(units) < double(maxUnits)
                   ? Currency::fromDouble(units)
                   : Currency();
    }
    default:
        return Currency::fromString(v.toString().trimmed());
    }
}

} // namespace norvane
