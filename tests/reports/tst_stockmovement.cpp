// The stock movement reports on a real server, both engines: the monthly item ledger and its
// period, one item's transactions with the opening and running balances, the stock vouchers
// with their values, the list of vouchers, the items transfers in their four layouts, the
// browser's tabs and the templates they ship.
#include "client/foundation/dataaccess/DataAccess.h"
#include "client/frames/picker/Picker.h"
#include "client/reports/ReportRegistrations.h"
#include "client/reports/browser/RepGenric.h"
#include "client/frames/criteria/CriteriaScreen.h"
#include "client/reports/stock/Rep404_Additions_Outlay.h"
#include "client/reports/stock/Rep407_ItemsLedger.h"
#include "client/reports/stock/Rep408_ItemTrans.h"
#include "client/reports/stock/Rep411_ItemsTrans.h"
#include "client/reports/stock/Rep472_ItemsTransfer.h"
#include "client/reports/stock/StockMovementOpeners.h"
#include "client/reports/templates/TemplateInstall.h"
#include "common/shared/DateFormats.h"
#include "tests/reports/SeedStockMovement.h"
#include "tests/reports/ReportRows.h"
#include "tests/reports/ReportTestSetup.h"
#include "tests/support/TestMain.h"

#include <QRegularExpression>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest>

namespace stockmovement_test {

using namespace norvane;
using reports::TRep404Model;
using reports::TRep407Model;
using reports::TRep408Model;
using reports::TRep411Model;
using reports::TRep472Model;

namespace {

// The tests write dates as yyyymmdd numbers, while the models' date fields hold text. Going
// through the reports' own converter keeps a value set here equal to one the model fills in by
// itself, as the comparison of a default date with day(20240315) needs.
QString day(int date)
{
    return reports::dateEditText(date);
}

// The cells of every printed row, "Cell<n>" by n, in printing order.
QList<QMap<QString, QString>> printedRows(const test::ReportSink &sink)
{
    // Reads the first preview job and no later one. With no preview job, value(0) gives an empty
    // object instead of asserting, so a test then fails on its comparison of rows rather than
    // crashing.
    return test::jobRows(sink.jobs(QStringLiteral("preview")).value(0));
}

QString cell(const QMap<QString, QString> &row, int n)
{
    // A cell that was not printed comes back as a null string, which compares equal to an empty
    // one, so a blank cell and a missing cell look the same to the tests.
    return row.value(QStringLiteral("Cell") + QString::number(n));
}

} // namespace

// Qt Test runs the private slots in the order they are declared and feeds each test from the slot
// of the same name ending in _data. The tests share a pattern: open the server, put up a sink for
// print jobs and a recorder for prompts, fill a model as its screen would, call ok(), then compare
// what was printed with the expected lines.
class tst_stockmovement : public QObject
{
    Q_OBJECT

private slots:
    // Rows added in this slot are global: each test function runs again for each of them,
    // multiplied by its own rows. The eleven rows of ledgerPeriod therefore run eleven times per
    // engine.
    void initTestCase_data() { test::addEngineRows(); }
    void initTestCase() { m_setup.startClass(); }
    void cleanupTestCase() { m_setup.endClass(); }
    // Qt Test calls init before each data row, not once per test function.
    void init() { m_setup.startCase(); }

