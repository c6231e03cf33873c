// The custody receipt's two prints on a real server, both engines, with the shipped templates:
// the receipt's holder and lines in either language, the minutes' hand-over text, a receipt of
// store 0 and a deleted one, the silent refusal of the right and a missing template.
#include "client/custody/CustodyInPrints.h"
#include "client/reports/templates/TemplateInstall.h"
#include "library/components/core/ProgramPaths.h"
#include "tests/custody/CustodyCatalogueFixture.h"
#include "tests/reports/ReportSeed.h"
#include "tests/support/ReportSink.h"
#include "tests/support/TestMain.h"

#include <QtTest>

namespace custodyinprints_test {

using namespace norvane;

namespace {

// One key covers both prints: the refusal test denies this single entry and expects neither the
// voucher nor the minutes to come out.
const QString ReportKey = QStringLiteral("Rep480_CustodyReceivingVoucher");

// Over the catalogue's rows: stores "Main" and "Branch", department 2 "Sales";
//   receipt 3 of store 1 held by Sales/Ali (user 2): Desk 4 at 10 -> 8, Chair 1 at 5 -> 5;
//   receipt 3 of store 2 held by Sales/Omar, whose line must not print with store 1's;
//   receipt 4 of store 0 (Sales/Ali) with a line; receipt 5 of store 1 (Sales/Omar), deleted.
void seedReceipts(db::Connection &c)
{
    // Each store gets a different name per language, so a print that picks the wrong name column
    // fails the comparison in receipt().
    c.exec(QStringLiteral("UPDATE Stores SET Store_name = 'الرئيسي', Store_nameE = 'Main'"
                          " WHERE Store_id = 1"));
    c.exec(QStringLiteral("UPDATE Stores SET Store_name = 'الفرع', Store_nameE = 'Branch'"
                          " WHERE Store_id = 2"));
    c.exec(QStringLiteral("INSERT INTO Firms (Firm_ID, Firm_Code, Desc_Name_a, Desc_Name_e)"
                          " VALUES (2, 'S', 'المبيعات', 'Sales')"));
    // The placeholders are store, employee, receipt number, remarks and the deleted flag. Firm 2,
    // type 1, the date, user 2 and Posted 0 are the same for every receipt.
    const QString header = QStringLiteral(
        "INSERT INTO Custody_Trans_a (Store_id, Firm_id, Emp_id, Trans_type, Trans_ID,"
        " Trans_date, Remarks, User_id, Deleted, Posted) VALUES (?, 2, ?, 1, ?, 20240310, ?, 2,"
        " ?, 0)");
    c.exec(header, {1, 12, 3, "Hall", 0});
    c.exec(header, {2, 13, 3, "Other", 0});
    c.exec(header, {0, 12, 4, "", 0});
    c.exec(header, {1, 13, 5, "Gone", 1});
    // Bound in this order: store, employee, receipt number, row, item, Qty, Qty_in, Start_Price,
    // End_Price. The header's store, firm, employee, type and number are repeated on each line and
    // must agree with it.
    const QString line = QStringLiteral(
        "INSERT INTO Custody_Trans_b (Store_id, Firm_id, Emp_id, Trans_type, Trans_id, Row_id,"
        " Custody_id, Trans_date, Unit_id, Unit_qty, Qty, Qty_in, Qty_out, Start_Price,"
        " End_Price) VALUES (?, 2, ?, 1, ?, ?, ?, 20240310, 1, 1, ?, ?, 0, ?, ?)");
    // Row 1 holds C2 and row 2 holds C1, so the expected order Desk, Chair matches the row numbers
    // and not the item codes.
    c.exec(line, {1, 12, 3, 1, "C2", 4, 4, 10, 8});
    c.exec(line, {1, 12, 3, 2, "C1", 1, 1, 5, 5});
    // Quantity 7 makes a leak visible: if this line printed with store 1's receipt 3, the total
    // would be 12.00 instead of 5.00.
    c.exec(line, {2, 13, 3, 1, "C1", 7, 7, 1, 1});
    c.exec(line, {0, 12, 4, 1, "C1", 2, 2, 3, 3});
    c.exec(line, {1, 13, 5, 1, "C2", 1, 0, 6, 6});
}

// Adds the two tables these prints need to the catalogue's list. The list must contain
// "Employees": Firms goes in just before it, and a missing name would give insert() the index -1.
// The argument is taken by value, so the caller's list is unchanged.
QStringList withFirm(QStringList tables)
{
    tables.insert(tables.indexOf(QStringLiteral("Employees")), QStringLiteral("Firms"));
    tables.prepend(QStringLiteral("secUsersList"));
    return tables;
}

using Print = void (*)(qint32, qint32);

} // namespace

class tst_custodyinprints : public QObject
{
    Q_OBJECT

private slots:
    // Rows added here form Qt Test's global data table, so every test function runs once per
    // engine, and receipt() runs once per engine for each of its own rows.
    void initTestCase_data() { test::addEngineRows(); }
    // The servers are shared by all the tests and released only after the last one, so whatever a
    // test changes outside the seed it has to put back itself.
    void cleanupTestCase() { m_servers.clear(); }

