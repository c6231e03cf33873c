// Field types and conversions, and the integer date and time fields with their text rules.
#include "DataFixture.h"
#include "tests/support/TestMain.h"

#include <QtTest>

namespace datafields_test {

using namespace norvane::data;
using namespace norvane::test;
using norvane::Currency;

namespace {

// A one-row data set of one field, in edit state.
struct OneField {
    // Declared before the pointer taken from it, so the field is only used while its data set
    // exists.
    DataSet ds;
    Field *field;

    // The field is added before createDataSet, and append then opens the row that setValue writes
    // to. A size of 0 is passed for types that have no length.
    explicit OneField(FieldType type, int size = 0)
    {
        field = ds.addField(type, QStringLiteral("F"), size);
        ds.createDataSet();
        ds.append();
    }
};

} // namespace

// Each test builds its own DataSet, so the only state shared between tests is the right-to-left
// probe and the date and time rules, which are set through free functions. A test that changes
// either puts it back before it ends, because later tests expect the defaults.
class TestDataFields : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs a _data slot with the slot of the same name and runs that test once per row,
    // so both names must change together.
    void conversions_data();
    void conversions();
    void dateText_data();
    void dateText();
    void timeText_data();
    void timeText();
    void timeFieldOperations();
    void dateTimeRulesHook();
    void validChars();
};

void TestDataFields::conversions_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("size");
    QTest::addColumn<QVariant>("input");
    QTest::addColumn<QString>("text"); // asString afterwards; "!" = refused
    QTest::addColumn<QString>("display");
    // The enum values travel as int because the column is declared int; conversions() casts them
    // back to FieldType.
    const auto I16 = int(FieldType::Int16), I32 = int(FieldType::Int32),
               I64 = int(FieldType::Int64), C = int(FieldType::Currency),
               F = int(FieldType::Float), S = int(FieldType::String), B = int(FieldType::Boolean),
               BL = int(FieldType::Blob);
    QTest::newRow("int16 max") << I16 << 0 << QVariant(32767) << "32767"
                               << "32767";
    // 32768 is one past the largest signed 16-bit value, so it must be refused rather than wrap to
    // -32768.
    QTest::newRow("int16 over") << I16 << 0 << QVariant(32768) << "!"
                                << "";
    QTest::newRow("int16 from text") << I16 << 0 << QVariant("-12") << "-12"
                                     << "-12";
    // The shift is done in 64 bits to give 2147483648, one past the int32 maximum; shifting a
    // plain int would not produce that value.
    QTest::newRow("int32 over") << I32 << 0 << QVariant(qlonglong(1) << 31) << "!"
                                << "";
    QTest::newRow("int32 not a number") << I32 << 0 << QVariant("12a") << "!"
                                        << "";
    // This is 2^53 + 1, which a double cannot hold: a conversion passing through double would come
    // back ending in 992.
    QTest::newRow("int64 big") << I64 << 0 << QVariant("9007199254740993") << "9007199254740993"
                               << "9007199254740993";
    // An exact half goes up to 3; rounding halves to the even neighbour would give 2.
    QTest::newRow("int from money rounds") << I32 << 0 << money("2.5") << "3"
                                           << "3";
    QTest::newRow("money text exact") << C << 0 << QVariant("123456789.1234") << "123456789.1234"
                                      << "123456789.1234";
    // Money keeps four decimals, and 0.00005 is exactly half of the last one, so it rounds up to
    // 0.0001 instead of vanishing.
    QTest::newRow("money rounds fifth decimal") << C << 0 << QVariant("0.00005") << "0.0001"
                                                << "0.0001";
    QTest::newRow("money from int") << C << 0 << QVariant(7) << "7"
                                    << "7";
    // The double sum is slightly more than 0.3; rounding to four decimals removes the excess.
    QTest::newRow("money from double") << C << 0 << QVariant(0.1 + 0.2) << "0.3"
                                       << "0.3";
    QTest::newRow("money bad text") << C << 0 << QVariant("1.2.3") << "!"
                                    << "";
    QTest::newRow("float") << F << 0 << QVariant("2.5e3") << "2500"
                           << "2500";
    // The size counts characters, not UTF-8 bytes: four Arabic letters and the space make five,
    // and the trailing space is kept.
    QTest::newRow("string truncates to size") << S << 5 << QVariant("شركة النور") << "شركة "
                                              << "شركة ";
    QTest::newRow("string keeps empty") << S << 5 << QVariant("") << ""
                                        << "";
    QTest::newRow("boolean text") << B << 0 << QVariant("TRUE") << "True"
                                  << "True";
    QTest::newRow("boolean zero") << B << 0 << QVariant(0) << "False"
                                  << "False";
    QTest::newRow("boolean bad") << B << 0 << QVariant("maybe") << "!"
                                 << "";
    // The explicit length of 4 carries the zero byte and the "c" after it; without it the text
    // would end at "ab". The display shows a fixed marker instead of the content.
    QTest::newRow("blob") << BL << 0 << QVariant(QByteArray("ab\0c", 4))
                          << QString::fromUtf8("ab\0c", 4) << "(BLOB)";
    QTest::newRow("empty text clears a number") << I32 << 0 << QVariant("") << ""
                                                << "";
}

