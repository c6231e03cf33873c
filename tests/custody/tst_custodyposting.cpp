// The custody posting routines against the real custody service, on both engines: a line's
// stock and ledger from its fields or its snapshot, the service's refusal in both languages
// rolling the document back, a receipt moved to another holder, the item and unit checks and
// the item of a barcode.
#include "client/custody/CustodyPosting.h"
#include "client/foundation/access/ServerProxies.h"
#include "client/foundation/dataaccess/DocumentTransaction.h"
#include "platform/data/DataSet.h"
#include "tests/custody/CustodyCatalogueFixture.h"
#include "tests/dialogs/DialogDriver.h"
#include "tests/dialogs/PickerRows.h"
#include "tests/support/TestMain.h"

#include <QtTest>

namespace custodyposting_test {

using namespace norvane;
using custody::CustodyRefusal;
using data::DataSet;
using data::FieldType;
using shared::TCustody_Trans_a;
using shared::TCustody_Trans_b;

namespace {

Currency units(qint64 n)
{
    return Currency::fromUnits(n);
}

// One document line as a custody screen holds it: store 1, department 3, employee 12, item C1,
// unit 1, dated 20240115; edit() moves it to 20240215 without posting (the old value stays).
struct Line {
    DataSet ds;
    Line()
    {
        ds.addField(FieldType::Int32, QStringLiteral("Store_id"));
        ds.addField(FieldType::Currency, QStringLiteral("Firm_id"));
        ds.addField(FieldType::Currency, QStringLiteral("Emp_id"));
        ds.addField(FieldType::String, QStringLiteral("Custody_id"), 50);
        ds.addField(FieldType::Int32, QStringLiteral("Batch_ID"));
        ds.addField(FieldType::Int32, QStringLiteral("Exp_date"));
        ds.addField(FieldType::Int16, QStringLiteral("Unit_id"));
        ds.addField(FieldType::Int32, QStringLiteral("Trans_date"));
        ds.createDataSet();
        ds.append();
        f("Store_id")->setAsInteger(1);
        f("Firm_id")->setAsCurrency(units(3));
        f("Emp_id")->setAsCurrency(units(12));
        f("Custody_id")->setAsString(QStringLiteral("C1"));
        f("Batch_ID")->setAsInteger(0);
        f("Exp_date")->setAsInteger(0);
        f("Unit_id")->setAsInteger(1);
        f("Trans_date")->setAsInteger(20240115);
        ds.post();
        ds.mergeChangeLog();
    }
    void edit()
    {
        ds.edit();
        f("Trans_date")->setAsInteger(20240215);
    }
    data::Field *f(const char *name) const { return ds.fieldByName(QString::fromLatin1(name)); }
    bool add(Currency qty, const TCustody_Trans_b &old = {}, bool fromSnapshot = false)
    {
        return custody::AddCustodyStock(f("Firm_id"), f("Emp_id"), f("Store_id"), fromSnapshot,
                                        old, Currency(), qty, units(1), f("Unit_id"),
                                        f("Exp_date"), f("Batch_ID"), f("Custody_id"));
    }
    void ledger(Currency in, const TCustody_Trans_b &old = {}, bool fromSnapshot = false)
    {
        custody::PostCustodyLedger(f("Firm_id"), f("Emp_id"), f("Store_id"), fromSnapshot, old, in,
                                   Currency(), f("Trans_date"), f("Custody_id"));
    }
};

// The same line as its snapshot before the edit, with another employee.
TCustody_Trans_b snapshotOfEmployee(int emp)
{
    TCustody_Trans_b old;
    old.Store_id = 1;
    old.Firm_id = units(3);
    old.Emp_id = units(emp);
    old.Custody_id = QStringLiteral("C1");
    old.Unit_id = 1;
    return old;
}

// The catalogue's tables with the departments: department 3 holds the custody of the cases.
QStringList postingTables()
{
    QStringList tables = test::custodyCatalogueTables();
    tables.insert(tables.indexOf(QStringLiteral("Employees")), QStringLiteral("Firms"));
    return tables;
}

void addHolderFirm(const test::CustodyCatalogueSession &s)
{
    s.db().exec(QStringLiteral("INSERT INTO Firms (Firm_ID, Firm_Code) VALUES (3, 'F3')"));
}

} // namespace

// A case's session on the class's server, department 3 among the rows.
#define NV_POSTING_CASE(s)                                                                        \
    NV_CUSTODY_CATALOGUE(m_servers, s);                                                           \
    addHolderFirm(s)

class tst_custodyposting : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase_data() { test::addEngineRows(); }
    void cleanupTestCase() { m_servers.clear(); }
    void stockFromFieldsOrSnapshot();
    void refusal_data();
    void refusal();
    void ledgerMonthOfTheOldDate();
    void failedLedgerFailsTheSave();
    void saveJudgedAtCommit_data();
    void saveJudgedAtCommit();
    void transferDocument();
    void checks_data();
    void checks();
    void barcodeWithoutWindow_data();
    void barcodeWithoutWindow();
    void barcodeOnTwoItems();

private:
    test::CustodyCatalogueServers m_servers{test::securityDatabase(), postingTables()};
};

