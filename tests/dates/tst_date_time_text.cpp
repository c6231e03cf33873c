/*
 * Checks the reading and writing of dates and times as field text: typed text goes in, and a
 * number such as 20240311 or 1435 comes out together with an error code and a message. The tests
 * are table driven, with each _data method supplying rows to the method of the same name.
 * Formatting tests feed their own output back into the parser, so the two directions must stay in
 * step. Message language and the am/pm markers hang on one global, the right-to-left flag, which
 * has to be set before the call under test.
 */
#include "library/components/core/BiDi.h"
#include "library/components/dates/DateTimeText.h"
#include "tests/support/ScopedGlobal.h"
#include "tests/support/TestMain.h"

#include <QTest>

// Lets the enum travel in the QVariant-based columns that addColumn and QFETCH use. The macro
// specialises a Qt template, so it has to stand outside the namespaces.
Q_DECLARE_METATYPE(n47::TextValueError)

namespace date_time_text_test {

using namespace n47;

class TestDateTimeText : public QObject
{
    Q_OBJECT
    const norvane::test::ScopedGlobal<bool> m_direction{n47::IsRightToLeft, n47::SetRightToLeft,
                                                        false};
private slots:
    // Qt Test runs this after each test function and each data row, also after a failed check, so
    // a test that switched to Arabic cannot change the messages the next one sees.
    void cleanup() { m_direction.set(false); }

    void stringToDate_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("value");
        QTest::addColumn<TextValueError>("error");
        QTest::addColumn<QString>("message");
        const auto ok = TextValueError::None;
        const auto bad = TextValueError::InvalidDate;
        const QString invalid = "Invalid date value.";
        QTest::newRow("Hijri") << "1/1/1445" << 14450101 << ok << "";
        // A day out of range in a Hijri year has its own error code and message, unlike the
        // Gregorian rows below, which share InvalidDate.
        QTest::newRow("Hijri day 31")
            << "31/1/1445" << 0 << TextValueError::InvalidHijri << "Invalid Hijri date.";
        // The parser allows 30 days in a Hijri month whatever its real length: month 2 of 1445 has
        // 29 days, yet 30/2/1445 is accepted as 14450230.
        QTest::newRow("Hijri day 30 of any month") << "30/2/1445" << 14450230 << ok << "";
        QTest::newRow("29 February 2023") << "29/2/2023" << 0 << bad << invalid;
        QTest::newRow("29 February 2024") << "29/2/2024" << 20240229 << ok << "";
        // This row and the next put the upper year edge between 2100 and 2101.
        QTest::newRow("1-1-2100") << "1-1-2100" << 21000101 << ok << "";
        QTest::newRow("1-1-2101") << "1-1-2101" << 0 << bad << invalid;
        QTest::newRow("1/1/1500 is Hijri") << "1/1/1500" << 15000101 << ok << "";
        // 1299 and 1899 fall outside both calendars' years and give the general InvalidDate, not
        // InvalidHijri.
        QTest::newRow("1/1/1299") << "1/1/1299" << 0 << bad << invalid;
        QTest::newRow("1/1/1899") << "1/1/1899" << 0 << bad << invalid;
        QTest::newRow("dots") << "11.3.2024" << 20240311 << ok << "";
        QTest::newRow("dashes") << "11-3-2024" << 20240311 << ok << "";
        QTest::newRow("backslashes") << "11\\3\\2024" << 20240311 << ok << "";
        // A run of separators counts as one here, so "11::3/2024" still has three parts. AsDate
        // differs: it keeps the empty part.
        QTest::newRow("colons and a run") << "11::3/2024" << 20240311 << ok << "";
        QTest::newRow("two parts") << "11/3" << 0 << bad << invalid;
        QTest::newRow("four parts") << "11/3/2024/1" << 0 << bad << invalid;
        QTest::newRow("separators only") << "//" << 0 << bad << invalid;
        QTest::newRow("day 0") << "0/3/2024" << 0 << bad << invalid;
        QTest::newRow("day 32") << "32/3/2024" << 0 << bad << invalid;
        QTest::newRow("month 13") << "1/13/2024" << 0 << bad << invalid;
        QTest::newRow("31 April") << "31/4/2024" << 0 << bad << invalid;
        // The message quotes only the offending part, not the whole text.
        QTest::newRow("not a number")
            << "x/3/2024" << 0 << TextValueError::NotANumber << "'x' is not a valid integer value";
        // Empty text is no error but gives -1, whereas failures give 0. A caller that looks only
        // at ok() would take -1 for a date.
        QTest::newRow("empty: no date") << "" << -1 << ok << "";
    }
    void stringToDate()
    {
        QFETCH(QString, text);
        QFETCH(int, value);
        QFETCH(TextValueError, error);
        QFETCH(QString, message);
        const TextValue parsed = StringToDate(text);
        QCOMPARE(parsed.error, error);
        QCOMPARE(parsed.ok(), error == TextValueError::None);
        QCOMPARE(parsed.message, message);
        QCOMPARE(parsed.value, value);
    }

