#include "library/components/dates/IntDates.h"
#include "tests/support/TestMain.h"

#include <QTest>

namespace hijri_calendar_test {

using namespace n47;

// The conversions are checked day by day against each other and against Qt's own Gregorian
// calendar, over the whole range the system stores.
class TestHijriCalendar : public QObject
{
    Q_OBJECT
private slots:
    void workedPairs_data()
    {
        QTest::addColumn<int>("gregorian");
        QTest::addColumn<int>("hijri");
        QTest::newRow("2 Ramadan 1445") << 20240311 << 14450902;
        QTest::newRow("1 Muharram 1446") << 20240707 << 14460101;
        QTest::newRow("30 Dul-Hija of a leap year") << 20240706 << 14451230;
        QTest::newRow("year 2000") << 20000101 << 14200925;
        QTest::newRow("first Hijri day stored") << 18821111 << 13000101;
    }
    void workedPairs()
    {
        QFETCH(int, gregorian);
        QFETCH(int, hijri);
        QCOMPARE(ConvertDate(gregorian), hijri);
        QCOMPARE(ConvertDate(hijri), gregorian);
        QCOMPARE(SwapCalendarDate(gregorian), hijri);
        QCOMPARE(SwapCalendarDate(hijri), gregorian);
        int d = gregorian % 100, m = gregorian / 100 % 100, y = gregorian / 10000;
        GregorianToHijri(d, m, y);
        QCOMPARE(DateEncode(y, m, d), hijri);
        HijriToGregorian(d, m, y);
        QCOMPARE(DateEncode(y, m, d), gregorian);
    }

    // Every Gregorian day of 1900-01-01 .. 2076-11-26 goes to a Hijri date and back, and the
    // Hijri dates come out consecutive, each a valid day of its month; then every valid Hijri
    // day of 1300..1499 goes to Gregorian and back, landing on consecutive Gregorian days.
    void roundTripEveryDay()
    {
        const QDate first(1900, 1, 1);
        const QDate last(2076, 11, 26);
        int previousHijri = 0;
        int previousCount = 0;
        for (QDate day = first; day <= last; day = day.addDays(1)) {
            const int gregorian = DateToInt(day);
            const int hijri = ConvertDate(gregorian);
            if (!IsHijri(hijri) || ConvertDate(hijri) != gregorian)
                QFAIL(qPrintable(
                    QString("%1 -> %2 -> %3").arg(gregorian).arg(hijri).arg(ConvertDate(hijri))));
            const int y = GetYear(hijri), m = GetMonth(hijri), d = GetDay(hijri);
            if (d < 1 || d > HijriDaysInMonth(y, m))
                QFAIL(qPrintable(QString("%1 -> %2 is no Hijri day").arg(gregorian).arg(hijri)));
            const int count = HijriDayCount(y, m, d);
            QCOMPARE(GregorianDayCount(day.year(), day.month(), day.day()), count);
            if (previousCount)
                QCOMPARE(count, previousCount + 1);
            if (previousHijri && d != 1)
                QCOMPARE(hijri, previousHijri + 1);
            // Weekdays: Qt counts Monday 1 .. Sunday 7; ours Saturday 1 .. Friday 7.
            QCOMPARE(GetWeekDay(gregorian), (day.dayOfWeek() + 1) % 7 + 1);
            QCOMPARE(GetWeekDay(hijri), GetWeekDay(gregorian));
            previousHijri = hijri;
            previousCount = count;
        }
        // The day after the last one leaves the Hijri years the system recognises.
        QCOMPARE(ConvertDate(20761127), 15000101);
        QVERIFY(!IsHijri(ConvertDate(20761127)));

        QDate previousGregorian;
        int hijriDays = 0;
        for (int y = 1300; y <= 1499; ++y) {
            for (int m = 1; m <= 12; ++m) {
                for (int d = 1; d <= HijriDaysInMonth(y, m); ++d) {
                    const int hijri = DateEncode(y, m, d);
                    const int gregorian = ConvertDate(hijri);
                    const QDate day = IntToDate(gregorian);
                    if (!day.isValid() || ConvertDate(gregorian) != hijri)
                        QFAIL(qPrintable(QString("%1 -> %2 -> %3")
                                             .arg(hijri)
                                             .arg(gregorian)
                                             .arg(ConvertDate(gregorian))));
                    if (previousGregorian.isValid())
                        QCOMPARE(previousGregorian.daysTo(day), 1);
                    previousGregorian = day;
                    ++hijriDays;
                }
            }
        }
        QCOMPARE(hijriDays, HijriDayCount(1500, 1, 1) - HijriDayCount(1300, 1, 1));
    }

    // The cash screens' in-place conversions are inverse on every day of 1950 .. 2079, also
    // past the Hijri years the integer dates recognise.
    void inPlaceConversionsInverse()
    {
        for (QDate day(1950, 1, 1); day <= QDate(2079, 12, 31); day = day.addDays(1)) {
            int d = day.day(), m = day.month(), y = day.year();
            GregorianToHijri(d, m, y);
            HijriToGregorian(d, m, y);
            if (QDate(y, m, d) != day)
                QFAIL(qPrintable(day.toString(Qt::ISODate)));
        }
    }

    // Month lengths of the Hijri calendar: the leap years of the 30-year cycle.
    void hijriLeapYears()
    {
        const QList<int> leap = {2, 5, 7, 10, 13, 16, 18, 21, 24, 26, 29};
        for (int y = 1300; y <= 1499; ++y) {
            const bool isLeap = leap.contains((y - 1) % 30 + 1);
            QCOMPARE(IsHijriLeapYear(y), isLeap);
            QCOMPARE(HijriDaysInMonth(y, 12), isLeap ? 30 : 29);
            for (int m = 1; m <= 11; ++m)
                QCOMPARE(HijriDaysInMonth(y, m), m % 2 ? 30 : 29);
        }
    }
};

} // namespace hijri_calendar_test

NV_TEST_GUILESS_MAIN(hijri_calendar_test::TestHijriCalendar)
#include "tst_hijri_calendar.moc"
