// The current stock report on a real server, both engines: the criteria frame (defaults,
// pickers, echoes, refusals), the rows each choice prints, the layout it chooses, the output
// step (design, preview, print) and the templates it ships.
#include "client/foundation/pictures/ListImage.h"
#include "client/frames/criteria/CriteriaPickers.h"
#include "client/frames/criteria/CriteriaScreen.h"
#include "client/frames/picker/Picker.h"
#include "client/reports/stock/Rep406_ItemsStock.h"
#include "client/reports/templates/TemplateInstall.h"
#include "tests/reports/ReportSeed.h"
#include "tests/reports/ReportRows.h"
#include "tests/reports/ReportTestSetup.h"
#include "tests/support/PromptRecorder.h"
#include "tests/support/TestMain.h"

#include <QCheckBox>
#include <QLocale>
#include <QScopeGuard>
#include <QtTest>

namespace rep406_test {

using namespace norvane;
using reports::TRep406Model;
using namespace Qt::StringLiterals;

namespace {

using test::SettingsGuard;

// Store 1 chosen, everything else as the screen opens.
void forStore1(TRep406Model &m)
{
    // The defaults go in first because they can fill F1 themselves from the default store setting;
    // typed earlier, the 1 could be replaced.
    m.applyDefaults();
    m.setText(QStringLiteral("F1"), QStringLiteral("1"));
}

} // namespace

// Nearly all cases here drive TRep406Model the way the screen would: set the criteria, call ok(),
// then read what reached the ReportSink as JSON jobs, what the PromptRecorder heard and what
// lastChoice() says was chosen. F1 to F4 are the edits (store, items, groups, vendors), R1 and R2
// choose totals or detailed, and C5 to C8 are the options. Expected figures rest on the seeded
// rows, so a test that changes those rows or the template files puts them back.
class tst_rep406 : public QObject
{
    Q_OBJECT

private slots:
    // These are Qt Test's global rows: each test function runs once per engine, and for each
    // engine once per row of its own _data function.
    void initTestCase_data() { test::addEngineRows(); }
    void initTestCase() { m_setup.startClass(); }
    void cleanupTestCase() { m_setup.endClass(); }
    // Qt Test calls this before each data row as well as before each test function, so no row may
    // count on what startCase() resets surviving from the row before.
    void init() { m_setup.startCase(); }

