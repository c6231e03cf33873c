/*
 * Calculates with dates held as yyyymmdd integers and times held as hhmm, in the Gregorian and
 * Hijri calendars. The year tells the calendar: 1300 to 1499 is Hijri. Both calendars meet in one
 * running day count, which conversion and weekdays are derived from, while steps by days, months
 * or years go through QDate on the Gregorian side. Bad input gives a plain fallback value instead
 * of an exception, and the fallback differs between functions. The n83 pair at the end converts to
 * and from QDate with fewer checks.
 */
#include "IntDates.h"

#include "DateNames.h"
#include "IntegerText.h"
#include "library/components/core/BiDi.h"
#include "library/components/core/Convert.h"
#include "library/components/core/Tokens.h"

#include <optional>

namespace n47 {

using dates::toInteger;

TxLanguage CurrentLanguage()
{
    return IsRightToLeft() ? TxArabic : TxEnglish;
}

// ---- Integer times ----

int TimeEncode(int hour, int minute)
{
    return hour * 100 + minute;
}

void TimeDecode(int time, int &hour, int &minute)
{
    hour = time / 100;
    minute = time % 100;
}

int TimeToInt(const QTime &time)
{
    // An invalid time gives 0, which is also the value of midnight.
    return time.isValid() ? TimeEncode(time.hour(), time.minute()) : 0;
}

int TimeToInt(const QDateTime &dateTime)
{
    return dateTime.isValid() ? TimeToInt(dateTime.time()) : 0;
}

QTime IntToTime(int time)
{
    int hour = 0;
    int minute = 0;
    TimeDecode(time, hour, minute);
    const QTime result(hour, minute);
    // Values that are no time of day, such as 2575, become midnight instead of an invalid QTime.
    return result.isValid() ? result : QTime(0, 0);
}

int StringToTime(const QString &text)
{
    static const SeparatorSet separators(u".:");
    QString rest = text;
    const auto hour = toInteger(GetToken(rest, separators));
    const auto minute = toInteger(GetToken(rest, separators));
    // If either part is no integer the result is 0, the same as midnight. Parts that are integers
    // are encoded without a range check.
    if (!hour || !minute)
        return 0;
    return TimeEncode(*hour, *minute);
}

int TimeToMinIndex(int time)
{
    // 1435 gives 14 * 60 + 35 = 875, and MinIndexToTime turns 875 back into 1435.
    return (time / 100) * 60 + time % 100;
}

int MinIndexToTime(int minutes)
{
    return (minutes / 60) * 100 + minutes % 60;
}

int MinutesBetween(int a, int b)
{
    int minutes = TimeToMinIndex(b) - TimeToMinIndex(a);
    // An end before the start is taken to lie on the next day: from 2330 to 15 is 15 - 1410 =
    // -1395, plus 1440 gives 45 minutes.
    if (minutes < 0)
        minutes += 1440;
    return minutes;
}

int TimeBetween(int a, int b)
{
    // The result is a length written as hhmm, not a number of minutes: from 800 to 930 gives 130.
    return MinIndexToTime(MinutesBetween(a, b));
}

// ---- The calendar arithmetic ----

namespace {

// Days in the Hijri years before year (1-based).
int hijriYearStart(int year)
{
    // Thirty years hold 10631 days, and the 14 settles which years get the extra day. Year 2
    // starts after 354 days and year 3 after 709, so year 2 has 355.
    return int((10631LL * (year - 1) + 14) / 30);
}

// Days in the Hijri months of a year before month (1-based).
int hijriMonthStart(int month)
{
    // Months alternate between 30 and 29 days: the starts are 0, 30, 59 and so on up to 354 for a
    // month 13.
    return (59 * (month - 1) + 1) / 2;
}

// The Gregorian century correction of the day count.
int centuryCorrection(int year)
{
    return 2 - year / 100 + year / 400 - year / 4000;
}

// Days before 1 March of year, in the count that starts its years on 1 March (day 60).
int marchYearStart(int year)
{
    return int((1461LL * year - 1460) / 4);
}

// Days in a March-based year before month (3..14).
int marchMonthStart(int month)
{
    // March gives 59, so 1 March is day 60, and April gives 90. January and February belong here
    // as months 13 and 14.
    return (153 * month - 162) / 5;
}

// Offset between the Gregorian reckoning and the Hijri day count.
constexpr int kHijriEpoch = 227015;

bool partsInRange(int month, int day)
{
    return month >= 1 && month <= 12 && day >= 1 && day <= 31;
}

// Day count of a date of either calendar: the shape of a date is required (month 1..12,
// day 1..31, year >= 1) and the count must fall in the Hijri era.
std::optional<int> dayCountOf(int date)
{
    int year = 0, month = 0, day = 0;
    DateDecode(date, year, month, day);
    // The parts are checked before counting because callers also use them as array indexes once a
    // count exists.
    if (year < 1 || !partsInRange(month, day))
        return std::nullopt;
    const int count =
        IsHijri(date) ? HijriDayCount(year, month, day) : GregorianDayCount(year, month, day);
    if (count < 1)
        return std::nullopt;
    return count;
}

std::optional<int> convertDate(int date)
{
    // An empty result leaves the fallback to the caller: SwapCalendarDate answers 0 and
    // ConvertDate hands back its argument.
    const auto count = dayCountOf(date);
    if (!count)
        return std::nullopt;
    int year = 0, month = 0, day = 0;
    if (IsHijri(date))
        DayCountToGregorian(*count, year, month, day);
    else
        DayCountToHijri(*count, year, month, day);
    return DateEncode(year, month, day);
}

} // namespace

int GregorianDayCount(int year, int month, int day)
{
    // January and February count as months 13 and 14 of the year before, which puts the leap day
    // at the end of the counted year. 11 March 2024 gives 738901 + 59 + 11 - 13 - 227015 = 511943.
    if (month < 3) {
        month += 12;
        year -= 1;
    }
    return marchYearStart(year) + marchMonthStart(month) + day + centuryCorrection(year)
           - kHijriEpoch;
}

int HijriDayCount(int year, int month, int day)
{
    return hijriYearStart(year) + hijriMonthStart(month) + day;
}

void DayCountToHijri(int count, int &year, int &month, int &day)
{
    // Start above the answer and step down to the year that holds the day.
    int y = int(100LL * count / 35436) + 3;
    // The year start counts the days before the year, so a count equal to it still belongs to the
    // previous year; hence >= and not >. Count 511943 steps down to 1445, which starts after
    // 511705 days.
    do {
        --y;
    } while (hijriYearStart(y) >= count);
    const int dayOfYear = count - hijriYearStart(y);
    // The same search by month: day 238 starts from month 11, steps down to month 9, which starts
    // after 236 days, and leaves day 2.
    int m = dayOfYear / 29 + 3;
    do {
        --m;
    } while (hijriMonthStart(m) >= dayOfYear);
    int d = dayOfYear - hijriMonthStart(m);
    if (m == 13) { // the 355th day of a leap year
        m = 12;
        // Day 355 comes out as day 1 of month 13, and adding 29 makes it day 30 of month 12.
        d += 29;
    }
    year = y;
    month = m;
    day = d;
}

void DayCountToGregorian(int count, int &year, int &month, int &day)
{
    const int n = count + kHijriEpoch;
    // The estimate starts too high and steps down until the day of the year reaches 60. Count
    // 511943 gives n = 738958, which is day 70 of 2024 and so 11 March.
    int y = int(4LL * n / 1461) + 3;
    int dayOfYear = 0; // 1 March is day 60
    do {
        --y;
        dayOfYear = n - marchYearStart(y) - centuryCorrection(y);
    } while (dayOfYear < 60);
    int m = dayOfYear * 5 / 153 + 3;
    do {
        --m;
    } while (marchMonthStart(m) >= dayOfYear);
    const int d = dayOfYear - marchMonthStart(m);
    // Months 13 and 14 are January and February of the following calendar year, undoing the shift
    // in GregorianDayCount.
    if (m > 12) {
        m -= 12;
        ++y;
    }
    year = y;
    month = m;
    day = d;
}

bool IsHijriLeapYear(int year)
{
    return hijriYearStart(year + 1) - hijriYearStart(year) == 355;
}

int HijriDaysInMonth(int year, int month)
{
    if (month < 1 || month > 12)
        return 0;
    // The month starts would give month 12 its 29 days in every year, so the leap day has to be
    // added here.
    if (month == 12)
        return IsHijriLeapYear(year) ? 30 : 29;
    return hijriMonthStart(month + 1) - hijriMonthStart(month);
}

void GregorianToHijri(int &day, int &month, int &year)
{
    // The parameters run day, month, year, the reverse of the count functions. The count is
    // complete before the references are overwritten.
    DayCountToHijri(GregorianDayCount(year, month, day), year, month, day);
}

void HijriToGregorian(int &day, int &month, int &year)
{
    DayCountToGregorian(HijriDayCount(year, month, day), year, month, day);
}

int SwapCalendarDate(int date)
{
    return convertDate(date).value_or(0);
}

QDate DateIntToDateTime(int date)
{
    // A Hijri date that cannot be converted arrives as 0, which IntToDate turns into a null QDate.
    return IntToDate(IsHijri(date) ? SwapCalendarDate(date) : date);
}

// ---- Integer dates ----

int DateEncode(int year, int month, int day)
{
    return year * 10000 + month * 100 + day;
}

void DateDecode(int date, int &year, int &month, int &day)
{
    year = date / 10000;
    month = (date % 10000) / 100;
    day = date % 100;
}

int GetYear(int date)
{
    return date / 10000;
}

int GetMonth(int date)
{
    return (date % 10000) / 100;
}

int GetDay(int date)
{
    return date % 100;
}

int SetDay(int &date, int day)
{
    // Replaces the last two digits in the caller's variable without checking that the month has
    // such a day.
    date = date - GetDay(date) + day;
    return date;
}

int DateToInt(const QDate &date)
{
    // Day 0 of the count that date-times are kept in.
    static const QDate dayZero(1899, 12, 30);
    // Day zero itself and anything earlier become 0, the same value as an invalid date.
    if (!date.isValid() || date <= dayZero)
        return 0;
    return DateEncode(date.year(), date.month(), date.day());
}

int DateToInt(const QDateTime &dateTime)
{
    return dateTime.isValid() ? DateToInt(dateTime.date()) : 0;
}

QDate IntToDate(int date)
{
    // QDate would take a Hijri year for a Gregorian one, so such dates give a null QDate.
    // DateIntToDateTime converts them first.
    if (date <= 0 || IsHijri(date))
        return {};
    int year = 0, month = 0, day = 0;
    DateDecode(date, year, month, day);
    return QDate(year, month, day);
}

int AsDate(const QString &text)
{
    static const SeparatorSet separators(u"-./:\\");
    QString rest = text;
    const int day = GetInteger(rest, separators);
    const int month = GetInteger(rest, separators);
    const int year = GetInteger(rest, separators);
    return DateEncode(year, month, day);
}

QString DateToString(int date)
{
    int year = 0, month = 0, day = 0;
    DateDecode(date, year, month, day);
    return Int2Str(day, 2) + u'-' + Int2Str(month, 2) + u'-' + Int2Str(year, 4);
}

bool IsDate(int date)
{
    if (date <= 0)
        return false;
    int year = 0, month = 0, day = 0;
    DateDecode(date, year, month, day);
    const bool yearOk = (year >= 1900 && year <= 2099) || (year >= 1300 && year <= 1499);
    // This tests the shape of a date, not whether the day exists: 20240231 passes.
    return yearOk && partsInRange(month, day);
}

bool IsHijri(int date)
{
    const int year = GetYear(date);
    return year >= 1300 && year <= 1499;
}

int ConvertDate(int date)
{
    return convertDate(date).value_or(date);
}

int GetWeekDay(int date)
{
    // The result runs from 1 for Saturday to 7 for Friday, with 0 for a date that has no count.
    // 20240311 has count 511943, and (511943 + 4) % 7 + 1 = 3 is Monday.
    const auto count = dayCountOf(date);
    if (!count)
        return 0;
    // The day count runs without gaps, so the weekday is its remainder by 7; day 1 of the
    // count (1 Muharram of the year 1) is a Thursday.
    return (*count + 4) % 7 + 1;
}

QString DateToWords(int date)
{
    const int weekDay = GetWeekDay(date);
    // This also guards the lookups below: a date with a weekday has a month from 1 to 12, so the
    // index stays within the tables.
    if (weekDay == 0)
        return {};
    int year = 0, month = 0, day = 0;
    DateDecode(date, year, month, day);
    const TxLanguage lang = CurrentLanguage();
    const QStringView monthName =
        IsHijri(date) ? TxHijriMonthName[lang][month - 1] : TxMonthName[lang][month - 1];
    return TxDayName[lang][weekDay - 1] + u' ' + QString::number(day) + u' ' + monthName + u", "
           + QString::number(year);
}

int GetDaysInMonth(int date)
{
    int year = 0, month = 0, day = 0;
    DateDecode(date, year, month, day);
    if (IsHijri(date))
        return HijriDaysInMonth(year, month);
    // Built on day 1 so that the day part of the argument has no influence: 20240231 still gives
    // 29.
    const QDate first(year, month, 1);
    return first.isValid() ? first.daysInMonth() : 0;
}

int GetDaysLeft(int date)
{
    return GetDaysInMonth(date) - GetDay(date);
}

namespace {

// Moves a date by a step on the Gregorian day; a Hijri date travels through Gregorian.
template <typename Step>
int moveDate(int date, Step step)
{
    // The calendar is remembered from the argument because the stepping itself yields a Gregorian
    // date that may need converting back.
    const bool hijri = IsHijri(date);
    const QDate gregorian = IntToDate(hijri ? SwapCalendarDate(date) : date);
    // A date that QDate cannot represent comes back unchanged, so callers get no sign that nothing
    // was moved.
    if (!gregorian.isValid())
        return date;
    const int moved = DateToInt(step(gregorian));
    return hijri ? ConvertDate(moved) : moved;
}

} // namespace

int DaysInc(int date, int days)
{
    return moveDate(date, [days](const QDate &d) { return d.addDays(days); });
}

int MonthsInc(int date, int months)
{
    // QDate shortens the day when the target month lacks it: 31 January 2024 plus one month is 29
    // February. For a Hijri date the step is a Gregorian month.
    return moveDate(date, [months](const QDate &d) { return d.addMonths(months); });
}

int YearsInc(int date, int years)
{
    return moveDate(date, [years](const QDate &d) { return d.addYears(years); });
}

void DateDiff(int date1, int date2, int &years, int &months, int &days)
{
    // With an invalid date the three results are left untouched, so the caller should set them
    // beforehand.
    if (!IsDate(date1) || !IsDate(date2))
        return;
    // Each Hijri date on its own: a Gregorian partner is not a Hijri date to convert.
    if (IsHijri(date1))
        date1 = ConvertDate(date1);
    if (IsHijri(date2))
        date2 = ConvertDate(date2);
    years = 0;
    months = 0;
    days = 0;
    if (date1 == date2)
        return;
    int py = 0, pm = 0, pd = 0, qy = 0, qm = 0, qd = 0;
    // yyyymmdd integers sort like dates, so the smaller is the earlier one, and the order of the
    // arguments does not change the result.
    DateDecode(qMin(date1, date2), py, pm, pd);
    DateDecode(qMax(date1, date2), qy, qm, qd);
    if (qd < pd) {
        qd += QDate(qy, qm, 1).daysInMonth();
        if (--qm == 0) {
            qm = 12;
            --qy;
        }
    }
    days = qd - pd;
    // Borrows a year as twelve months: from 20231115 to 20240220 the months become 14 - 11 = 3 and
    // the years 2023 - 2023 = 0, with 5 days.
    if (qm < pm) {
        qm += 12;
        --qy;
    }
    months = qm - pm;
    years = qy - py;
}

} // namespace n47

namespace n83 {

int DateToInt(const QDate &date)
{
    // Unlike the n47 function, this has no lower limit at the end of 1899, so earlier valid dates
    // keep their value.
    return date.isValid() ? n47::DateEncode(date.year(), date.month(), date.day()) : 0;
}

QDate IntToDate(int date)
{
    int year = 0, month = 0, day = 0;
    n47::DateDecode(date, year, month, day);
    // The parts go to QDate as they are: 14450902 is read as a Gregorian date in 1445, where the
    // n47 function returns a null date.
    return QDate(year, month, day);
}

} // namespace n83
