// The data set's date and time fields under the library's text rules, as screens use them.
#include "library/components/core/BiDi.h"
#include "library/components/core/Prompt.h"
#include "library/components/datefields/DateFields.h"
#include "platform/data/DataSet.h"
#include "tests/support/PromptRecorder.h"
#include "tests/support/ScopedGlobal.h"
#include "tests/support/TestMain.h"

#include <QtTest>

namespace n47datefields_test {

using namespace norvane::data;

// Checks how text given to date and time fields becomes a stored number, and how bad text is
// reported. The tests build a data set, append a record, set a field and compare its value, its
// display or the message. Bad input has two outcomes: a box recorded by m_prompts, or a DataError.
// The prompts and the text direction are shared by the tests, so init() resets both before each
// one.
class TestN47DateFields : public QObject
{
    Q_OBJECT
    const norvane::test::ScopedGlobal<bool> m_direction{n47::IsRightToLeft, n47::SetRightToLeft,
                                                        false};

private slots:
    void initTestCase();
    void init();
    void typedDates_data();
    void typedDates();
    void typedTimes_data();
    void typedTimes();
    void languageFollowsTheApplication();

private:
    norvane::test::PromptRecorder m_prompts; // every box, questions answered No
};

void TestN47DateFields::initTestCase()
{
    n47::InstallDateFieldRules();
    m_prompts.answerYes = false;
}

void TestN47DateFields::init()
{
    m_prompts.clear();
    m_direction.set(false);
}

// A date is kept as year * 10000 + month * 100 + day, with the day typed first: 11\3\2024 gives
// 20240311. A Hijri date keeps its own year, so 1/1/1445 is stored as 14450101, not converted.
void TestN47DateFields::typedDates_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("message"); // error raised, or box shown when stored is null
    QTest::newRow("Hijri") << "1/1/1445" << QVariant(14450101) << "";
    QTest::newRow("Gregorian") << "11\\3\\2024" << QVariant(20240311) << "";
    QTest::newRow("Hijri day 31") << "31/1/1445" << QVariant() << "Invalid Hijri date.";
    QTest::newRow("29 February 2023") << "29/2/2023" << QVariant() << "Invalid date value.";
    QTest::newRow("empty shows a box") << "" << QVariant() << "Incorrect number.";
}

void TestN47DateFields::typedDates()
{
    QFETCH(QString, typed);
    QFETCH(QVariant, stored);
    QFETCH(QString, message);
    DataSet ds;
    auto *date = new n47::Tk47DateField(&ds, QStringLiteral("Trans_date"));
    ds.createDataSet();
    ds.append();
    date->setAsInteger(20000101);
    // An invalid QVariant stands for null. Empty text is expected to clear the date set above and
    // show a box without throwing, so it shares this branch with the accepted dates.
    if (stored.isValid() || typed.isEmpty()) {
        date->setText(typed);
        QCOMPARE(date->value(), stored);
        QCOMPARE(m_prompts.texts(), message.isEmpty() ? QStringList() : QStringList{message});
        return;
    }
    try {
        date->setText(typed);
        QFAIL("accepted");
    } catch (const DataError &e) {
        QCOMPARE(e.message(), message);
    }
    // The earlier date must survive the refused text, and the DataError must be the only report.
    QCOMPARE(date->asInteger(), 20000101);
    QVERIFY(m_prompts.requests.isEmpty());
}

// Times are kept as hour * 100 + minute: the dot in 9.5 parts hours from minutes, giving 905, and
// 2:35 pm gives 14 * 100 + 35 = 1435. Midnight is a real 0, while 24:00 leaves null and an empty
// display.
void TestN47DateFields::typedTimes_data()
{
    QTest::addColumn<bool>("format24");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("box");
    QTest::newRow("9.5") << true << "9.5" << QVariant(905) << "09:05"
                         << "";
    QTest::newRow("24:00 typed") << true << "24:00" << QVariant() << ""
                                 << "Incorrect number.";
    QTest::newRow("12-hour") << false << "2:35 pm" << QVariant(1435) << "02:35 pm"
                             << "";
    QTest::newRow("midnight") << false << "12:00 am" << QVariant(0) << "12:00 am"
                              << "";
}

void TestN47DateFields::typedTimes()
{
    QFETCH(bool, format24);
    QFETCH(QString, typed);
    QFETCH(QVariant, stored);
    QFETCH(QString, shown);
    QFETCH(QString, box);
    DataSet ds;
    auto *time = new n47::Tk47TimeField(&ds, QStringLiteral("Trans_time"));
    time->setFormat24(format24);
    ds.createDataSet();
    ds.append();
    time->setText(typed);
    QCOMPARE(time->value(), stored);
    QCOMPARE(time->displayText(), shown);
    QCOMPARE(m_prompts.texts(), box.isEmpty() ? QStringList() : QStringList{box});
}

void TestN47DateFields::languageFollowsTheApplication()
{
    DataSet ds;
    auto *time = new n47::Tk47TimeField(&ds, QStringLiteral("T"));
    // Id is never given a value, so post() below has to fail on it.
    ds.addField(FieldType::Int32, QStringLiteral("Id"))->setRequired(true);
    ds.createDataSet();
    ds.append();
    // Assigned as a value (not typed), 24:00 is refused with the field's own message.
    try {
        time->setAsString(QStringLiteral("24:00"));
        QFAIL("accepted");
    } catch (const DataError &e) {
        QCOMPARE(e.message(), QStringLiteral("Invalid Time value."));
    }
    // Switched only after the English message was checked, and held until the function returns, so
    // it covers post() too.
    const norvane::test::ScopedGlobal language(n47::IsRightToLeft, n47::SetRightToLeft, true);
    time->setFormat24(false);
    time->setAsInteger(1435);
    QCOMPARE(time->displayText(), QStringLiteral("02:35 م"));
    // U+0645 is the Arabic letter in the mark shown above; the accepted characters change along
    // with the display.
    QVERIFY(time->isValidChar(QChar(0x0645)) && !time->isValidChar(u'p'));
    try {
        ds.post();
        QFAIL("posted");
    } catch (const DataError &e) {
        QCOMPARE(e.message(), QStringLiteral("يجب إدخال قيمة للحقل 'Id'"));
    }
}

} // namespace n47datefields_test

NV_TEST_GUILESS_MAIN(n47datefields_test::TestN47DateFields)
#include "tst_n47datefields.moc"