void TestDataFields::conversions()
{
    QFETCH(int, type);
    QFETCH(int, size);
    QFETCH(QVariant, input);
    QFETCH(QString, text);
    QFETCH(QString, display);
    OneField one(FieldType(type), size);
    if (text == u"!") {
        // The appended row starts out null, so a null field after the exception shows that a
        // refused value leaves nothing behind.
        QVERIFY_THROWS_EXCEPTION(DataError, one.field->setValue(input));
        QVERIFY(one.field->isNull());
        return;
    }
    one.field->setValue(input);
    QCOMPARE(one.field->asString(), text);
    QCOMPARE(one.field->displayText(), display);
    // Posting and reading back keeps the value.
    one.ds.post();
    QCOMPARE(one.field->asString(), text);
}

// Text is read as day, month, year and stored as year * 10000 + month * 100 + day: 11-3-2024
// becomes 2024 * 10000 + 300 + 11 = 20240311.
void TestDataFields::dateText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("stored"); // 0: refused with the message
    QTest::addColumn<QString>("error");
    // A Hijri date is stored under its own year, not converted to the Gregorian calendar.
    QTest::newRow("Hijri") << "1/1/1445" << 14450101 << "";
    // Hijri months have at most 30 days, and the refusal has its own message.
    QTest::newRow("Hijri day 31") << "31/1/1445" << 0 << "Invalid Hijri date.";
    QTest::newRow("not a leap year") << "29/2/2023" << 0 << "Invalid date value.";
    QTest::newRow("leap year") << "29/2/2024" << 20240229 << "";
    QTest::newRow("last year") << "1-1-2100" << 21000101 << "";
    QTest::newRow("after last year") << "1-1-2101" << 0 << "Invalid date value.";
    QTest::newRow("Hijri 1500") << "1/1/1500" << 15000101 << "";
    QTest::newRow("dots") << "11.3.2024" << 20240311 << "";
    QTest::newRow("dashes") << "11-3-2024" << 20240311 << "";
    QTest::newRow("backslashes") << "11\\3\\2024" << 20240311 << "";
    QTest::newRow("runs of separators") << "11--3//2024" << 20240311 << "";
    QTest::newRow("two parts") << "11/3" << 0 << "Invalid date value.";
    QTest::newRow("month 13") << "1/13/2024" << 0 << "Invalid date value.";
    QTest::newRow("year 1899") << "1/1/1899" << 0 << "Invalid date value.";
}

void TestDataFields::dateText()
{
    QFETCH(QString, text);
    QFETCH(int, stored);
    QFETCH(QString, error);
    DataSet ds;
    auto *date = new DateField(&ds, QStringLiteral("Trans_date"));
    ds.createDataSet();
    ds.append();
    // 0 can stand for a refusal here because no accepted date is stored as 0.
    if (stored) {
        date->setAsString(text);
        QCOMPARE(date->asInteger(), stored);
        return;
    }
    // Caught by hand because the message is compared as well as the exception type; QFAIL leaves
    // the test if nothing is thrown.
    try {
        date->setAsString(text);
        QFAIL("accepted");
    } catch (const DataError &e) {
        QCOMPARE(e.message(), error);
    }
    QVERIFY(date->isNull());
    QCOMPARE(date->asInteger(), 0);
    QCOMPARE(date->displayText(), QString());
}

// Times are stored as hour * 100 + minute. The part after a dot is a minute number, not a
// fraction, so "9.5" is 9 * 100 + 5 = 905, shown as 09:05.
void TestDataFields::timeText_data()
{
    QTest::addColumn<bool>("format24");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("stored"); // -1: "Invalid Time value."
    QTest::addColumn<QString>("shown");
    QTest::newRow("dot") << true << "9.5" << 905 << "09:05";
    QTest::newRow("colon") << true << "23:59" << 2359 << "23:59";
    QTest::newRow("24:00") << true << "24:00" << -1 << "";
    QTest::newRow("minute 60") << true << "10:60" << -1 << "";
    // 12 am is hour 0, so midnight is stored as 0; that is why refused rows are marked -1 here and
    // not 0 as in the date table.
    QTest::newRow("midnight 12h") << false << "12:00 am" << 0 << "12:00 am";
    QTest::newRow("noon 12h") << false << "12:00 pm" << 1200 << "12:00 pm";
    QTest::newRow("afternoon 12h") << false << "2:35 pm" << 1435 << "02:35 pm";
    // The Arabic marker is accepted although no right-to-left probe is set; the display still uses
    // "pm".
    QTest::newRow("Arabic marker") << false << "2:35 م" << 1435 << "02:35 pm";
    QTest::newRow("early 12h") << false << "12.05 am" << 5 << "12:05 am";
}

