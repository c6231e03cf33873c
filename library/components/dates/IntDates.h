#pragma once
// Integer dates yyyymmdd and times hhmm, and the tabular Hijri calendar.
//
// A date whose year lies from 1300 to 1499 is a Hijri date, any other year is Gregorian.
// The Hijri calendar is the arithmetic one: months of 30 and 29 days in turn, the twelfth
// month of 30 days in the leap years 2, 5, 7, 10, 13, 16, 18, 21, 24, 26 and 29 of each
// 30-year cycle. Both calendars share one day count, so converting is counting days.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

namespace n47 {

// ---- Integer times hhmm ----

int TimeEncode(int hour, int minute);
void TimeDecode(int time, int &hour, int &minute);
// Hour x 100 + minute of the time of day (seconds dropped); 0 for an invalid value.
int TimeToInt(const QTime &time);
int TimeToInt(const QDateTime &dateTime);
// The time of day of hhmm; midnight (0) when hhmm is not a valid time.
QTime IntToTime(int time);
// "9:5" or "9.5" -> 905; 0 when the hour or the minute is not an integer (no range check).
int StringToTime(const QString &text);
// Minutes since midnight, and back.
int TimeToMinIndex(int time);
int MinIndexToTime(int minutes);
// Minutes from a to b; a b earlier than a counts as the next day.
int MinutesBetween(int a, int b);
int TimeBetween(int a, int b);

// ---- Integer dates yyyymmdd ----

int DateEncode(int year, int month, int day);
void DateDecode(int date, int &year, int &month, int &day);
int GetYear(int date);
int GetMonth(int date);
int GetDay(int date);
// Replaces the day part of date and returns the new date.
int SetDay(int &date, int day);

// yyyymmdd of the day; 0 for an invalid date or one on or before 30 December 1899.
int DateToInt(const QDate &date);
int DateToInt(const QDateTime &dateTime);
// The day of a valid Gregorian integer date (no calendar conversion); an invalid (null) QDate
// for anything else, Hijri dates included.
QDate IntToDate(int date);

// "11/3/2024" (day, month, year; separators - . / : \) -> 20240311; never fails.
int AsDate(const QString &text);
// "11-03-2024".
QString DateToString(int date);

// Year 1900..2099 or 1300..1499, month 1..12, day 1..31 (the month's length plays no part).
bool IsDate(int date);
// Year 1300..1499.
bool IsHijri(int date);

// A Hijri date to Gregorian, any other date to Hijri. A value that is no date (month outside
// 1..12, day outside 1..31, before the Hijri era) comes back unchanged.
int ConvertDate(int date);

// "Mon. 11 March, 2024" / "Mon. 2 Ramadan, 1445", Arabic while the application is
// right-to-left; empty when date is no date.
QString DateToWords(int date);
// 1 Saturday, 2 Sunday, ..., 7 Friday, in either calendar; 0 when date is no date.
int GetWeekDay(int date);

// Days of the date's month in its own calendar (28..31, or 29..30 for Hijri); 0 for no date.
int GetDaysInMonth(int date);
// Days left in the month after date (0 on its last day).
int GetDaysLeft(int date);

// Arithmetic. A Hijri date is converted to Gregorian, moved there and converted back, so
// MonthsInc and YearsInc move a Hijri date by Gregorian months and years. The day is cut to
// the length of the resulting month. A value that is no valid date comes back unchanged.
int DaysInc(int date, int days);
int MonthsInc(int date, int months);
int YearsInc(int date, int years);

// Years, months and days from the earlier to the later date. Hijri dates are compared on their
// Gregorian days. When either is not IsDate the outputs are left untouched.
void DateDiff(int date1, int date2, int &years, int &months, int &days);

// ---- The calendar arithmetic ----

// Day number of a day in either calendar; both calendars count the same days.
int GregorianDayCount(int year, int month, int day);
int HijriDayCount(int year, int month, int day);
// The Gregorian and Hijri day of a day number (>= 1).
void DayCountToGregorian(int count, int &year, int &month, int &day);
void DayCountToHijri(int count, int &year, int &month, int &day);
bool IsHijriLeapYear(int year);
// 30 or 29; 0 for a month outside 1..12.
int HijriDaysInMonth(int year, int month);

// The same conversions on three parts in place (day, month, year), as the cash screens call
// them.
void GregorianToHijri(int &day, int &month, int &year);
void HijriToGregorian(int &day, int &month, int &year);
// ConvertDate, but 0 when the value is no date.
int SwapCalendarDate(int date);
// The Gregorian day of a date of either calendar; an invalid (null) QDate for an impossible day.
QDate DateIntToDateTime(int date);

} // namespace n47

// The N83 generation's date helpers. They take year, month and day as they stand: no calendar is
// recognised and no date before 1900 is refused.
namespace n83 {
// yyyymmdd of the day; 0 for an invalid date.
int DateToInt(const QDate &date);
// The day with the year, month and day of yyyymmdd; an invalid (null) QDate when they form no
// valid date.
QDate IntToDate(int date);
} // namespace n83
