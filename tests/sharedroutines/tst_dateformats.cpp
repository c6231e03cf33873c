/*
 * Pins how dates and times stored as integers are turned into text and read back under the
 * application's settings. A date is a yyyymmdd number, Gregorian or Hijri; a time is either an
 * hhmm number or a count of minutes, depending on the function. The tests set the format,
 * separator, 12-hour and Hijri switches in SetupData() under a SettingsGuard, and the text
 * direction through a ScopedGlobal, because the output depends on these shared values. The last
 * test replaces the system clock for a while to check today's date and the name of the daily log.
 */
#include "common/shared/DateFormats.h"
#include "common/shared/SharedTypes.h"
#include "library/components/dates/IntDates.h"
#include "library/components/core/ProgramPaths.h"
#include "platform/core/Clock.h"
#include "tests/sharedroutines/SettingsGuard.h"
#include "tests/support/ScopedGlobal.h"
#include "tests/support/TestHome.h"
#include "tests/support/TestMain.h"

#include <QFileInfo>
#include <QTest>

namespace dateformats_test {

using namespace norvane;
using namespace norvane::shared;
using norvane::test::SettingsGuard;

class TestDateFormats : public QObject
{
    Q_OBJECT
private slots:
    // The format decides only the order of the parts. Dashes, dots, slashes, backslashes, colons
    // and blanks all separate them, whichever character the format itself contains.
    void parseDateText_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("date");
        QTest::newRow("ymd dashes") << "yyyy/mm/dd"
                                    << "2024-03-05" << 20240305;
        QTest::newRow("ymd dots") << "yy/mm/dd"
                                  << "2024.3.5" << 20240305;
        QTest::newRow("dmy slashes") << "dd/mm/yyyy"
                                     << "05/03/2024" << 20240305;
        QTest::newRow("dmy backslash, colon") << "dd/mm/yy"
                                              << "5\\3:2024" << 20240305;
        QTest::newRow("mdy blanks") << "mm/dd/yyyy"
                                    << "3 5 2024" << 20240305;
        // A two-digit year is placed in this century: 24 becomes 2024.
        QTest::newRow("two-digit year") << "dd/mm/yy"
                                        << "05/03/24" << 20240305;
        // A Hijri year is kept as typed; no conversion to the Gregorian calendar takes place.
        QTest::newRow("Hijri year") << "dd/mm/yyyy"
                                    << "02/09/1445" << 14450902;
        // The parts are combined without asking the calendar, so 31 February passes. TextToDateInt
        // is the strict reader and returns -1 for such a day.
        QTest::newRow("no check of the day") << "dd/mm/yyyy"
                                             << "31/02/2024" << 20240231;
        // The unreadable day counts as 0 while month and year are kept: 2024, 03 and 00 give
        // 20240300. A nonzero result is therefore no proof of a real date.
        QTest::newRow("word") << "dd/mm/yyyy"
                              << "x/03/2024" << 20240300;
        QTest::newRow("unknown format") << "d.m.y"
                                        << "05/03/2024" << 0;
    }
    void parseDateText()
    {
        QFETCH(QString, format);
        QFETCH(QString, text);
        QFETCH(int, date);
        SettingsGuard guard;
        SetupData().DateFormat = format;
        QCOMPARE(ParseDateText(text), date);
    }