    void ledgerPeriod_data();
    void ledgerPeriod();
    void ledgerRunsWithItsDefaults();
    void ledgerDateName_data();
    void ledgerDateName();
    void ledgerUnit();
    void itemTransactions_data();
    void itemTransactions();
    void returnsCountOnce_data();
    void returnsCountOnce();
    void zeroUnitSizeAndUnknownItem();
    void itemTransactionsScreen();
    void missingTemplate_data();
    void missingTemplate();
    void additionsAndOutlays_data();
    void additionsAndOutlays();
    void voucherList_data();
    void voucherList();
    void itemsTransfer_data();
    void itemsTransfer();
    void itemsTransferScreen();
    void browserTabs();
    void refusedRight_data();
    void refusedRight();
    void everyTemplatePrepares_data();
    void everyTemplatePrepares();
    void screenshots();

private:
    // Shared by the whole class. Its direction is the language switch, true for Arabic and false
    // for English; the tests that turn it on turn it off again so that later tests read English
    // texts.
    test::ReportTestSetup m_setup;
};

// A month prints only when the store has a ledger row for it, so the expected lists have gaps:
// March 2022 to May 2024 is 27 months, and seven of them print. Month 0 and an empty year stand
// for a box left alone.
void tst_stockmovement::ledgerPeriod_data()
{
    QTest::addColumn<int>("fromMonth");
    QTest::addColumn<QString>("fromYear");
    QTest::addColumn<int>("toMonth");
    QTest::addColumn<QString>("toYear");
    QTest::addColumn<QStringList>("months"); // "2023/11" in printing order
    QTest::addColumn<QString>("refusal");    // the message when refused

    const QString none;
    // The to-month, 2, is smaller than the from-month, 11, so this passes only when the year
    // counts before the month in both the check and the query.
    QTest::newRow("over a year end")
        << 11 << "2023" << 2 << "2024" << QStringList{"2023/11", "2023/12", "2024/1", "2024/2"}
        << none;
    // Fails if years and months are compared apart from each other: with months held to 3..5,
    // 2023/6, 2023/11, 2023/12, 2024/1 and 2024/2 would all be lost.
    QTest::newRow("whole years between")
        << 3 << "2022" << 5 << "2024"
        << QStringList{"2022/3", "2023/6", "2023/11", "2023/12", "2024/1", "2024/2", "2024/5"}
        << none;
    QTest::newRow("months of one year")
        << 1 << "2024" << 5 << "2024" << QStringList{"2024/1", "2024/2", "2024/5"} << none;
    // December 2023 has a ledger row, as the first case shows, yet it does not print here: a
    // to-month without its year does not extend the period, which stays at the from-month.
    QTest::newRow("to-month without to-year")
        << 11 << "2023" << 12 << "" << QStringList{"2023/11"} << none;
    // Although a to-month without a year widens nothing, it is still compared with the from-month,
    // and 2 before 11 is refused.
    QTest::newRow("to-month before from-month without to-year")
        << 11 << "2023" << 2 << "" << QStringList{} << "Invalid duration .";
    QTest::newRow("to-month before from-month in one year")
        << 5 << "2024" << 2 << "2024" << QStringList{} << "Invalid duration .";
    QTest::newRow("to-year before from-year")
        << 5 << "2024" << 6 << "2023" << QStringList{} << "Invalid duration .";
    QTest::newRow("year 1419") << 1 << "1419" << 0 << "" << QStringList{} << "Incorrect year.";
    QTest::newRow("year 2100") << 1 << "2100" << 0 << "" << QStringList{} << "Incorrect year.";
    // The order of the two months is right here, 1/2024 before 2/2100, so the refusal can only
    // come from the check of the to-year itself.
    QTest::newRow("to-year 2100") << 1 << "2024" << 2 << "2100" << QStringList{}
                                  << "Incorrect year.";
    QTest::newRow("no month") << 0 << "2024" << 0 << "" << QStringList{} << "Incorrect month.";
}

// Run as it opens, the ledger asks for this month of this year: no box stands in the way.
void tst_stockmovement::ledgerRunsWithItsDefaults()
{
    NV_STOCK_MOVEMENT_SERVER(server);
    test::ReportSink sink;
    test::PromptRecorder prompts;
    TRep407Model m;
    m.applyDefaults();
    m.setText(QStringLiteral("F1"), QStringLiteral("1"));
    // TodayInt is a yyyymmdd number. For 20240315, dividing by 100 gives 202403 and the remainder
    // by 100 is 3, the month; dividing by 10000 gives 2024. The model keeps the month as a number
    // but the year as text.
    QCOMPARE(m.fromMonth, shared::TodayInt() / 100 % 100);
    QCOMPARE(m.fromYear, QString::number(shared::TodayInt() / 10000));
    m.ok();
    QVERIFY2(prompts.boxTexts().isEmpty(), qPrintable(prompts.boxTexts().join(u'|')));
}

// The period picks whole months of the chosen store only; bad periods are refused in order.
void tst_stockmovement::ledgerPeriod()
{
    QFETCH(int, fromMonth);
    QFETCH(QString, fromYear);
    QFETCH(int, toMonth);
    QFETCH(QString, toYear);
    QFETCH(QStringList, months);
    QFETCH(QString, refusal);
    NV_STOCK_MOVEMENT_SERVER(server);
    test::ReportSink sink;
    test::PromptRecorder prompts;
    TRep407Model m;
    m.applyDefaults();
    m.setText(QStringLiteral("F1"), QStringLiteral("1"));
    // These follow applyDefaults because it fills in the current month and year and would
    // overwrite values set earlier.
    m.fromMonth = fromMonth;
    m.fromYear = fromYear;
    m.toMonth = toMonth;
    m.toYear = toYear;
    const bool done = m.ok();
    // A refused period must give exactly one message and send no job to the sink. The test ends
    // here, as there is no printed output to compare.
    if (!refusal.isEmpty()) {
        QVERIFY(!done);
        QCOMPARE(prompts.texts(), QStringList{refusal});
        QVERIFY(sink.jobs(QString()).isEmpty());
        return;
    }
    // On failure the message carries the prompts and the SQL that was run, which is what is needed
    // to tell an engine's error from a refusal.
    QVERIFY2(done, qPrintable(prompts.texts().join(u'\n') + u'\n' + m.lastChoice().sql));
    QCOMPARE(m.lastChoice().templateId, QStringLiteral("407-1"));
    // The rows are compared as printed, without sorting, so the order is under test too. Sorted as
    // text, 2023/11 would come before 2023/6; the expected lists put June first.
    QStringList printed;
    for (const auto &row : printedRows(sink))
        printed << cell(row, 1) + u'/' + cell(row, 2);
    QCOMPARE(printed, months);
}

// Text variables are handed to the report with their single quotes inside the value, while numbers
// such as QtyUnit go without. The layout is the file actually printed: English ones end in _e and
// Arabic ones have no suffix.
void tst_stockmovement::ledgerDateName_data()
{
    QTest::addColumn<bool>("arabic");
    QTest::addColumn<bool>("byGroups");
    QTest::addColumn<QString>("dateName");
    QTest::addColumn<QString>("layout");
    QTest::newRow("english") << false << false << "'November 2023'"
                             << "407-1_e";
    QTest::newRow("arabic by groups") << true << true << "'نوفمبر 2023'"
                                      << "407-2";
}

void tst_stockmovement::ledgerDateName()
{
    QFETCH(bool, arabic);
    QFETCH(bool, byGroups);
    QFETCH(QString, dateName);
    QFETCH(QString, layout);
    NV_STOCK_MOVEMENT_SERVER(server);
    test::ReportSink sink;
    // Switched before the model exists, so that its month list, the names it looks up and the
    // choice of layout file are all made in the same language.
    m_setup.direction.set(arabic);
    TRep407Model m;
    m.applyDefaults();
    m.setText(QStringLiteral("F1"), QStringLiteral("1"));
    // C5 moves the ledger from layout 407-1 to the grouped 407-2.
    m.setChecked(QStringLiteral("C5"), byGroups);
    // The month lists come from the month table in the screen's language.
    const QStringList months = m.monthList();
    // The list counts from 0 and fromMonth from 1, so November is entry 10 here and month 11
    // below.
    QCOMPARE(months.size(), 12);
    QCOMPARE(months.at(10), arabic ? QStringLiteral("نوفمبر") : QStringLiteral("November"));
    m.fromMonth = 11;
    m.fromYear = QStringLiteral("2023");
    QVERIFY(m.ok());
    // The direction goes back before the comparisons, because a failing QCOMPARE leaves the
    // function at once. The Arabic texts are already stored in lastChoice and in the job by now.
    m_setup.direction.set(false);
    QCOMPARE(m.lastChoice().variables.value(QStringLiteral("DateName")), dateName);
    QCOMPARE(m.lastChoice().variables.value(QStringLiteral("StoreName")),
             arabic ? QStringLiteral("'المستودع الرئيسي'") : QStringLiteral("'Main store'"));
    const QList<QJsonObject> jobs = sink.jobs(QStringLiteral("preview"));
    QCOMPARE(jobs.size(), 1);
    // This is the file name in the job, with its language suffix. lastChoice().templateId holds
    // the name without it, as ledgerPeriod shows with 407-1.
    QCOMPARE(jobs.first().value(QStringLiteral("template")).toString(), layout);
    if (byGroups)
        QCOMPARE(test::jobNamed(jobs.first(), QStringLiteral("GroupName")),
                 QStringList{QStringLiteral("1 - غذائية")});
}

// A unit of the chosen item: the ledger's quantities in that unit, as in the current stock.
void tst_stockmovement::ledgerUnit()
{
    NV_STOCK_MOVEMENT_SERVER(server);
    test::ReportSink sink;
    // While this object lives, a picker is answered from the rows pushed to it instead of waiting
    // for a user.
    frames::picker::ScopedPickerAnswers answers;
    TRep407Model m;
    m.applyDefaults();
    m.setText(QStringLiteral("F1"), QStringLiteral("1"));
    // A criterion counts only while it is ticked; the text alone is not enough, as the end of this
    // test shows.
    m.setTicked(QStringLiteral("F2"), true);
    m.setText(QStringLiteral("F2"), QStringLiteral("A100"));
    // The answer has to be queued before pickUnit, which asks the picker during the call. Only the
    // unit's number is supplied; its name, Box, and its size, 12, are found by the model.
    answers.push({{QStringLiteral("Unit_id"), 2}});
    QVERIFY(m.pickUnit());
    m.fromMonth = 11;
    m.fromYear = QStringLiteral("2023");
    QVERIFY(m.ok());
    QCOMPARE(m.lastChoice().variables.value(QStringLiteral("QtyUnit")), QStringLiteral("12"));
    QCOMPARE(m.lastChoice().variables.value(QStringLiteral("Unitnam")), QStringLiteral("'Box'"));
    const auto rows = printedRows(sink);
    // One item in one month gives one row. Its quantity is 1 / 12 = 0.0833, which prints with two
    // decimals.
    QCOMPARE(rows.size(), 1);
    // One piece received is a twelfth of a box.
    QCOMPARE(cell(rows.first(), 7), QStringLiteral("0.08"));
    // Without the item ticked the quantities stay in main units.
    m.setTicked(QStringLiteral("F2"), false);
    // The same model runs again with the unit still picked. Unticking the item is enough to bring
    // the divisor back to 1.
    QVERIFY(m.ok());
    QCOMPARE(m.lastChoice().variables.value(QStringLiteral("QtyUnit")), QStringLiteral("1"));
}

// In each row the opening balance plus the received minus the issued quantities gives the closing
// one. The days are yyyymmdd numbers and both ends of the period belong to it.
void tst_stockmovement::itemTransactions_data()
{
    QTest::addColumn<QString>("store");
    QTest::addColumn<QString>("item");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QString>("qtyStart");
    QTest::addColumn<QStringList>("lines"); // "date type: in/out = balance"
    QTest::addColumn<QString>("closing");

    // The balance runs 24 + 6 = 30, then 30 + 7 = 37, then 37 - 7 = 30. The transfer is an
    // incoming one, read from a voucher of the other store.
    QTest::newRow("A100 5-15 March")
        << "1"
        << "A100" << 20240305 << 20240315 << "24"
        << QStringList{"05-03-2024 Return: 6/0 = 30", "06-03-2024 Transfer: 7/0 = 37",
                       "10-03-2024 Sales: 0/7 = 30"}
        << "30";
    // The transfer received before the first day is part of the opening balance.
    QTest::newRow("A100 7-15 March") << "1"
                                     << "A100" << 20240307 << 20240315 << "37"
                                     << QStringList{"10-03-2024 Sales: 0/7 = 30"} << "30";
    // The same transfer of 7 pieces seen from the store that sent it: there it is an issue.
    // Nothing had been received before, so the balance goes from 0 to -7; a negative balance is
    // printed, not refused.
    QTest::newRow("store 2 on 6 March") << "2"
                                        << "A100" << 20240306 << 20240306 << "0"
                                        << QStringList{"06-03-2024 Transfer: 0/7 = -7"} << "-7";
    // 20 received, 15 transferred, 1 sold at the point of sale; the deleted transfer moved
    // nothing.
    QTest::newRow("E500 from 14 March") << "1"
                                        << "E500" << 20240314 << 20240315 << "4"
                                        << QStringList{"14-03-2024 Outlay: 0/2 = 2"} << "2";
}

// The lines of the store, transfers into it and point-of-sale lines, by date, with the
// opening balance and the running balance the template keeps.
void tst_stockmovement::itemTransactions()
{
    QFETCH(QString, store);
    QFETCH(QString, item);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QString, qtyStart);
    QFETCH(QStringList, lines);
    QFETCH(QString, closing);
    NV_STOCK_MOVEMENT_SERVER(server);
    test::ReportSink sink;
    test::PromptRecorder prompts;
    TRep408Model m;
    m.applyDefaults();
    m.setText(QStringLiteral("F1"), store);
    m.setText(QStringLiteral("F2"), item);
    m.period.from = day(from);
    m.period.to = day(to);
    QVERIFY2(m.ok(), qPrintable(prompts.texts().join(u'\n') + u'\n' + m.lastChoice().sql));
    // A run that succeeds must also be silent, so a message that does not stop the report still
    // fails the test.
    QVERIFY2(prompts.texts().isEmpty(), qPrintable(prompts.texts().join(u'\n')));
    // The opening quantity is checked twice: as the model works it out and as the variable handed
    // to the template, which starts its running balance from it.
    QCOMPARE(m.qtyStart().toString(), qtyStart);
    QCOMPARE(m.lastChoice().variables.value(QStringLiteral("QtyStart")), qtyStart);
    // For 20240305 and 20240315 this gives '  (05-03-2024)  -  (15-03-2024)'. The blanks and the
    // quotes are part of the value, so they have to match as well.
    QCOMPARE(m.lastChoice().variables.value(QStringLiteral("DateName")),
             QStringLiteral("'  (%1)  -  (%2)'")
                 .arg(shared::DateIntToStrDMY(from), shared::DateIntToStrDMY(to)));
    QCOMPARE(m.lastChoice().variables.value(QStringLiteral("UnitName")),
             QStringLiteral("'Piece'"));
    // Cell 1 is the date, 2 the kind of movement, 9 the quantity in, 10 the quantity out and 11
    // the balance after the line. Cell 11 is not a column of the query: the template adds it up
    // while printing, so the row order matters for it.
    QStringList printed;
    for (const auto &row : printedRows(sink))
        printed << cell(row, 1) + u' ' + cell(row, 2) + QStringLiteral(": ") + cell(row, 9) + u'/'
                       + cell(row, 10) + QStringLiteral(" = ") + cell(row, 11);
    QCOMPARE(printed, lines);
    // The footer must repeat the balance of the last line, and comparing the whole list also makes
    // sure that it is printed once.
    const QStringList totals =
        test::jobNamed(sink.jobs(QStringLiteral("preview")).value(0), QStringLiteral("Total11"));
    QCOMPARE(totals, QStringList{closing});
}

