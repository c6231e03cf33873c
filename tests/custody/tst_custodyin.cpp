// The custody receipt driven through its model on a real server, both engines: the header and
// its holder, lines with their custody stock and ledger, the item, unit and barcode rules,
// refusals that leave nothing behind, header changes carried to the lines, deletion, finds,
// numbering and closing.
#include "client/custody/AttachedDocuments.h"
#include "client/custody/CustodyIn.h"
#include "client/foundation/access/CommandOpeners.h"
#include "client/foundation/access/Registries.h"
#include "client/frames/picker/Picker.h"
#include "client/reports/templates/TemplateInstall.h"
#include "library/components/core/ProgramPaths.h"
#include "library/components/widgets/Tk47Labels.h"
#include "library/generations/data/grid/N52Grids.h"
#include "library/generations/data/grid/SkinnedDbButtons.h"
#include "server/services/custody/CustodyStockSql.h"
#include "tests/custody/CustodyInFixture.h"
#include "tests/reports/ReportSeed.h"
#include "tests/reports/ReportTestSetup.h"
#include "tests/support/ReportSink.h"
#include "tests/support/TestMain.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QtTest>

namespace custodyin_test {

using namespace norvane;
using custody::CustodyInRules;
using custody::CustodyInType;
using data::DataSetState;
using frames::document::RuledDocModel;

namespace {

using Receipt = RuledDocModel<CustodyInRules>;

Currency units(double n)
{
    return Currency::fromDouble(n);
}

QList<Currency> moneys(std::initializer_list<double> values)
{
    QList<Currency> list;
    for (double v : values)
        list << units(v);
    return list;
}

data::Field *h(Receipt &doc, const char *name)
{
    return doc.db1.fieldByName(QString::fromLatin1(name));
}

data::Field *l(Receipt &doc, const char *name)
{
    return doc.db2.fieldByName(QString::fromLatin1(name));
}

// Types a new line and saves it; false when the save was refused (the line stays typed).
bool addLine(Receipt &doc, const QString &item, double qty, double start = 0, double end = 0)
{
    try {
        doc.db2.append();
        l(doc, "Custody_id")->setAsString(item);
        l(doc, "Qty")->setAsCurrency(units(qty));
        l(doc, "Start_Price")->setAsCurrency(units(start));
        l(doc, "End_Price")->setAsCurrency(units(end));
        doc.db2.post();
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

// Saves the line being edited; false when refused.
bool post(data::DataSet &ds)
{
    try {
        ds.post();
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

// The picker answers of the holder Sales (2) / Ali (12).
void pushHolder(frames::picker::ScopedPickerAnswers &answers)
{
    answers.push({{QStringLiteral("Firm_id"), 2},
                  {QStringLiteral("Desc_Name_a"), QString()},
                  {QStringLiteral("Desc_Name_e"), QStringLiteral("Sales")}});
    answers.push({{QStringLiteral("Emp_id"), 12}});
}

// The holder picked as a user would, into the header.
void pickHolder(Receipt &doc, frames::picker::ScopedPickerAnswers &answers)
{
    pushHolder(answers);
    QVERIFY(doc.rules.pickDepartment(doc));
    QVERIFY(doc.rules.pickEmployee(doc));
}

// A new receipt of store 1 held by Sales / Ali.
void newReceipt(Receipt &doc, frames::picker::ScopedPickerAnswers &answers, int store = 1)
{
    QVERIFY(doc.open());
    h(doc, "Store_id")->setAsInteger(store);
    pickHolder(doc, answers);
    doc.db1.post();
}

// A trigger that refuses every new line, dropped again by the guard.
auto refuseLineInserts(db::Connection &c, db::Engine engine)
{
    if (engine == db::Engine::SQLite) {
        c.exec(QStringLiteral("CREATE TRIGGER refuse_line BEFORE INSERT ON Custody_Trans_b"
                              " BEGIN SELECT RAISE(ABORT, 'line refused'); END"));
    } else {
        c.exec(QStringLiteral("CREATE FUNCTION refuse_line() RETURNS trigger AS $$ BEGIN"
                              " RAISE EXCEPTION 'line refused'; END $$ LANGUAGE plpgsql"));
        c.exec(QStringLiteral("CREATE TRIGGER refuse_line BEFORE INSERT ON Custody_Trans_b"
                              " FOR EACH ROW EXECUTE FUNCTION refuse_line()"));
    }
    return qScopeGuard([&c, engine] {
        c.exec(
            QStringLiteral("DROP TRIGGER refuse_line")
            + (engine == db::Engine::SQLite ? QString() : QStringLiteral(" ON Custody_Trans_b")));
        if (engine != db::Engine::SQLite)
            c.exec(QStringLiteral("DROP FUNCTION refuse_line()"));
    });
}

} // namespace

class tst_custodyin : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase_data() { test::addEngineRows(); }
    void cleanupTestCase() { m_servers.clear(); }

    void lines();
    void headerChecks_data();
    void headerChecks();
    void lineChecks_data();
    void lineChecks();
    void barcodes();
    void refusedLineInsert();
    void headerChangesMoveTheLines();
    void deletion();
    void refusedByTheService();
    void numbersFindsAndClosing();
    void openerOneWindowUnderTheRight();
    void screenUserOnly();
    void screen();
    void gridKeys();
    void screenshots();

private:
    // Nothing the cases did leaves stock that disagrees with the lines.
    static void checkStockAgrees(test::CustodyInSession &s)
    {
        const db::Result r =
            s.db().query(services::custodystock::sql::stockProblems(db::Dialect(s.db().engine())));
        QCOMPARE(r.rowCount(), 0);
    }

    test::CustodyCatalogueServers m_servers{test::securityDatabase(), test::custodyInTables()};
};

// A receipt's header, then a line posted, edited by difference and moved to another item.
void tst_custodyin::lines()
{
    NV_CUSTODY_IN(m_servers, s);
    frames::picker::ScopedPickerAnswers answers;
    Receipt doc(CustodyInType(), 0);
    newReceipt(doc, answers);
    QCOMPARE(s.row(QStringLiteral("SELECT Store_id, Firm_id, Emp_id, Trans_type, Trans_ID,"
                                  " Trans_date, User_id, Deleted FROM Custody_Trans_a WHERE"
                                  " Store_id = 1")),
             (QVariantList{1, QVariant::fromValue(units(2)), QVariant::fromValue(units(12)), 1, 2,
                           20240310, 2, 0}));

    QVERIFY(addLine(doc, QStringLiteral("C1"), 3, 10, 8));
    QCOMPARE(s.prompts.boxTexts(), QStringList());
    QCOMPARE(s.row(QStringLiteral("SELECT Row_id, Qty_in, Unit_id, Trans_date FROM"
                                  " Custody_Trans_b WHERE Store_id = 1")),
             (QVariantList{1, QVariant::fromValue(units(3)), 1, 20240310}));
    QCOMPARE(s.stock(1, 12, QStringLiteral("C1")), moneys({3, 0}));
    QCOMPARE(s.ledger(1, 12, QStringLiteral("C1"), 3), moneys({0, 3, 0, 3}));
    QCOMPARE(doc.totalPurch(), units(30));
    QCOMPARE(doc.totalSales(), units(24));

    doc.db2.edit();
    l(doc, "Qty")->setAsCurrency(units(4));
    QVERIFY(post(doc.db2));
    QCOMPARE(s.stock(1, 12, QStringLiteral("C1")), moneys({4, 0}));
    QCOMPARE(s.ledger(1, 12, QStringLiteral("C1"), 3), moneys({0, 4, 0, 4}));

    doc.db2.edit();
    l(doc, "Custody_id")->setAsString(QStringLiteral("C2"));
    QVERIFY(post(doc.db2));
    QCOMPARE(s.stock(1, 12, QStringLiteral("C1")), moneys({0, 0}));
    QCOMPARE(s.stock(1, 12, QStringLiteral("C2")), moneys({4, 0}));
    QCOMPARE(s.ledger(1, 12, QStringLiteral("C1"), 3), moneys({0, 0, 0, 0}));
    QCOMPARE(s.ledger(1, 12, QStringLiteral("C2"), 3), moneys({0, 4, 0, 4}));

    // The line removed takes its quantity back.
    doc.db2.deleteRecord();
    QCOMPARE(s.stock(1, 12, QStringLiteral("C2")), moneys({0, 0}));
    QCOMPARE(s.ledger(1, 12, QStringLiteral("C2"), 3), moneys({0, 0, 0, 0}));
    QCOMPARE(s.prompts.boxTexts(), QStringList());
    checkStockAgrees(s);
}

void tst_custodyin::headerChecks_data()
{
    QTest::addColumn<int>("store");
    QTest::addColumn<int>("date");
    QTest::addColumn<QString>("box");
    QTest::newRow("no such store") << 9 << 20240310 << "Please, enter a valid Store number.";
    QTest::newRow("no date") << 1 << 0 << "Invalid transaction date.";
    QTest::newRow("no holder") << 1 << 20240310 << "";
}

// Only the store and the date are checked: a receipt without department and employee saves.
void tst_custodyin::headerChecks()
{
    QFETCH(int, store);
    QFETCH(int, date);
    QFETCH(QString, box);
    NV_CUSTODY_IN(m_servers, s);
    Receipt doc(CustodyInType(), 0);
    QVERIFY(doc.open());
    h(doc, "Store_id")->setAsInteger(store);
    h(doc, "Trans_date")->setAsInteger(date);
    const bool saved = post(doc.db1);
    QCOMPARE(saved, box.isEmpty());
    QCOMPARE(s.prompts.boxTexts().value(0), box);
    QCOMPARE(s.count(QStringLiteral("SELECT COUNT(*) FROM Custody_Trans_a WHERE Store_id <> 2")),
             saved ? 1 : 0);
    if (saved)
        QCOMPARE(s.row(QStringLiteral("SELECT Firm_id, Emp_id FROM Custody_Trans_a WHERE"
                                      " Store_id = 1")),
                 (QVariantList{QVariant::fromValue(Currency()), QVariant::fromValue(Currency())}));
}

void tst_custodyin::lineChecks_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<int>("unit");
    QTest::addColumn<double>("qty");
    QTest::addColumn<QString>("box");
    QTest::newRow("half a piece") << "C1" << 1 << 0.5 << "Invalid quantity value.";
    QTest::newRow("unknown item") << "C9" << 1 << 1.0 << "Incorrect item number.";
    QTest::newRow("another unit") << "C1" << 2 << 1.0
                                  << "The chosen unit is not defined for this item.";
    QTest::newRow("no such unit") << "C1" << 7 << 1.0 << "Incorrect unit no.";
}

// A refused line keeps what was typed and posts nothing.
void tst_custodyin::lineChecks()
{
    QFETCH(QString, item);
    QFETCH(int, unit);
    QFETCH(double, qty);
    QFETCH(QString, box);
    NV_CUSTODY_IN(m_servers, s);
    frames::picker::ScopedPickerAnswers answers;
    Receipt doc(CustodyInType(), 0);
    newReceipt(doc, answers);
    doc.db2.append();
    l(doc, "Custody_id")->setAsString(item);
    bool unitRefused = false;
    try {
        l(doc, "Unit_id")->setAsInteger(unit);
    } catch (const std::exception &) {
        unitRefused = true;
    }
    l(doc, "Qty")->setAsCurrency(units(qty));
    if (!unitRefused)
        QVERIFY(!post(doc.db2));
    QCOMPARE(s.prompts.boxTexts().value(0), box);
    QCOMPARE(doc.db2.state(), DataSetState::Insert);
    if (unitRefused && item == QLatin1String("C1"))
        QCOMPARE(l(doc, "Unit_id")->asInteger(), 1);
    QCOMPARE(s.count(QStringLiteral("SELECT COUNT(*) FROM Custody_Trans_b WHERE Store_id = 1")),
             0);
    QCOMPARE(s.count(QStringLiteral("SELECT COUNT(*) FROM Custody_stock WHERE Store_id = 1")), 0);
}

// A composite barcode fills the line, saves it and starts the next; a barcode of two items
// lets the user choose between exactly those.
void tst_custodyin::barcodes()
{
    NV_CUSTODY_IN(m_servers, s);
    frames::picker::ScopedPickerAnswers answers;
    Receipt doc(CustodyInType(), 0);
    newReceipt(doc, answers);
    doc.db2.append();
    QVERIFY(doc.fillFromBarcode(QStringLiteral("C1$7$250331")));
    QCOMPARE(doc.db2.state(), DataSetState::Insert);
    QCOMPARE(s.row(QStringLiteral("SELECT Custody_id, Batch_id, Exp_date, Unit_id, Qty_in FROM"
                                  " Custody_Trans_b WHERE Store_id = 1")),
             (QVariantList{QStringLiteral("C1"), 7, 20250331, 1, QVariant::fromValue(units(1))}));
    QCOMPARE(s.stock(1, 12, QStringLiteral("C1"), 7, 20250331), moneys({1, 0}));
    QVERIFY(!doc.fillFromBarcode(QStringLiteral("C1")));

    answers.push({{QStringLiteral("Custody_id"), QStringLiteral("C2")}});
    const int before = int(answers.calls().size());
    l(doc, "Custody_id")->setAsString(QStringLiteral("555"));
    QCOMPARE(answers.calls().size(), before + 1);
    const frames::picker::PickerCall &call = answers.calls().last();
    QCOMPARE(call.picker, QStringLiteral("FormSelectCustody"));
    QVERIFY(call.arguments.value(0).toString().contains(QStringLiteral("555")));
    QCOMPARE(l(doc, "Custody_id")->asString(), QStringLiteral("C2"));
    QCOMPARE(l(doc, "Unit_id")->asInteger(), 1);
    QCOMPARE(s.prompts.boxTexts(), QStringList());
}

// A line the database refuses leaves stock and ledger as they were and stays as typed.
void tst_custodyin::refusedLineInsert()
{
    NV_CUSTODY_IN(m_servers, s);
    frames::picker::ScopedPickerAnswers answers;
    Receipt doc(CustodyInType(), 0);
    newReceipt(doc, answers);
    QVERIFY(addLine(doc, QStringLiteral("C1"), 2));
    {
        const auto dropped = refuseLineInserts(s.db(), s.db().engine());
        QVERIFY(!addLine(doc, QStringLiteral("C1"), 5));
        QCOMPARE(doc.db2.state(), DataSetState::Insert);
        QCOMPARE(l(doc, "Qty")->asCurrency(), units(5));
        doc.db2.cancel();
    }
    QVERIFY(s.prompts.boxTexts().value(0).contains(QStringLiteral("line refused")));
    QCOMPARE(s.stock(1, 12, QStringLiteral("C1")), moneys({2, 0}));
    QCOMPARE(s.ledger(1, 12, QStringLiteral("C1"), 3), moneys({0, 2, 0, 2}));
    checkStockAgrees(s);
}

// A new date moves every line and its ledger month; a new store or employee moves stock,
// ledger, lines and attached documents; with lines the holder pickers do nothing.
void tst_custodyin::headerChangesMoveTheLines()
{
    NV_CUSTODY_IN(m_servers, s);
    frames::picker::ScopedPickerAnswers answers;
    Receipt doc(CustodyInType(), 0);
    newReceipt(doc, answers);
    QVERIFY(addLine(doc, QStringLiteral("C1"), 4));
    QVERIFY(addLine(doc, QStringLiteral("C2"), 1));
    s.db().exec(QStringLiteral("INSERT INTO Emp_Docs (Store_id, Firm_id, Emp_id, Trans_type,"
                               " Trans_id, Doc_id, Doc_name) VALUES (1, 2, 12, 1, 2, 1, 'Deed')"));

    doc.setDocumentDate(20240405);
    doc.db1.post();
    QCOMPARE(s.count(QStringLiteral("SELECT COUNT(*) FROM Custody_Trans_b WHERE Store_id = 1"
                                    " AND Trans_date = 20240405")),
             2);
    QCOMPARE(s.ledger(1, 12, QStringLiteral("C1"), 3).value(1), Currency());
    QCOMPARE(s.ledger(1, 12, QStringLiteral("C1"), 4), moneys({0, 4, 0, 4}));

    doc.db1.edit();
    h(doc, "Store_id")->setAsInteger(2);
    doc.db1.post();
    QCOMPARE(s.stock(1, 12, QStringLiteral("C1")), moneys({0, 0}));
    QCOMPARE(s.stock(2, 12, QStringLiteral("C1")), moneys({4, 0}));
    QCOMPARE(s.ledger(2, 12, QStringLiteral("C1"), 4), moneys({0, 4, 0, 4}));

    doc.db1.edit();
    h(doc, "Emp_id")->setAsCurrency(units(13));
    doc.db1.post();
    QCOMPARE(s.prompts.boxTexts(), QStringList());
    QCOMPARE(s.stock(2, 12, QStringLiteral("C1")), moneys({0, 0}));
    QCOMPARE(s.stock(2, 13, QStringLiteral("C1")), moneys({5, 0}));
    QCOMPARE(s.stock(2, 13, QStringLiteral("C2")), moneys({1, 0}));
    QCOMPARE(s.ledger(2, 13, QStringLiteral("C1"), 4), moneys({1, 4, 0, 5}));
    QCOMPARE(s.count(QStringLiteral("SELECT COUNT(*) FROM Custody_Trans_b WHERE Store_id = 2"
                                    " AND Emp_id = 13 AND Trans_id = 2")),
             2);
    QCOMPARE(s.count(QStringLiteral("SELECT COUNT(*) FROM Emp_Docs WHERE Store_id = 2"
                                    " AND Emp_id = 13 AND Trans_id = 2")),
             1);
    QCOMPARE(doc.db2.recordCount(), 2);

    const int calls = int(answers.calls().size());
    QVERIFY(!doc.rules.pickDepartment(doc));
    QVERIFY(!doc.rules.pickEmployee(doc));
    QCOMPARE(answers.calls().size(), calls);
    checkStockAgrees(s);
}

// Deleting asks, takes the stock back and marks the rows; a deleted receipt shows as such
// and is not deleted twice.
void tst_custodyin::deletion()
{
    NV_CUSTODY_IN(m_servers, s);
    shared::SetupData().Show_Del_Document = true;
    const auto restore = qScopeGuard([] { shared::SetupData().Show_Del_Document = false; });
    frames::picker::ScopedPickerAnswers answers;
    Receipt doc(CustodyInType(), 0);
    newReceipt(doc, answers);
    QVERIFY(addLine(doc, QStringLiteral("C1"), 4));
    s.prompts.answerYes = true;
    doc.deleteDocument();
    QVERIFY(s.prompts.texts().value(0).startsWith(
        QStringLiteral("Attempt to delete transaction number (2).")));
    QCOMPARE(s.stock(1, 12, QStringLiteral("C1")), moneys({0, 0}));
    QCOMPARE(s.count(QStringLiteral("SELECT COUNT(*) FROM Custody_Trans_b WHERE Store_id = 1"
                                    " AND Deleted = 1")),
             1);
    QCOMPARE(s.count(QStringLiteral("SELECT COUNT(*) FROM Custody_Trans_a WHERE Store_id = 1"
                                    " AND Deleted = 1")),
             1);
    QCOMPARE(doc.currentTransId(), 2);
    QVERIFY(doc.isDeleted());
    QVERIFY(doc.linesReadOnly());
    QVERIFY_THROWS_EXCEPTION(std::exception, doc.deleteDocument());
    QCOMPARE(s.prompts.boxTexts().value(0),
             QStringLiteral("Editing or deleteing is not allowed because this transaction is"
                            " already deleted."));
    checkStockAgrees(s);
}

// Receipt B: another client issued part of its item. Moving the line to another item and
// deleting the receipt are refused with the service's text, and nothing changes.
void tst_custodyin::refusedByTheService()
{
    NV_CUSTODY_IN(m_servers, s);
    frames::picker::ScopedPickerAnswers answers;
    Receipt doc(CustodyInType(), 0);
    newReceipt(doc, answers);
    QVERIFY(addLine(doc, QStringLiteral("C2"), 4));
    s.db().exec(QStringLiteral("UPDATE Custody_stock SET Qty_out = 2 WHERE Store_id = 1 AND"
                               " Emp_id = 12 AND Custody_id = 'C2'"));

    doc.db2.edit();
    l(doc, "Custody_id")->setAsString(QStringLiteral("C1"));
    QVERIFY(!post(doc.db2));
    QCOMPARE(s.prompts.boxTexts().value(0),
             QStringLiteral("[AddToCustodysStock]\r\nBalance of item (C2 - Desk ) is (2) disallow"
                            " operation to be completed. "));
    QCOMPARE(doc.db2.state(), DataSetState::Edit);
    doc.db2.cancel();
    QCOMPARE(s.stock(1, 12, QStringLiteral("C2")), moneys({4, 2}));
    QCOMPARE(s.stock(1, 12, QStringLiteral("C1")), QList<Currency>());
    QCOMPARE(s.ledger(1, 12, QStringLiteral("C2"), 3), moneys({0, 4, 0, 4}));
    QCOMPARE(s.row(QStringLiteral("SELECT Custody_id FROM Custody_Trans_b WHERE Store_id = 1")),
             QVariantList{QStringLiteral("C2")});

    // Nor can the receipt move to another employee: the header stays as typed.
    doc.db1.edit();
    h(doc, "Emp_id")->setAsCurrency(units(13));
    QVERIFY(!post(doc.db1));
    QCOMPARE(s.prompts.boxTexts().size(), 2);
    QVERIFY(s.prompts.boxTexts().value(1).contains(QStringLiteral("(C2 - Desk )")));
    QCOMPARE(doc.db1.state(), DataSetState::Edit);
    doc.db1.cancel();
    QCOMPARE(s.count(QStringLiteral("SELECT COUNT(*) FROM Custody_Trans_a WHERE Store_id = 1"
                                    " AND Emp_id = 12")),
             1);
    QCOMPARE(s.stock(1, 13, QStringLiteral("C2")), QList<Currency>());

    s.prompts.answerYes = true;
    doc.deleteDocument();
    QCOMPARE(s.prompts.boxTexts().size(), 3);
    QVERIFY(
        s.prompts.boxTexts().value(2).contains(QStringLiteral("Balance of item (C2 - Desk )")));
    QCOMPARE(s.count(QStringLiteral("SELECT COUNT(*) FROM Custody_Trans_a WHERE Store_id = 1"
                                    " AND Deleted = 0")),
             1);
    QCOMPARE(s.count(QStringLiteral("SELECT COUNT(*) FROM Custody_Trans_b WHERE Store_id = 1"
                                    " AND Deleted = 0")),
             1);
    QCOMPARE(s.stock(1, 12, QStringLiteral("C2")), moneys({4, 2}));
}

// New receipts take distinct numbers; closing on a header without lines removes that header
// only; finds by number and date.
void tst_custodyin::numbersFindsAndClosing()
{
    NV_CUSTODY_IN(m_servers, s);
    frames::picker::ScopedPickerAnswers answers;
    Receipt first(CustodyInType(), 0);
    Receipt second(CustodyInType(), 0);
    newReceipt(first, answers);
    newReceipt(second, answers);
    QCOMPARE(first.currentTransId(), 2);
    QCOMPARE(second.currentTransId(), 3);
    QVERIFY(addLine(first, QStringLiteral("C1"), 1));

    second.closing();
    QCOMPARE(s.count(QStringLiteral("SELECT COUNT(*) FROM Custody_Trans_a WHERE Trans_ID = 3")),
             0);
    first.closing();
    QCOMPARE(s.count(QStringLiteral("SELECT COUNT(*) FROM Custody_Trans_a")), 2);

    // An empty receipt of store 1 numbered 1 is closed; store 2's no. 1 stays.
    Receipt third(CustodyInType(), 0);
    QVERIFY(third.open());
    h(third, "Store_id")->setAsInteger(1);
    h(third, "Trans_id")->setAsInteger(1);
    third.db1.post();
    third.closing();
    QCOMPARE(s.count(QStringLiteral("SELECT COUNT(*) FROM Custody_Trans_a WHERE Store_id = 2"
                                    " AND Trans_ID = 1")),
             1);
    QCOMPARE(s.count(QStringLiteral("SELECT COUNT(*) FROM Custody_Trans_a WHERE Store_id = 1"
                                    " AND Trans_ID = 1")),
             0);

    Receipt find(CustodyInType(), 2);
    QVERIFY(find.open());
    QCOMPARE(find.currentTransId(), 2);
    QVERIFY(find.findById(1));
    QCOMPARE(h(find, "Store_id")->asInteger(), 2);
    QVERIFY(!find.findByDate(20240101));
    QCOMPARE(s.prompts.boxTexts().value(0),
             QStringLiteral("The specified record number not found."));
    QVERIFY(find.findByDate(20240310));
    QCOMPARE(find.currentTransId(), 2);
    checkStockAgrees(s);
}

namespace {

QList<custody::TCustody_In *> openReceipts()
{
    QList<custody::TCustody_In *> open;
    for (QWidget *w : QApplication::allWidgets())
        if (auto *r = qobject_cast<custody::TCustody_In *>(w); r && r->isVisible())
            open << r;
    return open;
}

} // namespace

// "CustodyIn" opens one receipt window however often it is run, and none without the Open
// right (silently).
void tst_custodyin::openerOneWindowUnderTheRight()
{
    NV_CUSTODY_IN(m_servers, s);
    QVERIFY(access::HasOpener(QStringLiteral("CustodyIn")));
    access::RunProc(QStringLiteral("CustodyIn"));
    access::RunProc(QStringLiteral("CustodyIn"));
    QCOMPARE(openReceipts().size(), 1);
    custody::TCustody_In *receipt = openReceipts().first();
    QCOMPARE(receipt->model().db1.state(), DataSetState::Insert);
    receipt->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(openReceipts().size(), 0);

    s.server.grantScreen(2, QStringLiteral("Custody_In"), false, true, true, true);
    s.session->reloadRights();
    access::RunProc(QStringLiteral("CustodyIn"));
    QCOMPARE(openReceipts().size(), 0);
    QCOMPARE(s.prompts.texts(), QStringList());
}

// A user holding only the receipt's rights saves, changes and deletes a receipt: every call
// and text of the receipt passes the server's rights table.
void tst_custodyin::screenUserOnly()
{
    NV_CUSTODY_IN(m_servers, s);
    s.session.reset();
    const auto seller = s.server.screenUserSession(QStringLiteral("Custody_In"));
    frames::picker::ScopedPickerAnswers answers;
    Receipt doc(CustodyInType(), 0);
    newReceipt(doc, answers);
    QVERIFY(addLine(doc, QStringLiteral("C1"), 3));
    doc.db2.edit();
    l(doc, "Qty")->setAsCurrency(units(4));
    QVERIFY(post(doc.db2));
    doc.setDocumentDate(20240405);
    h(doc, "Emp_id")->setAsCurrency(units(13));
    doc.db1.post();
    QVERIFY(addLine(doc, QStringLiteral("C2"), 1));
    doc.db2.deleteRecord();
    QCOMPARE(s.prompts.boxTexts(), QStringList());
    QCOMPARE(s.stock(1, 13, QStringLiteral("C1")), moneys({4, 0}));
    s.prompts.answerYes = true;
    doc.deleteDocument();
    QCOMPARE(s.prompts.boxTexts(), QStringList());
    QCOMPARE(s.stock(1, 13, QStringLiteral("C1")), moneys({0, 0}));
    doc.closing();
    checkStockAgrees(s);
}

// The window: the holder's names, the start and end totals, the Print menu's two entries.
void tst_custodyin::screen()
{
    NV_CUSTODY_IN(m_servers, s);
    frames::picker::ScopedPickerAnswers answers;
    custody::TCustody_In *receipt = custody::TCustody_In::CreateForm(0);
    receipt->show();
    auto &doc = static_cast<Receipt &>(receipt->model());
    QCOMPARE(doc.db1.state(), DataSetState::Insert);
    h(doc, "Store_id")->setAsInteger(1);
    pushHolder(answers);
    receipt->btnPickFirm->click();
    receipt->btnPickEmp->click();
    QCoreApplication::processEvents();
    QCOMPARE(receipt->xFirmName->text(), QStringLiteral("Sales"));
    QCOMPARE(receipt->xempName->text(), QStringLiteral("Ali"));
    QVERIFY(addLine(doc, QStringLiteral("C1"), 3, 10, 8));
    QCOMPARE(receipt->lbTotalStartPrice->text(), units(30).toString());
    QCOMPARE(receipt->lbTotalEndPrice->text(), units(24).toString());
    QVERIFY(receipt->headerLabel(QStringLiteral("Start Price")));
    QVERIFY(receipt->headerLabel(QStringLiteral("End Price")));
    QCOMPARE(receipt->mPrintVoucher->text(), QStringLiteral("Custody Receiving voucher"));
    QCOMPARE(receipt->mPrintMinutes->text(), QStringLiteral("Minutes receipt"));
    QCOMPARE(receipt->lineColumn(QStringLiteral("Exp_date")) != nullptr, true);
    QCOMPARE(s.prompts.boxTexts(), QStringList());

    // The Print menu prints the shown receipt: its store, holder and line.
    reports::installTemplates(n47::ProgPath() + QStringLiteral("Reports/"));
    for (QAction *entry : {receipt->mPrintVoucher, receipt->mPrintMinutes}) {
        test::ReportSink sink;
        entry->trigger();
        const QList<QJsonObject> jobs = sink.jobs(QString());
        QCOMPARE(jobs.size(), 1);
        const QJsonObject &job = jobs.first();
        QCOMPARE(test::jobNamed(job, QStringLiteral("HeadTransId")), QStringList{"2"});
        QCOMPARE(test::jobNamed(job, QStringLiteral("HeadStoreName")), QStringList{"Main"});
        QCOMPARE(test::jobNamed(job, QStringLiteral("HeadFirmName")), QStringList{"Sales"});
        QCOMPARE(test::jobNamed(job, QStringLiteral("HeadEmpName")), QStringList{"Ali"});
        QCOMPARE(test::jobNamed(job, QStringLiteral("LineItemName")), QStringList{"Chair"});
        QCOMPARE(test::jobNamed(job, QStringLiteral("HandOver")).size(),
                 entry == receipt->mPrintMinutes ? 1 : 0);
    }
    QCOMPARE(s.prompts.texts(), QStringList());

    // The files follow the receipt to another employee; a deleted receipt shows its banner and
    // takes no lines.
    const auto holder = [&receipt] {
        return receipt->docs->owner().value(QStringLiteral("Emp_id")).value<Currency>();
    };
    QCOMPARE(holder(), units(12));
    doc.db1.edit();
    h(doc, "Emp_id")->setAsCurrency(units(13));
    doc.db1.post();
    QCOMPARE(holder(), units(13));
    QCOMPARE(receipt->docs->owner().value(QStringLiteral("Trans_id")).toInt(), 2);
    shared::SetupData().Show_Del_Document = true;
    const auto restore = qScopeGuard([] { shared::SetupData().Show_Del_Document = false; });
    s.prompts.answerYes = true;
    doc.deleteDocument();
    QCOMPARE(receipt->Status->maximumHeight(), 32);
    QVERIFY(!receipt->Toolbar2->isEnabled());
    QCOMPARE(s.prompts.boxTexts(), QStringList());
    receipt->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Space in the code cell: a composite barcode saves the line and starts the next, an empty
// cell offers the catalogue (Cancel gives the line up); Space in the unit cells offers the
// item's unit; Enter moves from the name to the expiry and from the unit name to the quantity.
void tst_custodyin::gridKeys()
{
    NV_CUSTODY_IN(m_servers, s);
    frames::picker::ScopedPickerAnswers answers;
    QPointer<custody::TCustody_In> receipt = custody::TCustody_In::CreateForm(0);
    receipt->resize(1100, 640);
    receipt->show();
    QVERIFY(QTest::qWaitForWindowExposed(receipt));
    QApplication::setActiveWindow(receipt);
    auto &doc = static_cast<Receipt &>(receipt->model());
    h(doc, "Store_id")->setAsInteger(1);
    pickHolder(doc, answers);
    receipt->G->setFocus();
    doc.db2.append();
    l(doc, "Custody_id")->setAsString(QStringLiteral("C1$7$250331"));
    receipt->selectLineColumn(0);
    QTest::keyClick(receipt->G, Qt::Key_Space);
    QCOMPARE(s.stock(1, 12, QStringLiteral("C1"), 7, 20250331), moneys({1, 0}));
    QCOMPARE(doc.db2.state(), DataSetState::Insert);

    answers.push({{QStringLiteral("Custody_id"), QStringLiteral("C2")}});
    receipt->selectLineColumn(0);
    QTest::keyClick(receipt->G, Qt::Key_Space);
    QCOMPARE(l(doc, "Custody_id")->asString(), QStringLiteral("C2"));
    QCOMPARE(l(doc, "Unit_id")->asInteger(), 1);
    QCOMPARE(receipt->selectedLineColumn(), 2);

    answers.push({{QStringLiteral("Unit_id"), 1}});
    receipt->selectLineColumn(3);
    QTest::keyClick(receipt->G, Qt::Key_Space);
    QCOMPARE(answers.calls().last().picker, QStringLiteral("FormSelectCustodyUnit"));
    QCOMPARE(answers.calls().last().arguments.value(0).toString(), QStringLiteral("C2"));

    receipt->selectLineColumn(1);
    QTest::keyClick(receipt->G, Qt::Key_Return);
    QCOMPARE(receipt->selectedLineColumn(), 2);
    receipt->selectLineColumn(4);
    QTest::keyClick(receipt->G, Qt::Key_Return);
    QCOMPARE(receipt->selectedLineColumn(), 5);
    doc.db2.post();
    QCOMPARE(s.stock(1, 12, QStringLiteral("C2")), moneys({1, 0}));

    doc.db2.append();
    answers.pushCancel();
    receipt->selectLineColumn(0);
    QTest::keyClick(receipt->G, Qt::Key_Space);
    QCOMPARE(doc.db2.state(), DataSetState::Browse);
    QCOMPARE(doc.db2.recordCount(), 2);
    QCOMPARE(s.prompts.boxTexts(), QStringList());
    receipt->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The receipt with two lines in both languages, for the eye (build/screenshots).
void tst_custodyin::screenshots()
{
    if (test::currentEngine() != db::Engine::SQLite)
        QSKIP("the screen looks the same on both engines");
    NV_CUSTODY_IN(m_servers, s);
    frames::picker::ScopedPickerAnswers answers;
    QPointer<custody::TCustody_In> receipt = custody::TCustody_In::CreateForm(0);
    receipt->resize(1100, 640);
    receipt->show();
    auto &doc = static_cast<Receipt &>(receipt->model());
    h(doc, "Store_id")->setAsInteger(1);
    h(doc, "Remarks")->setAsString(QStringLiteral("Hall"));
    pickHolder(doc, answers);
    QVERIFY(addLine(doc, QStringLiteral("C1"), 3, 10, 8));
    QVERIFY(addLine(doc, QStringLiteral("C2"), 1, 250, 200));
    const QStringList files = test::saveScreenshots(receipt, QStringLiteral("Custody_In"));
    QVERIFY(!files.contains(QString()));
    {
        const test::ScopedGlobal<bool> language{n47::IsRightToLeft, n47::SetRightToLeft, false};
        test::showInLanguage(language, receipt, true);
        QCOMPARE(receipt->xFirmName->text(), QStringLiteral("المبيعات"));
        QCOMPARE(receipt->xempName->text(), QStringLiteral("علي"));
        test::showInLanguage(language, receipt, false);
    }
    QCOMPARE(receipt->xempName->text(), QStringLiteral("Ali"));

    // Both prints of the receipt, their first pages, in both languages.
    reports::installTemplates(n47::ProgPath() + QStringLiteral("Reports/"));
    for (const bool arabic : {false, true}) {
        const test::ScopedGlobal<bool> language{n47::IsRightToLeft, n47::SetRightToLeft, arabic};
        test::ReportSink sink;
        receipt->mPrintVoucher->trigger();
        receipt->mPrintMinutes->trigger();
        for (const QString &id : {QStringLiteral("480"), QStringLiteral("480_1")}) {
            const QString pdf = sink.path() + u'/' + id
                                + (arabic ? QString() : QStringLiteral("_e"))
                                + QStringLiteral("-1.pdf");
            QVERIFY2(QFile::exists(pdf), qPrintable(pdf));
            QVERIFY(test::renderFirstPage(
                pdf, QStringLiteral("Custody_In_") + id
                         + (arabic ? QStringLiteral("_ar") : QStringLiteral("_en"))));
        }
    }
    QCOMPARE(s.prompts.boxTexts(), QStringList());
    receipt->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace custodyin_test

NV_TEST_MAIN(custodyin_test::tst_custodyin)
#include "tst_custodyin.moc"