    void defaultStore_data();
    void defaultStore();
    void pickers();
    void pickersBeforeStockRegisters_data();
    void pickersBeforeStockRegisters();
    void spaceInUntickedEditDoesNothing();
    void currentStock_data();
    void currentStock();
    void columnsAddUp_data();
    void columnsAddUp();
    void unitOfTheItem();
    void criteriaConditions_data();
    void criteriaConditions();
    void outputStep_data();
    void outputStep();
    void missingTemplate();
    void everyTemplatePrepares_data();
    void everyTemplatePrepares();
    void firmLogo();
    void screenshots();

private:
    // Besides the start and end steps it holds the page direction, where true gives the Arabic
    // page and false the English one. Tests that print in Arabic set it before they build the
    // model.
    test::ReportTestSetup m_setup;
};

void tst_rep406::defaultStore_data()
{
    QTest::addColumn<bool>("useDefault");
    QTest::newRow("default store") << true;
    QTest::newRow("none") << false;
}

// With the default store the screen opens on it; without, OK refuses with message 5.
void tst_rep406::defaultStore()
{
    QFETCH(bool, useDefault);
    NV_REPORT_SERVER(server);
    // The settings are shared by the whole process, so the guard stands before the first change to
    // them.
    SettingsGuard guard;
    shared::SetupData().UseDefaultStore = useDefault;
    shared::SetupData().DStoreNo = QStringLiteral("1");
    shared::SetupData().DStoreName = QStringLiteral("Main store");
    test::ReportSink sink;
    test::PromptRecorder prompts;
    TRep406Model m;
    m.applyDefaults();
    const frames::criteria::Criterion &store = m.criterion(QStringLiteral("F1"));
    // The default fills both the number and the name beside it. With the setting off both stay
    // empty, although DStoreNo and DStoreName still hold values.
    QCOMPARE(store.text, useDefault ? QStringLiteral("1") : QString());
    QCOMPARE(store.echo, useDefault ? QStringLiteral("Main store") : QString());
    QVERIFY(m.isChecked(QStringLiteral("R1")));
    // The result of ok() follows the store alone here: with F1 filled it prints one preview and
    // returns true, with F1 empty it prompts, points focusEdit() at F1 and returns false before
    // anything is printed.
    QCOMPARE(m.ok(), useDefault);
    if (useDefault) {
        QVERIFY(prompts.texts().isEmpty());
        QCOMPARE(sink.jobs(QStringLiteral("preview")).size(), 1);
    } else {
        QCOMPARE(prompts.texts(),
                 QStringList{QStringLiteral("Please, Enter The required Store No.")});
        QCOMPARE(m.focusEdit(), QStringLiteral("F1"));
        QVERIFY(sink.jobs(QStringLiteral("preview")).isEmpty());
    }
}

// Picked codes join the list with "," unless it ends in "-"; a group with sub-groups adds
// those; typed store numbers echo their name, unknown ones nothing.
void tst_rep406::pickers()
{
    NV_REPORT_SERVER(server);
    frames::picker::ScopedPickerAnswers answers;
    TRep406Model m;
    forStore1(m);
    QCOMPARE(m.criterion(QStringLiteral("F1")).echo, QStringLiteral("Main store"));
    // No store 9 is seeded. The echo of store 1 has to go, or the screen would show a name that
    // does not belong to the number.
    m.setText(QStringLiteral("F1"), QStringLiteral("9"));
    QCOMPARE(m.criterion(QStringLiteral("F1")).echo, QString());

    // Nothing is picked while the box is not ticked.
    QVERIFY(!m.pick(QStringLiteral("F2")));
    // The count of calls shows that the refusal came before a picker was asked for, and not from a
    // picker that returned nothing.
    QCOMPARE(answers.calls().size(), 0);

    // Answers are taken in the order they are pushed. The first pick fills the empty edit with
    // A100 and echoes its name; the second joins C300 with a comma, and the echo empties because a
    // list has no single name.
    m.setTicked(QStringLiteral("F2"), true);
    answers.push({{QStringLiteral("Item_id"), QStringLiteral("A100")}});
    answers.push({{QStringLiteral("Item_id"), QStringLiteral("C300")}});
    QVERIFY(m.pick(QStringLiteral("F2")));
    QCOMPARE(m.criterion(QStringLiteral("F2")).echo, QStringLiteral("Rice 1kg"));
    QVERIFY(m.pick(QStringLiteral("F2")));
    QCOMPARE(m.criterion(QStringLiteral("F2")).text, QStringLiteral("A100,C300"));
    QCOMPARE(m.criterion(QStringLiteral("F2")).echo, QString());

    // A trailing "-" means a range has been begun, so the picked code is joined straight on:
    // "A100-" and C300 give "A100-C300", not "A100-,C300".
    m.setText(QStringLiteral("F2"), QStringLiteral("A100-"));
    answers.push({{QStringLiteral("Item_id"), QStringLiteral("C300")}});
    QVERIFY(m.pick(QStringLiteral("F2")));
    QCOMPARE(m.criterion(QStringLiteral("F2")).text, QStringLiteral("A100-C300"));

    // A cancelled picker changes nothing.
    answers.pushCancel();
    // Here the box is ticked and a picker is asked for, so false means the user cancelled. The
    // half of the list already typed must survive that.
    QVERIFY(!m.pick(QStringLiteral("F2")));
    QCOMPARE(m.criterion(QStringLiteral("F2")).text, QStringLiteral("A100-C300"));

    // Group 2 has no sub-groups and goes in as itself. Group 1 has sub-group 3, which goes in
    // instead of the 1, so the text grows from "2" to "2,3".
    m.setTicked(QStringLiteral("F3"), true);
    answers.push({{QStringLiteral("Group_id"), 2}});
    answers.push({{QStringLiteral("Group_id"), 1}});
    QVERIFY(m.pick(QStringLiteral("F3")));
    QCOMPARE(m.criterion(QStringLiteral("F3")).echo, QStringLiteral("Tools"));
    QVERIFY(m.pick(QStringLiteral("F3")));
    QCOMPARE(m.criterion(QStringLiteral("F3")).text, QStringLiteral("2,3"));

    // Keys: numbers only in the store, lists in groups, anything in items.
    QVERIFY(!m.acceptsKey(QStringLiteral("F1"), u','));
    QVERIFY(m.acceptsKey(QStringLiteral("F3"), u'-'));
    QVERIFY(!m.acceptsKey(QStringLiteral("F3"), u'x'));
    QVERIFY(m.acceptsKey(QStringLiteral("F2"), u'x'));
}

void tst_rep406::pickersBeforeStockRegisters_data()
{
    // One row for each edit that has a picker. The vendors row types nothing, so it checks only
    // the refusal of the picker.
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("echo"); // the typed text's name, read without stock's lookup
    QTest::newRow("store") << "F1"
                           << "1"
                           << "Main store";
    QTest::newRow("items") << "F2"
                           << "A100"
                           << "Rice 1kg";
    QTest::newRow("groups") << "F3"
                            << "2"
                            << "Tools";
    QTest::newRow("vendors") << "F4"
                             << ""
                             << "";
}

// Before stock registers its pickers, "..." says the function is not available yet and picks
// nothing (no picker window is asked); a typed code is still read and echoed.
void tst_rep406::pickersBeforeStockRegisters()
{
    QFETCH(QString, edit);
    QFETCH(QString, typed);
    QFETCH(QString, echo);
    NV_REPORT_SERVER(server);
    // An empty set replaces the registered pickers for the whole process, which brings back the
    // state before stock's start-up step has run.
    frames::criteria::registerCriteriaPickers({});
    // The guard registers stock's pickers again on any way out, including the early return of a
    // failed check. Without it the later tests that pick would get the "not available" message.
    const auto restore = qScopeGuard([] { stock::registerStockPickers(); });
    frames::picker::ScopedPickerAnswers answers;
    test::PromptRecorder prompts;
    TRep406Model m;
    m.applyDefaults();
    // The box is ticked so that the pick below fails for want of a registered picker, and not
    // because the criterion is off, which would be refused too.
    m.setTicked(edit, true);
    m.setText(edit, typed);
    QCOMPARE(m.criterion(edit).echo, echo);

    // The four checks belong together: pick() fails, the user is told once, no picker window was
    // asked for, and the typed code is left as it was.
    QVERIFY(!m.pick(edit));
    QCOMPARE(prompts.texts(), QStringList{QStringLiteral("This function is not available yet.")});
    QCOMPARE(answers.calls().size(), 0);
    QCOMPARE(m.criterion(edit).text, typed);
}

// Space in the item edit opens no picker while its box is unticked, and is not typed.
void tst_rep406::spaceInUntickedEditDoesNothing()
{
    NV_REPORT_SERVER(server);
    frames::picker::ScopedPickerAnswers answers;
    // The answer waits from the start on purpose: if Space opened the picker too early, A100 would
    // land in the edit and the call would be counted.
    answers.push({{QStringLiteral("Item_id"), QStringLiteral("A100")}});
    frames::criteria::CriteriaScreen screen(std::make_unique<TRep406Model>());
    screen.show();
    QLineEdit *items = screen.edit(QStringLiteral("F2"));
    QVERIFY(items);
    // The edit is enabled by hand so that the key press reaches it while its box is still
    // unticked. What is tested is how Space is handled, not that a disabled widget ignores keys.
    items->setEnabled(true);
    QTest::keyClick(items, Qt::Key_Space);
    QCOMPARE(items->text(), QString());
    QCOMPARE(answers.calls().size(), 0);
    // Ticked, Space picks.
    screen.check(QStringLiteral("C2"))->setChecked(true);
    // The same queued answer is used now, so a count of one covers both key presses: the first
    // took none and this one took it.
    QTest::keyClick(items, Qt::Key_Space);
    QCOMPARE(items->text(), QStringLiteral("A100"));
    QCOMPARE(answers.calls().size(), 1);
}

void tst_rep406::currentStock_data()
{
    // The layout follows from two choices: 406-1 is totals, 406-2 totals by groups, 406-3 detailed
    // and 406-4 detailed by groups. The ending _1 stands for quantities in main units;
    // unitOfTheItem() covers the layout without it.
    QTest::addColumn<bool>("detailed");
    QTest::addColumn<QStringList>("ticked"); // options: C5 groups, C6 zero, C7 name, C8 order
    QTest::addColumn<bool>("arabic");
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QStringList>("items");  // the rows' item codes in order
    QTest::addColumn<QStringList>("cells");  // "A100:8=30": a cell of an item's row
    QTest::addColumn<QStringList>("totals"); // the grand total texts

    const QStringList none;
    // In holds the transfer of 7 into the store besides the receipt of 24.
    QTest::newRow("totals") << false << none << false << "406-1_1" << QStringList{"A100", "B200"}
                            << QStringList{"A100:4=31",     "A100:5=6",       "A100:6=7",
                                           "A100:8=30",     "A100:10=135.00", "B200:8=4",
                                           "B200:10=80.00", "A100:3=Piece",   "A100:2=Rice 1kg"}
                            << QStringList{"215.00"};
    QTest::newRow("totals arabic")
        << false << none << true << "406-1_1" << QStringList{"A100", "B200"}
        << QStringList{"A100:2=أرز", "A100:3=حبة", "A100:8=30"} << QStringList{"215.00"};
    // C6 adds C300, which has nothing in stock, and the total does not move. The row lands between
    // A100 and B200, so the default order is not simply the item code.
    QTest::newRow("zero stock") << false << QStringList{"C6"} << false << "406-1_1"
                                << QStringList{"A100", "C300", "B200"}
                                << QStringList{"C300:8=0", "C300:10=0.00"}
                                << QStringList{"215.00"};
    // Only B200 is left, and the grand total shrinks with the rows: 4 at 20.00 makes 80.00,
    // without the 135.00 of A100.
    QTest::newRow("to be requested")
        << false << QStringList{"C8"} << false << "406-1_1" << QStringList{"B200"}
        << QStringList{"B200:8=4"} << QStringList{"80.00"};
    // Reorder quantities belong to the totals: the detailed list keeps every item.
    QTest::newRow("to be requested detailed")
        << true << QStringList{"C8"} << false << "406-3_1" << QStringList{"A100", "B200"}
        << QStringList{} << QStringList{"215.00"};
    // Transfers into the store count as stock in, per batch; no batch prints blank.
    QTest::newRow("detailed") << true << none << false << "406-3_1" << QStringList{"A100", "B200"}
                              << QStringList{"A100:5=31",    "A100:6=6", "A100:7=7", "A100:9=30",
                                             "A100:10=4.50", "B200:5=8", "A100:4="}
                              << QStringList{"215.00"};
    // Grouping changes the layout but neither the rows nor the total. The tick on C5 also makes
    // currentStock() check the two group headings.
    QTest::newRow("by groups") << false << QStringList{"C5"} << false << "406-2_1"
                               << QStringList{"A100", "B200"} << QStringList{"A100:8=30"}
                               << QStringList{"215.00"};
    QTest::newRow("by groups detailed")
        << true << QStringList{"C5"} << false << "406-4_1" << QStringList{"A100", "B200"}
        << QStringList{} << QStringList{"215.00"};
    // The order follows the name in the page's language, so the same tick puts B200 first in
    // English and A100 first in Arabic.
    QTest::newRow("by name") << false << QStringList{"C7"} << false << "406-1_1"
                             << QStringList{"B200", "A100"} << QStringList{}
                             << QStringList{"215.00"};
    QTest::newRow("by name arabic")
        << false << QStringList{"C7"} << true << "406-1_1" << QStringList{"A100", "B200"}
        << QStringList{} << QStringList{"215.00"};
    // The group comes before the name in the order: C300 stays with A100 ahead of B200, although
    // B200 comes before A100 when sorting by name alone.
    QTest::newRow("by groups and name")
        << false << QStringList{"C5", "C7", "C6"} << false << "406-2_1"
        << QStringList{"A100", "C300", "B200"} << QStringList{} << QStringList{"215.00"};
}

void tst_rep406::currentStock()
{
    QFETCH(bool, detailed);
    QFETCH(QStringList, ticked);
    QFETCH(bool, arabic);
    QFETCH(QString, layout);
    QFETCH(QStringList, items);
    QFETCH(QStringList, cells);
    QFETCH(QStringList, totals);
    NV_REPORT_SERVER(server);
    test::ReportSink sink;
    test::PromptRecorder prompts;
    // The direction is set before the model exists, since it decides the language of the names,
    // the sorting by name and which template file is loaded.
    m_setup.direction.set(arabic);
    TRep406Model m;
    forStore1(m);
    m.setChecked(detailed ? QStringLiteral("R2") : QStringLiteral("R1"), true);
    for (const QString &option : ticked)
        m.setChecked(option, true);
    // The result is kept and not checked at once, because a failed QVERIFY returns from the
    // function and would leave the direction on Arabic.
    const bool done = m.ok();
    m_setup.direction.set(false);
    QVERIFY2(done, qPrintable(prompts.texts().join(u'\n') + u'\n' + m.lastChoice().sql));
    QVERIFY2(prompts.texts().isEmpty(), qPrintable(prompts.texts().join(u'\n')));
    QCOMPARE(m.lastChoice().templateId, layout);

    const QList<QJsonObject> jobs = sink.jobs(QStringLiteral("preview"));
    QCOMPARE(jobs.size(), 1);
    // The Arabic template bears the bare layout name and the English one adds "_e", for example
    // 406-1_1_e.
    QCOMPARE(jobs.first().value(QStringLiteral("template")).toString(),
             arabic ? layout : layout + QStringLiteral("_e"));
    const QList<QMap<QString, QString>> rows = test::jobRows(jobs.first());
    QStringList printed;
    for (const auto &row : rows)
        printed << row.value(QStringLiteral("Cell1"));
    QCOMPARE(printed, items);
    // "A100:8=30" is cut into the item A100, the column Cell8 and the expected text 30. Nothing
    // after the "=", as in "A100:4=", expects a blank cell. The first row of the item is the one
    // compared.
    for (const QString &cell : cells) {
        const QString item = cell.section(u':', 0, 0);
        const QString column = QStringLiteral("Cell") + cell.section(u':', 1).section(u'=', 0, 0);
        const QString expected = cell.section(u'=', 1);
        const qsizetype at = printed.indexOf(item);
        QVERIFY2(at >= 0, qPrintable(cell));
        QCOMPARE(rows.at(at).value(column), expected);
    }
    // Several objects can bear the name Total, so the expected sum only has to be among their
    // texts.
    const QStringList grand = test::jobNamed(jobs.first(), QStringLiteral("Total"));
    for (const QString &total : totals)
        QVERIFY2(grand.contains(total), qPrintable(grand.join(u',')));
    if (ticked.contains(QStringLiteral("C5"))) {
        const QStringList groups = test::jobNamed(jobs.first(), QStringLiteral("GroupName"));
        QCOMPARE(groups, (QStringList{QStringLiteral("1 - Food"), QStringLiteral("2 - Tools")}));
    }
}

void tst_rep406::columnsAddUp_data()
{
    QTest::addColumn<bool>("detailed");
    QTest::addColumn<bool>("groups");
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QList<int>>("plus");  // the cells that add to the balance
    QTest::addColumn<QList<int>>("minus"); // the cells taken from it
    QTest::addColumn<int>("balance");
    QTest::addColumn<QStringList>("a100"); // A100's cells from the first of plus on
    // The five A100 texts are the cells from 4 to 8 in printed order: 31 + 7 - 9 - 0 = 29.
    QTest::newRow("totals") << false << false << "406-1_1" << QList<int>{4, 5} << QList<int>{6, 7}
                            << 8 << QStringList{"31", "7", "9", "0", "29"};
    QTest::newRow("totals by groups")
        << false << true << "406-2_1" << QList<int>{4, 5} << QList<int>{6, 7} << 8
        << QStringList{"31", "7", "9", "0", "29"};
    // The detailed layouts have a batch column in cell 4, which moves the movement columns one to
    // the right. The till sale of 2 shows in cell 8 here and not within the 7 of cell 7: 31 + 7 -
    // 7 - 2 = 29.
    QTest::newRow("detailed") << true << false << "406-3_1" << QList<int>{5, 6} << QList<int>{7, 8}
                              << 9 << QStringList{"31", "7", "7", "2", "29"};
    QTest::newRow("detailed by groups")
        << true << true << "406-4_1" << QList<int>{5, 6} << QList<int>{7, 8} << 9
        << QStringList{"31", "7", "7", "2", "29"};
}

// With a till sale of 2 and a till return of 1 of A100 besides the store's own documents, every
// layout's movement columns add up to its balance on every row: what came in and was returned
// less what went out (the till's sales among it) and was returned to vendors.
void tst_rep406::columnsAddUp()
{
    QFETCH(bool, detailed);
    QFETCH(bool, groups);
    QFETCH(QString, layout);
    QFETCH(QList<int>, plus);
    QFETCH(QList<int>, minus);
    QFETCH(int, balance);
    QFETCH(QStringList, a100);
    NV_REPORT_SERVER(server);
    db::Connection &c = server.database->connection();
    // The numbers 90 and 91 are used for these two till documents alone, so the clean-up can find
    // them again by number.
    c.exec(QStringLiteral("INSERT INTO Trans_pos_a (Cashier_id, Store_id, Trans_type, Trans_id,"
                          " Trans_date) VALUES (1, 1, 7, 90, 20240312), (1, 1, 8, 91, 20240313)"));
    c.exec(QStringLiteral(
        "INSERT INTO Trans_pos_b (Store_id, Trans_type, Trans_id, Cashier_id, Row_id, Item_id,"
        " Trans_date, Unit_id, Unit_qty, Qty, Qty_in, Qty_out, Cost, Price) VALUES"
        " (1, 7, 90, 1, 1, 'A100', 20240312, 1, 1, 2, 0, 2, 4.5, 6),"
        " (1, 8, 91, 1, 1, 'A100', 20240313, 1, 1, 1, 1, 0, 4.5, 6)"));
    // The stock row is brought in line with the new documents by hand: the return of 1 takes
    // Qty_in from 37 to 38 and the sale of 2 takes Qty_out from 7 to 9. The balance is then 29,
    // which the columns must reach from the documents.
    c.exec(QStringLiteral("UPDATE Items_stock SET Qty_in = 38, Qty_out = 9 WHERE Store_id = 1"
                          " AND Item_id = 'A100'"));
    // Other tests expect A100 at 30, so the documents are deleted and the stock row goes back to
    // 37 in and 7 out. As a scope guard this also happens when a check below fails and returns
    // early.
    const auto restore = qScopeGuard([&c] {
        c.exec(QStringLiteral("DELETE FROM Trans_pos_b WHERE Trans_id IN (90, 91)"));
        c.exec(QStringLiteral("DELETE FROM Trans_pos_a WHERE Trans_id IN (90, 91)"));
        c.exec(QStringLiteral("UPDATE Items_stock SET Qty_in = 37, Qty_out = 7 WHERE"
                              " Store_id = 1 AND Item_id = 'A100'"));
    });
    test::ReportSink sink;
    test::PromptRecorder prompts;
    TRep406Model m;
    forStore1(m);
    m.setChecked(detailed ? QStringLiteral("R2") : QStringLiteral("R1"), true);
    m.setChecked(QStringLiteral("C5"), groups);
    QVERIFY2(m.ok(), qPrintable(prompts.texts().join(u'\n')));
    QCOMPARE(m.lastChoice().templateId, layout);
    const QList<QJsonObject> jobs = sink.jobs(QStringLiteral("preview"));
    QCOMPARE(jobs.size(), 1);
    // Thousands separators are dropped before the text is read. A text that is no number, a blank
    // cell among them, counts as 0.
    const auto number = [](const QString &text) {
        return QLocale::c().toDouble(QString(text).remove(u','));
    };
    const QList<QMap<QString, QString>> rows = test::jobRows(jobs.first());
    // The count makes sure that the loop below has something to check; over an empty list it would
    // pass without testing anything.
    QCOMPARE(rows.size(), 2);
    for (const auto &row : rows) {
        const auto cell = [&row](int n) { return row.value(u"Cell"_s + QString::number(n)); };
        double sum = 0;
        for (int n : plus)
            sum += number(cell(n));
        for (int n : minus)
            sum -= number(cell(n));
        // qFuzzyCompare compares relative to the size of its arguments and is of no use when one
        // of them is 0, so 1 is added to both sides.
        QVERIFY2(qFuzzyCompare(1 + sum, 1 + number(cell(balance))),
                 qPrintable(cell(1) + u": "_s + QString::number(sum) + u" / "_s + cell(balance)));
        if (cell(1) == u"A100") {
            QStringList shown;
            // This relies on the movement columns standing side by side with the balance right
            // after them: from cell 4 to 8 for totals, from 5 to 9 for detailed.
            for (int n = plus.first(); n <= balance; ++n)
                shown << cell(n);
            QCOMPARE(shown, a100);
        }
    }
}

void tst_rep406::criteriaConditions_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("items"); // empty: refused
    QTest::newRow("one group") << "F3"
                               << "2" << QStringList{"B200"};
    // A list may mix single numbers and ranges. Groups 1 and 3 to 9 leave out group 2, and B200
    // with it.
    QTest::newRow("groups and a range") << "F3"
                                        << "1,3-9" << QStringList{"A100"};
    // Both ends of the range belong to it. C300 lies outside, but with no stock it would not be
    // printed in any case.
    QTest::newRow("item range") << "F2"
                                << "A100-B200" << QStringList{"A100", "B200"};
    // The quote has to reach the query as part of the code. No item matches, and ok() still
    // returns true without a prompt.
    QTest::newRow("item with a quote") << "F2"
                                       << "A1'00" << QStringList{};
    QTest::newRow("no vendor") << "F4"
                               << "7" << QStringList{};
}