// The whole period runs 100 - 5 + 2 - 10 + 3 = 90. The second case opens on 4 April with 100 - 5 =
// 95; if the sale of 3 April also received the 2 pieces recorded on it as returned, it would open
// with 97.
void tst_stockmovement::returnsCountOnce_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<QString>("qtyStart");
    QTest::addColumn<QStringList>("lines"); // "date type: in/out = balance"
    QTest::newRow("whole period") << 20240401 << "0"
                                  << QStringList{"02-04-2024 Addition: 100/0 = 100",
                                                 "03-04-2024 Sales: 0/5 = 95",
                                                 "04-04-2024 Return: 2/0 = 97",
                                                 "05-04-2024 Sales: 0/10 = 87",
                                                 "06-04-2024 Return: 3/0 = 90"};
    // The sale's returned quantity is no receipt before the first day either.
    QTest::newRow("from the sales return")
        << 20240404 << "95"
        << QStringList{"04-04-2024 Return: 2/0 = 97", "05-04-2024 Sales: 0/10 = 87",
                       "06-04-2024 Return: 3/0 = 90"};
}

// A returned quantity is received once, by the return's line: the sale lines that record it
// (an invoice's and a till ticket's) issue what they sold and receive nothing, so the report
// ends where the stored stock row stands.
void tst_stockmovement::returnsCountOnce()
{
    QFETCH(int, from);
    QFETCH(QString, qtyStart);
    QFETCH(QStringList, lines);
    NV_STOCK_MOVEMENT_SERVER(server);
    test::ReportSink sink;
    test::PromptRecorder prompts;
    TRep408Model m;
    m.applyDefaults();
    m.setText(QStringLiteral("F1"), QStringLiteral("1"));
    m.setText(QStringLiteral("F2"), QStringLiteral("F600"));
    m.period.from = day(from);
    // The end lies after the last expected movement, 6 April, so the closing balance can be
    // compared with the stored stock, which has no date limit.
    m.period.to = day(20240415);
    QVERIFY2(m.ok(), qPrintable(prompts.texts().join(u'\n') + u'\n' + m.lastChoice().sql));
    QCOMPARE(m.qtyStart().toString(), qtyStart);
    QStringList printed;
    for (const auto &row : printedRows(sink))
        printed << cell(row, 1) + u' ' + cell(row, 2) + QStringLiteral(": ") + cell(row, 9) + u'/'
                       + cell(row, 10) + QStringLiteral(" = ") + cell(row, 11);
    QCOMPARE(printed, lines);
    // Reads the stored stock row straight from the database, past the report's own query, so that
    // two separately kept figures are compared.
    const db::Result stock = server.database->connection().query(
        QStringLiteral("SELECT Qty_in - Qty_out FROM Items_stock WHERE Store_id = 1 AND"
                       " Item_id = 'F600'"));
    // Fixing the stored figure at 90 first means that the report and the stock row cannot pass by
    // agreeing on a wrong number.
    QCOMPARE(stock.money(0, 0).toString(), QStringLiteral("90"));
    QCOMPARE(
        test::jobNamed(sink.jobs(QStringLiteral("preview")).value(0), QStringLiteral("Total11")),
        QStringList{stock.money(0, 0).toString()});
}