void TestDataFields::timeText()
{
    QFETCH(bool, format24);
    QFETCH(QString, text);
    QFETCH(int, stored);
    QFETCH(QString, shown);
    DataSet ds;
    auto *time = new TimeField(&ds, QStringLiteral("Trans_time"));
    time->setFormat24(format24);
    ds.createDataSet();
    ds.append();
    if (stored < 0) {
        try {
            time->setAsString(text);
            QFAIL("accepted");
        } catch (const DataError &e) {
            QCOMPARE(e.message(), QStringLiteral("Invalid Time value."));
        }
        return;
    }
    time->setAsString(text);
    QCOMPARE(time->asInteger(), stored);
    QCOMPARE(time->displayText(), shown);
}

void TestDataFields::timeFieldOperations()
{
    DataSet ds;
    auto *time = new TimeField(&ds, QStringLiteral("T"));
    ds.createDataSet();
    ds.append();
    // The index counts minutes from midnight: 135 is 2 * 60 + 15, stored as 215, and asMinIndex
    // turns it back.
    time->setAsMinIndex(135);
    QCOMPARE(time->asInteger(), 215);
    QCOMPARE(time->asMinIndex(), 135);
    QCOMPARE(time->dataType(), FieldType::Time);
    // With the probe answering true, both the displayed marker and the error text switch to
    // Arabic.
    setRightToLeftProbe([] { return true; });
    time->setFormat24(false);
    time->setAsInteger(1435);
    QCOMPARE(time->displayText(), QStringLiteral("02:35 م"));
    try {
        time->setAsString(QStringLiteral("25:00"));
    } catch (const DataError &e) {
        QCOMPARE(e.message(), QStringLiteral("قيمة الوقت غير صحيحة."));
    }
    setRightToLeftProbe({});
    // The stored value is a 16-bit integer.
    QVERIFY_THROWS_EXCEPTION(DataError, time->setAsInteger(40000));
}

void TestDataFields::dateTimeRulesHook()
{
    IntDateTimeRules rules;
    rules.dateToText = [](int d) { return QStringLiteral("<%1>").arg(d); };
    // Returning an invalid QVariant clears the field, which the empty setText below relies on.
    rules.typedDate = [](const QString &text) -> QVariant {
        return text.isEmpty() ? QVariant() : QVariant(20000101);
    };
    setIntDateTimeRules(rules);
    DataSet ds;
    auto *date = new DateField(&ds, QStringLiteral("D"));
    ds.createDataSet();
    ds.append();
    // setText goes through typedDate, so any non-empty text gives 20000101; setAsString further
    // down takes the parsing rule instead.
    date->setText(QStringLiteral("anything"));
    QCOMPARE(date->displayText(), QStringLiteral("<20000101>"));
    date->setText(QString());
    QVERIFY(date->isNull());
    // Parsing not replaced keeps the default rule.
    date->setAsString(QStringLiteral("2/1/2024"));
    QCOMPARE(date->asInteger(), 20240102);
    // The existing field shows the default format at once, so rules are looked up when text is
    // needed and not kept from the field's creation.
    setIntDateTimeRules(defaultIntDateTimeRules());
    QCOMPARE(date->displayText(), QStringLiteral("2-1-2024"));
}

void TestDataFields::validChars()
{
    DataSet ds;
    auto *date = new DateField(&ds, QStringLiteral("D"));
    auto *time = new TimeField(&ds, QStringLiteral("T"));
    // This local hides the fixture's money() helper for the rest of the test.
    Field *money = ds.addField(FieldType::Currency, QStringLiteral("M"));
    QVERIFY(date->isValidChar(u'\\') && date->isValidChar(u'7') && !date->isValidChar(u'a'));
    QVERIFY(time->isValidChar(u':') && !time->isValidChar(u'p'));
    time->setFormat24(false);
    // 0x0645 is the Arabic letter used as the pm marker. Only the marker of the current direction
    // may be typed, so the two checks swap once the probe answers true.
    QVERIFY(time->isValidChar(u'p') && !time->isValidChar(QChar(0x0645)));
    setRightToLeftProbe([] { return true; });
    QVERIFY(!time->isValidChar(u'p') && time->isValidChar(QChar(0x0645)));
    setRightToLeftProbe({});
    QVERIFY(money->isValidChar(u'.') && !money->isValidChar(u'x'));
}

} // namespace datafields_test

NV_TEST_GUILESS_MAIN(datafields_test::TestDataFields)
#include "tst_datafields.moc"
