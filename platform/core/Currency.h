#pragma once
// Exact fixed-point money and quantity: a 64-bit count of ten-thousandths.
#include <QMetaType>
#include <QString>
#include <QVariant>
#include <compare>
#include <cstdint>
#include <optional>
#include <stdexcept>

namespace norvane {

// An amount operation whose result would leave Currency's range, a division by zero, or a
// conversion of NaN, an infinity or a too large number. The text names the operation.
class CurrencyError : public std::range_error
{
public:
    using std::range_error::range_error;
};

class Currency
{
public:
    static constexpr int64_t Scale = 10000;
    // The range: +-922,337,203,685,477.5807 (INT64_MIN is left out, so negation never wraps).
    static constexpr int64_t MaxRaw = INT64_MAX;
    static constexpr int64_t MinRaw = -INT64_MAX;

    constexpr Currency() = default;
    // From a whole number of units; CurrencyError when out of range.
    static Currency fromUnits(int64_t units);
    // From the raw count of ten-thousandths.
    static constexpr Currency fromRaw(int64_t raw)
    {
        Currency c;
        c.m_raw = raw;
        return c;
    }
    // From a double, rounded half away from zero to four decimals (the nearest representable);
    // CurrencyError for NaN, infinities and values out of range.
    static Currency fromDouble(double value);
    // As fromDouble, nullopt instead of the error.
    static std::optional<Currency> tryFromDouble(double value);
    // Parses "-1234.5678", "1,234.5", "12e3"-free decimal text exactly; more than four decimals
    // round half away from zero. Empty, invalid or out-of-range text gives nullopt.
    static std::optional<Currency> parse(QStringView text);
    // Parse or zero.
    static Currency fromString(QStringView text) { return parse(text).value_or(Currency()); }

    constexpr int64_t raw() const { return m_raw; }
    double toDouble() const { return double(m_raw) / Scale; }
    // Shortest exact text: "12.5", "-0.0001", "3". Always '.' as decimal separator.
    QString toString() const;
    // Fixed number of decimals (0..4), rounding half away from zero: toString(2) of 1.005 =
    // "1.01".
    QString toString(int decimals) const;

    // Rounds to the given number of decimals (0..4), half away from zero.
    Currency rounded(int decimals) const;

    // Arithmetic is exact; a result out of range throws CurrencyError, never wraps.
    Currency operator-() const;
    Currency operator+(Currency o) const;
    Currency operator-(Currency o) const;
    Currency &operator+=(Currency o) { return *this = *this + o; }
    Currency &operator-=(Currency o) { return *this = *this - o; }
    // Product of two amounts (price x quantity), rounded half away from zero to four decimals.
    Currency operator*(Currency o) const;
    Currency operator*(int64_t n) const;
    // Quotient rounded half away from zero to four decimals; division by zero throws
    // CurrencyError.
    Currency operator/(Currency o) const;
    Currency operator/(int64_t n) const;

    constexpr auto operator<=>(const Currency &) const = default;
    constexpr bool isZero() const { return m_raw == 0; }

private:
    int64_t m_raw = 0;
};

// Any value as an amount, the one conversion of the system: a Currency as it is, integers as
// whole units, doubles rounded half away from zero to four decimals, text parsed exactly
// (invalid text gives 0); null or invalid gives 0.
Currency currencyFromVariant(const QVariant &value);

} // namespace norvane

Q_DECLARE_METATYPE(norvane::Currency)