// A line of unit size 0 has no quantity in its unit, on both engines; the report still runs.
void tst_stockmovement::zeroUnitSizeAndUnknownItem()
{
    NV_STOCK_MOVEMENT_SERVER(server);
    test::ReportSink sink;
    test::PromptRecorder prompts;
    TRep408Model m;
    m.applyDefaults();
    m.setText(QStringLiteral("F1"), QStringLiteral("1"));
    m.setText(QStringLiteral("F2"), QStringLiteral("E500"));
    // The period is the single day 11 March, which has two lines of this item: one with an
    // ordinary unit and one of size 0.
    m.period.from = m.period.to = day(20240311);
    QVERIFY2(m.ok(), qPrintable(prompts.texts().join(u'\n') + u'\n' + m.lastChoice().sql));
    // Cell 8 is the quantity in the line's own unit. The two lines share a date and their order is
    // not under test, so the list is sorted; the empty text sorts before 20.
    QStringList unitQty;
    for (const auto &row : printedRows(sink))
        unitQty << cell(row, 8);
    unitQty.sort();
    QCOMPARE(unitQty, (QStringList{QString(), QStringLiteral("20")}));
    // A blank cell could also be a zero that the template hides. Counting the null fields in the
    // data set shows that exactly one line really has no value there.
    int empty = 0;
    for (m.rows().first(); !m.rows().eof(); m.rows().next())
        empty += m.rows().fieldByName(QStringLiteral("oinqty"))->isNull();
    QCOMPARE(empty, 1);

    // An unknown item, or SQL typed as one: the item check's message, and nothing is queried
    // or printed.
    TRep408Model unknown;
    // A second model is used because the first one keeps the SQL of its successful run in
    // lastChoice; here an empty text has to prove that no statement was run.
    unknown.applyDefaults();
    unknown.setText(QStringLiteral("F1"), QStringLiteral("1"));
    for (const QString &typed : {QStringLiteral("ZZZ"), QStringLiteral("A100' Or '1'='1")}) {
        prompts.clear();
        // A sink of its own for each attempt, so that the job printed by the first model is not
        // counted.
        test::ReportSink none;
        unknown.setText(QStringLiteral("F2"), typed);
        QVERIFY(!unknown.ok());
        QCOMPARE(prompts.texts(), QStringList{QStringLiteral("Incorrect item number.")});
        QVERIFY(unknown.lastChoice().sql.isEmpty());
        QVERIFY(none.jobs(QString()).isEmpty());
    }
    // No store: message 45 on the store.
    prompts.clear();
    // The item edit still holds the last refused code, yet only the store's message is expected:
    // the store is checked first and the checks stop at the first failure.
    unknown.setText(QStringLiteral("F1"), QString());
    QVERIFY(!unknown.ok());
    QCOMPARE(prompts.texts(), QStringList{QStringLiteral("Please, Enter the Store number.")});
    QCOMPARE(unknown.focusEdit(), QStringLiteral("F1"));
}

// Space in the item edit picks nothing; the button's pick replaces the code; the echoed names
// follow a change of language.
void tst_stockmovement::itemTransactionsScreen()
{
    NV_STOCK_MOVEMENT_SERVER(server);
    frames::picker::ScopedPickerAnswers answers;
    // The screen takes over the model, and the factory returns a plain pointer that the caller
    // owns, hence the unique_ptr around it.
    std::unique_ptr<frames::criteria::CriteriaScreen> screen(
        reports::makeRep408Screen(std::make_unique<TRep408Model>()));
    screen->show();
    // The cast is valid because the screen was built with a TRep408Model just above. The reference
    // lives as long as the screen does.
    auto &m = static_cast<TRep408Model &>(screen->model());
    // The test never calls applyDefaults here, so the date shows that the defaults are already in
    // place once the screen has been made and shown.
    QCOMPARE(m.period.from, day(20240315));
    // A date typed digit by digit into its masked box reads back as that date.
    QLineEdit *dateBox = nullptr;
    // Takes the first edit that has an input mask, which is how a date box differs from the plain
    // code edits.
    for (QLineEdit *e : screen->findChildren<QLineEdit *>())
        if (!e->inputMask().isEmpty() && !dateBox)
            dateBox = e;
    QVERIFY(dateBox);
    // The digits are taken from the date the box shows, so they are typed in the box's own order
    // of day, month and year.
    QString digits = dateBox->text();
    digits.remove(QRegularExpression(QStringLiteral("[^0-9]")));
    // Clearing leaves the mask's separators in place. The cursor goes to the start so that the
    // first digit lands in the first position and the mask steps over the separators by itself.
    dateBox->clear();
    dateBox->setFocus();
    dateBox->home(false);
    QTest::keyClicks(dateBox, digits);
    QCOMPARE(shared::ParseDateText(dateBox->text()), 20240315);
    // One store only.
    QVERIFY(!m.acceptsKey(QStringLiteral("F1"), u','));
    QLineEdit *item = screen->edit(QStringLiteral("F2"));
    QVERIFY(item);
    m.setText(QStringLiteral("F1"), QStringLiteral("1"));
    m.setText(QStringLiteral("F2"), QStringLiteral("A100"));
    item->setText(QStringLiteral("A100"));
    // Neither effect of the key is wanted: no picker is asked, and no blank is added to the code.
    QTest::keyClick(item, Qt::Key_Space);
    QCOMPARE(answers.calls().size(), 0);
    QCOMPARE(item->text(), QStringLiteral("A100"));
    // Queued before the click, since the picker is asked while the click is being handled. The
    // answer holds only the code, so the name Pen in the echo must come from the model's own
    // lookup.
    answers.push({{QStringLiteral("Item_id"), QStringLiteral("E500")}});
    auto *button = screen->findChild<QToolButton *>(QStringLiteral("B2"));
    QVERIFY(button);
    button->click();
    QCOMPARE(answers.calls().size(), 1);
    QCOMPARE(item->text(), QStringLiteral("E500"));
    QCOMPARE(m.criterion(QStringLiteral("F2")).echo, QStringLiteral("Pen"));

    // sendEvent delivers the event before it returns, so the screen rereads its names while the
    // direction is still Arabic. The direction can then go back at once and the echoes keep their
    // Arabic texts.
    m_setup.direction.set(true);
    QEvent change(QEvent::LanguageChange);
    QCoreApplication::sendEvent(screen.get(), &change);
    m_setup.direction.set(false);
    QCOMPARE(m.criterion(QStringLiteral("F1")).echo, QStringLiteral("المستودع الرئيسي"));
    QCOMPARE(m.criterion(QStringLiteral("F2")).echo, QStringLiteral("قلم"));
}

