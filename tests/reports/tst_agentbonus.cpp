// The agent collections and sales, the bonus and expired items, the user daily report and the
// purchase offer prints on a real server, both engines: what each choice lists, the refusals,
// the pickers, the variables the templates read, the browser's openers and the shipped
// templates in both languages.
#include "client/foundation/dataaccess/DataAccess.h"
#include "client/foundation/printing/PrintHooks.h"
#include "client/frames/picker/Picker.h"
#include "client/purchasing/OfferCollectType.h"
#include "client/purchasing/OfferType.h"
#include "client/purchasing/PriceRequestType.h"
#include "client/reports/ReportRegistrations.h"
#include "client/reports/browser/RepGenric.h"
#include "client/frames/criteria/CriteriaScreen.h"
#include "client/reports/sales/AgentReports.h"
#include "client/reports/sales/ItemReports.h"
#include "client/reports/sales/Rep454_UserDaily.h"
#include "platform/data/Field.h"
#include "tests/reports/ReportRows.h"
#include "tests/reports/ReportTestSetup.h"
#include "tests/reports/SeedAgentsBonus.h"
#include "tests/support/TestMain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest>

namespace agentbonus_test {

using namespace norvane;
using reports::dateEditText;
using reports::TRep446Model;
using reports::TRep447Model;
using reports::TRep454Model;
using reports::TRep457Model;
using reports::TRep459Model;
using test::column;
using test::documents;

namespace {

// "yyyymmdd-yyyymmdd" typed into a range and ticked; empty: not ticked.
void setRange(reports::DateRangeInput &range, const QString &dates)
{
    // An empty text clears only the tick; from and to keep what the model's defaults gave them, so
    // such a row tests the report with the range switched off.
    range.ticked = !dates.isEmpty();
    if (range.ticked) {
        // The text is cut at its dash: "20240101-20240131" gives 20240101 for from and 20240131
        // for to, each turned into the form a date box holds, as the models read texts and not
        // numbers.
        range.from = dateEditText(dates.section(u'-', 0, 0).toInt());
        range.to = dateEditText(dates.section(u'-', 1, 1).toInt());
    }
}

// Anything but exactly one preview job gives an empty object, so a missing or a doubled print
// shows up as a failed template comparison in the caller instead of an index out of range.
QJsonObject onlyJob(test::ReportSink &sink)
{
    const QList<QJsonObject> jobs = sink.jobs(QStringLiteral("preview"));
    return jobs.size() == 1 ? jobs.first() : QJsonObject();
}

// The texts of the job's objects of exactly that name, in printing order.
QStringList named(const QJsonObject &job, const QString &name)
{
    // A missing "pages" or "items" reads as an empty array and gives an empty list. An object that
    // is there but has no text still adds an empty string, which is how requestPrint tells a blank
    // store name from an absent one.
    QStringList texts;
    for (const QJsonValue &page : job.value(QStringLiteral("pages")).toArray())
        for (const QJsonValue &v : page.toObject().value(QStringLiteral("items")).toArray())
            if (v.toObject().value(QStringLiteral("name")).toString() == name)
                texts << v.toObject().value(QStringLiteral("text")).toString();
    return texts;
}

// Puts the recorded prompts on separate lines for failure messages, so that a refusal nobody
// expected is readable in the test log.
QString joined(const test::PromptRecorder &prompts)
{
    return prompts.texts().join(u'\n');
}

} // namespace

// Most tests share one pattern: the seeded server first, then a sink for the print jobs and a
// recorder for the prompts, both in place before ok() or a print call runs. The result is then
// read from the model's data set, from lastChoice() and from the job. Qt Test pairs a function
// with the rows of the function that has its name plus "_data".
class tst_agentbonus : public QObject
{
    Q_OBJECT

private slots:
    // Rows added here are global to Qt Test: the test functions run once for each of them,
    // multiplied by their own data rows.
    void initTestCase_data() { test::addEngineRows(); }
    void initTestCase() { m_setup.startClass({reports::registerReports}); }
    void cleanupTestCase() { m_setup.endClass(); }
    // Runs before each test function and each data row. Some tests, such as bonusNamesInArabic,
    // end with the direction on Arabic, while others expect "_e" templates, so the language must
    // be English again when a test body begins.
    void init() { m_setup.startCase(); }

