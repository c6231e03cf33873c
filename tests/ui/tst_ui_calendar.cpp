/*
 * Checks the calendar dialog: its grid of days, moves by click, button and key, and the change
 * between the Hijri and Gregorian calendars. Dates are whole numbers written year, month, day, so
 * 14450902 is day 2 of month 9 of 1445. A test sets CurDate and CalendarHijri and then calls
 * Prepare(), which fills the grid; later calls change CurDate, the value the checks read back.
 */
#include "UiTestSupport.h"

#include "library/components/dates/IntDates.h"
#include "library/components/widgets/N47Calendar.h"
#include "library/components/widgets/Tk47Buttons.h"
#include "library/components/widgets/Tk47Form.h"
#include "tests/support/ScopedGlobal.h"
#include "tests/support/TestMain.h"

#include <QTest>

namespace ui_calendar_test {

using norvane::test::TestHome;

class TestUiCalendar : public QObject
{
    Q_OBJECT
    TestHome m_home;

private slots:
    void initTestCase() { norvane::test::initUiTest(m_home); }

    // The grid: weeks are columns, weekdays rows from Saturday; days before the first and after
    // the last are blank.
    void daysOfAMonth_data()
    {
        // Weekdays count from Saturday as 1, so Sunday is 2, Tuesday 4 and Friday 7.
        QTest::addColumn<int>("date");
        QTest::addColumn<int>("firstWeekday");
        QTest::addColumn<int>("length");
        // Weekdays of the first days from the Gregorian calendar (1 Ramadan 1445 is 10 March
        // 2024).
        QTest::newRow("Ramadan 1445: Sunday, 30 days") << 14450902 << 2 << 30;
        QTest::newRow("Shawwal 1445: Tuesday, 29 days") << 14451010 << 4 << 29;
        QTest::newRow("Dhu al-Hijjah 1445: Friday, leap year 30") << 14451205 << 7 << 30;
        QTest::newRow("Dhu al-Hijjah 1446: Wednesday, common 29") << 14461205 << 5 << 29;
        QTest::newRow("March 2024 (starts on a Friday)") << 20240311 << 7 << 31;
        QTest::newRow("February 2024 (starts on a Thursday)") << 20240215 << 6 << 29;
    }
    void daysOfAMonth()
    {
        QFETCH(int, date);
        QFETCH(int, firstWeekday);
        QFETCH(int, length);
        QCOMPARE(n47::GetDaysInMonth(date), length);
        n47::TN47FormCalendar cal;
        cal.CurDate = date;
        cal.CalendarHijri = n47::IsHijri(date);
        // Comes after both fields are set, because the grid is built from them.
        cal.Prepare();
        const QStringList captions = cal.DayCaptions();
        QCOMPARE(captions.size(), 42);
        for (int seq = 1; seq <= 42; ++seq) {
            // With the first day on weekday 2 and 30 days, place 1 gives day 0 and is blank, place
            // 2 is day 1, place 31 is day 30 and place 32 is blank again.
            const int day = seq - firstWeekday + 1;
            const QString expected = day >= 1 && day <= length ? QString::number(day) : QString();
            QCOMPARE(captions.at(seq - 1), expected);
            // Places run down one week before the next. Place 37 is week 36 / 7 + 1 = 6 and
            // weekday 36 % 7 + 1 = 2. Blank places must not be clickable.
            QCOMPARE(cal.DayButton((seq - 1) / 7 + 1, (seq - 1) % 7 + 1)->isEnabled(),
                     !expected.isEmpty());
        }
        // The frame sits on the current day.
        const int today = n47::GetDay(date);
        // Day 2 of a month that starts on weekday 2 is at place 3: week 1, weekday 3.
        const int seq = firstWeekday + today - 1;
        n47::Tk47SpeedButton *b = cal.DayButton((seq - 1) / 7 + 1, (seq - 1) % 7 + 1);
        // The frame begins one pixel outside the button's top left corner.
        QCOMPARE(cal.FrameRect(), QRect(b->x() - 1, b->y() - 1, 27, 27));
        QCOMPARE(cal.BarText(), n47::DateToString(date));
    }

    void clicksMonthsAndCalendars()
    {
        n47::TN47FormCalendar cal;
        cal.CurDate = 14450902;
        cal.CalendarHijri = true;
        cal.Prepare();
        // Ramadan 1445 starts on a Sunday (10 March 2024, weekday 2): week 1, weekday 5 is the
        // 4th.
        QCOMPARE(n47::GetWeekDay(14450901), 2);
        // Weekday 5 of week 1 is day 5 - 2 + 1 = 4, hence 14450904.
        cal.ClickDay(1, 5);
        QCOMPARE(cal.CurDate, 14450904);
        // Months move by the library's month arithmetic.
        cal.NextMonth();
        QCOMPARE(cal.CurDate, n47::MonthsInc(14450904, 1));
        const int next = cal.CurDate;
        cal.PreviousMonth();
        // Measured from the date just reached, so the test does not assume that a month forward
        // and a month back cancel out.
        QCOMPARE(cal.CurDate, n47::MonthsInc(next, -1));
        QCOMPARE(cal.BarText(), n47::DateToString(cal.CurDate));
        cal.CurDate = 14450804;
        // Switching converts the current date, so the same day stays selected under its other
        // name.
        cal.SwitchCalendar(false);
        QVERIFY(!cal.CalendarHijri);
        QCOMPARE(cal.CurDate, n47::ConvertDate(14450804));
        const int before = cal.CurDate;
        // The latest place a day can take is 37: a month of 31 days starting on weekday 7. Place
        // 42 is therefore blank in every month.
        cal.ClickDay(6, 7); // always blank: nothing happens
        QCOMPARE(cal.CurDate, before);
    }

    void keysOfTheDialog()
    {
        n47::TN47FormCalendar cal;
        cal.CurDate = 20240311;
        cal.Prepare();
        cal.show();
        QApplication::setActiveWindow(&cal);
        QVERIFY(QTest::qWaitForWindowActive(&cal));
        // Page Down and Page Up move by a month and keep the day, here the 11th.
        QTest::keyClick(&cal, Qt::Key_PageDown);
        QCOMPARE(cal.CurDate, 20240411);
        QTest::keyClick(&cal, Qt::Key_PageUp);
        QCOMPARE(cal.CurDate, 20240311);
    }

    void screenshots()
    {
        const norvane::test::ScopedGlobal direction(n47::IsRightToLeft, n47::SetRightToLeft,
                                                    false);
        for (const bool rtl : {false, true}) {
            // Set before the dialog is built, which takes its layout direction from the global
            // setting.
            direction.set(rtl);
            auto *cal = new n47::TN47FormCalendar;
            cal->CurDate = 14450902;
            cal->CalendarHijri = true;
            cal->Prepare();
            cal->show();
            QVERIFY(QTest::qWaitForWindowExposed(cal));
            QCOMPARE(cal->layoutDirection(), rtl ? Qt::RightToLeft : Qt::LeftToRight);
            QVERIFY(cal->grab().save(norvane::test::screenshotDir()
                                     + (rtl ? QStringLiteral("/ui_calendar_ar.png")
                                            : QStringLiteral("/ui_calendar_en.png"))));
            // The dialog has no parent to free it, so each round deletes its own.
            delete cal;
        }
    }
};

} // namespace ui_calendar_test

NV_TEST_MAIN(ui_calendar_test::TestUiCalendar)
#include "tst_ui_calendar.moc"
