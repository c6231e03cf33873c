/*
 * Does amount arithmetic on int64 raw values that count ten-thousandths, and converts amounts from
 * and to text, doubles and variants. The operators compute in __int128, go through divRound where
 * a division is needed, and end in checked, which throws CurrencyError instead of letting a result
 * wrap. parse and tryFromDouble answer bad input with nullopt, while currencyFromVariant turns
 * numbers out of range into 0.
 */
#include "Currency.h"
#include "CurrencyRounding.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace norvane {

namespace {

[[noreturn]] void outOfRange(const char *operation)
{
    throw CurrencyError(std::string("The amount is out of range (") + operation
                        + "): the largest is 922337203685477.5807");
}

// The raw value of a result, or the range error naming the operation.
Currency checked(__int128 raw, const char *operation)
{
    // The test runs on the wide value, since narrowing first would hide an overflow.
    if (raw > Currency::MaxRaw || raw < Currency::MinRaw)
        outOfRange(operation);
    return Currency::fromRaw(int64_t(raw));
}

// a / b rounded to the nearest integer, for b != 0, using 128-bit intermediates; a remainder of
// exactly one half goes away from zero or to the even quotient as the mode says.
__int128 divRound(__int128 a, __int128 b, Rounding mode = Rounding::HalfAwayFromZero)
{
    // With a positive divisor the sign of the result is that of a alone, which the last step
    // relies on.
    if (b < 0) {
        a = -a;
        b = -b;
    }
    __int128 q = a / b;
    __int128 r = a % b;
    if (r < 0)
        r = -r;
    // Division truncates toward zero, so rounding up means one step away from it. 5 / 2 gives q 2
    // and r 1, an exact half: HalfAwayFromZero makes it 3, HalfToEven keeps 2. 7 / 2 becomes 4 in
    // both modes.
    const bool up =
        mode == Rounding::HalfToEven ? 2 * r > b || (2 * r == b && q % 2 != 0) : 2 * r >= b;
    // The sign is taken from a because q may be 0: -1 / 2 has q 0 and becomes -1 when halves go
    // away from zero.
    if (up)
        q += (a < 0) ? -1 : 1;
    return q;
}

[[noreturn]] void divisionByZero()
{
    throw CurrencyError("An amount was divided by zero");
}

constexpr int64_t pow10(int n)
{
    int64_t p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

} // namespace

Currency Currency::fromUnits(int64_t units)
{
    return checked(__int128(units) * Scale, "units");
}

std::optional<Currency> Currency::tryFromDouble(double value)
{
    const double scaled = std::round(value * double(Scale));
    // 2^63 is exactly representable; every double below it in magnitude fits int64_t.
    if (!std::isfinite(scaled) || std::fabs(scaled) >= 9223372036854775808.0)
        return std::nullopt;
    // Converting a double outside the int64_t range is undefined, so this must stay behind the
    // test above.
    const int64_t raw = int64_t(scaled);
    if (raw > MaxRaw || raw < MinRaw)
        return std::nullopt;
    return fromRaw(raw);
}

Currency Currency::fromDouble(double value)
{
    if (const auto c = tryFromDouble(value))
        return *c;
    throw CurrencyError("The number " + std::to_string(value)
                        + " is not an amount: it is not finite or out of range");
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
        // Commas are skipped wherever they stand before the point; after it, a comma or a second
        // point fails the digit test.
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
            // Stopping at the first excess digit also keeps a very long number from overflowing
            // whole.
            if (whole > (__int128(INT64_MAX) / Scale))
                return std::nullopt;
        } else if (fracDigits < 4) {
            frac = frac * 10 + d;
            ++fracDigits;
        } else if (fracDigits == 4) {
            // The fifth decimal alone decides the rounding; later ones must be digits but have no
            // effect.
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
    // The round-up is added to the complete raw value so that it can carry: "1.99995" gives 10000
    // + 9999 + 1 = 20000, which is 2.
    const __int128 raw = whole * Scale + frac + (roundUp ? 1 : 0);
    if (raw > MaxRaw)
        return std::nullopt;
    return fromRaw(int64_t(negative ? -raw : raw));
}

QString Currency::toString() const
{
    // Written into a buffer in one pass: schedules and statements format many amounts.
    const uint64_t mag = m_raw < 0 ? uint64_t(-(m_raw + 1)) + 1 : uint64_t(m_raw);
    // Filled from the back, because the digits come out lowest first.
    char buf[32];
    char *const end = buf + sizeof buf;
    char *p = end;
    uint64_t fraction = mag % 10000;
    if (fraction != 0) {
        int digits = 4;
        while (fraction % 10 == 0) { // no trailing zeros
            fraction /= 10;
            --digits;
        }
        // Counting digits keeps the zeros after the point: raw 500 leaves fraction 5 with two
        // digits and prints "0.05".
        for (int i = 0; i < digits; ++i) {
            *--p = char('0' + fraction % 10);
            fraction /= 10;
        }
        *--p = '.';
    }
    uint64_t whole = mag / 10000;
    // Runs at least once, so an amount below one gets its "0".
    do {
        *--p = char('0' + whole % 10);
        whole /= 10;
    } while (whole != 0);
    if (m_raw < 0)
        *--p = '-';
    return QString::fromLatin1(p, end - p);
}

QString Currency::toString(int decimals) const
{
    decimals = std::clamp(decimals, 0, 4);
    const int64_t step = pow10(4 - decimals);
    // For 1.005 with two decimals, 10050 / 100 rounds to 101 and prints "1.01".
    const int64_t r = int64_t(divRound(m_raw, step)); // value in units of 10^-decimals
    const uint64_t mag = r < 0 ? uint64_t(-(r + 1)) + 1 : uint64_t(r);
    const uint64_t unit = uint64_t(pow10(decimals));
    QString s = QString::number(mag / unit);
    if (decimals > 0)
        s += u'.' + QString::number(mag % unit).rightJustified(decimals, u'0');
    // The sign follows the rounded value, so -0.001 with two decimals prints "0.00" without a
    // minus.
    if (r < 0)
        s.prepend(u'-');
    return s;
}

Currency Currency::rounded(int decimals) const
{
    // Qualified because the plain name would find this member instead of the free function.
    return norvane::rounded(*this, decimals, Rounding::HalfAwayFromZero);
}

Currency rounded(Currency value, int decimals, Rounding mode)
{
    decimals = std::clamp(decimals, 0, 4);
    const int64_t step = pow10(4 - decimals);
    // Checked again, as rounding away from zero can push an amount near the limit out of range.
    return checked(divRound(value.raw(), step, mode) * step, "rounding");
}

Currency quotient(Currency a, Currency b, Rounding mode)
{
    if (b.isZero())
        divisionByZero();
    // The scales of a and b cancel out, so a is scaled once more first: 1 / 3 is 100000000 /
    // 30000, raw 3333, or 0.3333.
    return checked(divRound(__int128(a.raw()) * Currency::Scale, b.raw(), mode), "division");
}

Currency quotient(Currency a, int64_t n, Rounding mode)
{
    if (n == 0)
        divisionByZero();
    // A plain count has no scale to cancel, so the raw value is divided as it is.
    return checked(divRound(a.raw(), n, mode), "division");
}

Currency fromRatio(__int128 rawNumerator, __int128 denominator, Rounding mode)
{
    if (denominator == 0)
        divisionByZero();
    // The numerator is already in raw units; a caller can combine several factors in it and round
    // just once.
    return checked(divRound(rawNumerator, denominator, mode), "division");
}

Currency Currency::operator-() const
{
    return checked(-__int128(m_raw), "negation");
}

Currency Currency::operator+(Currency o) const
{
    return checked(__int128(m_raw) + o.m_raw, "addition");
}

Currency Currency::operator-(Currency o) const
{
    return checked(__int128(m_raw) - o.m_raw, "subtraction");
}

// The product carries the scale twice and divRound takes one off: 1.5 * 2.5 is 15000 * 25000 /
// 10000 = 37500, or 3.75.
Currency Currency::operator*(Currency o) const
{
    // The product of two int64 fits __int128 (|a*b| < 2^126).
    return checked(divRound(__int128(m_raw) * o.m_raw, Scale), "multiplication");
}

Currency Currency::operator*(int64_t n) const
{
    return checked(__int128(m_raw) * n, "multiplication");
}

Currency Currency::operator/(Currency o) const
{
    return quotient(*this, o, Rounding::HalfAwayFromZero);
}

Currency Currency::operator/(int64_t n) const
{
    return quotient(*this, n, Rounding::HalfAwayFromZero);
}

// True is 1 and false 0; Arabic-Indic digits read as invalid text (0); NaN and values beyond
// the range give 0, never a wrapped amount.
Currency currencyFromVariant(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return {};
    if (v.metaType() == QMetaType::fromType<Currency>())
        return v.value<Currency>();
    // The largest whole amount; testing against it first keeps fromUnits and fromDouble from
    // throwing.
    constexpr int64_t maxUnits = INT64_MAX / Currency::Scale;
    switch (v.metaType().id()) {
    case QMetaType::Bool:
        return Currency::fromUnits(v.toBool() ? 1 : 0);
    case QMetaType::ULongLong:
        // Compared unsigned, before toLongLong could turn a huge value negative.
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