// Holder text "3" and "12" reach the position of department 3 and employee 12; the snapshot's
// employee 14 is taken instead of the field's; a quantity of 0 writes nothing.
void tst_custodyposting::stockFromFieldsOrSnapshot()
{
    NV_POSTING_CASE(s);
    Line line;
    QVERIFY(line.add(Currency()));
    QCOMPARE(s.count(QStringLiteral("SELECT COUNT(*) FROM Custody_stock")), 0);
    QVERIFY(line.add(units(2)));
    QVERIFY(line.add(units(5), snapshotOfEmployee(14), true));
    const db::Result r = s.db().query(QStringLiteral(
        "SELECT Emp_id, Qty_in FROM Custody_stock WHERE Store_id = 1 AND Firm_id = 3 AND"
        " Custody_id = 'C1' ORDER BY Emp_id"));
    QCOMPARE(r.rowCount(), 2);
    QCOMPARE(r.money(0, 0), units(12));
    QCOMPARE(r.money(0, 1), units(2));
    QCOMPARE(r.money(1, 0), units(14));
    QCOMPARE(r.money(1, 1), units(5));
}

void tst_custodyposting::refusal_data()
{
    QTest::addColumn<bool>("arabic");
    QTest::addColumn<QString>("text");
    QTest::newRow("English") << false
                             << "[AddToCustodysStock]\r\nBalance of item (C1 - Chair ) is (0)"
                                " disallow operation to be completed. ";
    QTest::newRow("Arabic") << true
                            << QStringLiteral("[AddToCustodysStock]\r\nرصيد الصنف (C1 - كرسي )"
                                              " الحالى هو (0) لا يسمح باتمام العملية");
}

// Taking back more than an empty holder holds is refused with the service's text in the
// interface's language, and the document's transaction leaves nothing of the save.
void tst_custodyposting::refusal()
{
    QFETCH(bool, arabic);
    QFETCH(QString, text);
    NV_POSTING_CASE(s);
    const test::ScopedGlobal<bool> language{n47::IsRightToLeft, n47::SetRightToLeft, arabic};
    access::MethodAdminClient().SetBidimode(arabic);
    Line line;
    QString refused;
    try {
        dataaccess::DocumentTransaction trans;
        line.add(units(3));
        TCustody_Trans_b other = snapshotOfEmployee(13);
        line.add(units(-1), other, true);
        trans.commit();
        QFAIL("the second posting was not refused");
    } catch (const CustodyRefusal &e) {
        refused = e.text();
    }
    access::MethodAdminClient().SetBidimode(false);
    QCOMPARE(refused, text);
    QCOMPARE(s.count(QStringLiteral("SELECT COUNT(*) FROM Custody_stock")), 0);
}

// From the snapshot the month is the date field's value before the edit; from the fields, the
// current one.
void tst_custodyposting::ledgerMonthOfTheOldDate()
{
    NV_POSTING_CASE(s);
    Line line;
    line.edit();
    line.ledger(units(4), snapshotOfEmployee(12), true);
    line.ledger(units(7));
    const db::Result r = s.db().query(
        QStringLiteral("SELECT Year_id, Month_id, Qty_in FROM Custody_ledger WHERE Store_id = 1"
                       " AND Firm_id = 3 AND Emp_id = 12 AND Custody_id = 'C1'"
                       " ORDER BY Year_id, Month_id"));
    QCOMPARE(r.rowCount(), 2);
    QCOMPARE(r.value(0, 1).toInt(), 1);
    QCOMPARE(r.money(0, 2), units(4));
    QCOMPARE(r.value(1, 0).toInt(), 2024);
    QCOMPARE(r.value(1, 1).toInt(), 2);
    QCOMPARE(r.money(1, 2), units(7));
}