void tst_stockmovement::missingTemplate_data()
{
    QTest::addColumn<QString>("report");
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("output");
    // The ledger and the item transactions stop after the loader's box; the voucher lists and
    // the transfers go on with an empty report.
    QTest::newRow("ledger") << "407"
                            << "407-1" << false;
    QTest::newRow("item transactions") << "408"
                                       << "408" << false;
    QTest::newRow("vouchers") << "404"
                              << "404" << true;
    QTest::newRow("voucher list") << "411"
                                  << "411" << true;
    // No layout is ticked in the test, so this row also shows the default one: the item totals,
    // printed by 472_3.
    QTest::newRow("transfers") << "472"
                               << "472_3" << true;
}

void tst_stockmovement::missingTemplate()
{
    QFETCH(QString, report);
    QFETCH(QString, file);
    QFETCH(bool, output);
    NV_STOCK_MOVEMENT_SERVER(server);
    const QString dir = n47::ReportPath();
    // Set up before the files are removed, so that the templates are installed again on every way
    // out, including a failed check. Later tests print from the same folder.
    const auto restore = qScopeGuard([&] { reports::installTemplates(dir); });
    // Both language files go, so the loader finds neither the file of the current language nor the
    // other one.
    QVERIFY(QFile::remove(dir + file + QStringLiteral(".fr3")));
    QVERIFY(QFile::remove(dir + file + QStringLiteral("_e.fr3")));
    test::ReportSink sink;
    test::PromptRecorder prompts;
    // The reports differ only in how they are made; from here on all five are driven through their
    // common base.
    std::unique_ptr<reports::StockReportModel> m;
    if (report == u"407") {
        // Kept under its own type until the fields that the base does not have are set, then moved
        // to the base pointer.
        auto ledger = std::make_unique<TRep407Model>();
        ledger->fromMonth = 11;
        m = std::move(ledger);
    } else if (report == u"408") {
        auto items = std::make_unique<TRep408Model>();
        items->setText(QStringLiteral("F2"), QStringLiteral("A100"));
        m = std::move(items);
    } else if (report == u"404") {
        m = std::make_unique<TRep404Model>();
    } else if (report == u"411") {
        m = std::make_unique<TRep411Model>();
    } else {
        m = std::make_unique<TRep472Model>();
    }
    m->applyDefaults();
    // In each of these reports the first criterion is the store, whatever its edit is called: F1,
    // or txTfrxomStoreNo for the transfers.
    m->setText(m->criteria().first().edit, QStringLiteral("1"));
    // With this box ticked the output is a design job instead of a preview, so the job is looked
    // for under that kind below.
    m->setChecked(QStringLiteral("CbDesign"), true);
    // A missing template is not a refusal: ok() still returns true, and what tells the reports
    // apart is the output flag and whether a job was sent.
    QVERIFY(m->ok());
    QCOMPARE(prompts.texts().size(), 1);
    QVERIFY(prompts.texts().first().startsWith(QStringLiteral("Can't load report file.")));
    QCOMPARE(m->lastChoice().output, output);
    QCOMPARE(sink.jobs(QStringLiteral("design")).size(), output ? 1 : 0);
}

void tst_stockmovement::additionsAndOutlays_data()
{
    QTest::addColumn<QString>("records");
    QTest::addColumn<QStringList>("kinds");
    QTest::addColumn<QStringList>("vouchers"); // "type no: cost / sales"
    QTest::newRow("all kinds") << "R1" << QStringList{}
                               << QStringList{"Addition 1: 273.00 / 394.00",
                                              "Addition 4: 40.00 / 60.00",
                                              "Transfer 2: 30.00 / 45.00",
                                              "Transfer 3: 8.00 / 12.00", "Outlay 1: 4.00 / 6.00"};
    QTest::newRow("deleted only") << "R2" << QStringList{}
                                  << QStringList{"Transfer 3: 8.00 / 12.00"};
    // Both filters apply together: the additions drop out because their kind is not ticked, and
    // transfer 3 because it is deleted.
    QTest::newRow("transfers and outlays undeleted")
        << "R3" << QStringList{"C4", "C5"}
        << QStringList{"Transfer 2: 30.00 / 45.00", "Outlay 1: 4.00 / 6.00"};
}

// The vouchers of the store in the dates, each with the cost and sales value of its own lines.
void tst_stockmovement::additionsAndOutlays()
{
    QFETCH(QString, records);
    QFETCH(QStringList, kinds);
    QFETCH(QStringList, vouchers);
    NV_STOCK_MOVEMENT_SERVER(server);
    test::ReportSink sink;
    test::PromptRecorder prompts;
    // With the default store in use the store edit would not start empty, and the refusal checked
    // below needs it empty.
    shared::SetupData().UseDefaultStore = false;
    TRep404Model m;
    m.applyDefaults();
    // The store edit takes a list of stores.
    QVERIFY(m.acceptsKey(QStringLiteral("F1"), u','));
    QVERIFY(m.acceptsKey(QStringLiteral("F1"), u'-'));
    QVERIFY(!m.acceptsKey(QStringLiteral("F1"), u'x'));
    QVERIFY(!m.ok());
    QCOMPARE(prompts.texts(), QStringList{QStringLiteral("Please, Enter the Store number.")});
    prompts.clear();
    m.setText(QStringLiteral("F1"), QStringLiteral("1"));
    // The dates count only while ticked, and the last day is included: the outlay of 14 March is
    // in the expected list.
    m.dates.ticked = true;
    m.dates.from = day(20240301);
    m.dates.to = day(20240314);
    m.setChecked(records, true);
    for (const QString &kind : kinds)
        m.setChecked(kind, true);
    QVERIFY2(m.ok(), qPrintable(prompts.texts().join(u'\n') + u'\n' + m.lastChoice().sql));
    // Cell 2 is the kind, 3 the number, 5 the cost and 6 the sales value. The list is not sorted
    // here, so the order, additions, transfers, outlays and by number within a kind, is checked as
    // well.
    QStringList printed;
    for (const auto &row : printedRows(sink))
        printed << cell(row, 2) + u' ' + cell(row, 3) + QStringLiteral(": ") + cell(row, 5)
                       + QStringLiteral(" / ") + cell(row, 6);
    QCOMPARE(printed, vouchers);
}

// Status 0 lists all vouchers, 1 the deleted ones and 2 the undeleted ones. The expected lists are
// in alphabetical order because the test sorts what was printed.
void tst_stockmovement::voucherList_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("numbers");
    QTest::addColumn<QStringList>("vouchers");
    QTest::newRow("all") << 0 << QString()
                         << QStringList{"Addition 1", "Addition 4", "Transfer 2", "Transfer 3"};
    QTest::newRow("undeleted only")
        << 2 << QString() << QStringList{"Addition 1", "Addition 4", "Transfer 2"};
    QTest::newRow("deleted only") << 1 << QString() << QStringList{"Transfer 3"};
    // Numbers may be separated by a blank. They are matched within each ticked kind, so 2 and 4
    // find one voucher of either kind.
    QTest::newRow("numbers") << 0 << "2 4" << QStringList{"Addition 4", "Transfer 2"};
}