    void arabicMessages()
    {
        // The flag must be up before the parser is called, because the message text is already
        // chosen in the value it returns.
        const norvane::test::ScopedGlobal direction(n47::IsRightToLeft, n47::SetRightToLeft, true);
        QCOMPARE(StringToDate("29/2/2023").message, QStringLiteral("قيمة التاريخ غير صحيحة."));
        QCOMPARE(StringToDate("31/1/1445").message,
                 QStringLiteral("قيمة التاريخ الهجري غير صحيحة."));
        QCOMPARE(ParseTimeText("24:00", true).message, QStringLiteral("قيمة الوقت غير صحيحة."));
        QCOMPARE(IncorrectNumberMessage(), QStringLiteral("الرقم غير صحيح."));
        // Switching back within the same test shows that the message functions look at the flag on
        // each call and do not keep the first language.
        direction.set(false);
        QCOMPARE(InvalidTimeMessage(), QStringLiteral("Invalid Time value."));
        QCOMPARE(IncorrectNumberMessage(), QStringLiteral("Incorrect number."));
    }

    void dateFieldText_data()
    {
        QTest::addColumn<int>("date");
        QTest::addColumn<QString>("text");
        QTest::newRow("Gregorian") << 20240311 << "11-3-2024";
        QTest::newRow("Hijri") << 14450902 << "2-9-1445";
        QTest::newRow("two-digit parts") << 20241231 << "31-12-2024";
        // Day and month are written without padding but the year is filled to four digits, hence
        // 0-0-0000.
        QTest::newRow("zero") << 0 << "0-0-0000";
    }
    void dateFieldText()
    {
        QFETCH(int, date);
        QFETCH(QString, text);
        QCOMPARE(DateFieldText(date), text);
        // Zero is not read back, since StringToDate refuses day 0.
        if (date)
            QCOMPARE(StringToDate(text).value, date);
    }

    void dateChars()
    {
        for (QChar ch : QStringLiteral("0123456789-./:\\"))
            QVERIFY(IsValidDateChar(ch));
        // The last character is an Arabic-Indic digit. It is a digit to Unicode, so a test such as
        // QChar::isDigit would wrongly let it in.
        for (QChar ch : QStringLiteral("a ,+٣"))
            QVERIFY(!IsValidDateChar(ch));
    }

    void timeFieldText_data()
    {
        QTest::addColumn<int>("time");
        QTest::addColumn<bool>("format24");
        QTest::addColumn<bool>("arabic");
        QTest::addColumn<QString>("text");
        QTest::newRow("24-hour") << 905 << true << false << "09:05";
        QTest::newRow("24-hour afternoon") << 1435 << true << false << "14:35";
        // Times are hour * 100 + minute, so 0 is midnight. On the 12-hour clock hours 0 and 12 are
        // both written 12, and only the marker tells them apart.
        QTest::newRow("midnight") << 0 << false << false << "12:00 am";
        QTest::newRow("noon") << 1200 << false << false << "12:00 pm";
        QTest::newRow("afternoon") << 1435 << false << false << "02:35 pm";
        QTest::newRow("after midnight") << 5 << false << false << "12:05 am";
        QTest::newRow("last minute") << 2359 << false << false << "11:59 pm";
        QTest::newRow("Arabic afternoon") << 1435 << false << true << "02:35 م";
        QTest::newRow("Arabic morning") << 905 << false << true << "09:05 ص";
    }
    void timeFieldText()
    {
        QFETCH(int, time);
        QFETCH(bool, format24);
        QFETCH(bool, arabic);
        QFETCH(QString, text);
        // Stays in force for the formatting and for the reading back below, so both work under the
        // same language.
        const norvane::test::ScopedGlobal direction(n47::IsRightToLeft, n47::SetRightToLeft,
                                                    arabic);
        QCOMPARE(TimeFieldText(time, format24), text);
        // What is shown reads back as the same time.
        const TextValue parsed = ParseTimeText(text, format24);
        QVERIFY2(parsed.ok(), qPrintable(parsed.message));
        QCOMPARE(parsed.value, time);
    }

