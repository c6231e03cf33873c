/*
 * Checks the arithmetic on dates held as integers, year * 10000 + month * 100 + day, and on times
 * held as hour * 100 + minute. The year alone tells the calendar: 1300 to 1499 is Hijri and 1900
 * to 2099 is Gregorian, and other years are not dates. Most tables therefore mix both calendars
 * and add values just outside those ranges, to fix what each function answers for a non-date.
 * Words and name tables also depend on the global right-to-left flag, which is put back to
 * left-to-right after each test.
 */
#include "library/components/core/BiDi.h"
#include "library/components/dates/DateNames.h"
#include "library/components/dates/IntDates.h"
#include "tests/support/ScopedGlobal.h"
#include "tests/support/TestMain.h"

#include <QTest>

namespace int_dates_test {

using namespace n47;

class TestIntDates : public QObject
{
    Q_OBJECT
    const norvane::test::ScopedGlobal<bool> m_direction{n47::IsRightToLeft, n47::SetRightToLeft,
                                                        false};
private slots:
    // Runs after each test function and data row, so the Arabic rows of dateToWords do not leak
    // into later tests.
    void cleanup() { m_direction.set(false); }

    void isDateAndIsHijri_data()
    {
        QTest::addColumn<int>("date");
        QTest::addColumn<bool>("isDate");
        QTest::addColumn<bool>("isHijri");
        // IsDate checks only the ranges of year, month and day, so 31 February passes. Code that
        // needs a real day must go through IntToDate and look at isValid().
        QTest::newRow("31 February: length plays no part") << 20240231 << true << false;
        QTest::newRow("before 1900") << 18991231 << false << false;
        QTest::newRow("year 1500") << 15000101 << false << false;
        QTest::newRow("last Hijri year") << 14991230 << true << true;
        QTest::newRow("first Hijri year") << 13000101 << true << true;
        QTest::newRow("2099") << 20991231 << true << false;
        // 2100 is no date here, though StringToDate accepts 1-1-2100 as typed text.
        QTest::newRow("2100") << 21000101 << false << false;
        QTest::newRow("month 13") << 20241301 << false << false;
        QTest::newRow("day 0") << 20240300 << false << false;
        QTest::newRow("day 32") << 20240132 << false << false;
        QTest::newRow("no date") << 0 << false << false;
        QTest::newRow("negative") << -20240311 << false << false;
    }
    void isDateAndIsHijri()
    {
        QFETCH(int, date);
        QFETCH(bool, isDate);
        QFETCH(bool, isHijri);
        QCOMPARE(IsDate(date), isDate);
        QCOMPARE(IsHijri(date), isHijri);
    }

    void convertDateRefusesNonDates_data()
    {
        QTest::addColumn<int>("date");
        QTest::newRow("zero") << 0;
        QTest::newRow("negative") << -20240311;
        QTest::newRow("month 13") << 20241301;
        QTest::newRow("month 0 Hijri") << 14450001;
        QTest::newRow("day 0") << 20240300;
        // 6000101 is 1 January of year 600, below the years of either calendar.
        QTest::newRow("before the Hijri era") << 6000101;
    }
    void convertDateRefusesNonDates()
    {
        QFETCH(int, date);
        // The functions refuse in different ways: ConvertDate hands its argument back, while
        // SwapCalendarDate gives 0. Only the second lets a caller tell a refusal from the result.
        QCOMPARE(ConvertDate(date), date);
        QCOMPARE(SwapCalendarDate(date), 0);
        QCOMPARE(GetWeekDay(date), 0);
        QCOMPARE(DateToWords(date), QString());
    }

    void daysInMonth_data()
    {
        QTest::addColumn<int>("date");
        QTest::addColumn<int>("days");
        QTest::addColumn<int>("left");
        QTest::newRow("Ramadan 1445") << 14450901 << 30 << 29;
        QTest::newRow("last of Ramadan") << 14450930 << 30 << 0;
        QTest::newRow("Safar") << 14450215 << 29 << 14;
        // 1445 is year 5 of the 30-year Hijri cycle, a leap year, so its last month has 30 days;
        // 1446 in the next row has 29.
        QTest::newRow("Dul-Hija of a leap year") << 14451201 << 30 << 29;
        QTest::newRow("Dul-Hija of a common year") << 14461201 << 29 << 28;
        QTest::newRow("leap February") << 20240229 << 29 << 0;
        QTest::newRow("common February") << 20230201 << 28 << 27;
        // 1900 divides by 100 but not by 400, so February has 28 days and 28 - 10 = 18 are left.
        QTest::newRow("century February") << 19000210 << 28 << 18;
        QTest::newRow("April") << 20240430 << 30 << 0;
        // With no valid month the days left are -1, which stays distinct from the 0 of a month's
        // last day.
        QTest::newRow("month 13") << 20241301 << 0 << -1;
    }
    void daysInMonth()
    {
        QFETCH(int, date);
        QFETCH(int, days);
        QFETCH(int, left);
        QCOMPARE(GetDaysInMonth(date), days);
        QCOMPARE(GetDaysLeft(date), left);
    }

