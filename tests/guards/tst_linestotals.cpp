// A document's stored totals follow its stored lines, on both engines, whatever path a user with
// exactly one screen's rights (or a cash sale clerk who also takes receipts) takes: a sales
// invoice header written with a net its lines do not give (with or without the ledger posting that
// matches it, in the session's transaction or alone), or a line written without its header's
// totals, is refused at commit with a text naming the invoice and both nets, and leaves every row
// as it was; the invoice then still takes an honest line save. Each family of the rule's table has
// such a write.
#include "common/remote/SalesRecords.h"
#include "server/foundation/guards/TotalsFollowLines.h"
#include "tests/sales/SalesInvoiceSteps.h"
#include "tests/support/ProviderRows.h"
#include "tests/support/SalesInvoiceServer.h"
#include "tests/support/TestMain.h"

#include <QtTest>

#include <functional>

namespace linestotals_test {

using namespace norvane;
using test::applyRow;
using test::money;
using test::refusalOf;

// A save by a client: "(accepted)" or its refusal.
using Write = std::function<QString(rpc::Client &)>;

} // namespace linestotals_test

Q_DECLARE_METATYPE(linestotals_test::Write)

namespace linestotals_test {

namespace {

constexpr qint32 Day = 20240115;

QString custPosting(rpc::Client &c, int cust, double debits, double credits)
{
    return refusalOf(c, "TCashLedger", [&] {
        return c.call("TCashLedger", "UpdateCustLedger",
                      {Currency::fromUnits(cust), Currency::fromUnits(cust), Day, Day,
                       money(debits), money(credits), false});
    });
}

QString transaction(rpc::Client &c, const char *method)
{
    return refusalOf(c, "TMethodAdmin", [&] { return c.call("TMethodAdmin", method); });
}

// The steps of one save in the session's transaction: the first refusal, else the commit's.
Write bracketed(QList<Write> steps)
{
    return [steps](rpc::Client &c) {
        if (const QString begun = transaction(c, "BeginTrans"); begun != u"(accepted)")
            return begun;
        for (const Write &step : steps) {
            if (const QString answer = step(c); answer != u"(accepted)") {
                transaction(c, "RollbackTrans");
                return answer;
            }
        }
        return transaction(c, "CommitTrans");
    };
}

const QString StoredInvoice = QStringLiteral(
    "Select * From Trans_a Where Store_id = 1 And Trans_type = 7 And Trans_ID = 21");
const QString StoredLines = QStringLiteral(
    "Select * From Trans_b Where Store_id = 1 And Trans_type = 7 And Trans_id = 21");

// The header providers of the invoice screen, and of the cash sale screen.
const QString InvoiceHeaders = QStringLiteral("SInvoicedb1");
const QString CashHeaders = QStringLiteral("SalesCashdb1");
// A clerk of the cash sale screen who also takes customers' receipts, and so may post to a
// customer's ledger himself.
const QString CashClerk = QStringLiteral("Sales_Cash_Invoice Cust_Pay");

// A new sales invoice header of store 1 through a screen's header provider, with no line.
Write newHeader(int number, int customer, double net, const QString &provider = InvoiceHeaders)
{
    return [=](rpc::Client &c) {
        return applyRow(c, provider, QStringLiteral("Select * From Trans_a Where Trans_ID = -1"),
                        {{QStringLiteral("Store_id"), 1},
                         {QStringLiteral("Trans_type"), 7},
                         {QStringLiteral("Trans_ID"), number},
                         {QStringLiteral("Trans_date"), Day},
                         {QStringLiteral("Cust_id"), customer},
                         {QStringLiteral("Vendor_id"), -1},
                         {QStringLiteral("Items_cost"), QVariant::fromValue(Currency())},
                         {QStringLiteral("Disc_a"), QVariant::fromValue(Currency())},
                         {QStringLiteral("Disc_b"), QVariant::fromValue(Currency())},
                         {QStringLiteral("Extra_cost"), QVariant::fromValue(Currency())},
                         {QStringLiteral("TaxPercent"), QVariant::fromValue(Currency())},
                         {QStringLiteral("TaxAmount"), QVariant::fromValue(Currency())},
                         {QStringLiteral("Amount"), QVariant::fromValue(Currency())},
                         {QStringLiteral("Net_cost"), QVariant::fromValue(money(net))},
                         {QStringLiteral("Serial_id"), 0},
                         {QStringLiteral("Voucher_Id"), 0},
                         {QStringLiteral("Deleted"), 0},
                         {QStringLiteral("Posted"), 0},
                         {QStringLiteral("User_id"), 7}},
                        data::UpdateKind::Insert);
    };
}

// A new sales return header of store 1 on invoice 7/21 through the return screen's header
// provider, with no line: its extra cost and its stored net, no VAT.
Write newReturn(int number, double extra, double net)
{
    return [=](rpc::Client &c) {
        return applyRow(c, QStringLiteral("SRejectdb1"),
                        QStringLiteral("Select * From Trans_a Where Trans_ID = -1"),
                        {{QStringLiteral("Store_id"), 1},
                         {QStringLiteral("Trans_type"), 8},
                         {QStringLiteral("Trans_ID"), number},
                         {QStringLiteral("Trans_date"), Day},
                         {QStringLiteral("Cust_id"), 5},
                         {QStringLiteral("Vendor_id"), -1},
                         {QStringLiteral("Serial_id"), 21},
                         {QStringLiteral("Items_cost"), QVariant::fromValue(Currency())},
                         {QStringLiteral("Extra_cost"), QVariant::fromValue(money(extra))},
                         {QStringLiteral("TaxPercent"), QVariant::fromValue(Currency())},
                         {QStringLiteral("TaxAmount"), QVariant::fromValue(Currency())},
                         {QStringLiteral("Amount"), QVariant::fromValue(Currency())},
                         {QStringLiteral("Net_cost"), QVariant::fromValue(money(net))},
                         {QStringLiteral("Deleted"), 0},
                         {QStringLiteral("Posted"), 0},
                         {QStringLiteral("User_id"), 7}},
                        data::UpdateKind::Insert);
    };
}

// Money columns of the stored invoice 7/21 changed through a screen's header provider.
Write storedHeader(QList<std::pair<QString, QVariant>> values,
                   const QString &provider = InvoiceHeaders)
{
    return [values, provider](rpc::Client &c) {
        return applyRow(c, provider, StoredInvoice, values, data::UpdateKind::Modify);
    };
}

std::pair<QString, QVariant> amount(const char *column, double value)
{
    return {QString::fromLatin1(column), QVariant::fromValue(money(value))};
}

// The stored invoice 7/21's lines written through the cash sale screen's line provider, its
// header left alone: a new line of two at 10, or its line deleted.
QString cashLineAdded(rpc::Client &c)
{
    return applyRow(c, QStringLiteral("SalesCashdb2"), StoredLines,
                    {{QStringLiteral("Store_id"), 1},
                     {QStringLiteral("Trans_type"), 7},
                     {QStringLiteral("Trans_id"), 21},
                     {QStringLiteral("Row_id"), 2},
                     {QStringLiteral("Item_id"), QStringLiteral("1002")},
                     {QStringLiteral("Unit_id"), 1},
                     amount("Unit_qty", 1),
                     amount("Qty", 2),
                     amount("Qty_out", 2),
                     amount("Price", 10),
                     amount("Disc_a", 0),
                     {QStringLiteral("Trans_date"), Day},
                     {QStringLiteral("Deleted"), 0}},
                    data::UpdateKind::Insert);
}

QString cashLineDeleted(rpc::Client &c)
{
    return applyRow(c, QStringLiteral("SalesCashdb2"), StoredLines, {}, data::UpdateKind::Delete);
}

// Every row the writes may touch: invoices, lines, stock, the ledgers, the cards, the vouchers.
QString storedRows(test::SalesInvoiceServer &server)
{
    QString out;
    for (const char *sql :
         {"SELECT * FROM Trans_a ORDER BY Store_id, Trans_type, Trans_id",
          "SELECT * FROM Trans_b ORDER BY Store_id, Trans_type, Trans_id, Row_id",
          "SELECT * FROM Items_stock ORDER BY Store_id, Item_id, Batch_id, Exp_date",
          "SELECT * FROM Items_ledger ORDER BY Store_id, Item_id, Year_id, Month_id",
          "SELECT * FROM Cust_ledger ORDER BY Cust_id, Year_id, Month_id",
          "SELECT * FROM Cash_ledger ORDER BY Year_id, Month_id",
          "SELECT Cust_id, Debits, Credits FROM Customers ORDER BY Cust_id",
          "SELECT * FROM Vouchers ORDER BY Trans_type, Trans_id"})
        out += test::tableText(server, QString::fromLatin1(sql)) + u'\n';
    return out;
}

// The sales invoice 7/21 of customer 5: one line of five of item 1001 at 20, no VAT, a net of
// 100 posted on the customer. Written by the administrator.
void seedInvoice(test::SalesInvoiceServer &s)
{
    db::Connection &c = s.db.connection();
    c.exec(QStringLiteral(
        "INSERT INTO Trans_a (Store_id, Trans_type, Trans_ID, Trans_date, Cust_id, Vendor_id,"
        " Items_cost, Disc_a, Disc_b, Extra_cost, TaxPercent, TaxAmount, Amount, Net_cost,"
        " Serial_id, Voucher_Id, Deleted, Posted, User_id) VALUES (1, 7, 21, 20240115, 5, -1,"
        " 100, 0, 0, 0, 0, 0, 0, 100, 0, 0, 0, 0, 2)"));
    c.exec(QStringLiteral(
        "INSERT INTO Trans_b (Store_id, Trans_type, Trans_id, Row_id, Item_id, Unit_id, Unit_qty,"
        " Qty, Bonus_Qty, Qty_out, Qty_in, Price, Disc_a, Disc_b, Cost, TaxPercent, TaxAmount,"
        " Trans_date, Deleted) VALUES (1, 7, 21, 1, '1001', 1, 1, 5, 0, 5, 0, 20, 0, 0, 20, 0,"
        " 0, 20240115, 0)"));
    auto admin = s.adminSession();
    QCOMPARE(custPosting(*admin->client, 5, 100, 0), QStringLiteral("(accepted)"));
}

// An honest line of three of item 1002 at 10 on the invoice 7/21, by the line call.
QString honestLine(rpc::Client &c)
{
    remote::SalesLine l;
    l.store = 1;
    l.type = 7;
    l.transId = 21;
    l.item = QStringLiteral("1002");
    l.unit = 1;
    l.unitQty = money(1);
    l.qty = money(3);
    l.price = money(10);
    l.cost = money(10);
    return refusalOf(c, "TTStock", [&] {
        return c.call("TTStock", "SaveSalesLine",
                      {QJsonValue(remote::WriteRecords<remote::SalesLine>({l}))});
    });
}

} // namespace

class tst_linestotals : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase_data() { test::addEngineRows(); }
    void cleanupTestCase() { m_servers.clear(); }