    void parseTimeText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("format24");
        QTest::addColumn<int>("value");
        QTest::addColumn<TextValueError>("error");
        const auto ok = TextValueError::None;
        const auto invalid = TextValueError::InvalidTime;
        const auto nan = TextValueError::NotANumber;
        // The dot separates hour and minute and is no decimal point: 9 * 100 + 5 = 905, not half
        // past nine.
        QTest::newRow("9.5") << "9.5" << true << 905 << ok;
        QTest::newRow("14:35") << "14:35" << true << 1435 << ok;
        QTest::newRow("24:00") << "24:00" << true << 0 << invalid;
        QTest::newRow("minute 60") << "10:60" << true << 0 << invalid;
        QTest::newRow("negative hour") << "-1:30" << true << 0 << invalid;
        // In 24-hour form an hour alone is refused, while "9 pm" below is enough in 12-hour form
        // and gives 2100.
        QTest::newRow("hour alone") << "9" << true << 0 << nan;
        QTest::newRow("letters") << "ab:10" << true << 0 << nan;
        QTest::newRow("12h pm") << "2:35 pm" << false << 1435 << ok;
        QTest::newRow("12h dots") << "2.35 PM" << false << 1435 << ok;
        QTest::newRow("12h 12 am") << "12:00 am" << false << 0 << ok;
        // The Arabic marker is understood although the language is left-to-right here.
        QTest::newRow("12h Arabic evening") << "2:35 م" << false << 1435 << ok;
        QTest::newRow("12h marker first") << "ص 9:05" << false << 905 << ok;
        // Without a marker the text is read as a 24-hour time even in 12-hour form.
        QTest::newRow("12h no marker") << "14:35" << false << 1435 << ok;
        QTest::newRow("12h hour alone with marker") << "9 pm" << false << 2100 << ok;
        QTest::newRow("12h 13 pm") << "13:00 pm" << false << 0 << nan;
        // The same text gives InvalidTime in 24-hour form and NotANumber here.
        QTest::newRow("12h 24:00") << "24:00" << false << 0 << nan;
        QTest::newRow("12h words") << "noon" << false << 0 << nan;
    }
    void parseTimeText()
    {
        QFETCH(QString, text);
        QFETCH(bool, format24);
        QFETCH(int, value);
        QFETCH(TextValueError, error);
        const TextValue parsed = ParseTimeText(text, format24);
        QCOMPARE(parsed.error, error);
        QCOMPARE(parsed.value, value);
    }

    // Typing 24:00 in a time field: the clock parser refuses it first ("Incorrect number."),
    // while assigning it as the field's text gives "Invalid Time value.".
    void clockParserBeforeAssignment()
    {
        QVERIFY(!ParseClockText("24:00").has_value());
        QCOMPARE(ParseTimeText("24:00", true).message, QStringLiteral("Invalid Time value."));
        QCOMPARE(ParseClockText("9.5"), std::optional<int>(905));
        // Outer blanks are ignored and seconds are dropped, not rounded: 23:59:59 gives 2359.
        QCOMPARE(ParseClockText(" 23:59:59 "), std::optional<int>(2359));
        QVERIFY(!ParseClockText("9").has_value());
        QVERIFY(!ParseClockText("9:").has_value());
        QVERIFY(!ParseClockText("").has_value());
    }

    void timeChars_data()
    {
        QTest::addColumn<bool>("format24");
        QTest::addColumn<bool>("arabic");
        QTest::addColumn<QString>("accepted");
        QTest::addColumn<QString>("refused");
        // The 24-hour form has no marker, so its letters and the blank are refused.
        QTest::newRow("24-hour") << true << false << "0123456789.:"
                                 << "AMPamp صم-/ ";
        // Only the current language's marker letters may be typed, which is stricter than
        // ParseTimeText, where a Arabic marker also passes in English.
        QTest::newRow("12-hour English") << false << false << "09.:AMPamp"
                                         << "صمxX-/";
        QTest::newRow("12-hour Arabic") << false << true << "09.:صم"
                                        << "AMPamp-/";
    }
    void timeChars()
    {
        QFETCH(bool, format24);
        QFETCH(bool, arabic);
        QFETCH(QString, accepted);
        QFETCH(QString, refused);
        const norvane::test::ScopedGlobal direction(n47::IsRightToLeft, n47::SetRightToLeft,
                                                    arabic);
        for (QChar ch : accepted)
            QVERIFY2(IsValidTimeChar(ch, format24), qPrintable(QString(ch)));
        for (QChar ch : refused)
            QVERIFY2(!IsValidTimeChar(ch, format24), qPrintable(QString(ch)));
    }
};

} // namespace date_time_text_test

// The .moc include that follows is needed because a Q_OBJECT class is defined in a .cpp file;
// without it the class's meta-object code would be missing at link time.
NV_TEST_GUILESS_MAIN(date_time_text_test::TestDateTimeText)
#include "tst_date_time_text.moc"
