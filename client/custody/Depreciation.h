#pragma once
// The depreciation of a fixed asset without any window: the amount of each period by one of the
// four methods, the dates of the periods and the whole schedule, as the asset card stores it in
// Trans_1 and the removals read it. Every amount is computed exactly from the asset's terms and
// rounded once to four decimals, halves to even; no amount is derived from an earlier rounded
// one.
//
//   DepreciationTerms t{.value = Currency::fromUnits(1000), .salvage = Currency::fromUnits(100),
//                       .life = 4, .method = DepreciationMethod::StraightLine,
//                       .unit = LifeUnit::Year, .startDate = 20240101};
//   for (const ScheduleRow &r : depreciationSchedule(t)) ...   // 4 rows of 225
#include "platform/core/Currency.h"

#include <QList>

namespace norvane::custody {

// Dep_method (list L00).
enum class DepreciationMethod {
    ConstantPercentage = 0,
    StraightLine = 1,
    DoubleDeclining = 2,
    SumOfYearsDigits = 3,
};

// Life_unit (list L01). Any other number steps by a year.
enum class LifeUnit { Day = 0, Week = 1, Month = 2, Year = 3 };

struct DepreciationTerms {
    Currency value;   // V, Value_start
    Currency salvage; // S, Value_salvage
    int life = 1;     // L, Life_count: the number of periods
    Currency percent; // Dep_percent, the constant percentage per period (method 0)
    DepreciationMethod method = DepreciationMethod::ConstantPercentage;
    int unit = int(LifeUnit::Year);
    int startDate = 0; // Dep_date, yyyymmdd; the first period ends one period after it
};

// A constant percentage's terms: the percentage held within 1..99, the life the number of whole
// periods the percentage fits into 100 (100 div the percentage rounded to a whole number, never
// so many that life x percentage passes 100) and the salvage what is left of the value after
// them.
struct ConstantPercentageTerms {
    Currency percent;
    int life = 1;
    Currency salvage;
};
ConstantPercentageTerms constantPercentageTerms(Currency value, Currency percent);

// The amount of period k (1..life) under the terms; 0 outside the life.
Currency depreciationAmount(const DepreciationTerms &terms, int k);

// The date one period after date (yyyymmdd) in the unit; a month or a year that has no such day
// ends on its last day. 0 for a date that is not a calendar date.
int nextPeriodDate(int date, int unit);
// Whether date (yyyymmdd) is a calendar date.
bool isCalendarDate(int date);

struct ScheduleRow {
    int period = 0; // Trans_id
    int date = 0;   // Trans_date
    Currency amount;
    Currency total;    // the amounts up to and including this period
    Currency curValue; // value - total
};

// The schedule of the whole life, one row per period, each dated one period after the one
// before it; empty for a life below 1.
QList<ScheduleRow> depreciationSchedule(const DepreciationTerms &terms);

} // namespace norvane::custody
