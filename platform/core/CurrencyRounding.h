#pragma once
// How an amount operation rounds a result that falls between two representable values.
// Currency's own operators round half away from zero; these take the mode as an argument, for
// the places whose rules ask for banker's rounding (the amounts of e-invoices, depreciation
// schedules).
#include "platform/core/Currency.h"

namespace norvane {

enum class Rounding {
    HalfAwayFromZero, // 2.345 -> 2.35, -2.345 -> -2.35
    HalfToEven,       // 2.345 -> 2.34, 2.355 -> 2.36, -2.345 -> -2.34
};

// The value rounded to decimals (0..4) in the given mode; CurrencyError when the result would
// leave the range.
Currency rounded(Currency value, int decimals, Rounding mode);
// a / b rounded to four decimals in the given mode; division by zero and results out of range
// throw CurrencyError.
Currency quotient(Currency a, Currency b, Rounding mode);
Currency quotient(Currency a, int64_t n, Rounding mode);
// The amount of rawNumerator / denominator ten-thousandths, rounded to four decimals in the
// given mode: one rounding of an exact ratio. A zero denominator and results out of range throw
// CurrencyError.
Currency fromRatio(__int128 rawNumerator, __int128 denominator, Rounding mode);

} // namespace norvane