    void times_data()
    {
        QTest::addColumn<int>("a");
        QTest::addColumn<int>("b");
        QTest::addColumn<int>("minutes");
        QTest::addColumn<int>("between");
        // The second time is taken as the next one after the first, so 23:30 to 00:30 wraps past
        // midnight: 60 minutes, or 100 as hour and minute.
        QTest::newRow("over midnight") << 2330 << 30 << 60 << 100;
        QTest::newRow("same time") << 1000 << 1000 << 0 << 0;
        QTest::newRow("same day") << 905 << 1435 << 330 << 530;
        // Going back one minute counts as going forward 24 hours less one minute: 1439 minutes, or
        // 2359. Equal times give 0, not a full day.
        QTest::newRow("one minute back") << 1000 << 959 << 1439 << 2359;
    }
    void times()
    {
        QFETCH(int, a);
        QFETCH(int, b);
        QFETCH(int, minutes);
        QFETCH(int, between);
        QCOMPARE(MinutesBetween(a, b), minutes);
        QCOMPARE(TimeBetween(a, b), between);
        QCOMPARE(MinIndexToTime(TimeToMinIndex(a)), a);
    }

    void timeConversions()
    {
        QCOMPARE(TimeEncode(14, 35), 1435);
        int h = 0, m = 0;
        TimeDecode(1435, h, m);
        QCOMPARE(h, 14);
        QCOMPARE(m, 35);
        QCOMPARE(TimeToInt(QTime(14, 35, 59)), 1435);
        QCOMPARE(TimeToInt(QDateTime(QDate(2024, 3, 11), QTime(9, 5))), 905);
        // A null time gives 0, the same number as midnight.
        QCOMPARE(TimeToInt(QTime()), 0);
        QCOMPARE(IntToTime(1435), QTime(14, 35));
        // Minute 60 and hour 25 give a valid midnight, not a null QTime, so the result does not
        // show that the input was out of range.
        QCOMPARE(IntToTime(2460), QTime(0, 0));
        QCOMPARE(IntToTime(2599), QTime(0, 0));
        // 215 is 02:15, and 2 * 60 + 15 = 135 minutes since midnight.
        QCOMPARE(TimeToMinIndex(215), 135);
        QCOMPARE(MinIndexToTime(135), 215);
    }

    void stringToTime_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("time");
        QTest::newRow("colon") << "9:5" << 905;
        QTest::newRow("dot") << "14.35" << 1435;
        QTest::newRow("blanks") << " 9 : 05" << 905;
        QTest::newRow("hour alone") << "9" << 0;
        // StringToTime only puts the parts together, 25 * 100 + 99 = 2599. IntToTime later turns
        // that into midnight.
        QTest::newRow("no range check") << "25:99" << 2599;
        QTest::newRow("letters") << "a:5" << 0;
        QTest::newRow("empty") << "" << 0;
    }
    void stringToTime()
    {
        QFETCH(QString, text);
        QFETCH(int, time);
        QCOMPARE(StringToTime(text), time);
    }

    void dateParts()
    {
        QCOMPARE(DateEncode(2024, 3, 11), 20240311);
        int y = 0, m = 0, d = 0;
        DateDecode(14450902, y, m, d);
        QCOMPARE(QList<int>({y, m, d}), QList<int>({1445, 9, 2}));
        QCOMPARE(GetYear(20240311), 2024);
        QCOMPARE(GetMonth(20240311), 3);
        QCOMPARE(GetDay(20240311), 11);
        int date = 20240311;
        // SetDay changes the variable it is given and also returns the new value, so it cannot
        // take a constant.
        QCOMPARE(SetDay(date, 1), 20240301);
        QCOMPARE(date, 20240301);
    }