// "Addition" and "Transfer " ticked: the receipts and transfers of the chosen store only.
void tst_stockmovement::voucherList()
{
    QFETCH(int, status);
    QFETCH(QString, numbers);
    QFETCH(QStringList, vouchers);
    NV_STOCK_MOVEMENT_SERVER(server);
    test::ReportSink sink;
    test::PromptRecorder prompts;
    TRep411Model m;
    m.applyDefaults();
    // The default day is 15 March, and yet earlier vouchers are expected: the dates are not
    // ticked, so they do not narrow the list.
    QCOMPARE(m.dates.from, day(20240315));
    m.setText(QStringLiteral("F1"), QStringLiteral("1"));
    m.setChecked(QStringLiteral("C4"), true);
    m.setChecked(QStringLiteral("C7"), true);
    m.status = status;
    // The number filter needs both the tick and the text; the rows without numbers leave it out
    // altogether.
    if (!numbers.isEmpty()) {
        m.setTicked(QStringLiteral("F2"), true);
        m.setText(QStringLiteral("F2"), numbers);
    }
    QVERIFY2(m.ok(), qPrintable(prompts.texts().join(u'\n') + u'\n' + m.lastChoice().sql));
    QStringList printed;
    for (const auto &row : printedRows(sink)) {
        // Cell 2 is the store. Checking it on each row makes sure that no voucher of another store
        // has slipped in.
        QCOMPARE(cell(row, 2), QStringLiteral("1"));
        printed << cell(row, 3) + u' ' + cell(row, 4);
    }
    // The list keeps no order of its own.
    printed.sort();
    QCOMPARE(printed, vouchers);

    // Numbers ticked and empty: message 43.
    prompts.clear();
    // The same model is used again after a successful run. A ticked filter without text is refused
    // rather than read as no filter.
    m.setTicked(QStringLiteral("F2"), true);
    m.setText(QStringLiteral("F2"), QString());
    QVERIFY(!m.ok());
    QCOMPARE(prompts.texts(),
             QStringList{QStringLiteral("Please enter transaction(s) number(s).")});
}

// Each layout has its own template and reads one of three data sets, dbx, dbxTotal or dbx3, the
// last shared by the voucher totals and the summary. The totals are the cost and the sales value.
void tst_stockmovement::itemsTransfer_data()
{
    QTest::addColumn<QString>("store");
    QTest::addColumn<QString>("layout");
    QTest::addColumn<bool>("expired");
    QTest::addColumn<QString>("bound");
    QTest::addColumn<QString>("templateId");
    // The first cells of each row, joined by "|"; no batch prints blank.
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QStringList>("totals");

    // Voucher 2 has three lines of item E500: 6 of batch 1, 4 without a batch and 5 of batch 2.
    // Together they are 15 pieces, worth 30.00 at cost 2.00 and 45.00 at price 3.00.
    QTest::newRow("item details") << "1"
                                  << "R2" << false << "dbx"
                                  << "472_1"
                                  << QStringList{"2|E500|1|6", "2|E500||4", "2|E500|2|5"}
                                  << QStringList{"30.00", "45.00"};
    // The line of batch 2 drops out and the one without a batch stays, leaving 6 + 4 = 10 pieces:
    // 20.00 and 30.00.
    QTest::newRow("item details only expired")
        << "1"
        << "R2" << true << "dbx"
        << "472_1" << QStringList{"2|E500|1|6", "2|E500||4"} << QStringList{"20.00", "30.00"};
    // The three lines of the details merge into one row of 15 pieces, with the same totals.
    QTest::newRow("item totals") << "1"
                                 << "R1" << false << "dbxTotal"
                                 << "472_3" << QStringList{"Main store|Branch|E500|15"}
                                 << QStringList{"30.00", "45.00"};
    QTest::newRow("voucher totals")
        << "1"
        << "RTotal" << false << "dbx3"
        << "472_4" << QStringList{"2|Main store|Branch"} << QStringList{"30.00", "45.00"};
    QTest::newRow("summary") << "1"
                             << "rSummary" << false << "dbx3"
                             << "472_5" << QStringList{"2|Main store|Branch"}
                             << QStringList{"30.00", "45.00"};
    // The transfer that itemTransactions sees arriving in store 1: 7 pieces at 4.50 and 6.00 give
    // 31.50 and 42.00.
    QTest::newRow("from store 2") << "2"
                                  << "R2" << false << "dbx"
                                  << "472_1" << QStringList{"1|A100||7"}
                                  << QStringList{"31.50", "42.00"};
}

// The transfers that left the store in each layout, the deleted transfer in none of them, and
// the one data set bound under the layout's name.
void tst_stockmovement::itemsTransfer()
{
    QFETCH(QString, store);
    QFETCH(QString, layout);
    QFETCH(bool, expired);
    QFETCH(QString, bound);
    QFETCH(QString, templateId);
    QFETCH(QStringList, rows);
    QFETCH(QStringList, totals);
    NV_STOCK_MOVEMENT_SERVER(server);
    test::ReportSink sink;
    test::PromptRecorder prompts;
    TRep472Model m;
    m.applyDefaults();
    m.setText(QStringLiteral("txTfrxomStoreNo"), store);
    m.setChecked(layout, true);
    m.setChecked(QStringLiteral("cbShowOnlyExpired"), expired);
    QVERIFY2(m.ok(), qPrintable(prompts.texts().join(u'\n') + u'\n' + m.lastChoice().sql));
    QCOMPARE(m.lastChoice().templateId, templateId);
    // The report knows its data sets by name without regard to case.
    QCOMPARE(m.lastChoice().bound, QStringList{bound.toLower()});
    // With no dates in force the variable is still set, to a quoted pair of blanks, so the
    // template always finds text under that name.
    QCOMPARE(m.lastChoice().variables.value(QStringLiteral("DateName")), QStringLiteral("'  '"));
    QStringList printed;
    for (const auto &row : printedRows(sink)) {
        QStringList cells;
        // The layouts have different columns. R2 gives voucher, item, batch and quantity; R1 the
        // two stores, item and quantity; the voucher layouts the number and the two stores.
        if (layout == u"R2")
            cells << cell(row, 1) << cell(row, 5) << cell(row, 7) << cell(row, 9);
        else if (layout == u"R1")
            cells << cell(row, 1) << cell(row, 2) << cell(row, 3) << cell(row, 6);
        else
            cells << cell(row, 1) << cell(row, 3) << cell(row, 4);
        printed << cells.join(u'|');
    }
    QCOMPARE(printed, rows);
    const QList<QJsonObject> jobs = sink.jobs(QStringLiteral("preview"));
    // The totals are looked up among all the printed cells of that name rather than compared as a
    // list, so subtotals beside them do not matter.
    const QStringList grand = test::jobNamed(jobs.value(0), QStringLiteral("Total"));
    for (const QString &total : totals)
        QVERIFY2(grand.contains(total), qPrintable(grand.join(u',')));
    if (layout == u"RTotal")
        QCOMPARE(test::jobNamed(jobs.value(0), QStringLiteral("GroupName")),
                 QStringList{QStringLiteral("To store: 2 - Branch")});
}