// Ticked criteria narrow the rows; what matches nothing prints nothing.
void tst_rep406::criteriaConditions()
{
    QFETCH(QString, edit);
    QFETCH(QString, text);
    QFETCH(QStringList, items);
    NV_REPORT_SERVER(server);
    test::ReportSink sink;
    test::PromptRecorder prompts;
    TRep406Model m;
    forStore1(m);
    m.setTicked(edit, true);
    m.setText(edit, text);
    frames::criteria::Criterion &c = m.criterion(edit);
    // The vendors criterion keeps its codes in numbers, apart from the text in the edit, so the
    // test fills that field itself where a picker would otherwise be needed.
    if (c.kind == frames::criteria::CriterionKind::Vendors)
        c.numbers = text;
    // Finding no rows is not a failure: ok() returns true and no message appears, also for the
    // cases whose list of items is empty.
    QVERIFY(m.ok());
    QVERIFY2(prompts.texts().isEmpty(), qPrintable(prompts.texts().join(u'\n')));
    QStringList printed;
    // value(0) gives an empty object when there is no preview job, so a page without rows and no
    // page at all both end as an empty list.
    for (const auto &row : test::jobRows(sink.jobs(QStringLiteral("preview")).value(0)))
        printed << row.value(QStringLiteral("Cell1"));
    QCOMPARE(printed, items);
}

