#include "client/custody/Depreciation.h"

#include "platform/core/CurrencyRounding.h"

#include <QDate>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

namespace norvane::custody {

namespace {

constexpr Rounding Even = Rounding::HalfToEven;

// A non-negative whole number of any size: just what the declining balance needs to keep
// V x (L - 2)^(k - 1) and L^(k - 1) exact over a long life.
class Natural
{
public:
    explicit Natural(uint64_t v = 0)
    {
        while (v) {
            m_limbs.push_back(uint32_t(v));
            v >>= 32;
        }
    }

    Natural &operator*=(uint64_t m)
    {
        unsigned __int128 carry = 0;
        for (uint32_t &limb : m_limbs) {
            const unsigned __int128 p = (unsigned __int128)limb * m + carry;
            limb = uint32_t(p);
            carry = p >> 32;
        }
        while (carry) {
            m_limbs.push_back(uint32_t(carry));
            carry >>= 32;
        }
        trim();
        return *this;
    }
    Natural operator*(uint64_t m) const
    {
        Natural r = *this;
        return r *= m;
    }

    // this - o, for o <= this.
    Natural operator-(const Natural &o) const
    {
        Natural r = *this;
        int64_t borrow = 0;
        for (size_t i = 0; i < r.m_limbs.size(); ++i) {
            int64_t d = int64_t(r.m_limbs[i]) - borrow - (i < o.m_limbs.size() ? o.m_limbs[i] : 0);
            borrow = d < 0;
            r.m_limbs[i] = uint32_t(d + (borrow << 32));
        }
        r.trim();
        return r;
    }

    friend int compare(const Natural &a, const Natural &b)
    {
        if (a.m_limbs.size() != b.m_limbs.size())
            return a.m_limbs.size() < b.m_limbs.size() ? -1 : 1;
        for (size_t i = a.m_limbs.size(); i-- > 0;) {
            if (a.m_limbs[i] != b.m_limbs[i])
                return a.m_limbs[i] < b.m_limbs[i] ? -1 : 1;
        }
        return 0;
    }
    friend bool operator<(const Natural &a, const Natural &b) { return compare(a, b) < 0; }
    friend bool operator>(const Natural &a, const Natural &b) { return compare(a, b) > 0; }
    friend bool operator<=(const Natural &a, const Natural &b) { return compare(a, b) <= 0; }

    bool isZero() const { return m_limbs.empty(); }

    // The value's binary exponent and its top 64 bits, for an estimate of a quotient.
    long double approx(long &exponent) const
    {
        const size_t n = m_limbs.size();
        long double top = 0;
        for (size_t i = n; i-- > 0 && i + 3 >= n;)
            top = top * 4294967296.0L + m_limbs[i];
        exponent = n > 3 ? long(n - 3) * 32 : 0;
        return top;
    }

private:
    void trim()
    {
        while (!m_limbs.empty() && m_limbs.back() == 0)
            m_limbs.pop_back();
    }
    std::vector<uint32_t> m_limbs; // least significant first
};

// num / den rounded to a whole number, halves to even, for a quotient below 2^63.
int64_t roundedQuotient(const Natural &num, const Natural &den)
{
    long en = 0, ed = 0;
    const long double top = num.approx(en), bottom = den.approx(ed);
    const long double estimate = std::ldexp(top / bottom, int(en - ed));
    int64_t q = estimate < 1 ? 0 : int64_t(std::min<long double>(estimate, 9.2e18L));
    // The estimate is off by a few units at most: the exact floor by comparison.
    while (q > 0 && num < den * uint64_t(q))
        --q;
    while (den * uint64_t(q + 1) <= num)
        ++q;
    const Natural twiceRest = (num - den * uint64_t(q)) * 2;
    const int c = compare(twiceRest, den);
    return c > 0 || (c == 0 && q % 2 != 0) ? q + 1 : q;
}

// The declining balance from V by the power formula, period after period: with F = 2 / L the
// balance at the start of period k is B = V (L - 2)^(k - 1) / L^(k - 1) and the amount F x B,
// cut to B - S where that would take the balance below the salvage value.
class DecliningBalance
{
public:
    DecliningBalance(Currency value, Currency salvage, int life)
        : m_salvage(salvage.raw()), m_life(uint64_t(life)), m_x(uint64_t(value.raw())),
          m_y(uint64_t(1))
    {}

    Currency amount() const
    {
        const Natural lifeY = m_y * m_life;
        // Cut when the balance after the period, (L - 2) X / (L Y), falls below S.
        if (m_salvage > 0 && m_x * (m_life - 2) < lifeY * uint64_t(m_salvage)) {
            const Natural salvageY = m_y * uint64_t(m_salvage);
            if (m_x <= salvageY)
                return {};
            return Currency::fromRaw(roundedQuotient(m_x - salvageY, m_y));
        }
        return Currency::fromRaw(roundedQuotient(m_x * 2, lifeY));
    }