// The screen's own rules: the dates, the voucher layouts and the group's name.
void tst_stockmovement::itemsTransferScreen()
{
    NV_STOCK_MOVEMENT_SERVER(server);
    test::ReportSink sink;
    test::PromptRecorder prompts;
    TRep472Model m;
    m.applyDefaults();
    // OK, and the rows its output printed (-1 when refused); each output in a sink of its own,
    // where a template's pages have their own file names.
    const auto okRows = [&] {
        test::ReportSink own;
        if (!m.ok())
            return -1;
        // The cast makes both returns of the lambda an int, as one deduced return type requires. A
        // report without rows gives 0, which stays distinct from the -1 of a refusal.
        return int(test::jobRows(own.jobs(QStringLiteral("preview")).value(0)).size());
    };
    m.setText(QStringLiteral("txTfrxomStoreNo"), QStringLiteral("1"));
    m.dates.ticked = true;
    // Only the first day is filled in. A ticked range with an open end is refused and the focus
    // goes to the date range.
    m.dates.from = day(20240301);
    QVERIFY(!m.ok());
    QCOMPARE(prompts.texts(), QStringList{QStringLiteral("Please enter date or date range.")});
    QCOMPARE(m.focusEdit(), QStringLiteral("DateRange_a"));

    m.setChecked(QStringLiteral("cbShowOnlyExpired"), true);
    // The click handler is called directly because there is no screen. Choosing a voucher layout
    // also takes off the expired-only filter, which therefore has to be ticked again before the
    // summary is tried.
    m.RTotalClick();
    QVERIFY(!m.isChecked(QStringLiteral("cbShowOnlyExpired")));
    QVERIFY(m.isChecked(QStringLiteral("RTotal")));
    m.setChecked(QStringLiteral("cbShowOnlyExpired"), true);
    m.rSummaryClick();
    QVERIFY(!m.isChecked(QStringLiteral("cbShowOnlyExpired")));

    // A name can be shown for one group only: 4 echoes Stationery, while the list 1,4 leaves the
    // echo empty.
    m.setTicked(QStringLiteral("txtGroupNo"), true);
    m.setText(QStringLiteral("txtGroupNo"), QStringLiteral("4"));
    QCOMPARE(m.criterion(QStringLiteral("txtGroupNo")).echo, QStringLiteral("Stationery"));
    m.setText(QStringLiteral("txtGroupNo"), QStringLiteral("1,4"));
    QCOMPARE(m.criterion(QStringLiteral("txtGroupNo")).echo, QString());

    // A date range in force: the layout's rows of those days, the days in DateName.
    prompts.clear();
    m.setChecked(QStringLiteral("R1"), true);
    m.setTicked(QStringLiteral("txtGroupNo"), false);
    // The first day is still 1 March from above, so the range is now complete. It contains voucher
    // 2, whose three lines make one row in the item totals.
    m.dates.to = day(20240312);
    QCOMPARE(okRows(), 1);
    QCOMPARE(m.lastChoice().variables.value(QStringLiteral("DateName")),
             QStringLiteral("'  (01-03-2024)  -  (12-03-2024)'"));
    // No undeleted transfer left the store on these days. The report still runs and prints no
    // rows, so the answer is 0 and not -1.
    m.dates.from = day(20240313);
    m.dates.to = day(20240315);
    QCOMPARE(okRows(), 0);

    // The destination: ticked and empty is refused; otherwise its transfers only.
    m.dates.ticked = false;
    m.setChecked(QStringLiteral("R2"), true);
    m.setTicked(QStringLiteral("txtToStoreNo"), true);
    prompts.clear();
    QCOMPARE(okRows(), -1);
    QCOMPARE(prompts.texts(),
             QStringList{QStringLiteral("Please, Enter a valid no. for the destination store.")});
    m.setText(QStringLiteral("txtToStoreNo"), QStringLiteral("2"));
    QCOMPARE(m.criterion(QStringLiteral("txtToStoreNo")).echo, QStringLiteral("Branch"));
    // The three item lines of voucher 2, all of which went to store 2.
    QCOMPARE(okRows(), 3);
    // A store without transfers is a valid question with an empty answer; only an empty edit is
    // refused.
    m.setText(QStringLiteral("txtToStoreNo"), QStringLiteral("9"));
    QCOMPARE(okRows(), 0);
    // Taken off again, as store 9 would otherwise keep the item checks below at 0 rows whatever
    // was typed.
    m.setTicked(QStringLiteral("txtToStoreNo"), false);

    // Typed item codes are values, quotes and all.
    m.setTicked(QStringLiteral("txtItemNo"), true);
    for (const auto &[typed, rows] :
         {std::pair{QStringLiteral("E500"), 3}, std::pair{QStringLiteral("A100,E5'00"), 0},
          std::pair{QStringLiteral("E' Or '1'='1"), 0}}) {
        m.setText(QStringLiteral("txtItemNo"), typed);
        QCOMPARE(okRows(), rows);
    }
}

// The ledger opens a new tab at each request; item transactions bring their tab forward.
void tst_stockmovement::browserTabs()
{
    NV_STOCK_MOVEMENT_SERVER(server);
    // Comes before the browser is built, so that the nodes looked up below have their reports
    // behind them.
    reports::registerReports();
    reports::TRepGenric browser(reports::reportsBrowserData());
    // Both runs use the same node and still give two tabs, at positions 0 and 1.
    for (int i = 0; i < 2; ++i)
        browser.runNode(browser.findNode(QStringLiteral("PrintRep407")));
    QCOMPARE(browser.pages()->count(), 2);
    // The second run finds the tab of the first one, so the count goes from 2 to 3 and not to 4,
    // and that tab, position 2, is the current one.
    for (int i = 0; i < 2; ++i)
        browser.runNode(browser.findNode(QStringLiteral("PrintRep408")));
    QCOMPARE(browser.pages()->count(), 3);
    QCOMPARE(browser.pages()->currentIndex(), 2);
    QCOMPARE(browser.pages()->tabText(2), QStringLiteral("  Item transactions"));
    // Three more reports open one tab each, 3 + 3 = 6, in this order: vouchers at position 3, the
    // voucher list at 4 and the transfers at 5.
    for (const char *key : {"PrintRep404", "PrintRep411", "PrintRep472"})
        browser.runNode(browser.findNode(QString::fromLatin1(key)));
    QCOMPARE(browser.pages()->count(), 6);
    // The transfers' tab carries its node's key in capitals as a hint, while the vouchers' tab has
    // none.
    QCOMPARE(reports::TRepGenric::tabHint(browser.pages()->widget(5)),
             QStringLiteral("PRINTREP472"));
    QVERIFY(reports::TRepGenric::tabHint(browser.pages()->widget(3)).isEmpty());
}

// A report has two names here: the key of its node in the browser and the key under which the
// right to open its screen is kept.
void tst_stockmovement::refusedRight_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("screen");
    QTest::newRow("ledger") << "PrintRep407"
                            << "Rep407_ItemsLedger";
    QTest::newRow("item transactions") << "PrintRep408"
                                       << "Rep408_ItemTrans";
    QTest::newRow("vouchers") << "PrintRep404"
                              << "Rep404_Additions_Outlay";
    QTest::newRow("voucher list") << "PrintRep411"
                                  << "Rep411_ItemsTrans";
    QTest::newRow("transfers") << "PrintRep472"
                               << "Rep472_ItemsTransfer";
}

// Without the open right of its screen key a report leaves its tab empty, and says nothing.
void tst_stockmovement::refusedRight()
{
    QFETCH(QString, key);
    QFETCH(QString, screen);
    NV_STOCK_MOVEMENT_SERVER(server);
    reports::registerReports();
    // Kept in a local until the test ends, since the right has to be missing at the moment runNode
    // tries to open the screen.
    const auto restore = test::withoutOpenRight(server, screen);
    test::PromptRecorder prompts;
    reports::TRepGenric browser(reports::reportsBrowserData());
    browser.runNode(browser.findNode(key));
    // The tab is opened before the right stops the screen, so an empty page is expected, not a
    // missing one.
    QCOMPARE(browser.pages()->count(), 1);
    QVERIFY(!reports::TRepGenric::holdsScreen(browser.pages()->widget(0)));
    QVERIFY(prompts.texts().isEmpty());
}