// A unit of the chosen item: quantities in whole units and the rest, at that unit's cost.
void tst_rep406::unitOfTheItem()
{
    NV_REPORT_SERVER(server);
    test::ReportSink sink;
    test::PromptRecorder prompts;
    frames::picker::ScopedPickerAnswers answers;
    TRep406Model m;
    forStore1(m);
    m.setTicked(QStringLiteral("F2"), true);
    m.setText(QStringLiteral("F2"), QStringLiteral("A100"));
    // Unit 2 of A100 is the box: 12 pieces, at a cost of 50 and a price of 70.
    answers.push({{QStringLiteral("Unit_id"), 2}});
    QVERIFY(m.pickUnit());
    QCOMPARE(m.unitText(), QStringLiteral("Box"));
    QVERIFY(m.ok());
    // With a unit chosen the layout is 406-1, without the _1 of the main unit layouts. Its columns
    // differ too, so the cell numbers below are not those of currentStock().
    QCOMPARE(m.lastChoice().templateId, QStringLiteral("406-1"));
    QCOMPARE(m.lastChoice().unitQty, Currency::fromUnits(12));
    QCOMPARE(m.lastChoice().unitCost, Currency::fromUnits(50));
    QCOMPARE(m.lastChoice().unitPrice, Currency::fromUnits(70));
    const QList<QJsonObject> jobs = sink.jobs(QStringLiteral("preview"));
    QCOMPARE(jobs.size(), 1);
    const auto rows = test::jobRows(jobs.first());
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.first().value(QStringLiteral("Cell1")), QStringLiteral("A100"));
    // The 30 pieces in stock make 30 / 12 = 2 whole boxes, and the 6 pieces left over stand in the
    // next cell.
    QCOMPARE(rows.first().value(QStringLiteral("Cell3")), QStringLiteral("2"));
    QCOMPARE(rows.first().value(QStringLiteral("Cell4")), QStringLiteral("6"));
    // This is the box's own cost, not twelve times the piece's 4.50, which would be 54.00. The
    // value in cell 8 counts the broken box in proportion: 30 / 12 x 50 = 125.00.
    QCOMPARE(rows.first().value(QStringLiteral("Cell6")), QStringLiteral("50.00"));
    QCOMPARE(rows.first().value(QStringLiteral("Cell7")), QStringLiteral("70.00"));
    QCOMPARE(rows.first().value(QStringLiteral("Cell8")), QStringLiteral("125.00"));
    QVERIFY(test::jobNamed(jobs.first(), QStringLiteral("Criteria2"))
                .contains(QStringLiteral("Unit: Box")));

    // A unit name with quotes is looked up as that text: it finds its own unit, where SQL
    // made of it would find the first unit of all (a piece) and print in main units.
    prompts.clear();
    answers.push({{QStringLiteral("Unit_id"), 2}});
    // The doubled quotes are SQL's way to write one quote inside a text, so the stored name is
    // Box' Or '1'='1.
    server.database->connection().exec(
        QStringLiteral("UPDATE LUnit SET Name_e = 'Box'' Or ''1''=''1' WHERE Item_id = 2"));
    QVERIFY(m.pickUnit());
    QCOMPARE(m.unitText(), QStringLiteral("Box' Or '1'='1"));
    QVERIFY(m.ok());
    server.database->connection().exec(
        QStringLiteral("UPDATE LUnit SET Name_e = 'Box' WHERE Item_id = 2"));
    QCOMPARE(m.lastChoice().templateId, QStringLiteral("406-1"));
    QCOMPARE(m.lastChoice().unitQty, Currency::fromUnits(12));
    // A list of items has no single unit: main units.
    m.setText(QStringLiteral("F2"), QStringLiteral("A100,B200"));
    // The box picked earlier is still there when the list is typed; ok() has to set it aside and
    // count with a unit quantity of 1.
    QVERIFY(m.ok());
    QCOMPARE(m.lastChoice().templateId, QStringLiteral("406-1_1"));
    QCOMPARE(m.lastChoice().unitQty, Currency::fromUnits(1));
}