    void receipt_data();
    void receipt();
    void storeZeroAndDeletedMark();
    void refusedRightPrintsNothing();
    void missingTemplate();

private:
    // The one job the print made (preview or print, as the settings say).
    static QJsonObject onlyJob(const test::ReportSink &sink)
    {
        // No job and several jobs both give an empty object, so the callers' isEmpty() check
        // catches a print that did nothing as well as one that printed twice.
        const QList<QJsonObject> jobs = sink.jobs(QString());
        return jobs.size() == 1 ? jobs.first() : QJsonObject();
    }

    test::CustodyCatalogueServers m_servers{test::securityDatabase(),
                                            withFirm(test::custodyCatalogueTables())};
};

// Expands to several statements and leaves `s` in the caller's scope, so it belongs at the top
// level of a test body, not under an unbraced if. The last statement takes its semicolon from the
// caller.
#define NV_RECEIPTS(s)                                                                            \
    NV_CUSTODY_CATALOGUE(m_servers, s);                                                           \
    seedReceipts(s.db());                                                                         \
    reports::installTemplates(n47::ProgPath() + QStringLiteral("Reports/"))

void tst_custodyinprints::receipt_data()
{
    QTest::addColumn<Print>("print");
    QTest::addColumn<bool>("arabic");
    QTest::addColumn<QStringList>("head");
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("handOver");
    // The order matters: receipt() reads these by position as number, store, firm, employee and
    // remarks. The remarks are free text and stay the same in both languages.
    const QStringList english{"3", "Main", "Sales", "Ali", "Hall"};
    const QStringList arabic{"3", "الرئيسي", "المبيعات", "علي", "Hall"};
    // The cast turns the function name into a Print value, which must match the type declared for
    // the column.
    QTest::newRow("voucher English")
        << Print(custody::PrintCustodyReceivingVoucher) << false << english
        << QStringList{"Desk", "Chair"} << "Custody receiving voucher" << false;
    QTest::newRow("minutes English")
        << Print(custody::PrintCustodyReceiptMinutes) << false << english
        << QStringList{"Desk", "Chair"} << "Minutes of custody receipt" << true;
    QTest::newRow("voucher Arabic")
        << Print(custody::PrintCustodyReceivingVoucher) << true << arabic
        << QStringList{"مكتب", "كرسي"} << "سند دخول عهدة" << false;
    QTest::newRow("minutes Arabic") << Print(custody::PrintCustodyReceiptMinutes) << true << arabic
                                    << QStringList{"مكتب", "كرسي"} << "سند استلام عهدة" << true;
}

// The receipt of store 1 prints its own holder and lines only (not store 2's receipt of the
// same number), with the totals of its lines.
void tst_custodyinprints::receipt()
{
    QFETCH(Print, print);
    QFETCH(bool, arabic);
    QFETCH(QStringList, head);
    QFETCH(QStringList, items);
    QFETCH(QString, title);
    QFETCH(bool, handOver);
    NV_RECEIPTS(s);
    // Set before the print and restored when the scope ends, even when a failed QCOMPARE returns
    // early. The other tests set no language and expect English texts.
    const test::ScopedGlobal<bool> language{n47::IsRightToLeft, n47::SetRightToLeft, arabic};
    test::ReportSink sink;
    print(1, 3);
    // Checked before the job, so that a failure shows the message the print raised instead of just
    // a missing job.
    QVERIFY2(s.prompts.texts().isEmpty(), qPrintable(s.prompts.texts().join(u'\n')));
    const QJsonObject job = onlyJob(sink);
    QVERIFY(!job.isEmpty());
    QCOMPARE(test::jobNamed(job, QStringLiteral("Title")), QStringList{title});
    // value(0) yields an empty string when the job has no such object, so a missing field fails
    // the comparison instead of reading out of range.
    QCOMPARE(test::jobNamed(job, QStringLiteral("HeadTransId")).value(0), head.at(0));
    QCOMPARE(test::jobNamed(job, QStringLiteral("HeadStoreName")).value(0), head.at(1));
    QCOMPARE(test::jobNamed(job, QStringLiteral("HeadFirmName")).value(0), head.at(2));
    QCOMPARE(test::jobNamed(job, QStringLiteral("HeadEmpName")).value(0), head.at(3));
    QCOMPARE(test::jobNamed(job, QStringLiteral("HeadRemarks")).value(0), head.at(4));
    QCOMPARE(test::jobNamed(job, QStringLiteral("HeadTransDate")).value(0),
             QStringLiteral("10-03-2024"));
    QCOMPARE(test::jobNamed(job, QStringLiteral("HeadUserName")).value(0),
             QStringLiteral("admin"));
    QCOMPARE(test::jobNamed(job, QStringLiteral("LineItemName")), items);
    QCOMPARE(test::jobNamed(job, QStringLiteral("LineQty")), (QStringList{"4.00", "1.00"}));
    // The cost is Start_Price and the price is End_Price, both per unit: the desk shows 10.00
    // although its quantity is 4.
    QCOMPARE(test::jobNamed(job, QStringLiteral("LineCost")), (QStringList{"10.00", "5.00"}));
    QCOMPARE(test::jobNamed(job, QStringLiteral("LinePrice")), (QStringList{"8.00", "5.00"}));
    QCOMPARE(test::jobNamed(job, QStringLiteral("TotalQty")), QStringList{"5.00"});
    // The gross uses the cost: 4 x 10 + 1 x 5 = 45. With End_Price it would be 4 x 8 + 1 x 5 = 37.
    QCOMPARE(test::jobNamed(job, QStringLiteral("TotalGross")), QStringList{"45.00"});
    QVERIFY(test::jobNamed(job, QStringLiteral("DeletedMark")).isEmpty());
    // Checked in both directions: the hand-over text and the receiver's signature appear once in
    // the minutes and not at all in the voucher.
    QCOMPARE(test::jobNamed(job, QStringLiteral("HandOver")).size(), handOver ? 1 : 0);
    QCOMPARE(test::jobNamed(job, QStringLiteral("SignReceiver")).size(), handOver ? 1 : 0);
}

void tst_custodyinprints::storeZeroAndDeletedMark()
{
    NV_RECEIPTS(s);
    {
        test::ReportSink sink;
        custody::PrintCustodyReceivingVoucher(0, 4);
        const QJsonObject job = onlyJob(sink);
        QVERIFY(!job.isEmpty());
        // One element holding an empty string: the store field is still printed, but blank, and
        // the receipt is not dropped for having store 0.
        QCOMPARE(test::jobNamed(job, QStringLiteral("HeadStoreName")), QStringList{QString()});
        QCOMPARE(test::jobNamed(job, QStringLiteral("LineItemName")), QStringList{"Chair"});
        QVERIFY(test::jobNamed(job, QStringLiteral("DeletedMark")).isEmpty());
    }
    for (Print print :
         {custody::PrintCustodyReceivingVoucher, custody::PrintCustodyReceiptMinutes}) {
        // A fresh sink for each pass, because onlyJob() accepts exactly one job.
        test::ReportSink sink;
        print(1, 5);
        const QJsonObject job = onlyJob(sink);
        QVERIFY(!job.isEmpty());
        QCOMPARE(test::jobNamed(job, QStringLiteral("DeletedMark")), QStringList{"DELETED"});
        QCOMPARE(test::jobNamed(job, QStringLiteral("HeadEmpName")), QStringList{"Omar"});
    }
    QVERIFY2(s.prompts.texts().isEmpty(), qPrintable(s.prompts.texts().join(u'\n')));
}

void tst_custodyinprints::refusedRightPrintsNothing()
{
    NV_RECEIPTS(s);
    // Of the four flags only the first is off, and that alone must stop both prints.
    s.server.grantScreen(2, ReportKey, false, true, true, true);
    s.session->reloadRights();
    // Runs on early return too. The row is deleted first and the rights reloaded after, so the
    // session does not keep the refusal.
    const auto restore = qScopeGuard([&] {
        s.db().exec(QStringLiteral("DELETE FROM secUsersList WHERE Sec_name = ?"), {ReportKey});
        s.session->reloadRights();
    });
    test::ReportSink sink;
    custody::PrintCustodyReceivingVoucher(1, 3);
    custody::PrintCustodyReceiptMinutes(1, 3);
    QVERIFY(sink.jobs(QString()).isEmpty());
    QVERIFY2(s.prompts.texts().isEmpty(), qPrintable(s.prompts.texts().join(u'\n')));
}

// Without its file the loader says so, naming the folder and the template, and nothing prints.
void tst_custodyinprints::missingTemplate()
{
    NV_RECEIPTS(s);
    const QString folder = n47::ProgPath() + QStringLiteral("Reports/");
    const auto reinstall = qScopeGuard([&] { reports::installTemplates(folder); });
    // Both variants go, so neither can stand in for the other. remove() returns false for an
    // absent file, so this also proves the install had written them.
    for (const char *file : {"480_1.fr3", "480_1_e.fr3"})
        QVERIFY(QFile::remove(folder + QLatin1String(file)));
    test::ReportSink sink;
    custody::PrintCustodyReceiptMinutes(1, 3);
    QVERIFY(sink.jobs(QString()).isEmpty());
    // Comparing the whole list means exactly one message, with the template named without its
    // extension.
    QCOMPARE(s.prompts.texts(),
             QStringList{QStringLiteral("Can't load report file.\n") + folder + "480_1"});
    // The voucher's own file is still there.
    custody::PrintCustodyReceivingVoucher(1, 3);
    // The sink has been open since before the minutes call, so a count of 1 covers both prints:
    // none from the minutes, one from the voucher.
    QCOMPARE(sink.jobs(QString()).size(), 1);
}

} // namespace custodyinprints_test

NV_TEST_MAIN(custodyinprints_test::tst_custodyinprints)
#include "tst_custodyinprints.moc"