    // Screens, grids and prints show a date in the one form the settings set, no date blank;
    // a typed date reads in that order, year first with four digits or as its stored digits,
    // and nothing else.
    void oneDateForm_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("separator");
        QTest::addColumn<int>("date");
        QTest::addColumn<QString>("text");
        QTest::newRow("day first") << "dd/mm/yyyy"
                                   << "-" << 20240115 << "15-01-2024";
        QTest::newRow("slashes") << "dd/mm/yyyy"
                                 << "/" << 20240115 << "15/01/2024";
        // A yy format prints the year as 24, and the reverse reading in oneDateForm() must bring
        // it back to 2024.
        QTest::newRow("month first, short year") << "mm/dd/yy"
                                                 << "." << 20240115 << "01.15.24";
        QTest::newRow("year first") << "yyyy/mm/dd"
                                    << "-" << 20240115 << "2024-01-15";
        QTest::newRow("no date") << "dd/mm/yyyy"
                                 << "-" << 0 << "";
    }
    void oneDateForm()
    {
        QFETCH(QString, format);
        QFETCH(QString, separator);
        QFETCH(int, date);
        QFETCH(QString, text);
        SettingsGuard guard;
        SetupData().DateFormat = format;
        SetupData().DateSeparator = separator;
        QCOMPARE(DateIntToText(date), text);
        // The printed text must read back to the same number, which includes an empty text
        // returning to 0.
        QCOMPARE(TextToDateInt(text), date);
    }

    // Two results stand apart: 0 means that no date was entered, -1 that the text is not a date.
    // Callers have to test for both.
    void typedDates_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("date");
        QTest::newRow("settings' order") << "10/1/2024" << 20240110;
        // Four leading digits mark the year, so this is read year first although the settings say
        // day first.
        QTest::newRow("year first") << "2024-01-10" << 20240110;
        QTest::newRow("blank") << "  " << 0;
        QTest::newRow("no such day") << "31-02-2024" << -1;
        QTest::newRow("stored form") << "20240110" << 20240110;
        // A missing year is refused rather than filled in from the current date.
        QTest::newRow("two parts") << "10-01" << -1;
        QTest::newRow("word") << "soon" << -1;
    }
    void typedDates()
    {
        QFETCH(QString, text);
        QFETCH(int, date);
        SettingsGuard guard;
        SetupData().DateFormat = QStringLiteral("dd/mm/yyyy");
        QCOMPARE(TextToDateInt(text), date);
    }

    void editMaskAndDateForms()
    {
        SettingsGuard guard;
        SetupData().DateFormat = QStringLiteral("dd/mm/yyyy");
        SetupData().DateSeparator = QStringLiteral("-");
        // Each format letter becomes a digit place and the slashes become the configured
        // separator, so yyyy gives four places. The Qt form carries the same digit groups and ends
        // with the blank character alone.
        QCOMPARE(DateEditMask(), "!00-00-0000;1;_");
        QCOMPARE(QtDateEditMask(), "00-00-0000;_");
        // Format letters are accepted in upper case too, and yy shortens the year to two places.
        SetupData().DateFormat = QStringLiteral("YY/MM/DD");
        SetupData().DateSeparator = QStringLiteral(".");
        QCOMPARE(DateEditMask(), "!00.00.00;1;_");
        QCOMPARE(QtDateEditMask(), "00.00.00;_");
        // These three keep their own order and separator, although the settings now ask for
        // YY/MM/DD with dots.
        QCOMPARE(DateIntToDMY(20240305), "05/03/2024");
        QCOMPARE(DateIntToStrDMY(20240305), "05-03-2024");
        QCOMPARE(DateIntToStrYMD(20240305), "2024-03-05");
        const test::ScopedGlobal direction(n47::IsRightToLeft, n47::SetRightToLeft, true);
        // Right-to-left text puts the year first, left-to-right the day first; the date format in
        // the settings plays no part.
        QCOMPARE(DateIntToStrByLang(20240305), "2024-03-05");
        direction.set(false);
        QCOMPARE(DateIntToStrByLang(20240305), "05-03-2024");
        QCOMPARE(DateIntYear(20240305), 2024);
        QCOMPARE(DateIntMonth(20240305), 3);
    }

    // Each row feeds one number to both kinds of function. TimeIntToText reads it as hhmm,
    // MinutesToText as minutes since midnight: 750 is 07:50 for the first and 12 * 60 + 30, so
    // 12:30, for the second.
    void clockTimes_data()
    {
        QTest::addColumn<bool>("amPm");
        QTest::addColumn<bool>("arabic");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("time12");    // TimeIntToText(value, true)
        QTest::addColumn<QString>("minutes24"); // MinutesToText(value, false)
        QTest::addColumn<QString>("minutes12"); // MinutesToText(value, true)
        // Zero stands for no time and prints as an empty text, so midnight itself cannot be shown.
        QTest::newRow("zero") << true << false << 0 << ""
                              << ""
                              << "";
        // The hour after midnight stays 00 in the 12-hour form here; FormatTimeInt writes 12 for
        // it instead.
        QTest::newRow("5") << true << false << 5 << "00:05a"
                           << "00:05"
                           << "00:05a";
        QTest::newRow("30") << true << false << 30 << "00:30a"
                            << "00:30"
                            << "00:30a";
        QTest::newRow("750") << true << false << 750 << "07:50a"
                             << "12:30"
                             << "12:30p";
        QTest::newRow("810") << true << false << 810 << "08:10a"
                             << "13:30"
                             << "01:30p";
        QTest::newRow("1200") << true << false << 1200 << "12:00p"
                              << "20:00"
                              << "08:00p";
        QTest::newRow("1430") << true << false << 1430 << "02:30p"
                              << "23:50"
                              << "11:50p";
        // As minutes, 1500 runs past the 1440 of a day. The hour is not wrapped: 25:00 in the long
        // form, and 25 - 12 = 13 in the short one.
        QTest::newRow("1500") << true << false << 1500 << "03:00p"
                              << "25:00"
                              << "13:00p";
        QTest::newRow("Arabic") << true << true << 1430 << QStringLiteral(u"02:30م") << "23:50"
                                << QStringLiteral(u"11:50م");
        QTest::newRow("Arabic morning") << true << true << 930 << QStringLiteral(u"09:30ص")
                                        << "15:30" << QStringLiteral(u"03:30م");
        // Turning TimeAM_PM off removes the marker only; the 12-hour count still follows the
        // argument, so 1430 shows as 02:30.
        QTest::newRow("no markers") << false << false << 1430 << "02:30"
                                    << "23:50"
                                    << "11:50";
    }
    void clockTimes()
    {
        QFETCH(bool, amPm);
        QFETCH(bool, arabic);
        QFETCH(int, value);
        QFETCH(QString, time12);
        QFETCH(QString, minutes24);
        QFETCH(QString, minutes12);
        SettingsGuard guard;
        SetupData().TimeAM_PM = amPm;
        const test::ScopedGlobal direction(n47::IsRightToLeft, n47::SetRightToLeft, arabic);
        QCOMPARE(TimeIntToText(value, true), time12);
        QCOMPARE(MinutesToText(value, false), minutes24);
        QCOMPARE(MinutesToText(value, true), minutes12);
    }

    // Covers the functions that look at TimeAM_PM themselves to choose between 12 and 24 hours.
    void timesBySettings()
    {
        SettingsGuard guard;
        const test::ScopedGlobal direction(n47::IsRightToLeft, n47::SetRightToLeft, false);
        SetupData().TimeAM_PM = false;
        QCOMPARE(TimeIntToStr(0), "");
        QCOMPARE(TimeIntToStr(1430), "14:30");
        QCOMPARE(MinutesToTimeStr(810, true), "13:30");
        QCOMPARE(FormatTimeInt(905), "9:05");
        SetupData().TimeAM_PM = true;
        QCOMPARE(TimeIntToStr(1430), "02:30p");
        QCOMPARE(MinutesToTimeStr(810, true), "01:30p");
        // Passing false forces the 24-hour form; with true the setting decides.
        QCOMPARE(MinutesToTimeStr(810, false), "13:30");
        // FormatTimeInt takes its day markers from the locale, so the expected text is built from
        // the default locale instead of a fixed AM or PM.
        const QLocale locale;
        QCOMPARE(FormatTimeInt(1430), "2:30 " + locale.pmText());
        QCOMPARE(FormatTimeInt(5), "12:05 " + locale.amText());
    }

    void longDates()
    {
        SettingsGuard guard;
        const test::ScopedGlobal direction(n47::IsRightToLeft, n47::SetRightToLeft, false);
        QCOMPARE(LongDateText(20240315, true), "Fri. 15 March, 2024");
        // Without the weekday the text still begins with a blank.
        QCOMPARE(LongDateText(20240315, false), " 15 March, 2024");
        // The year 1445 marks the number as Hijri, so the month name comes from that calendar.
        QCOMPARE(LongDateText(14450902, true), "Mon. 2 Ramadan, 1445");
        // Month 13 does not exist, so the result is empty rather than a partial text.
        QCOMPARE(LongDateText(20241301, true), "");
        {
            // In Arabic the year follows the Arabic comma, not the Latin one.
            const test::ScopedGlobal arabic(n47::IsRightToLeft, n47::SetRightToLeft, true);
            const QString text = LongDateText(20240315, false);
            QVERIFY2(text.endsWith(QStringLiteral(u"، 2024")) && !text.contains(u','),
                     qPrintable(text));
        }
        // With UseHijri on, DateIntToLongText writes its own form, without the dot and comma of
        // LongDateText.
        SetupData().UseHijri = true;
        QCOMPARE(DateIntToLongText(20240311), "Mon 11 March 2024");
        // The second argument moves the weekday back by one, from Monday to Sunday, and leaves the
        // day, month and year alone.
        QCOMPARE(DateIntToLongText(20240311, 1), "Sun 11 March 2024");
        QCOMPARE(DateIntToLongText(14450902), "Mon 2 Ramadan 1445");
        QCOMPARE(DateIntToLongText(20240230), "");
        direction.set(true);
        QCOMPARE(DateIntToLongText(20240311), QStringLiteral(u"الإثنين 11 مارس 2024"));
        QCOMPARE(DateIntToLongText(20240316), QStringLiteral(u"السبت 16 مارس 2024"));
        // With UseHijri off the function gives the same text as LongDateText. The direction is
        // still right-to-left here, so both sides are in Arabic.
        SetupData().UseHijri = false;
        QCOMPARE(DateIntToLongText(20240315), LongDateText(20240315, true));
    }

    void formatSettings()
    {
        SettingsGuard guard;
        SetupData().DateFormat = QStringLiteral("yyyy/mm/dd");
        SetupData().DateSeparator = QStringLiteral(".");
        // The settings must be in place before this call, which carries the date format and
        // separator over into AppFormatSettings().
        InitFormatSettings();
        const TFormatSettings &f = AppFormatSettings();
        QCOMPARE(f.locale.language(), QLocale::Arabic);
        QCOMPARE(f.DateSeparator, QChar(u'.'));
        QCOMPARE(f.ShortDateFormat, "yyyy/mm/dd");
        QCOMPARE(f.ShortTimeFormat, "HH:mm");
        QCOMPARE(f.LongTimeFormat, "hh:mm tt");
        QVERIFY(f.LongDateFormat != f.LongTimeFormat);
        QCOMPARE(f.LongMonthNames.size(), 12);
        QCOMPARE(f.LongDayNames.size(), 7);
    }

    // Checks that TodayInt() and the daily log both take their date from the replaceable clock.
    void fixedClock()
    {
        norvane::test::TestHome home;
        // The log is written below the program home, so the home is pointed at the test's own
        // directory first.
        n47::SetProgramHome(home.path());
        // The application name is global and forms part of the log file name; it is kept here and
        // put back at the end.
        const QString appName = n47::AppName();
        n47::SetAppName(QStringLiteral("norvane-client"));
        {
            // The clock stays fixed only while this object lives, so the inner block marks where
            // real time resumes.
            clock::FixedClock fixed(QDateTime(QDate(2024, 3, 5), QTime(14, 30)));
            QVERIFY(clock::isFixed());
            QCOMPARE(TodayInt(), 20240305);
            QCOMPARE(clock::now().time(), QTime(14, 30));
            QVERIFY(WriteDailyLog(QStringLiteral("line")));
            // The name is the application name, the fixed date as yyyymmdd and .log, joined
            // without a separator.
            QVERIFY(QFileInfo::exists(home.file(QStringLiteral("norvane-client20240305.log"))));
        }
        QVERIFY(!clock::isFixed());
        const int today = TodayInt();
        // Midnight may pass between the two readings, in which case today is already yesterday;
        // both days are accepted so that the test does not fail at random.
        QVERIFY(today == n47::DateToInt(QDate::currentDate())
                || today == n47::DateToInt(QDate::currentDate().addDays(-1)));
        n47::SetAppName(appName);
        n47::SetProgramHome(QString());
    }
};

} // namespace dateformats_test

// The .moc include below supplies the meta-object code for the Q_OBJECT class declared in this
// source file.
NV_TEST_GUILESS_MAIN(dateformats_test::TestDateFormats)
#include "tst_dateformats.moc"