void tst_rep406::outputStep_data()
{
    QTest::addColumn<bool>("design");
    QTest::addColumn<bool>("preview");
    QTest::addColumn<QString>("action");
    // Preview is on in this row as well, which shows that the design tick wins over the setting.
    QTest::newRow("design") << true << true << "design";
    QTest::newRow("preview") << false << true << "preview";
    QTest::newRow("print") << false << false << "print";
}

// Design opens the designer and prints nothing; otherwise the preview setting decides.
void tst_rep406::outputStep()
{
    QFETCH(bool, design);
    QFETCH(bool, preview);
    QFETCH(QString, action);
    NV_REPORT_SERVER(server);
    SettingsGuard guard;
    shared::SetupData().PreviewReceipt = preview;
    shared::SetupData().DefaultPrinter = QStringLiteral("Office");
    test::ReportSink sink;
    TRep406Model m;
    forStore1(m);
    m.setChecked(QStringLiteral("CbDesign"), design);
    QVERIFY(m.ok());
    // Counting the jobs of the three kinds together catches a second output beside the expected
    // one, such as a preview that opens along with the designer.
    int all = 0;
    for (const char *a : {"design", "preview", "print"})
        all += int(sink.jobs(QString::fromLatin1(a)).size());
    QCOMPARE(all, 1);
    const QList<QJsonObject> jobs = sink.jobs(action);
    QCOMPARE(jobs.size(), 1);
    // The printer's name matters only when the page goes straight to print; there it must be the
    // default printer of the settings.
    if (action == u"print")
        QCOMPARE(jobs.first().value(QStringLiteral("printer")).toString(),
                 QStringLiteral("Office"));
}