    void agentCollections_data();
    void agentCollections();
    void agentSales_data();
    void agentSales();
    void noAgent();
    void bonusItems_data();
    void bonusItems();
    void bonusRefusals();
    void expiredItems_data();
    void expiredItems();
    void expiredGroupPick();
    void expiredRefusals_data();
    void expiredRefusals();
    void userDaily_data();
    void userDaily();
    void userDailyRefusals();
    void requestPrint_data();
    void requestPrint();
    void offerPrints();
    void offerWithoutRight();
    void screensPrint();
    void openers();
    void refusedRight_data();
    void refusedRight();
    void bonusNamesInArabic();
    void agentScreen();
    void everyTemplatePrepares_data();
    void everyTemplatePrepares();
    void screenshots();

private:
    // Shared by the tests of the class; its direction switch sets the language, true for Arabic
    // and false for English, and so decides between templates such as 447 and 447_e.
    test::ReportTestSetup m_setup;
};

void tst_agentbonus::agentCollections_data()
{
    QTest::addColumn<int>("agent");
    QTest::addColumn<QString>("dates");
    QTest::addColumn<QStringList>("vouchers");
    QTest::addColumn<QStringList>("totals"); // debit and credit sums printed
    // The single day below shows that the credit of 80.00 belongs to 0/50. Over every date the
    // debit rises from 0.00 to 5.00, which comes from 1/50, because 0/51 is listed but deleted and
    // adds nothing.
    QTest::newRow("every date") << 1 << "" << QStringList{"0/50", "0/51", "1/50"}
                                << QStringList{"5.00", "80.00"};
    QTest::newRow("one day") << 1 << "20240125-20240125" << QStringList{"0/50"}
                             << QStringList{"0.00", "80.00"};
    // Agent 2's one voucher has a sum of its own, 99.00, so a report that ignored the agent would
    // differ in both the list and the totals.
    QTest::newRow("the other agent")
        << 2 << "" << QStringList{"0/52"} << QStringList{"0.00", "99.00"};
}

// Every voucher the agent collected, the deleted one marked and left out of the sums.
void tst_agentbonus::agentCollections()
{
    QFETCH(int, agent);
    QFETCH(QString, dates);
    QFETCH(QStringList, vouchers);
    QFETCH(QStringList, totals);
    NV_AGENTS_BONUS_SERVER(server);
    test::ReportSink sink;
    test::PromptRecorder prompts;
    TRep446Model m;
    m.applyDefaults();
    // The defaults must leave the agent open, otherwise the refusal tested in noAgent could not
    // come about.
    QVERIFY(m.agent().isEmpty());
    QVERIFY(m.chooseAgent(agent));
    setRange(m.dates, dates);
    // ok() checks the criteria, runs the query and prints. On failure the message shows both the
    // prompts and the SQL, since either may explain it.
    QVERIFY2(m.ok(), qPrintable(joined(prompts) + u'\n' + m.lastChoice().sql));
    QVERIFY2(prompts.texts().isEmpty(), qPrintable(joined(prompts)));
    QCOMPARE(documents(m.dbx()), vouchers);
    const QJsonObject job = onlyJob(sink);
    QCOMPARE(job.value(QStringLiteral("template")).toString(), QStringLiteral("446_e"));
    // The sums are looked up anywhere among the objects named "Total", so moving them about in the
    // template does not break the test.
    const QStringList printed = test::jobNamed(job, QStringLiteral("Total"));
    for (const QString &total : totals)
        QVERIFY2(printed.contains(total), qPrintable(printed.join(u',')));
    // Just the row over every date lists 0/51. Exactly one mark may read "Deleted" there, so the
    // marks of 0/50 and 1/50 must print something else or nothing.
    if (vouchers.contains(QStringLiteral("0/51")))
        QCOMPARE(
            test::jobNamed(job, QStringLiteral("DeletedMark")).count(QStringLiteral("Deleted")),
            1);
}

void tst_agentbonus::agentSales_data()
{
    QTest::addColumn<int>("agent");
    QTest::addColumn<QString>("dates");
    QTest::addColumn<QStringList>("invoices");
    QTest::newRow("January") << 2 << "20240101-20240131" << QStringList{"7/100"};
    QTest::newRow("every date") << 2 << "" << QStringList{"7/100"};
    // No invoice is not a refusal: ok() still succeeds without a prompt and one 457_e job is
    // printed, with no rows in it.
    QTest::newRow("no sales") << 1 << "20240101-20240131" << QStringList{};
}

// Live sales invoices only: not the postponed 101, the deleted 102 nor the return.
void tst_agentbonus::agentSales()
{
    QFETCH(int, agent);
    QFETCH(QString, dates);
    QFETCH(QStringList, invoices);
    NV_AGENTS_BONUS_SERVER(server);
    test::ReportSink sink;
    test::PromptRecorder prompts;
    TRep457Model m;
    m.applyDefaults();
    QVERIFY(m.chooseAgent(agent));
    setRange(m.dates, dates);
    QVERIFY2(m.ok(), qPrintable(joined(prompts) + u'\n' + m.lastChoice().sql));
    QVERIFY2(prompts.texts().isEmpty(), qPrintable(joined(prompts)));
    QCOMPARE(documents(m.dbx()), invoices);
    // The expected variable has its own single quotes. An unticked range gives two blanks between
    // them; a ticked one gives "(from )(to)", with a blank before the first closing bracket, built
    // from the same texts the range holds.
    const QString dateName = dates.isEmpty()
                                 ? QStringLiteral("'  '")
                                 : QStringLiteral("'(") + m.dates.from + QStringLiteral(" )(")
                                       + m.dates.to + QStringLiteral(")'");
    QCOMPARE(m.lastChoice().variables.value(QStringLiteral("DateName")), dateName);
    QCOMPARE(onlyJob(sink).value(QStringLiteral("template")).toString(), QStringLiteral("457_e"));
    QCOMPARE(test::jobRows(onlyJob(sink)).size(), invoices.size());
}

// Without an agent each report refuses with its own message and prints nothing.
void tst_agentbonus::noAgent()
{
    NV_AGENTS_BONUS_SERVER(server);
    test::ReportSink sink;
    test::PromptRecorder prompts;
    TRep446Model collections;
    collections.applyDefaults();
    QVERIFY(!collections.ok());
    QCOMPARE(prompts.texts(), QStringList{QStringLiteral("Please select collector")});
    // A refusal also names the control that is to take the focus, here the list of agents.
    QCOMPARE(collections.focusEdit(), QStringLiteral("xComm"));
    // The recorder keeps collecting, so it is emptied between refusals; without this the next
    // comparison would see both messages.
    prompts.clear();
    TRep457Model sales;
    sales.applyDefaults();
    // Agent 9 cannot be chosen, and the failed choice must leave the model without an agent, so
    // that ok() refuses just as if nothing had been tried.
    QVERIFY(!sales.chooseAgent(9));
    QVERIFY(!sales.ok());
    QCOMPARE(prompts.texts(), QStringList{QStringLiteral("Please Select  commissary Name.")});
    QVERIFY(sink.jobs(QStringLiteral("preview")).isEmpty());
}

void tst_agentbonus::bonusItems_data()
{
    QTest::addColumn<int>("kind"); // the type list's position
    QTest::addColumn<QStringList>("lines");
    // The three lists run in parallel. In the first row entry 1 is document 6/110 with bonus 1 and
    // vendor V1, and entry 2 is sale 7/110 with bonus 3 and an empty vendor code.
    QTest::addColumn<QStringList>("bonus");
    QTest::addColumn<QStringList>("vendors");
    QTest::newRow("purchase and sales")
        << 0 << QStringList{"5/110", "6/110", "7/110"} << QStringList{"2", "1", "3"}
        << QStringList{"V1", "V1", ""};
    QTest::newRow("purchase") << 1 << QStringList{"5/110", "6/110"} << QStringList{"2", "1"}
                              << QStringList{"V1", "V1"};
    QTest::newRow("sales") << 2 << QStringList{"7/110"} << QStringList{"3"} << QStringList{""};
}

// Each bonus line of store 1 once, under its own document's vendor (store 2's purchase 110 of
// V2 shares the number), with the item's default unit; no line of bonus 0, no deleted line.
void tst_agentbonus::bonusItems()
{
    QFETCH(int, kind);
    QFETCH(QStringList, lines);
    QFETCH(QStringList, bonus);
    QFETCH(QStringList, vendors);
    NV_AGENTS_BONUS_SERVER(server);
    test::ReportSink sink;
    test::PromptRecorder prompts;
    TRep447Model m;
    m.applyDefaults();
    // Position 0 is what the defaults give, so the row "purchase and sales" also covers a user who
    // leaves the list alone.
    QCOMPARE(m.dropList(QStringLiteral("F8")).index, 0);
    m.setText(QStringLiteral("F1"), QStringLiteral("1"));
    // Both ends are the same day, which the query turns into an equality, checked below.
    // bonusRefusals covers two different days, where it uses Between.
    m.dates.from = m.dates.to = dateEditText(20240125);
    m.setListIndex(QStringLiteral("F8"), kind);
    // A reference, not a copy: the list grows while ok() runs. Its size is noted first, so that
    // the loop looks just at the calls made by ok() and not at those of the defaults.
    const QStringList &calls = server.session().client->methods;
    const qsizetype before = calls.size();
    QVERIFY2(m.ok(), qPrintable(joined(prompts) + u'\n' + m.lastChoice().sql));
    // The lines come with their item and unit names: no look-up per line.
    for (qsizetype i = before; i < calls.size(); ++i)
        QVERIFY2(!calls.at(i).contains(QLatin1String("Lookup")), qPrintable(calls.at(i)));
    QVERIFY2(prompts.texts().isEmpty(), qPrintable(joined(prompts)));
    QVERIFY(m.lastChoice().sql.contains(QLatin1String("Trans_b.Trans_date = 20240125")));
    QCOMPARE(documents(m.dbx()), lines);
    QStringList bonusQty;
    // Going through a number drops trailing zeros, so "2" and "2.000" both become "2" and the
    // comparison does not depend on how an engine writes decimals.
    for (const QString &q : column(m.dbx(), QStringLiteral("Bonus_Qty")))
        bonusQty << QString::number(q.toDouble());
    QCOMPARE(bonusQty, bonus);
    QCOMPARE(column(m.dbx(), QStringLiteral("Vendor_Code")), vendors);
    // One expected value per line: the list is built with as many copies of "Box" as the row has
    // documents, so a single line with a missing unit name fails.
    QCOMPARE(column(m.dbx(), QStringLiteral("Unit_Name")),
             QStringList(lines.size(), QStringLiteral("Box")));
    QCOMPARE(column(m.dbx(), QStringLiteral("Item_name")),
             QStringList(lines.size(), QStringLiteral("Juice")));
    const QMap<QString, QString> &vars = m.lastChoice().variables;
    // The variables carry their single quotes as part of the value. A range of one day still
    // prints both ends.
    QCOMPARE(vars.value(QStringLiteral("DateName")),
             QStringLiteral("'(25-01-2024)  -  (25-01-2024)'"));
    QCOMPARE(vars.value(QStringLiteral("StoreID")), QStringLiteral("'1'"));
    QCOMPARE(vars.value(QStringLiteral("StoreName")), QStringLiteral("'Main store'"));
    QCOMPARE(onlyJob(sink).value(QStringLiteral("template")).toString(), QStringLiteral("447_e"));
}

// A day not of the calendar stops with the conversion error; an item code that does not exist
// with the item check's message; a picked item takes its place; details take 447-1.
void tst_agentbonus::bonusRefusals()
{
    NV_AGENTS_BONUS_SERVER(server);
    test::ReportSink sink;
    test::PromptRecorder prompts;
    TRep447Model m;
    m.applyDefaults();
    // Nothing is filled in beyond the defaults, and the store is the first thing refused; the
    // later steps fill in one criterion at a time to reach the next check.
    QVERIFY(!m.ok());
    QCOMPARE(prompts.texts(), QStringList{QStringLiteral("Incorrect Store number.")});
    prompts.clear();
    m.setText(QStringLiteral("F1"), QStringLiteral("1"));
    // February 2024 has 29 days, so the text has the right shape but names no real day. The
    // message quotes it exactly as typed.
    m.dates.from = QStringLiteral("31/02/2024");
    QVERIFY(!m.ok());
    QCOMPARE(prompts.texts(), QStringList{QStringLiteral("'31/02/2024' is not a valid date")});
    prompts.clear();
    // Both dates must be valid from here on, or the conversion error would come before the item
    // check.
    m.dates.from = dateEditText(20240101);
    m.dates.to = dateEditText(20240131);
    m.setTicked(QStringLiteral("F2"), true);
    m.setText(QStringLiteral("F2"), QStringLiteral("ZZZ"));
    QVERIFY(!m.ok());
    QCOMPARE(prompts.texts(), QStringList{QStringLiteral("Incorrect item number.")});
    QVERIFY(sink.jobs(QStringLiteral("preview")).isEmpty());
    prompts.clear();
    // The queued record stands in for the user's choice, so it must be pushed before pick() runs.
    // pick() takes Item_id from it and replaces the "ZZZ" in the box.
    frames::picker::ScopedPickerAnswers answers;
    answers.push({{QStringLiteral("Item_id"), QStringLiteral("G700")}});
    QVERIFY(m.pick(QStringLiteral("F2")));
    QCOMPARE(m.criterion(QStringLiteral("F2")).text, QStringLiteral("G700"));
    // F2 is still ticked with G700, so this run tests the item filter as well as the details. The
    // same three documents as in bonusItems come back, since their lines are all of that item.
    m.setChecked(QStringLiteral("C3"), true);
    QVERIFY2(m.ok(), qPrintable(joined(prompts)));
    QCOMPARE(documents(m.dbx()), (QStringList{"5/110", "6/110", "7/110"}));
    QCOMPARE(onlyJob(sink).value(QStringLiteral("template")).toString(),
             QStringLiteral("447-1_e"));
    QVERIFY(m.lastChoice().sql.contains(QLatin1String("Between 20240101 And 20240131")));
}

void tst_agentbonus::expiredItems_data()
{
    QTest::addColumn<int>("lower"); // 0: no lower date
    QTest::addColumn<QStringList>("batches");
    // Batch 1 is listed from 5 March and gone from 11 March, so its expiry lies between 5 and 10
    // March. The three rows thus cover no lower date, one that keeps the batch and one that cuts
    // it off.
    QTest::newRow("to the limit") << 0 << QStringList{"1"};
    QTest::newRow("from 5 March") << 20240305 << QStringList{"1"};
    QTest::newRow("from 11 March") << 20240311 << QStringList{};
}

// Batches on hand expiring by 15 March: not batch 2 (later), 3 (used up) nor 0 (no batch).
void tst_agentbonus::expiredItems()
{
    QFETCH(int, lower);
    QFETCH(QStringList, batches);
    NV_AGENTS_BONUS_SERVER(server);
    test::ReportSink sink;
    test::PromptRecorder prompts;
    TRep459Model m;
    m.applyDefaults();
    // The lower date starts empty, and a row with 0 leaves it so; that is the case of an open
    // lower end.
    QVERIFY(m.criterion(QStringLiteral("txtDateFrom")).text.isEmpty());
    m.setText(QStringLiteral("F1"), QStringLiteral("2"));
    m.setText(QStringLiteral("DateRange"), dateEditText(20240315));
    if (lower)
        m.setText(QStringLiteral("txtDateFrom"), dateEditText(lower));
    QVERIFY2(m.ok(), qPrintable(joined(prompts) + u'\n' + m.lastChoice().sql));
    QVERIFY2(prompts.texts().isEmpty(), qPrintable(joined(prompts)));
    QCOMPARE(column(m.dsExpired(), QStringLiteral("Batch_id")), batches);
    const QJsonObject job = onlyJob(sink);
    QCOMPARE(job.value(QStringLiteral("template")).toString(), QStringLiteral("459_e"));
    // The row from 11 March prints a job without lines, so there is no first row to read; its
    // template has already been checked above.
    if (!batches.isEmpty()) {
        const auto rows = test::jobRows(job);
        QCOMPARE(rows.size(), 1);
        // Whole values are compared, whatever their column: "6" matches a cell that reads 6 but
        // not one that reads 16 or 6.00.
        QVERIFY2(rows.first().values().contains(QStringLiteral("6")),
                 qPrintable(rows.first().values().join(u',')));
        QVERIFY2(rows.first().values().contains(QStringLiteral("21.00")),
                 qPrintable(rows.first().values().join(u',')));
    }
}

// A group with sub-groups picked: its sub-groups' numbers in place of what the box held, and
// the same batch.
void tst_agentbonus::expiredGroupPick()
{
    NV_AGENTS_BONUS_SERVER(server);
    test::ReportSink sink;
    frames::picker::ScopedPickerAnswers answers;
    TRep459Model m;
    m.applyDefaults();
    m.setText(QStringLiteral("F1"), QStringLiteral("2"));
    m.setText(QStringLiteral("DateRange"), dateEditText(20240315));
    m.setTicked(QStringLiteral("F3"), true);
    // The box holds another group before the pick, so the check below tells replacing from adding:
    // the text must become "3" and not a list that still has the 2.
    m.setText(QStringLiteral("F3"), QStringLiteral("2"));
    // Group 1 is the one picked, yet its own number does not end up in the box; the text becomes
    // that of its sub-group 3.
    answers.push({{QStringLiteral("Group_id"), 1}});
    QVERIFY(m.pick(QStringLiteral("F3")));
    QCOMPARE(m.criterion(QStringLiteral("F3")).text, QStringLiteral("3"));
    QVERIFY(m.ok());
    QCOMPARE(column(m.dsExpired(), QStringLiteral("Batch_id")), QStringList{"1"});
    // The blank before the name is part of the expected value, inside the quotes.
    QCOMPARE(m.lastChoice().variables.value(QStringLiteral("GroupName")),
             QStringLiteral("' Dairy'"));
}

void tst_agentbonus::expiredRefusals_data()
{
    QTest::addColumn<QString>("store");
    QTest::addColumn<QString>("expiry");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    QTest::newRow("no store") << ""
                              << "x"
                              << "Please, Enter the Store number."
                              << "F1";
    QTest::newRow("no expiry") << "2"
                               << ""
                               << "Please, Enter the expire date."
                               << "DateRange";
    // The conversion error names no control to focus, unlike the two missing entries above, which
    // point to F1 and DateRange.
    QTest::newRow("no such date") << "2"
                                  << "32/13/2024"
                                  << "'32/13/2024' is not a valid date"
                                  << "";
}

void tst_agentbonus::expiredRefusals()
{
    QFETCH(QString, store);
    QFETCH(QString, expiry);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    NV_AGENTS_BONUS_SERVER(server);
    test::ReportSink sink;
    test::PromptRecorder prompts;
    TRep459Model m;
    m.applyDefaults();
    m.setText(QStringLiteral("F1"), store);
    // "x" means that the box is left as the defaults filled it, while an empty text really clears
    // it. With "x" the missing store is the one thing the test changes.
    if (expiry != u"x")
        m.setText(QStringLiteral("DateRange"), expiry);
    QVERIFY(!m.ok());
    QCOMPARE(prompts.texts(), QStringList{message});
    QCOMPARE(m.focusEdit(), focus);
    QVERIFY(sink.jobs(QStringLiteral("preview")).isEmpty());
}

void tst_agentbonus::userDaily_data()
{
    QTest::addColumn<bool>("purchasesMoveCash");
    QTest::addColumn<int>("user"); // 0: every user
    QTest::addColumn<QStringList>("vouchers");
    // The first two rows differ just in the setting: with it off the vendor voucher 6/60 is left
    // out, with it on it joins the customer voucher 0/60.
    QTest::newRow("customers only") << false << 0 << QStringList{"0/60"};
    QTest::newRow("vendors too") << true << 0 << QStringList{"0/60", "6/60"};
    // User 3 has the vendor voucher alone. The setting must be on here, or the list would come out
    // empty and say nothing about the user filter.
    QTest::newRow("one user") << true << 3 << QStringList{"6/60"};
}

// 8 January with the to-date empty: that day; never the deleted 0/61 nor the adjustment 2/60.
void tst_agentbonus::userDaily()
{
    QFETCH(bool, purchasesMoveCash);
    QFETCH(int, user);
    QFETCH(QStringList, vouchers);
    NV_AGENTS_BONUS_SERVER(server);
    // SetupData() hands out settings that other tests read too, so the guard is made before the
    // assignment below and holds for the whole test.
    test::SettingsGuard guard;
    shared::SetupData().PurchaseAffectCashBox = purchasesMoveCash;
    test::ReportSink sink;
    test::PromptRecorder prompts;
    TRep454Model m;
    m.applyDefaults();
    // User 0 leaves "Specific User" unticked. For another user the tick and the choice go
    // together, since a tick without a choice is refused, as userDailyRefusals shows.
    if (user) {
        m.setChecked(QStringLiteral("cbSpecificUser"), true);
        QVERIFY(m.chooseUser(user));
    }
    m.dates.from = dateEditText(20240108);
    // The empty to-date is taken as the from-date, which the title shows by printing 08-01-2024 at
    // both ends.
    m.dates.to.clear();
    QVERIFY2(m.ok(), qPrintable(joined(prompts) + u'\n' + m.lastChoice().sql));
    QVERIFY2(prompts.texts().isEmpty(), qPrintable(joined(prompts)));
    QCOMPARE(documents(m.dbx()), vouchers);
    QCOMPARE(m.lastChoice().variables.value(QStringLiteral("_Title")),
             QStringLiteral("'(08-01-2024)  -  (08-01-2024)'"));
    QCOMPARE(onlyJob(sink).value(QStringLiteral("template")).toString(), QStringLiteral("454_e"));
}

// No user ticked but none chosen, no from-date, a user removed after the list was filled.
void tst_agentbonus::userDailyRefusals()
{
    NV_AGENTS_BONUS_SERVER(server);
    test::ReportSink sink;
    test::PromptRecorder prompts;
    TRep454Model m;
    m.applyDefaults();
    m.setChecked(QStringLiteral("cbSpecificUser"), true);
    QVERIFY(!m.ok());
    QCOMPARE(prompts.texts(), QStringList{QStringLiteral("Please Select User ")});
    prompts.clear();
    // The tick is taken back so that the missing date is what stops ok(), not the missing user.
    m.setChecked(QStringLiteral("cbSpecificUser"), false);
    m.dates.from.clear();
    QVERIFY(!m.ok());
    QCOMPARE(prompts.texts(), QStringList{QStringLiteral("Please Select Date")});
    prompts.clear();
    db::Connection &c = server.database->connection();
    // The order matters: the user is added before applyDefaults() fills the list, so that 9 can be
    // chosen, and deleted before ok(), which must therefore look at the table again and not trust
    // the list. The delete also leaves the table as it was for later tests.
    c.exec(QStringLiteral("INSERT INTO secUsers (User_id, User_name) VALUES (9, 'Leaving')"));
    m.applyDefaults();
    QVERIFY(m.chooseUser(9));
    c.exec(QStringLiteral("DELETE FROM secUsers WHERE User_id = 9"));
    m.setChecked(QStringLiteral("cbSpecificUser"), true);
    QVERIFY(!m.ok());
    QCOMPARE(prompts.texts(), QStringList{QStringLiteral("Incorrect User ID ")});
    QVERIFY(sink.jobs(QStringLiteral("preview")).isEmpty());
}

void tst_agentbonus::requestPrint_data()
{
    QTest::addColumn<int>("store");
    QTest::addColumn<int>("request");
    QTest::addColumn<QString>("storeName");
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<QStringList>("vendors");
    // The rows differ in both store and request number. Request 2 of store 0 has no vendors, so
    // its vendor part must print no names at all.
    QTest::newRow("store 1") << 1 << 1 << "Main store" << QStringList{"A100"}
                             << QStringList{"Gulf Foods", "Tools Co"};
    QTest::newRow("store 0") << 0 << 2 << "" << QStringList{"B200"} << QStringList{};
}

// The request with its items and the vendors asked; a request of store 0 names no store.
void tst_agentbonus::requestPrint()
{
    QFETCH(int, store);
    QFETCH(int, request);
    QFETCH(QString, storeName);
    QFETCH(QStringList, items);
    QFETCH(QStringList, vendors);
    NV_AGENTS_BONUS_SERVER(server);
    test::ReportSink sink;
    test::PromptRecorder prompts;
    // The print function's result is not used here; the prompts and the sink are what show whether
    // it worked.
    printing::PrintPurchaseOfferRequest(store, request);
    QVERIFY2(prompts.texts().isEmpty(), qPrintable(joined(prompts)));
    const QJsonObject job = onlyJob(sink);
    QCOMPARE(job.value(QStringLiteral("template")).toString(), QStringLiteral("462_e"));
    // For store 0 the expected list holds one empty text and is not itself empty: the object must
    // still be printed, just without a name.
    QCOMPARE(named(job, QStringLiteral("StoreName")), QStringList{storeName});
    QCOMPARE(named(job, QStringLiteral("Item")), items);
    QCOMPARE(named(job, QStringLiteral("VendorName")), vendors);
}

// The offer's lines after their discount; the collection's lines of one item side by side,
// the lower item cost first, each at quantity times cost.
void tst_agentbonus::offerPrints()
{
    NV_AGENTS_BONUS_SERVER(server);
    test::ReportSink sink;
    test::PromptRecorder prompts;
    // Both prints go to the same sink and are told apart by their order, so onlyJob() cannot be
    // used here.
    printing::PrintPurchaseOffer(1);
    printing::PrintPurchaseOfferCollection(1);
    QVERIFY2(prompts.texts().isEmpty(), qPrintable(joined(prompts)));
    const QList<QJsonObject> jobs = sink.jobs(QStringLiteral("preview"));
    // Checked first because at(0) and at(1) below need both jobs to exist.
    QCOMPARE(jobs.size(), 2);
    QCOMPARE(jobs.at(0).value(QStringLiteral("template")).toString(), QStringLiteral("463_e"));
    QCOMPARE(named(jobs.at(0), QStringLiteral("Gross")), QStringList{"40.00"});
    QCOMPARE(jobs.at(1).value(QStringLiteral("template")).toString(), QStringLiteral("464_e"));
    QCOMPARE(named(jobs.at(1), QStringLiteral("Item")), (QStringList{"A100", "A100"}));
    QCOMPARE(named(jobs.at(1), QStringLiteral("Vendor")), (QStringList{"Gulf Foods", "Tools Co"}));
    // The order follows the item cost and not the line's value: Gulf Foods at 4.00 comes before
    // Tools Co at 4.20, although its 45.00 is more than the 42.00 after it.
    QCOMPARE(named(jobs.at(1), QStringLiteral("ItemCost")), (QStringList{"4.00", "4.20"}));
    QCOMPARE(named(jobs.at(1), QStringLiteral("Gross")), (QStringList{"45.00", "42.00"}));
}

// Without the open right the offer's Print does nothing and says nothing.
void tst_agentbonus::offerWithoutRight()
{
    NV_AGENTS_BONUS_SERVER(server);
    // The result is kept in a variable so that it lives to the end of the test; a discarded one
    // would be gone before the print below.
    const auto guard = test::withoutOpenRight(server, QStringLiteral("Rep463_PurchaseOffer"));
    test::ReportSink sink;
    test::PromptRecorder prompts;
    printing::PrintPurchaseOffer(1);
    QVERIFY(prompts.texts().isEmpty());
    QVERIFY(sink.jobs(QStringLiteral("preview")).isEmpty());
}

// The purchasing screens' Print: the request, the offer and the collection each give a job.
void tst_agentbonus::screensPrint()
{
    NV_AGENTS_BONUS_SERVER(server);
    test::ReportSink sink;
    test::PromptRecorder prompts;
    purchasing::PriceRequestType().print(1, 1);
    purchasing::OfferType().print(0, 1);
    purchasing::OfferCollectType().print(0, 1);
    QVERIFY2(prompts.texts().isEmpty(), qPrintable(joined(prompts)));
    QStringList templates;
    for (const QJsonObject &job : sink.jobs(QStringLiteral("preview")))
        templates << job.value(QStringLiteral("template")).toString();
    // Comparing the whole list checks the number and the order of the jobs too: each of the three
    // calls must give one job, without a doubled or a missing one.
    QCOMPARE(templates, (QStringList{"462_e", "463_e", "464_e"}));
}

// The browser opens each screen in a tab; the bonus items open a new tab each time.
void tst_agentbonus::openers()
{
    NV_AGENTS_BONUS_SERVER(server);
    reports::TRepGenric browser(reports::reportsBrowserData());
    // Each key is run twice, so four keys make eight runs but may leave just four tabs: the second
    // run has to find the tab of the first.
    for (const char *key : {"PrintRep446", "PrintRep457", "PrintRep459", "PrintRep454"})
        for (int i = 0; i < 2; ++i)
            browser.runNode(browser.findNode(QString::fromLatin1(key)));
    QCOMPARE(browser.pages()->count(), 4);
    // Two runs of the bonus items add two tabs to the four, which makes six, at positions 4 and 5.
    for (int i = 0; i < 2; ++i)
        browser.runNode(browser.findNode(QStringLiteral("PrintRep447")));
    QCOMPARE(browser.pages()->count(), 6);
    // Tabs stand in the order of opening, so position 3 is the last key of the first loop. Its
    // hint is the key in capitals, while a bonus tab has an empty one.
    QCOMPARE(reports::TRepGenric::tabHint(browser.pages()->widget(3)),
             QStringLiteral("PRINTREP454"));
    QVERIFY(reports::TRepGenric::tabHint(browser.pages()->widget(5)).isEmpty());
    // This also protects the steps below: they use the screens found on pages 0 and 3 without a
    // null test.
    for (int i = 0; i < browser.pages()->count(); ++i)
        QVERIFY(browser.pages()->widget(i)->findChild<frames::criteria::CriteriaScreen *>());
    // The collections' dates count only while their box is ticked.
    auto *collections =
        browser.pages()->widget(0)->findChild<frames::criteria::CriteriaScreen *>();
    auto *from = collections->findChild<QLineEdit *>(QStringLiteral("DateRange_a"));
    // The pointer is tested first, so a renamed box fails the check instead of crashing it.
    QVERIFY(from && !from->isEnabled());
    collections->findChild<QCheckBox *>(QStringLiteral("C1"))->setChecked(true);
    QVERIFY(from->isEnabled());
    // The users' list takes a choice only while "Specific User" is ticked.
    auto *daily = browser.pages()->widget(3)->findChild<frames::criteria::CriteriaScreen *>();
    QComboBox *users = daily->dropList(QStringLiteral("UserIdlist"));
    QVERIFY(users && !users->isEnabled());
    daily->check(QStringLiteral("cbSpecificUser"))->setChecked(true);
    QVERIFY(users->isEnabled());
}

// The agents' list on the screen: their names, no choice at first; OK without one refuses,
// with one chosen the collections print.
void tst_agentbonus::agentScreen()
{
    NV_AGENTS_BONUS_SERVER(server);
    test::ReportSink sink;
    test::PromptRecorder prompts;
    // The screen takes over the model, which is reached later through screen->model(). It has no
    // parent widget, so the test deletes it at the end.
    auto *screen = new frames::criteria::CriteriaScreen(std::make_unique<TRep446Model>());
    QComboBox *agents = screen->dropList(QStringLiteral("xComm"));
    QVERIFY(agents);
    QCOMPARE(agents->count(), 2);
    QCOMPARE(agents->itemText(1), QStringLiteral("Agent two"));
    // A Qt combo box makes its first item current as it is filled, so "no choice" has to be set on
    // purpose; otherwise OK would quietly print the first agent's collections.
    QCOMPARE(agents->currentIndex(), -1);
    QVERIFY(!screen->ok());
    QCOMPARE(prompts.texts(), QStringList{QStringLiteral("Please select collector")});
    prompts.clear();
    agents->setCurrentIndex(0);
    QVERIFY2(screen->ok(), qPrintable(joined(prompts)));
    // The cast is sound because the screen was built with a TRep446Model above. The vouchers are
    // those agentCollections expects for agent 1 over every date.
    QCOMPARE(documents(static_cast<TRep446Model &>(screen->model()).dbx()),
             (QStringList{"0/50", "0/51", "1/50"}));
    QCOMPARE(sink.jobs(QStringLiteral("preview")).size(), 1);
    delete screen;
}

void tst_agentbonus::refusedRight_data()
{
    // The browser's key and the name that carries the right are separate: four names begin with
    // their report number, but PrintRep454 goes with "User_Daily_Rep".
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("screen");
    QTest::newRow("collections") << "PrintRep446"
                                 << "Rep446_CommCollections";
    QTest::newRow("agent sales") << "PrintRep457"
                                 << "Rep457_Comm_Sales";
    QTest::newRow("bonus") << "PrintRep447"
                           << "Rep447_BonusItems";
    QTest::newRow("expired") << "PrintRep459"
                             << "Rep459_ExpiredItems";
    QTest::newRow("user daily") << "PrintRep454"
                                << "User_Daily_Rep";
}

// Without the open right the browser's opener refuses with the rights' box and opens nothing.
void tst_agentbonus::refusedRight()
{
    QFETCH(QString, key);
    QFETCH(QString, screen);
    NV_AGENTS_BONUS_SERVER(server);
    // Kept in a variable so that the right stays withdrawn while the browser runs the node. Unlike
    // the offer's Print, which stays silent, the browser must show a message.
    const auto guard = test::withoutOpenRight(server, screen);
    test::PromptRecorder prompts;
    reports::TRepGenric browser(reports::reportsBrowserData());
    browser.runNode(browser.findNode(key));
    QCOMPARE(prompts.texts(),
             QStringList{QStringLiteral("You do not have permission to do this task")});
    // Looks for a criteria screen on whatever pages there are rather than counting tabs, so it
    // does not depend on what a fresh browser shows.
    for (int i = 0; i < browser.pages()->count(); ++i)
        QVERIFY(!browser.pages()->widget(i)->findChild<frames::criteria::CriteriaScreen *>());
}

// In Arabic the lines carry the Arabic names of the item and of its default unit.
void tst_agentbonus::bonusNamesInArabic()
{
    NV_AGENTS_BONUS_SERVER(server);
    // Set before the model is made and run, so that its names, variables and template are all
    // chosen in Arabic; the template is then 447, without "_e".
    m_setup.direction.set(true);
    test::ReportSink sink;
    test::PromptRecorder prompts;
    TRep447Model m;
    m.applyDefaults();
    m.setText(QStringLiteral("F1"), QStringLiteral("1"));
    m.dates.from = m.dates.to = dateEditText(20240125);
    // Position 2 is sales, which leaves just document 7/110, so each expected list below has a
    // single name.
    m.setListIndex(QStringLiteral("F8"), 2);
    QVERIFY2(m.ok(), qPrintable(joined(prompts)));
    QCOMPARE(column(m.dbx(), QStringLiteral("Item_name")), QStringList{QStringLiteral("عصير")});
    QCOMPARE(column(m.dbx(), QStringLiteral("Unit_Name")), QStringList{QStringLiteral("علبة")});
    QCOMPARE(m.lastChoice().variables.value(QStringLiteral("StoreName")),
             QStringLiteral("'المستودع الرئيسي'"));
    QCOMPARE(onlyJob(sink).value(QStringLiteral("template")).toString(), QStringLiteral("447"));
}

void tst_agentbonus::everyTemplatePrepares_data()
{
    test::addTemplateFileRows({"446", "457", "447", "447-1", "459", "454", "462", "463", "464"});
}

// Each template prepares on the fixture's rows, in its language, with nothing unknown to it.
void tst_agentbonus::everyTemplatePrepares()
{
    QFETCH(QString, file);
    NV_AGENTS_BONUS_SERVER(server);
    // The file name decides the language: with "_e" in it the English texts are used, without it
    // the Arabic ones.
    m_setup.direction.set(!file.contains(QLatin1String("_e")));
    test::ReportSink sink;
    // Cuts the name at its first dot and drops the language mark: a name starting "447-1_e." gives
    // "447-1", which picks the branch below.
    const QString id = file.section(u'.', 0, 0).remove(QStringLiteral("_e"));
    report::Report rep;
    QMap<QString, QString> vars;
    data::DataSet rows, lines, vendors;
    // Opens one named statement of a screen's SQL texts into the data set, with the values filled
    // in, so the offer templates are tried on the queries stored under those names.
    const auto read = [](data::DataSet &ds, const char *unit, const char *name,
                         const clientui::SqlValues &values) {
        return dataaccess::OpenQuery(ds, QStringLiteral("check"),
                                     clientui::ScreenTexts::of(QString::fromLatin1(unit))
                                         .sql(QString::fromLatin1(name), values));
    };
    // Keeps the chosen model alive until the template is prepared. modelRows points into that
    // model; moving the unique_ptr changes its owner and not its address, so the pointer stays
    // valid.
    std::unique_ptr<reports::StockReportModel> model;
    data::DataSet *modelRows = nullptr;
    // The name under which the template looks for its rows: "dbx" in the model reports, except
    // 459, which uses "dsExpired".
    QString name = QStringLiteral("dbx");
    if (id == u"446") {
        auto m = std::make_unique<TRep446Model>();
        m->applyDefaults();
        m->chooseAgent(1);
        modelRows = &m->dbx();
        model = std::move(m);
    } else if (id == u"457") {
        auto m = std::make_unique<TRep457Model>();
        m->applyDefaults();
        m->chooseAgent(2);
        modelRows = &m->dbx();
        model = std::move(m);
    } else if (id.startsWith(QLatin1String("447"))) {
        auto m = std::make_unique<TRep447Model>();
        m->applyDefaults();
        m->setText(QStringLiteral("F1"), QStringLiteral("1"));
        m->dates.from = m->dates.to = dateEditText(20240125);
        // Templates 447 and 447-1 share this branch and the same criteria; the details tick is
        // what makes the model choose the second.
        m->setChecked(QStringLiteral("C3"), id == u"447-1");
        modelRows = &m->dbx();
        model = std::move(m);
    } else if (id == u"459") {
        auto m = std::make_unique<TRep459Model>();
        m->applyDefaults();
        m->setText(QStringLiteral("F1"), QStringLiteral("2"));
        m->setText(QStringLiteral("DateRange"), dateEditText(20240315));
        modelRows = &m->dsExpired();
        name = QStringLiteral("dsExpired");
        model = std::move(m);
    } else if (id == u"454") {
        // The guard ends with this block, so the report has to run inside it, while the setting is
        // on. That is why ok() is called here, unlike in the other branches.
        test::SettingsGuard guard;
        shared::SetupData().PurchaseAffectCashBox = true;
        auto m = std::make_unique<TRep454Model>();
        m->applyDefaults();
        m->dates.from = m->dates.to = dateEditText(20240108);
        QVERIFY(m->ok());
        modelRows = &m->dbx();
        model = std::move(m);
    }
    if (model) {
        // Report 454 has already run and set its output; running it again here would happen
        // without the setting and could give other rows.
        if (!model->lastChoice().output)
            QVERIFY(model->ok());
        vars = model->lastChoice().variables;
        QVERIFY(modelRows->isActive());
        // Without rows a template could prepare without its line fields being put to the test.
        QVERIFY(modelRows->recordCount() > 0);
        rep.bindDataSet(name, modelRows);
    } else {
        // The price request is found by store and number together, the offer and the collection by
        // their number alone.
        clientui::SqlValues values{{QStringLiteral("id"), 1}};
        if (id == u"462")
            values.append({QStringLiteral("store"), 1});
        const char *unit = id == u"462"   ? "Rep462_POOffer"
                           : id == u"463" ? "Rep463_POffer"
                                          : "Rep464_POC";
        // The calculated fields the prints add, left empty here.
        if (id == u"462")
            rows.addField(data::FieldType::String, QStringLiteral("StoreName"), 100,
                          data::FieldKind::Calculated);
        if (id == u"464")
            lines.addField(data::FieldType::Currency, QStringLiteral("Gross"), 0,
                           data::FieldKind::Calculated);
        // The sets are opened after the calculated fields have been added to them. Header goes to
        // the template as db1 and the lines as db2; the request also has its vendors as db3.
        QVERIFY(read(rows, unit, "Header", values));
        QVERIFY(read(lines, unit, "Lines", values));
        rep.bindDataSet(QStringLiteral("db1"), &rows);
        rep.bindDataSet(QStringLiteral("db2"), &lines);
        if (id == u"462") {
            QVERIFY(read(vendors, unit, "Vendors", {{QStringLiteral("id"), 1}}));
            rep.bindDataSet(QStringLiteral("db3"), &vendors);
        }
    }
    // An empty text means success; otherwise the comparison shows what went wrong in the test log.
    QCOMPARE(test::prepareShipped(rep, file, vars), QString());
}

// The five criteria screens as the browser opens them, and a page of the price request and of
// the offers collection, both languages.
void tst_agentbonus::screenshots()
{
    NV_AGENTS_BONUS_SERVER(server);
    // The pictures would be the same for each engine, so the run on SQLite alone makes them.
    if (test::currentEngine() != db::Engine::SQLite)
        QSKIP("one set of pictures");
    test::ReportSink sink;
    for (const bool arabic : {false, true}) {
        m_setup.direction.set(arabic);
        const QString lang = arabic ? QStringLiteral("_ar") : QStringLiteral("_en");
        // Built anew in each pass, after the direction is set, so that the texts and the layout
        // are those of the language being pictured.
        reports::TRepGenric browser(reports::reportsBrowserData());
        browser.resize(1366, 768);
        browser.show();
        for (const char *key :
             {"PrintRep446", "PrintRep457", "PrintRep447", "PrintRep459", "PrintRep454"}) {
            browser.runNode(browser.findNode(QString::fromLatin1(key)));
            // Lets the newly opened tab be laid out and painted before it is grabbed.
            QCoreApplication::processEvents();
            // mid(8) drops "PrintRep" from the key: "PrintRep446" leaves "446", and the English
            // picture is named Rep446_screen_en.png.
            QVERIFY(browser.grab().save(
                test::screenshotDir() + QStringLiteral("/Rep") + QString::fromLatin1(key).mid(8)
                + QStringLiteral("_screen") + lang + QStringLiteral(".png")));
        }
        printing::PrintPurchaseOfferRequest(1, 1);
        printing::PrintPurchaseOfferCollection(1);
        for (const QString &id : {QStringLiteral("462"), QStringLiteral("464")}) {
            // The job's file is named after its template: 462_e-1.pdf in English and 462-1.pdf in
            // Arabic. The names differ, so the second pass cannot mistake the first pass's file
            // for its own.
            const QString pdf = sink.path() + u'/' + id
                                + (arabic ? QString() : QStringLiteral("_e"))
                                + QStringLiteral("-1.pdf");
            QVERIFY2(QFile::exists(pdf), qPrintable(pdf));
            QVERIFY(test::renderFirstPage(pdf, QStringLiteral("Rep") + id + QStringLiteral("_page")
                                                   + lang));
        }
    }
    // The loop ends on Arabic, so the language is put back to English.
    m_setup.direction.set(false);
}

} // namespace agentbonus_test

// The class uses Q_OBJECT inside a .cpp file, so the moc output has to be included after the class
// definition; without it the build lacks the class's meta-object.
NV_TEST_MAIN(agentbonus_test::tst_agentbonus)
#include "tst_agentbonus.moc"