// A ledger posting the service cannot make (an unknown store) fails the save with the
// service's error, and the stock posted before it goes back with the transaction.
void tst_custodyposting::failedLedgerFailsTheSave()
{
    NV_POSTING_CASE(s);
    Line line;
    bool failed = false;
    try {
        dataaccess::DocumentTransaction trans;
        line.add(units(2));
        line.ds.edit();
        line.f("Store_id")->setAsInteger(99);
        line.ledger(units(2));
        trans.commit();
    } catch (const std::exception &) {
        failed = true;
    }
    QVERIFY(failed);
    QCOMPARE(s.count(QStringLiteral("SELECT COUNT(*) FROM Custody_stock")), 0);
    QCOMPARE(s.count(QStringLiteral("SELECT COUNT(*) FROM Custody_ledger")), 0);
}

void tst_custodyposting::saveJudgedAtCommit_data()
{
    // Receipts of the line in one save (negative: a receipt taken back), the holder holding 5
    // before it; the text of the refusal at the commit, if any; what the holder holds after.
    QTest::addColumn<QList<int>>("steps");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<int>("held");
    QTest::newRow("two take-backs that together overdraw") << QList<int>{-3, -3} << true << 5;
    QTest::newRow("a take-back beyond the balance, then its replacement")
        << QList<int>{-6, 7} << false << 6;
    QTest::newRow("a take-back left short by its replacement") << QList<int>{-8, 2} << true << 5;
}

// Inside a save every step posts and the commit judges where the holder's position ends: the
// save is kept, or refused whole with the text naming the item.
void tst_custodyposting::saveJudgedAtCommit()
{
    QFETCH(QList<int>, steps);
    QFETCH(bool, refused);
    QFETCH(int, held);
    NV_POSTING_CASE(s);
    Line line;
    QVERIFY(line.add(units(5)));
    QString refusal;
    try {
        dataaccess::DocumentTransaction trans;
        for (const int step : steps)
            QVERIFY(line.add(units(step)));
        trans.commit();
    } catch (const std::exception &e) {
        refusal = dataaccess::errorText(e);
    }
    if (refused)
        QVERIFY2(refusal.contains(u"C1") && refusal.contains(u"Chair"), qPrintable(refusal));
    else
        QCOMPARE(refusal, QString());
    QVERIFY(!dataaccess::DocumentTransaction::isOpenOnCurrentSession());
    const db::Result r = s.db().query(
        QStringLiteral("SELECT Qty_in - Qty_out FROM Custody_stock WHERE Custody_id = 'C1'"));
    QCOMPARE(r.money(0, 0), units(held));
}

// Receipt no. 40000 (beyond a 16-bit number) of store 1, department 3, employee 12 moves to
// store 2, department 3, employee 13.
void tst_custodyposting::transferDocument()
{
    NV_POSTING_CASE(s);
    db::Connection &c = s.db();
    c.exec(QStringLiteral("INSERT INTO Custody_Trans_a (Store_id, Firm_id, Emp_id, Trans_type,"
                          " Trans_ID, Trans_date) VALUES (1, 3, 12, 1, 40000, 20240310)"));
    c.exec(QStringLiteral("INSERT INTO Custody_Trans_b (Store_id, Firm_id, Emp_id, Trans_type,"
                          " Trans_id, Row_id, Custody_id, Trans_date, Unit_id, Unit_qty, Qty_in,"
                          " Qty_out) VALUES (1, 3, 12, 1, 40000, 1, 'C1', 20240310, 1, 1, 2, 0)"));
    Line line;
    QVERIFY(line.add(units(2)));
    TCustody_Trans_a header;
    header.Store_id = 1;
    header.Firm_id = units(3);
    header.Emp_id = units(12);
    line.ds.edit();
    line.f("Store_id")->setAsInteger(2);
    line.f("Emp_id")->setAsCurrency(units(13));
    QVERIFY(custody::TransferCustodyDocument(line.f("Firm_id"), line.f("Emp_id"),
                                             line.f("Store_id"), header, 40000, 1));
    const db::Result r = s.db().query(
        QStringLiteral("SELECT Store_id, Emp_id, Qty_in FROM Custody_stock WHERE Custody_id = 'C1'"
                       " ORDER BY Store_id"));
    QCOMPARE(r.rowCount(), 2);
    QCOMPARE(r.money(0, 2), Currency());
    QCOMPARE(r.value(1, 0).toInt(), 2);
    QCOMPARE(r.money(1, 1), units(13));
    QCOMPARE(r.money(1, 2), units(2));
}