// English with only the Arabic file uses it; with no file the loader says so, the empty report
// still goes out, and the designer would create the English file.
void tst_rep406::missingTemplate()
{
    NV_REPORT_SERVER(server);
    const QString dir = n47::ReportPath();
    // The guard is set before the first file is removed, so the templates are installed again even
    // if a check fails halfway. It uses dir by reference, which is why dir is declared ahead of
    // it.
    const auto restore = qScopeGuard([&] { reports::installTemplates(dir); });
    QVERIFY(QFile::remove(dir + QStringLiteral("406-1_1_e.fr3")));
    test::ReportSink sink;
    test::PromptRecorder prompts;
    {
        // Falling back to the Arabic file is silent: no prompt, and both rows are still printed.
        TRep406Model m;
        forStore1(m);
        QVERIFY(m.ok());
        QVERIFY(prompts.texts().isEmpty());
        const QList<QJsonObject> jobs = sink.jobs(QStringLiteral("preview"));
        QCOMPARE(jobs.size(), 1);
        QCOMPARE(jobs.first().value(QStringLiteral("template")).toString(),
                 QStringLiteral("406-1_1"));
        QCOMPARE(test::jobRows(jobs.first()).size(), 2);
    }
    // From here on neither language has a file, so there is nothing left to fall back on.
    QVERIFY(QFile::remove(dir + QStringLiteral("406-1_1.fr3")));
    {
        TRep406Model m;
        forStore1(m);
        m.setChecked(QStringLiteral("CbDesign"), true);
        QVERIFY(m.ok());
        // The message names the layout without "_e" or an extension, while the design job below
        // carries the full English file name, where a saved design would go.
        QCOMPARE(prompts.texts(), QStringList{QStringLiteral("Can't load report file.\n") + dir
                                              + QStringLiteral("406-1_1")});
        const QList<QJsonObject> jobs = sink.jobs(QStringLiteral("design"));
        QCOMPARE(jobs.size(), 1);
        QCOMPARE(jobs.first().value(QStringLiteral("file")).toString(),
                 dir + QStringLiteral("406-1_1_e.fr3"));
        QVERIFY(test::jobRows(jobs.first()).isEmpty());
    }
    {
        // Without Design the empty report has nothing to show: the loader's box only.
        prompts.clear();
        TRep406Model m;
        forStore1(m);
        QVERIFY(m.ok());
        QCOMPARE(prompts.texts().size(), 1);
        QVERIFY(prompts.texts().first().startsWith(QStringLiteral("Can't load report file.")));
        // The sink has been collecting since the start of the test. The one preview is that of the
        // first block, so this ok() added none.
        QCOMPARE(sink.jobs(QStringLiteral("preview")).size(), 1);
    }
}