    void next()
    {
        m_x *= m_life - 2;
        m_y *= m_life;
    }

private:
    int64_t m_salvage;
    uint64_t m_life;
    Natural m_x; // V x (L - 2)^(k - 1), in ten-thousandths
    Natural m_y; // L^(k - 1)
};

// Periods whose amount is 0 whatever the method gives.
bool outsideLife(const DepreciationTerms &t, int k)
{
    return k < 1 || t.life < k || t.life < 1;
}

// The amount of period k by the closed formulas (every method but the declining balance, and
// its lives of one or two periods).
Currency directAmount(const DepreciationTerms &t, int k)
{
    const __int128 spread = __int128(t.value.raw()) - t.salvage.raw();
    switch (t.method) {
    case DepreciationMethod::ConstantPercentage:
        return fromRatio(__int128(t.value.raw()) * t.percent.raw(),
                         __int128(100) * Currency::Scale, Even);
    case DepreciationMethod::StraightLine:
        return fromRatio(spread, t.life, Even);
    case DepreciationMethod::DoubleDeclining:
        // A life of one or two periods writes the whole spread off at once.
        return k == 1 ? Currency::fromRaw(int64_t(spread)) : Currency();
    case DepreciationMethod::SumOfYearsDigits:
        return fromRatio(spread * 2 * (t.life - k + 1), __int128(t.life) * (t.life + 1), Even);
    }
    return {};
}

bool declining(const DepreciationTerms &t)
{
    return t.method == DepreciationMethod::DoubleDeclining && t.life > 2;
}

bool writesNothing(const DepreciationTerms &t)
{
    if (t.method == DepreciationMethod::DoubleDeclining && t.value.raw() <= 0)
        return true;
    return (t.method == DepreciationMethod::DoubleDeclining
            || t.method == DepreciationMethod::SumOfYearsDigits)
           && t.value <= t.salvage;
}

} // namespace

ConstantPercentageTerms constantPercentageTerms(Currency value, Currency percent)
{
    const Currency one = Currency::fromUnits(1), most = Currency::fromUnits(99);
    ConstantPercentageTerms t;
    t.percent = percent < one ? one : percent > most ? most : percent;
    const int64_t whole = rounded(t.percent, 0, Even).raw() / Currency::Scale;
    t.life = int(100 / whole);
    // Never more periods than the percentage fits into 100: the salvage stays at or above 0.
    if (__int128(t.life) * t.percent.raw() > __int128(100) * Currency::Scale)
        t.life = int(__int128(100) * Currency::Scale / t.percent.raw());
    const __int128 left = __int128(100) * Currency::Scale - __int128(t.life) * t.percent.raw();
    t.salvage = fromRatio(__int128(value.raw()) * left, __int128(100) * Currency::Scale, Even);
    return t;
}

Currency depreciationAmount(const DepreciationTerms &terms, int k)
{
    if (outsideLife(terms, k) || writesNothing(terms))
        return {};
    if (!declining(terms))
        return directAmount(terms, k);
    DecliningBalance balance(terms.value, terms.salvage, terms.life);
    for (int i = 1; i < k; ++i)
        balance.next();
    return balance.amount();
}

bool isCalendarDate(int date)
{
    return date > 0 && QDate(date / 10000, date / 100 % 100, date % 100).isValid();
}

int nextPeriodDate(int date, int unit)
{
    if (!isCalendarDate(date))
        return 0;
    QDate d(date / 10000, date / 100 % 100, date % 100);
    switch (LifeUnit(unit)) {
    case LifeUnit::Day:
        d = d.addDays(1);
        break;
    case LifeUnit::Week:
        d = d.addDays(7);
        break;
    case LifeUnit::Month:
        d = d.addMonths(1);
        break;
    default:
        d = d.addYears(1);
        break;
    }
    return d.year() * 10000 + d.month() * 100 + d.day();
}

QList<ScheduleRow> depreciationSchedule(const DepreciationTerms &terms)
{
    QList<ScheduleRow> rows;
    if (terms.life < 1)
        return rows;
    rows.reserve(terms.life);
    std::optional<DecliningBalance> balance;
    if (declining(terms) && !writesNothing(terms))
        balance.emplace(terms.value, terms.salvage, terms.life);
    Currency total;
    int date = terms.startDate;
    for (int k = 1; k <= terms.life; ++k) {
        Currency amount;
        if (balance) {
            amount = balance->amount();
            balance->next();
        } else {
            amount = depreciationAmount(terms, k);
        }
        total += amount;
        date = nextPeriodDate(date, terms.unit);
        rows.append({k, date, amount, total, terms.value - total});
    }
    return rows;
}

} // namespace norvane::custody