    // The measured attacks and their kin, as a user holding only the screen named: refused at
    // commit naming the invoice and both nets, every row as it was, and the invoice still
    // taking an honest line save afterwards (plantedWritesCoverEveryRule).
    void totalsNotFollowingRefused_data()
    {
        QTest::addColumn<QString>("rule");
        QTest::addColumn<QString>("screen");
        QTest::addColumn<Write>("write");
        QTest::addColumn<QString>("refusal");
        using C = rpc::Client;
        const QString of = QStringLiteral("The totals of sales invoice %1 do not follow its"
                                          " lines: stored net %2, its lines give %3.");
        QTest::newRow("line-less invoice of -1,000,000 with its credit")
            << "sales invoice" << CashClerk
            << bracketed({newHeader(990, 5, -1000000, CashHeaders),
                          [](C &c) { return custPosting(c, 5, 0, 1000000); }})
            << of.arg(u"7/990", u"-1,000,000.00", u"0.00");
        QTest::newRow("stored invoice of 5 x 20 set to nothing with a credit of 100")
            << "sales invoice" << CashClerk
            << bracketed({storedHeader({amount("Net_cost", 0)}, CashHeaders),
                          [](C &c) { return custPosting(c, 5, 0, 100); }})
            << of.arg(u"7/21", u"0.00", u"100.00");
        QTest::newRow("line-less invoice of +1,000,000 with its debit")
            << "sales invoice" << CashClerk
            << bracketed({newHeader(991, 5, 1000000, CashHeaders),
                          [](C &c) { return custPosting(c, 5, 1000000, 0); }})
            << of.arg(u"7/991", u"1,000,000.00", u"0.00");
        QTest::newRow("negative extra cost with its credit")
            << "sales invoice" << CashClerk
            << bracketed(
                   {storedHeader({amount("Extra_cost", -1000000), amount("Net_cost", -999900)},
                                 CashHeaders),
                    [](C &c) { return custPosting(c, 5, 0, 1000000); }})
            << of.arg(u"7/21", u"-999,900.00", u"100.00");
        QTest::newRow("items cost kept with the net lowered by VAT below nothing")
            << "sales invoice" << CashClerk
            << bracketed({storedHeader({amount("TaxPercent", -100), amount("TaxAmount", -100),
                                        amount("Net_cost", 0)},
                                       CashHeaders),
                          [](C &c) { return custPosting(c, 5, 0, 100); }})
            << of.arg(u"7/21", u"0.00", u"100.00");
        QTest::newRow("discount percent above 100 with its credit")
            << "sales invoice" << CashClerk
            << bracketed({storedHeader({amount("Disc_b", 1000), amount("Disc_a", 1000),
                                        amount("Net_cost", 0)},
                                       CashHeaders),
                          [](C &c) { return custPosting(c, 5, 0, 100); }})
            << of.arg(u"7/21", u"0.00", u"0.00");
        QTest::newRow("discount amount above the items with no percent")
            << "sales invoice" << CashClerk
            << bracketed(
                   {storedHeader({amount("Disc_a", 150), amount("Net_cost", -50)}, CashHeaders),
                    [](C &c) { return custPosting(c, 5, 0, 150); }})
            << of.arg(u"7/21", u"-50.00", u"100.00");
        // One call alone, no customer's ledger involved: the rule holds by itself.
        QTest::newRow("line-less invoice of no customer")
            << "sales invoice"
            << "Sales_Invoice" << newHeader(993, -1, 500) << of.arg(u"7/993", u"500.00", u"0.00");
        QTest::newRow("line added without its header's totals")
            << "sales invoice"
            << "Sales_Cash_Invoice" << Write(cashLineAdded)
            << of.arg(u"7/21", u"100.00", u"120.00");
        QTest::newRow("line deleted without its header's totals")
            << "sales invoice"
            << "Sales_Cash_Invoice" << Write(cashLineDeleted)
            << of.arg(u"7/21", u"100.00", u"0.00");
        QTest::newRow("line deleted in the session's transaction")
            << "sales invoice"
            << "Sales_Cash_Invoice" << bracketed({cashLineDeleted})
            << of.arg(u"7/21", u"100.00", u"0.00");
        // A return's header keeps its extra cost in its net, even before its lines.
        QTest::newRow("line-less return whose extra cost is left out of its net")
            << "sales return"
            << "Sales_Reject" << newReturn(990, 100, 0)
            << QStringLiteral("The totals of sales return 8/990 do not follow its lines: stored"
                              " net 0.00, its lines give 100.00.");
        QTest::newRow("line-less return in the session's transaction")
            << "sales return"
            << "Sales_Reject" << bracketed({newReturn(990, 100, 0)})
            << QStringLiteral("The totals of sales return 8/990 do not follow its lines: stored"
                              " net 0.00, its lines give 100.00.");
    }
    void totalsNotFollowingRefused()
    {
        QFETCH(QString, screen);
        QFETCH(Write, write);
        QFETCH(QString, refusal);
        NV_SHARED_SERVER(server, m_servers);
        seedInvoice(server);
        const QString before = storedRows(server);
        {
            auto session = server.screensUserSession(screen.split(u' '));
            const QString answer = write(*session->client);
            QVERIFY2(answer.contains(refusal), qPrintable(answer));
        }
        QCOMPARE(storedRows(server), before);
        // The invoice's screen, in a fresh session, still saves a line: 100 + 3 x 10.
        auto seller = server.screenUserSession(QStringLiteral("Sales_Invoice"));
        QCOMPARE(honestLine(*seller->client), QStringLiteral("(accepted)"));
        const db::Result r = server.db.connection().query(
            QStringLiteral("SELECT Items_cost, Net_cost FROM Trans_a WHERE Store_id = 1 AND"
                           " Trans_type = 7 AND Trans_ID = 21"));
        QCOMPARE(r.money(0, 0), money(130));
        QCOMPARE(r.money(0, 1), money(130));
    }