void tst_rep406::everyTemplatePrepares_data()
{
    // This makes a row for each shipped template whose name starts with "406-", so a new layout of
    // the report is tested without a change here.
    test::addTemplateRows({"406-"});
}

// Each shipped file of the report prepares on the rows of both layouts' queries with nothing
// unknown to it.
void tst_rep406::everyTemplatePrepares()
{
    QFETCH(QString, file);
    NV_REPORT_SERVER(server);
    TRep406Model m;
    forStore1(m);
    // Layouts 3 and 4 print the detailed rows, which come from another query with other columns. A
    // template bound to the wrong one would meet fields it does not know.
    const bool detailed =
        file.startsWith(QLatin1String("406-3")) || file.startsWith(QLatin1String("406-4"));
    m.setChecked(detailed ? QStringLiteral("R2") : QStringLiteral("R1"), true);
    test::ReportSink sink;
    // ok() is called for its query: it fills m.rows(), which is then bound to a separate report
    // under the name dbx that the templates use.
    QVERIFY(m.ok());
    report::Report rep;
    rep.bindDataSet(QStringLiteral("dbx"), &m.rows());
    // Without rows the templates would have no data to prepare on, and the check below would prove
    // little.
    QVERIFY(m.rows().recordCount() > 0);
    // An empty text means that nothing was unknown. Otherwise the returned text shows up in the
    // failure message.
    QCOMPARE(test::prepareShipped(rep, file), QString());
}