void tst_stockmovement::everyTemplatePrepares_data()
{
    // These are beginnings of file names, and the test picks the model by the same beginnings. A
    // file whose name starts otherwise needs both a new entry here and a branch there.
    test::addTemplateRows({"407-", "408", "404", "411", "472_"});
}

// Each shipped file prepares on its report's rows with every variable the report sets and
// nothing unknown to it.
void tst_stockmovement::everyTemplatePrepares()
{
    QFETCH(QString, file);
    NV_STOCK_MOVEMENT_SERVER(server);
    test::ReportSink sink;
    std::unique_ptr<reports::StockReportModel> model;
    // Points into the model that the unique_ptr owns. Moving that pointer to model hands over
    // ownership but leaves the object where it is, so the address stays good as long as model
    // lives.
    data::DataSet *rows = nullptr;
    // The name under which the templates look up their rows. It is dbx except for the two transfer
    // layouts that set another one below.
    QString name = QStringLiteral("dbx");
    if (file.startsWith(QLatin1String("407"))) {
        auto m = std::make_unique<TRep407Model>();
        m->applyDefaults();
        m->setText(QStringLiteral("F1"), QStringLiteral("1"));
        // Three whole years, wide enough to take in the months that the seed gives store 1, so
        // that the templates have rows to print.
        m->fromMonth = 1;
        m->fromYear = QStringLiteral("2022");
        m->toMonth = 12;
        m->toYear = QStringLiteral("2024");
        rows = &m->rows();
        model = std::move(m);
    } else if (file.startsWith(QLatin1String("408"))) {
        auto m = std::make_unique<TRep408Model>();
        m->applyDefaults();
        m->setText(QStringLiteral("F1"), QStringLiteral("1"));
        m->setText(QStringLiteral("F2"), QStringLiteral("A100"));
        m->period.from = day(20240301);
        rows = &m->rows();
        model = std::move(m);
    } else if (file.startsWith(QLatin1String("404"))) {
        auto m = std::make_unique<TRep404Model>();
        m->applyDefaults();
        m->setText(QStringLiteral("F1"), QStringLiteral("1"));
        rows = &m->rows();
        model = std::move(m);
    } else if (file.startsWith(QLatin1String("411"))) {
        auto m = std::make_unique<TRep411Model>();
        m->applyDefaults();
        m->setText(QStringLiteral("F1"), QStringLiteral("1"));
        rows = &m->rows();
        model = std::move(m);
    } else {
        // The transfers model has a data set per kind of layout. The ticked layout, the data set
        // and its name must belong together, because ok() reads the rows of the ticked layout.
        auto m = std::make_unique<TRep472Model>();
        m->applyDefaults();
        m->setText(QStringLiteral("txTfrxomStoreNo"), QStringLiteral("1"));
        if (file.startsWith(QLatin1String("472_1"))) {
            m->setChecked(QStringLiteral("R2"), true);
            rows = &m->dbx();
        } else if (file.startsWith(QLatin1String("472_3"))) {
            // No layout is ticked in this branch, since the item totals are the default.
            rows = &m->dbxTotal();
            name = QStringLiteral("dbxTotal");
        } else {
            m->setChecked(file.startsWith(QLatin1String("472_4")) ? QStringLiteral("RTotal")
                                                                  : QStringLiteral("rSummary"),
                          true);
            rows = &m->dbx3();
            name = QStringLiteral("dbx3");
        }
        model = std::move(m);
    }
    // Besides reading the rows, this fills lastChoice with the SQL and the variables used below.
    QVERIFY(model->ok());
    // The item layouts close their rows after output: read them again.
    if (!rows->isActive())
        dataaccess::OpenQuery(*rows, QStringLiteral("check"), model->lastChoice().sql);
    // With no rows the data bands would not be printed, and a wrong field name in them could go
    // unnoticed.
    QVERIFY(rows->recordCount() > 0);
    report::Report rep;
    rep.bindDataSet(name, rows);
    // The helper answers with a text describing what went wrong, empty when the template prepared,
    // so a failure shows its reason in the comparison.
    QCOMPARE(test::prepareShipped(rep, file, model->lastChoice().variables), QString());
}

// The four criteria screens and a page of item transactions and item details, both languages.
void tst_stockmovement::screenshots()
{
    NV_STOCK_MOVEMENT_SERVER(server);
    // The other engine would write pictures under the same names, so the test runs on SQLite
    // alone.
    if (test::currentEngine() != db::Engine::SQLite)
        QSKIP("one set of pictures");
    test::ReportSink sink;
    for (const bool arabic : {false, true}) {
        m_setup.direction.set(arabic);
        const QString lang = arabic ? QStringLiteral("_ar") : QStringLiteral("_en");
        // The array holds plain pointers to five screens made in the current language. The loop
        // below owns them and deletes each one after its picture.
        const std::pair<QString, frames::criteria::CriteriaScreen *> screens[] = {
            {QStringLiteral("Rep407"),
             reports::makeRep407Screen(std::make_unique<TRep407Model>())},
            {QStringLiteral("Rep408"),
             reports::makeRep408Screen(std::make_unique<TRep408Model>())},
            {QStringLiteral("Rep404"),
             reports::makeRep404Screen(std::make_unique<TRep404Model>())},
            {QStringLiteral("Rep411"),
             reports::makeRep411Screen(std::make_unique<TRep411Model>())},
            {QStringLiteral("Rep472"),
             reports::makeRep472Screen(std::make_unique<TRep472Model>())}};
        for (const auto &[name, screen] : screens) {
            screen->resize(760, 520);
            screen->show();
            // Lets the pending layout and paint events run, so that the picture shows the finished
            // screen.
            QCoreApplication::processEvents();
            QVERIFY(screen->grab().save(test::screenshotDir() + u'/' + name
                                        + QStringLiteral("_screen") + lang
                                        + QStringLiteral(".png")));
            delete screen;
        }
        TRep408Model items;
        items.applyDefaults();
        items.setText(QStringLiteral("F1"), QStringLiteral("1"));
        items.setText(QStringLiteral("F2"), QStringLiteral("A100"));
        items.period.from = day(20240301);
        QVERIFY(items.ok());
        TRep472Model details;
        details.applyDefaults();
        details.setText(QStringLiteral("txTfrxomStoreNo"), QStringLiteral("1"));
        details.setChecked(QStringLiteral("R2"), true);
        QVERIFY(details.ok());
        // These are the two reports run just above. In English the file is 408_e-1.pdf and in
        // Arabic 408-1.pdf, so both languages can share one sink without overwriting each other.
        for (const QString &id : {QStringLiteral("408"), QStringLiteral("472_1")}) {
            const QString pdf = sink.path() + u'/' + id
                                + (arabic ? QString() : QStringLiteral("_e"))
                                + QStringLiteral("-1.pdf");
            QVERIFY2(QFile::exists(pdf), qPrintable(pdf));
            QVERIFY(test::renderFirstPage(pdf, QStringLiteral("Rep") + id + QStringLiteral("_page")
                                                   + lang));
        }
    }
    m_setup.direction.set(false);
}

} // namespace stockmovement_test

// Stands outside the namespace, hence the qualified name. The moc file is included after it
// because a class with Q_OBJECT that is defined in a .cpp needs its generated code in the same
// unit.
NV_TEST_MAIN(stockmovement_test::tst_stockmovement)
#include "tst_stockmovement.moc"