    void asDate_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("date");
        QTest::newRow("slashes") << "11/3/2024" << 20240311;
        QTest::newRow("every separator") << "11-3.2024" << 20240311;
        QTest::newRow("backslash and colon") << "2\\9:1445" << 14450902;
        // The empty middle part counts as month 0: 2024 * 10000 + 0 * 100 + 11 = 20240011. AsDate
        // does not validate, so its result may not be a date.
        QTest::newRow("doubled separator gives an empty part") << "11//2024" << 20240011;
        QTest::newRow("not a number") << "x/3/2024" << 20240300;
        QTest::newRow("empty") << "" << 0;
    }
    void asDate()
    {
        QFETCH(QString, text);
        QFETCH(int, date);
        QCOMPARE(AsDate(text), date);
    }

    void dateToString()
    {
        // Day and month are padded to two digits, unlike DateFieldText, which writes 11-3-2024.
        QCOMPARE(DateToString(20240311), QStringLiteral("11-03-2024"));
        QCOMPARE(DateToString(14450902), QStringLiteral("02-09-1445"));
        QCOMPARE(DateToString(0), QStringLiteral("00-00-0000"));
    }

    void platformDates()
    {
        QCOMPARE(DateToInt(QDate(2024, 3, 11)), 20240311);
        QCOMPARE(DateToInt(QDateTime(QDate(2024, 3, 11), QTime(23, 59))), 20240311);
        QCOMPARE(DateToInt(QDate()), 0);
        // This one day gives 0 like a null date, while the day after it is converted as usual.
        QCOMPARE(DateToInt(QDate(1899, 12, 30)), 0);
        QCOMPARE(DateToInt(QDate(1899, 12, 31)), 18991231);
        QCOMPARE(IntToDate(20240311), QDate(2024, 3, 11));
        QVERIFY(!IntToDate(20240230).isValid());
        // QDate itself would accept year 1445 as Gregorian, so the refusal comes from IntToDate,
        // which takes Gregorian integers only.
        QVERIFY(!IntToDate(14450902).isValid());
        QVERIFY(!IntToDate(0).isValid());
        // The cash screens' reading converts a Hijri date first.
        QCOMPARE(DateIntToDateTime(14450902), QDate(2024, 3, 11));
        QCOMPARE(DateIntToDateTime(20240311), QDate(2024, 3, 11));
        QVERIFY(!DateIntToDateTime(20240230).isValid());
        QVERIFY(!DateIntToDateTime(0).isValid());
    }

    // The N83 helpers take year, month and day as they stand.
    void n83Helpers()
    {
        QVERIFY(!n83::IntToDate(20230230).isValid());
        QCOMPARE(n83::IntToDate(20240229), QDate(2024, 2, 29));
        QCOMPARE(n83::DateToInt(n83::IntToDate(20240229)), 20240229);
        // No calendar is recognised here: 1445 is simply the year, so the result is not the same
        // day as DateIntToDateTime gives for this number.
        QCOMPARE(n83::IntToDate(14450902), QDate(1445, 9, 2));
        QCOMPARE(n83::DateToInt(QDate(1850, 1, 2)), 18500102);
        QCOMPARE(n83::DateToInt(QDate()), 0);
    }

    void arithmetic_data()
    {
        QTest::addColumn<int>("date");
        QTest::addColumn<int>("days");
        QTest::addColumn<int>("months");
        QTest::addColumn<int>("years");
        QTest::addColumn<int>("plusDays");
        QTest::addColumn<int>("plusMonths");
        QTest::addColumn<int>("plusYears");
        // A 0 in plusMonths or plusYears means the row does not test that function.
        QTest::newRow("into a new Hijri year") << 14451230 << 1 << 0 << 0 << 14460101 << 0 << 0;
        QTest::newRow("back over a Hijri month") << 14450901 << -1 << 0 << 0 << 14450829 << 0 << 0;
        // One month after 31 January would be 31 February, which is cut to the 29th.
        QTest::newRow("month cut to February")
            << 20240131 << 29 << 1 << 0 << 20240229 << 20240229 << 0;
        // 365 days after 29 February 2024 is 28 February 2025, so 366 reach 1 March, while 12
        // months or one year stop at the 28th.
        QTest::newRow("leap day a year on")
            << 20240229 << 366 << 12 << 1 << 20250301 << 20250228 << 20250228;
        QTest::newRow("backwards")
            << 20240311 << -11 << -3 << -1 << 20240229 << 20231211 << 20230311;
        // A Hijri date moves by Gregorian months and years: 11 March -> 11 April 2024.
        QTest::newRow("Hijri by a Gregorian month")
            << 14450902 << 30 << 1 << 1 << 14451002 << 14451003 << 14460912;
    }
    void arithmetic()
    {
        QFETCH(int, date);
        QFETCH(int, days);
        QFETCH(int, months);
        QFETCH(int, years);
        QFETCH(int, plusDays);
        QFETCH(int, plusMonths);
        QFETCH(int, plusYears);
        QCOMPARE(DaysInc(date, days), plusDays);
        // Skips the rows whose expected value is the 0 placeholder.
        if (plusMonths)
            QCOMPARE(MonthsInc(date, months), plusMonths);
        if (plusYears)
            QCOMPARE(YearsInc(date, years), plusYears);
    }

    void arithmeticOnNonDates()
    {
        // 30 February passes the range check of IsDate but is no real day, so the date comes back
        // unchanged.
        QCOMPARE(DaysInc(20240230, 1), 20240230);
        QCOMPARE(MonthsInc(0, 1), 0);
        QCOMPARE(YearsInc(20241301, 1), 20241301);
    }

    void dateDiff_data()
    {
        QTest::addColumn<int>("date1");
        QTest::addColumn<int>("date2");
        QTest::addColumn<QList<int>>("ymd");
        // A negative day difference borrows the length of the later date's month: 1 - 31 + 31 = 1
        // day, and 3 - 1 - 1 = 1 month.
        QTest::newRow("month and a day") << 20240131 << 20240301 << QList<int>{0, 1, 1};
        QTest::newRow("swapped") << 20240301 << 20240131 << QList<int>{0, 1, 1};
        QTest::newRow("equal") << 20240311 << 20240311 << QList<int>{0, 0, 0};
        QTest::newRow("over a year end") << 20231215 << 20240110 << QList<int>{0, 0, 26};
        QTest::newRow("borrow from the later month")
            << 20000229 << 20240311 << QList<int>{24, 0, 13};
        // Hijri dates are compared as Gregorian ones, 11 March to 23 April 2024, which gives 12
        // days; the Hijri day numbers alone would give 13.
        QTest::newRow("Hijri dates") << 14450902 << 14451015 << QList<int>{0, 1, 12};
        QTest::newRow("Hijri and Gregorian of one day")
            << 14450902 << 20240311 << QList<int>{0, 0, 0};
        QTest::newRow("Gregorian and Hijri") << 20240301 << 14450902 << QList<int>{0, 0, 10};
    }
    void dateDiff()
    {
        QFETCH(int, date1);
        QFETCH(int, date2);
        QFETCH(QList<int>, ymd);
        // Starts at -1 because 0 is a real answer, so an output left unwritten is noticed.
        int y = -1, m = -1, d = -1;
        DateDiff(date1, date2, y, m, d);
        QCOMPARE(QList<int>({y, m, d}), ymd);
    }

    void dateDiffLeavesOutputsOnNonDates()
    {
        int y = 7, m = 8, d = 9;
        // The first call has a non-date in first place, the second in second place. Neither may
        // touch the outputs, so callers must initialise them.
        DateDiff(18991231, 20240311, y, m, d);
        DateDiff(20240311, 15000101, y, m, d);
        QCOMPARE(QList<int>({y, m, d}), QList<int>({7, 8, 9}));
    }

    void dateToWords_data()
    {
        QTest::addColumn<bool>("arabic");
        QTest::addColumn<int>("date");
        QTest::addColumn<QString>("words");
        QTest::newRow("Gregorian") << false << 20240311 << "Mon. 11 March, 2024";
        QTest::newRow("Hijri") << false << 14450902 << "Mon. 2 Ramadan, 1445";
        QTest::newRow("Friday") << false << 20240315 << "Fri. 15 March, 2024";
        QTest::newRow("Saturday, Dul-Hija") << false << 14451230 << "Sat. 30 Dul-Hija, 1445";
        QTest::newRow("Arabic Gregorian") << true << 20240311 << "الإثنين 11 مارس, 2024";
        QTest::newRow("Arabic Hijri") << true << 14450902 << "الإثنين 2 رمضان, 1445";
        QTest::newRow("Arabic Sunday") << true << 14460101 << "الأحد 1 محرم, 1446";
    }
    void dateToWords()
    {
        QFETCH(bool, arabic);
        QFETCH(int, date);
        QFETCH(QString, words);
        const norvane::test::ScopedGlobal direction(n47::IsRightToLeft, n47::SetRightToLeft,
                                                    arabic);
        QCOMPARE(DateToWords(date), words);
    }

    void nameTables()
    {
        // The tables count from 0 and start at Saturday, while GetWeekDay gives 0 for a non-date;
        // month tables likewise put month 12 at index 11.
        QCOMPARE(TxDayName[TxEnglish][0], u"Sat.");
        QCOMPARE(TxDayName[TxArabic][6], u"الجمعة");
        QCOMPARE(TxMonthName[TxArabic][11], u"ديسمبر");
        QCOMPARE(TxHijriMonthName[TxEnglish][10], u"Dul-Quida");
        QCOMPARE(CurrentLanguage(), TxEnglish);
        const norvane::test::ScopedGlobal direction(n47::IsRightToLeft, n47::SetRightToLeft, true);
        QCOMPARE(CurrentLanguage(), TxArabic);
    }
};

} // namespace int_dates_test

NV_TEST_GUILESS_MAIN(int_dates_test::TestIntDates)
#include "tst_int_dates.moc"