// The firm's logo prints in the header's picture, in its own proportions.
void tst_rep406::firmLogo()
{
    NV_REPORT_SERVER(server);
    SettingsGuard guard;
    QTemporaryDir dir;
    QImage square(40, 40, QImage::Format_RGB32);
    square.fill(Qt::blue);
    const QString file = dir.filePath(QStringLiteral("logo.png"));
    QVERIFY(square.save(file));
    access::TList_Image uploads;
    // The upload returns where the picture was stored, and that value, not the temporary file's
    // path, goes into LogoPath.
    const QString stored = uploads.Upload_Non_Table_Image(
        nullptr, nullptr, file, QStringLiteral("File"), QStringLiteral("Logo"), false);
    QVERIFY(!stored.isEmpty());
    test::ReportSink sink;
    // Each call prints the report afresh and reads the last preview, since the sink keeps the
    // earlier ones too. It gives -1 when the first page has no object named Logo.
    const auto logoWidth = [&] {
        TRep406Model m;
        forStore1(m);
        m.ok();
        const QList<QJsonObject> jobs = sink.jobs(QStringLiteral("preview"));
        for (const QJsonValue &v : jobs.last()
                                       .value(QStringLiteral("pages"))
                                       .toArray()
                                       .at(0)
                                       .toObject()
                                       .value(QStringLiteral("items"))
                                       .toArray())
            if (v.toObject().value(QStringLiteral("name")).toString() == u"Logo")
                return v.toObject().value(QStringLiteral("width")).toDouble();
        return -1.0;
    };
    shared::SetupData().LogoPath.clear();
    // With no logo set the picture object keeps its full width, which gives the measure for the
    // second print in the page's own units.
    const double box = logoWidth();
    QVERIFY(box > 0);
    shared::SetupData().LogoPath = stored;
    // The height of 20 mm limits a square picture, so its width is 20 / 30 = 2/3 of the box. A
    // logo stretched to fill the box would come out at the full width and fail.
    const double square40 = logoWidth();
    // The 30 by 20 mm box shows the square logo 20 mm wide.
    QVERIFY2(qAbs(square40 - box * 2 / 3) < 1, qPrintable(QString::number(square40)));
}

void tst_rep406::screenshots()
{
    NV_REPORT_SERVER(server);
    if (test::currentEngine() != db::Engine::SQLite)
        QSKIP("one set of pictures");
    test::ReportSink sink;
    for (const bool arabic : {false, true}) {
        m_setup.direction.set(arabic);
        TRep406Model m;
        forStore1(m);
        m.setChecked(QStringLiteral("C5"), true);
        QVERIFY(m.ok());
        // The name is made of the layout, "_e" for English, and the number of the job's file. With
        // C5 ticked the English page is 406-2_1_e-1.pdf, and the different endings keep the two
        // languages apart in one folder.
        const QString pdf = sink.path() + u'/' + m.lastChoice().templateId
                            + (arabic ? QString() : QStringLiteral("_e"))
                            + QStringLiteral("-1.pdf");
        QVERIFY2(QFile::exists(pdf), qPrintable(pdf));
        QVERIFY(test::renderFirstPage(
            pdf, QStringLiteral("Rep406_page")
                     + (arabic ? QStringLiteral("_ar") : QStringLiteral("_en"))));
    }
    // The loop ends on Arabic, so the direction is put back to English here.
    m_setup.direction.set(false);
}

} // namespace rep406_test

// The test class is declared in this .cpp with Q_OBJECT, so its moc output has to be included at
// the end; without it the meta-object that Qt Test uses to find the slots would be undefined.
NV_TEST_MAIN(rep406_test::tst_rep406)
#include "tst_rep406.moc"