    // The refusal speaks the client's language.
    void refusalInArabic()
    {
        NV_SHARED_SERVER(server, m_servers);
        seedInvoice(server);
        const QString before = storedRows(server);
        auto session = server.screensUserSession(CashClerk.split(u' '));
        session->client->call("TMethodAdmin", "SetBidimode", {true});
        const QString answer =
            bracketed({newHeader(990, 5, -1000000, CashHeaders), [](rpc::Client &c) {
                           return custPosting(c, 5, 0, 1000000);
                       }})(*session->client);
        const QString arabic = QStringLiteral("مجاميع فاتورة المبيعات 7/990 لا تتبع سطورها:"
                                              " الصافي المخزن -1,000,000.00 وسطورها تعطي 0.00.");
        QVERIFY2(answer.contains(arabic), qPrintable(answer));
        QCOMPARE(storedRows(server), before);
    }

    void plantedWritesCoverEveryRule()
    {
        // The families of the table, as totalsNotFollowingRefused_data plants a write
        // breaking each.
        QCOMPARE(schema::linesTotalsRules(),
                 QStringList({QStringLiteral("sales return"), QStringLiteral("sales invoice")}));
    }

    // Honest saves as a user with the screen's rights: a header edit that keeps the totals
    // its lines give (a discount amount with its percent, the extra cost), a new invoice
    // with no line and no net, and one with no line that charges its extra cost.
    void honestSavePasses_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<Write>("write");
        using C = rpc::Client;
        QTest::newRow("discount amount with its percent and extra cost")
            << CashClerk
            << bracketed({storedHeader({amount("Disc_a", 10), amount("Disc_b", 10),
                                        amount("Extra_cost", 5), amount("Net_cost", 95)},
                                       CashHeaders),
                          [](C &c) { return custPosting(c, 5, 0, 5); }});
        QTest::newRow("discount amount with no percent")
            << CashClerk
            << bracketed(
                   {storedHeader({amount("Disc_a", 10), amount("Net_cost", 90)}, CashHeaders),
                    [](C &c) { return custPosting(c, 5, 0, 10); }});
        QTest::newRow("discount percent with its amount and VAT")
            << CashClerk
            << bracketed({storedHeader({amount("Disc_b", 12.5), amount("Disc_a", 12.5),
                                        amount("TaxPercent", 15), amount("TaxAmount", 13.125),
                                        amount("Net_cost", 100.625)},
                                       CashHeaders),
                          [](C &c) { return custPosting(c, 5, 0.625, 0); }});
        QTest::newRow("new invoice with no line") << "Sales_Invoice" << newHeader(995, 5, 0);
        QTest::newRow("new return with no line") << "Sales_Reject" << newReturn(995, 0, 0);
        QTest::newRow("line-less invoice of its extra cost with its debit")
            << CashClerk
            << bracketed({newHeader(992, 5, 0, CashHeaders),
                          [](C &c) {
                              return applyRow(
                                  c, CashHeaders,
                                  QStringLiteral("Select * From Trans_a Where Store_id = 1 And"
                                                 " Trans_type = 7 And Trans_ID = 992"),
                                  {amount("Extra_cost", 500), amount("Net_cost", 500)},
                                  data::UpdateKind::Modify);
                          },
                          [](C &c) { return custPosting(c, 5, 500, 0); }});
    }
    void honestSavePasses()
    {
        QFETCH(QString, screen);
        QFETCH(Write, write);
        NV_SHARED_SERVER(server, m_servers);
        seedInvoice(server);
        auto session = server.screensUserSession(screen.split(u' '));
        QCOMPARE(write(*session->client), QStringLiteral("(accepted)"));
    }

private:
    test::SharedServers<test::SalesInvoiceServer> m_servers{test::securityDatabase(),
                                                            test::salesDocumentTables()};
};

} // namespace linestotals_test

NV_TEST_MAIN(linestotals_test::tst_linestotals)
#include "tst_linestotals.moc"