void tst_custodyposting::checks_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<int>("unit");
    QTest::addColumn<bool>("exists");
    QTest::addColumn<bool>("unitOk");
    QTest::addColumn<QStringList>("boxes");
    QTest::newRow("C1 in its unit") << "C1" << 1 << true << true << QStringList();
    QTest::newRow("C1 in another unit")
        << "C1" << 2 << true << false
        << QStringList{"The chosen unit is not defined for this item."};
    QTest::newRow("unit not in the list")
        << "C1" << 7 << true << false << QStringList{"Incorrect unit no."};
    QTest::newRow("unknown item") << "C9" << 1 << false << false
                                  << QStringList{"Incorrect item number.",
                                                 "The chosen unit is not defined for this item."};
    QTest::newRow("quote in the code")
        << "C'1" << 1 << false << false
        << QStringList{"Incorrect item number.", "The chosen unit is not defined for this item."};
}

void tst_custodyposting::checks()
{
    QFETCH(QString, item);
    QFETCH(int, unit);
    NV_POSTING_CASE(s);
    Line line;
    line.ds.edit();
    line.f("Custody_id")->setAsString(item);
    line.f("Unit_id")->setAsInteger(unit);
    QTEST(custody::CheckCustodyExists(line.f("Firm_id"), line.f("Emp_id"), line.f("Custody_id"),
                                      true),
          "exists");
    QTEST(custody::CheckCustodyUnit(line.f("Firm_id"), line.f("Emp_id"), line.f("Custody_id"),
                                    true, line.f("Unit_id")),
          "unitOk");
    QTEST(s.prompts.texts(), "boxes");
    // Without showMessage the answers are the same and no box shows.
    const qsizetype shown = s.prompts.texts().size();
    custody::CheckCustodyExists(nullptr, nullptr, line.f("Custody_id"), false);
    custody::CheckCustodyUnit(nullptr, nullptr, line.f("Custody_id"), false, line.f("Unit_id"));
    QCOMPARE(s.prompts.texts().size(), shown);
}

void tst_custodyposting::barcodeWithoutWindow_data()
{
    QTest::addColumn<QString>("barcode");
    QTest::addColumn<bool>("withPicker");
    QTest::addColumn<QString>("item");
    QTest::newRow("one item, picker") << "D2" << true << "C2";
    QTest::newRow("one item, no picker") << "D2" << false << "C2";
    QTest::newRow("unknown, picker") << "999" << true << "";
    QTest::newRow("unknown, no picker") << "999" << false << "";
    QTest::newRow("quote, picker") << "5'5" << true << "";
    QTest::newRow("quote, no picker") << "5'5" << false << "";
}

// No window and no box: a barcode on one item or on none.
void tst_custodyposting::barcodeWithoutWindow()
{
    QFETCH(QString, barcode);
    QFETCH(bool, withPicker);
    NV_POSTING_CASE(s);
    bool windowShown = false;
    test::DialogDriver<QDialog> driver;
    driver.then([&](QDialog *d) {
        windowShown = true;
        d->reject();
    });
    QTEST(custody::CustodyFromBarcode(barcode, withPicker), "item");
    QVERIFY(!windowShown);
    QCOMPARE(s.prompts.texts(), QStringList());
}

// "555" is on C1 and C2: the picker lists exactly those; C2 is chosen, then Cancel gives none.
void tst_custodyposting::barcodeOnTwoItems()
{
    NV_POSTING_CASE(s);
    QStringList listed;
    test::DialogDriver<QDialog> driver;
    driver.then([&](QDialog *d) {
        QCOMPARE(d->objectName(), QStringLiteral("FormSelectCustody"));
        listed = test::shownColumn(d, QStringLiteral("Custody_id"));
        QVERIFY(!d->findChild<QLineEdit *>(QStringLiteral("xUnitName"))->isVisible());
        d->findChild<n47::Tk47CustomDBGrid *>(QStringLiteral("Grid"))
            ->DataSet()
            ->locate(QStringLiteral("Custody_id"), QStringLiteral("C2"));
        QTest::keyClick(d, Qt::Key_Return);
    });
    QCOMPARE(custody::CustodyFromBarcode(QStringLiteral("555"), true), QStringLiteral("C2"));
    QVERIFY(driver.finished());
    listed.sort();
    QCOMPARE(listed, (QStringList{"C1", "C2"}));
    driver.then([](QDialog *d) { QTest::keyClick(d, Qt::Key_Escape); });
    QCOMPARE(custody::CustodyFromBarcode(QStringLiteral("555"), true), QString());
    QVERIFY(driver.finished());
    QCOMPARE(s.prompts.texts(), QStringList());
}

} // namespace custodyposting_test

NV_TEST_MAIN(custodyposting_test::tst_custodyposting)
#include "tst_custodyposting.moc"
