// A document's stored totals follow its stored lines, on both engines, whatever path a user with
// exactly one screen's rights (or a seller who also takes receipts) takes: a sales invoice header
// written with a net its lines do not give (by the conversion clerk's statement, with or without
// the ledger posting that matches it, in the session's transaction or alone) is refused at commit
// with a text naming the invoice and both nets, and a write through the invoice screens' header
// or line providers, which only read, is refused before anything is written; every row stays as
// it was, and the invoice then still takes an honest line save. So are a sales return's totals,
// and a till ticket's net, VAT or items cost rewritten through the till's header provider (the
// ticket then still takes an honest header save and its payment at the stored net), a till
// return's net, VAT, items cost or line rewritten through its screen's providers, and a purchase
// invoice's or purchase return's net (with the vendor's posting that matches it), VAT or items
// cost rewritten through their screens' header providers (each then still takes an honest header
// save). Each family of the rule's table has such a write.
#include "common/remote/PosRecords.h"
#include "common/remote/SalesRecords.h"
#include "common/remote/SalesReturnRecords.h"
#include "server/foundation/guards/TotalsFollowLines.h"
#include "tests/pos/PosLineSeed.h"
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

// The header provider of the invoice screen.
const QString InvoiceHeaders = QStringLiteral("SInvoicedb1");
// A seller who also takes customers' receipts, and so may post to a customer's ledger himself.
const QString PostingSeller = QStringLiteral("Sales_Invoice Cust_Pay");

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

// A line-less sales invoice header of store 1 by the conversion clerk's statement.
Write convertedHeader(int number, int customer, double extra, double net)
{
    return [=](rpc::Client &c) {
        return test::insertConvertedHeader(c, number, Day, customer, money(extra), money(net));
    };
}

// A new sales return header of store 1 on invoice 7/21 through the return screen's header
// provider, with no line: its extra cost and its stored net, no VAT (the provider only reads).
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

// The sales invoice's header of customer 5 saved by its header call, as its screen saves it:
// the stored invoice 7/21, or a new one (number 0), with the figures the clerk typed.
Write headerCall(qint32 number, double discA, double discB, double extra, double vat = 0)
{
    return [=](rpc::Client &c) {
        remote::SalesHeader h;
        h.store = 1;
        h.type = 7;
        h.transId = number;
        h.date = Day;
        h.custId = 5;
        h.discA = money(discA);
        h.discB = money(discB);
        h.extraCost = money(extra);
        h.taxPercent = money(vat);
        return refusalOf(c, "TTStock", [&] {
            return c.call("TTStock", "SaveSalesHeader",
                          {QJsonValue(remote::WriteRecords<remote::SalesHeader>({h}))});
        });
    };
}

// Columns of the stored return 8/22's line changed through the return screen's line provider.
Write returnLine(QList<std::pair<QString, QVariant>> values)
{
    return [values](rpc::Client &c) {
        return applyRow(c, QStringLiteral("SRejectdb2"),
                        QStringLiteral("Select * From Trans_b Where Store_id = 1 And Trans_type ="
                                       " 8 And Trans_id = 22"),
                        values, data::UpdateKind::Modify);
    };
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
// 100 posted on the customer; and its return 8/22 of one piece at 20, a net of 20. Written by
// the administrator.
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
    c.exec(QStringLiteral(
        "INSERT INTO Trans_a (Store_id, Trans_type, Trans_ID, Trans_date, Cust_id, Vendor_id,"
        " Items_cost, Disc_a, Disc_b, Extra_cost, TaxPercent, TaxAmount, Amount, Net_cost,"
        " Serial_id, Voucher_Id, Deleted, Posted, User_id) VALUES (1, 8, 22, 20240115, 5, -1,"
        " 20, 0, 0, 0, 0, 0, 0, 20, 21, 0, 0, 0, 2)"));
    c.exec(QStringLiteral(
        "INSERT INTO Trans_b (Store_id, Trans_type, Trans_id, Row_id, Item_id, Unit_id, Unit_qty,"
        " Qty, Bonus_Qty, Qty_out, Qty_in, Price, Disc_a, Disc_b, Cost, TaxPercent, TaxAmount,"
        " Trans_date, Serial_id, Deleted) VALUES (1, 8, 22, 1, '1001', 1, 1, 1, 0, 0, 1, 20, 0,"
        " 0, 20, 0, 0, 20240115, 21, 0)"));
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

// ---- the till's tickets

// Ticket 5 of station 1, as the till's header provider reads it.
const QString StoredTicket = QStringLiteral(
    "Select * From Trans_pos_a Where (Trans_type = 7) And (Cashier_id = 1) And (Trans_id = 5)");

// The station claim of a till, as its opening sends it.
QString claimStation(rpc::Client &c)
{
    return refusalOf(c, "TMethodAdmin", [&] {
        return c.call("TMethodAdmin", "Exec",
                      {remote::EncodeArgument(remote::Encoding::UE,
                                              QStringLiteral("Update POS Set Is_Active=1 Where"
                                                             " POS_id=1"))});
    });
}

// A line of `qty` of item 1002 at 10 (no VAT of its own) on ticket 5 of station 1, saved as
// the till saves a line.
QString ticketLine(rpc::Client &c, double qty)
{
    remote::PosLine l;
    l.store = 1;
    l.type = 7;
    l.cashier = 1;
    l.transId = 5;
    l.item = QStringLiteral("1002");
    l.unit = 1;
    l.unitQty = money(1);
    l.qty = money(qty);
    l.price = money(10);
    l.cost = money(6);
    return refusalOf(c, "TTStock", [&] {
        return c.call("TTStock", "SavePOSLine",
                      {QJsonValue(remote::WriteRecords<remote::PosLine>({l}))});
    });
}

// Columns of ticket 5 of station 1 changed through the till's header provider.
Write ticketHeader(QList<std::pair<QString, QVariant>> values)
{
    return [values](rpc::Client &c) {
        return applyRow(c, QStringLiteral("Pos_Invoicedb1"), StoredTicket, values,
                        data::UpdateKind::Modify);
    };
}

// The payment of ticket 5 of station 1 in cash, as the till pays it.
QString payTicket(rpc::Client &c, double net, double cash)
{
    return refusalOf(c, "TCashLedger", [&] {
        return c.call(
            "TCashLedger", "PayPOSTicket",
            {qint16(1), qint16(1), qint32(5), money(net), money(cash), money(0), qint16(1)});
    });
}

// Every row the till's writes may touch: tickets, lines, receipts, the box, stock.
QString tillRows(test::PosLineServer &server)
{
    QString out;
    for (const char *sql :
         {"SELECT * FROM Trans_pos_a ORDER BY Store_id, Trans_type, Cashier_id, Trans_id",
          "SELECT * FROM Trans_pos_b ORDER BY Store_id, Trans_type, Cashier_id, Trans_id, Row_id",
          "SELECT * FROM POS_Vouchers ORDER BY POS_id, Trans_type, Trans_id",
          "SELECT * FROM POS_Cash_ledger ORDER BY POS_id, Year_id, Month_id",
          "SELECT * FROM Items_stock ORDER BY Store_id, Item_id, Batch_id, Exp_date",
          "SELECT * FROM Items_ledger ORDER BY Store_id, Item_id, Year_id, Month_id"})
        out += test::tableText(server, QString::fromLatin1(sql)) + u'\n';
    return out;
}

// ---- the till's returns

// Return 3 of station 1 in store 1, with VAT at 15: one line of two of item 1002 at 10 given
// back, 20 with its VAT of 3: 23. Written by the administrator, as its screen stores it.
void seedTillReturn(test::PosLineServer &s)
{
    db::Connection &c = s.db.connection();
    c.exec(QStringLiteral(
        "INSERT INTO Trans_pos_a (Store_id, Trans_type, Cashier_id, Trans_id, Trans_date, User_id,"
        " Deleted, Posted, TaxPercent, Disc_a, Disc_b, Items_cost, Extra_cost, TaxAmount,"
        " Net_cost) VALUES (1, 8, 1, 3, 20240314, 2, 0, 0, 15, 0, 0, 20, 0, 3, 23)"));
    c.exec(QStringLiteral(
        "INSERT INTO Trans_pos_b (Store_id, Trans_type, Trans_id, Cashier_id, Row_id, Item_id,"
        " Batch_id, Trans_date, Exp_date, Unit_id, Unit_qty, Qty, Qty_in, Qty_out, Price, Disc_a,"
        " Return_id, Deleted) VALUES (1, 8, 3, 1, 1, '1002', 0, 20240314, 0, 1, 1, 2, 2, 0, 10,"
        " 0, 1, 0)"));
}

// Columns of return 3 of station 1 changed through the till return's header provider.
Write tillReturnHeader(QList<std::pair<QString, QVariant>> values)
{
    return [values](rpc::Client &c) {
        return applyRow(c, QStringLiteral("Sales_POS_Rejectdb1"),
                        QStringLiteral("Select * From Trans_pos_a Where (Trans_type = 8) And"
                                       " (Trans_id = 3)"),
                        values, data::UpdateKind::Modify);
    };
}

// A new return 4 of station 1 with no line, through the till return's header provider: its
// extra cost with VAT at 15, and its stored VAT and net.
Write newTillReturn(double extra, double tax, double net)
{
    return [=](rpc::Client &c) {
        return applyRow(c, QStringLiteral("Sales_POS_Rejectdb1"),
                        QStringLiteral("Select * From Trans_pos_a Where Trans_id = -1"),
                        {{QStringLiteral("Store_id"), 1},
                         {QStringLiteral("Trans_type"), 8},
                         {QStringLiteral("Cashier_id"), 1},
                         {QStringLiteral("Trans_id"), 4},
                         {QStringLiteral("Trans_date"), 20240314},
                         {QStringLiteral("User_id"), 7},
                         {QStringLiteral("Deleted"), 0},
                         {QStringLiteral("Posted"), 0},
                         amount("TaxPercent", 15),
                         amount("Items_cost", 0),
                         amount("Disc_a", 0),
                         amount("Disc_b", 0),
                         amount("Extra_cost", extra),
                         amount("TaxAmount", tax),
                         amount("Net_cost", net)},
                        data::UpdateKind::Insert);
    };
}

// Columns of return 3's line changed through the till return's line provider.
Write tillReturnLine(QList<std::pair<QString, QVariant>> values)
{
    return [values](rpc::Client &c) {
        return applyRow(c, QStringLiteral("Sales_POS_Rejectdb2"),
                        QStringLiteral("Select * From Trans_pos_b Where (Trans_type = 8) And"
                                       " (Trans_id = 3) And (Deleted = 0) Order By Row_id"),
                        values, data::UpdateKind::Modify);
    };
}

// ---- the purchase documents

const QString StoredPurchase = QStringLiteral(
    "Select * From Trans_a Where Store_id = 1 And Trans_type = 5 And Trans_ID = 31");
const QString StoredReturn = QStringLiteral(
    "Select * From Trans_a Where Store_id = 1 And Trans_type = 6 And Trans_ID = 41");

QString vendorPosting(rpc::Client &c, double debits, double credits)
{
    return refusalOf(c, "TCashLedger", [&] {
        return c.call("TCashLedger", "UpdateVendorLedger",
                      {1, 1, Day, Day, money(debits), money(credits), false});
    });
}

// Money columns of a stored purchase document changed through its screen's header provider.
Write purchaseHeader(const QString &provider, const QString &stored,
                     QList<std::pair<QString, QVariant>> values)
{
    return [=](rpc::Client &c) {
        return applyRow(c, provider, stored, values, data::UpdateKind::Modify);
    };
}

// The purchase invoice 5/31 of vendor 1: four of AB-12X at a cost of 10 with VAT 1.5 a unit
// (46 with its VAT of 6), and its return 6/41 of two at 10 (20): the vendor credited 46 and
// debited 20, the invoice settled by the return. Written by the administrator.
void seedPurchases(test::PurchaseInvoiceServer &s)
{
    db::Connection &c = s.db.connection();
    const QString header = QStringLiteral(
        "INSERT INTO Trans_a (Store_id, Trans_type, Trans_ID, Trans_date, Cust_id, Vendor_id,"
        " Items_cost, Disc_a, Disc_b, Extra_cost, TaxPercent, TaxAmount, Amount, Net_cost,"
        " Serial_id, Voucher_Id, Deleted, Posted, User_id) VALUES (1, ?, ?, 20240115, -1, 1,"
        " ?, 0, 0, 0, 15, ?, ?, ?, ?, 0, 0, 0, 2)");
    c.exec(header, {5, 31, 46, 6, 20, 46, 0});
    c.exec(header, {6, 41, 20, 0, 0, 20, 31});
    const QString line = QStringLiteral(
        "INSERT INTO Trans_b (Store_id, Trans_type, Trans_id, Row_id, Item_id, Unit_id,"
        " Unit_qty, Qty, Bonus_Qty, Qty_in, Qty_out, Price, Disc_a, Disc_b, Cost, TaxPercent,"
        " TaxAmount, Trans_date, Return_id, Deleted) VALUES (1, ?, ?, 1, 'AB-12X', 1, 1, ?, 0,"
        " ?, ?, 0, 0, 0, 10, ?, ?, 20240115, ?, 0)");
    c.exec(line, {5, 31, 4, 4, 2, 15, 1.5, 0});
    c.exec(line, {6, 41, 2, 0, 2, 0, 0, 1});
    auto admin = s.adminSession();
    QCOMPARE(vendorPosting(*admin->client, 20, 46), QStringLiteral("(accepted)"));
}

// Every row the purchase writes may touch: documents, lines, stock, the vendor's ledger and
// card, the vouchers.
QString purchaseRows(test::PurchaseInvoiceServer &server)
{
    QString out;
    for (const char *sql :
         {"SELECT * FROM Trans_a ORDER BY Store_id, Trans_type, Trans_id",
          "SELECT * FROM Trans_b ORDER BY Store_id, Trans_type, Trans_id, Row_id",
          "SELECT * FROM Items_stock ORDER BY Store_id, Item_id, Batch_id, Exp_date",
          "SELECT * FROM Items_ledger ORDER BY Store_id, Item_id, Year_id, Month_id",
          "SELECT * FROM Vendors_ledger ORDER BY Vendor_id, Year_id, Month_id",
          "SELECT Vendor_id, Debits, Credits FROM Vendors ORDER BY Vendor_id",
          "SELECT * FROM Vouchers ORDER BY Trans_type, Trans_id"})
        out += test::tableText(server, QString::fromLatin1(sql)) + u'\n';
    return out;
}

} // namespace

class tst_linestotals : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase_data() { test::addEngineRows(); }
    void cleanupTestCase() { m_servers.clear(); }

    // The measured attacks and their kin, as a user holding only the screen named: refused at
    // commit naming the invoice and both nets (or, through a provider that only reads, before
    // anything is written), every row as it was, and the invoice still taking an honest line
    // save afterwards (plantedWritesCoverEveryRule).
    void totalsNotFollowingRefused_data()
    {
        QTest::addColumn<QString>("rule");
        QTest::addColumn<QString>("screen");
        QTest::addColumn<Write>("write");
        QTest::addColumn<QString>("refusal");
        using C = rpc::Client;
        const QString of = QStringLiteral("The totals of sales invoice %1 do not follow its"
                                          " lines: stored net %2, its lines give %3.");
        // The measured attacks through the sales invoice's header provider, which only reads:
        // its header is its header call's own (headerProvidersReadOnly), so each is refused
        // before anything is written.
        const QString headerReadOnly =
            QStringLiteral("The header of this document is saved only by its header save.");
        QTest::newRow("line-less invoice of -1,000,000 with its credit")
            << "sales invoice" << PostingSeller
            << bracketed({newHeader(990, 5, -1000000),
                          [](C &c) { return custPosting(c, 5, 0, 1000000); }})
            << headerReadOnly;
        QTest::newRow("stored invoice of 5 x 20 set to nothing with a credit of 100")
            << "sales invoice" << PostingSeller
            << bracketed({storedHeader({amount("Net_cost", 0)}),
                          [](C &c) { return custPosting(c, 5, 0, 100); }})
            << headerReadOnly;
        QTest::newRow("line-less invoice of +1,000,000 with its debit")
            << "sales invoice" << PostingSeller
            << bracketed({newHeader(991, 5, 1000000),
                          [](C &c) { return custPosting(c, 5, 1000000, 0); }})
            << headerReadOnly;
        QTest::newRow("negative extra cost with its credit")
            << "sales invoice" << PostingSeller
            << bracketed(
                   {storedHeader({amount("Extra_cost", -1000000), amount("Net_cost", -999900)}),
                    [](C &c) { return custPosting(c, 5, 0, 1000000); }})
            << headerReadOnly;
        QTest::newRow("items cost kept with the net lowered by VAT below nothing")
            << "sales invoice" << PostingSeller
            << bracketed({storedHeader({amount("TaxPercent", -100), amount("TaxAmount", -100),
                                        amount("Net_cost", 0)}),
                          [](C &c) { return custPosting(c, 5, 0, 100); }})
            << headerReadOnly;
        QTest::newRow("discount percent above 100 with its credit")
            << "sales invoice" << PostingSeller
            << bracketed({storedHeader({amount("Disc_b", 1000), amount("Disc_a", 1000),
                                        amount("Net_cost", 0)}),
                          [](C &c) { return custPosting(c, 5, 0, 100); }})
            << headerReadOnly;
        QTest::newRow("discount amount above the items with no percent")
            << "sales invoice" << PostingSeller
            << bracketed({storedHeader({amount("Disc_a", 150), amount("Net_cost", -50)}),
                          [](C &c) { return custPosting(c, 5, 0, 150); }})
            << headerReadOnly;
        QTest::newRow("line-less invoice of no customer")
            << "sales invoice"
            << "Sales_Invoice" << newHeader(993, -1, 500) << headerReadOnly;
        // The conversion clerk's statement still writes a sales invoice's header (a converted
        // offer's): line-less ones with a net their lines do not give meet the rule, with the
        // customer's posting that matches them or, one call alone, by themselves.
        QTest::newRow("converted line-less invoice of -1,000,000 with its credit")
            << "sales invoice"
            << "Sales_Post"
            << bracketed({convertedHeader(990, 5, 0, -1000000),
                          [](C &c) { return custPosting(c, 5, 0, 1000000); }})
            << of.arg(u"7/990", u"-1,000,000.00", u"0.00");
        QTest::newRow("converted line-less invoice of +1,000,000 with its debit")
            << "sales invoice"
            << "Sales_Post"
            << bracketed({convertedHeader(991, 5, 0, 1000000),
                          [](C &c) { return custPosting(c, 5, 1000000, 0); }})
            << of.arg(u"7/991", u"1,000,000.00", u"0.00");
        QTest::newRow("converted line-less invoice of no customer")
            << "sales invoice"
            << "Sales_Post" << convertedHeader(993, -1, 0, 500)
            << of.arg(u"7/993", u"500.00", u"0.00");
        // The cash sale's lines are its line calls' own: its line provider takes no clerk's
        // write, as the sales invoice's does not.
        const QString linesReadOnly =
            QStringLiteral("The lines of this document are saved only by its line save.");
        QTest::newRow("line added without its header's totals")
            << "sales invoice"
            << "Sales_Cash_Invoice" << Write(cashLineAdded) << linesReadOnly;
        QTest::newRow("line deleted without its header's totals")
            << "sales invoice"
            << "Sales_Cash_Invoice" << Write(cashLineDeleted) << linesReadOnly;
        QTest::newRow("line deleted in the session's transaction")
            << "sales invoice"
            << "Sales_Cash_Invoice" << bracketed({cashLineDeleted}) << linesReadOnly;
        // The return's header and lines are its calls' own: its line provider takes no
        // clerk's write, and no other screen's statement reaches the return's lines, so the
        // rule's row for returns stands behind the calls.
        QTest::newRow("return's line price lowered without its header's totals")
            << "sales return"
            << "Sales_Reject" << returnLine({amount("Price", 1)}) << linesReadOnly;
        QTest::newRow("return's line price lowered in the session's transaction")
            << "sales return"
            << "Sales_Reject" << bracketed({returnLine({amount("Price", 1)})}) << linesReadOnly;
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

    // The sales invoice's, the cash sale's and the sales return's header providers take no write
    // of a clerk of their screen, honest figures or not, alone or in the session's transaction:
    // their headers are their header calls' own. Every row stays as it was.
    void headerProvidersReadOnly_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<Write>("write");
        const QString cash = QStringLiteral("SalesCashdb1");
        const auto cashHeader = [cash](QList<std::pair<QString, QVariant>> values) {
            return storedHeader(std::move(values), cash);
        };
        const auto salesReturnHeader = [](QList<std::pair<QString, QVariant>> values,
                                          data::UpdateKind kind = data::UpdateKind::Modify) {
            return Write([values, kind](rpc::Client &c) {
                return applyRow(c, QStringLiteral("SRejectdb1"),
                                QStringLiteral("Select * From Trans_a Where Store_id = 1 And"
                                               " Trans_type = 8 And Trans_ID = 22"),
                                values, kind);
            });
        };
        QTest::newRow("sales invoice's new header with no line and no net")
            << "Sales_Invoice" << newHeader(995, 5, 0);
        QTest::newRow("sales invoice's extra cost with its net, in the session's transaction")
            << "Sales_Invoice"
            << bracketed({storedHeader({amount("Extra_cost", 5), amount("Net_cost", 105)})});
        QTest::newRow("sales invoice's header deleted")
            << "Sales_Invoice" << Write([](rpc::Client &c) {
                   return applyRow(c, InvoiceHeaders, StoredInvoice, {}, data::UpdateKind::Delete);
               });
        QTest::newRow("cash invoice's net lowered")
            << "Sales_Cash_Invoice" << cashHeader({amount("Net_cost", 0)});
        QTest::newRow("cash invoice's extra cost with its net, in the session's transaction")
            << "Sales_Cash_Invoice"
            << bracketed({cashHeader({amount("Extra_cost", 5), amount("Net_cost", 105)})});
        QTest::newRow("cash invoice's new header with no line")
            << "Sales_Cash_Invoice" << newHeader(990, 5, 0, cash);
        QTest::newRow("cash invoice's header deleted")
            << "Sales_Cash_Invoice" << Write([cash](rpc::Client &c) {
                   return applyRow(c, cash, StoredInvoice, {}, data::UpdateKind::Delete);
               });
        QTest::newRow("return's new header whose extra cost is left out of its net")
            << "Sales_Reject" << newReturn(990, 100, 0);
        QTest::newRow("return's new header in the session's transaction")
            << "Sales_Reject" << bracketed({newReturn(990, 100, 100)});
        QTest::newRow("return's extra cost with its net")
            << "Sales_Reject"
            << salesReturnHeader({amount("Extra_cost", 5), amount("Net_cost", 25)});
        QTest::newRow("return's header deleted")
            << "Sales_Reject" << salesReturnHeader({}, data::UpdateKind::Delete);
    }
    void headerProvidersReadOnly()
    {
        QFETCH(QString, screen);
        QFETCH(Write, write);
        NV_SHARED_SERVER(server, m_servers);
        seedInvoice(server);
        const QString before = storedRows(server);
        auto session = server.screenUserSession(screen);
        const QString answer = write(*session->client);
        QVERIFY2(answer.contains(u"The header of this document is saved only by its header save."),
                 qPrintable(answer));
        QCOMPARE(storedRows(server), before);
    }

    // The refusal speaks the client's language.
    void refusalInArabic()
    {
        NV_SHARED_SERVER(server, m_servers);
        seedInvoice(server);
        const QString before = storedRows(server);
        auto session = server.screenUserSession(QStringLiteral("Sales_Post"));
        session->client->call("TMethodAdmin", "SetBidimode", {true});
        const QString answer =
            bracketed({convertedHeader(990, 5, 0, -1000000), [](rpc::Client &c) {
                           return custPosting(c, 5, 0, 1000000);
                       }})(*session->client);
        const QString arabic = QStringLiteral("مجاميع فاتورة المبيعات 7/990 لا تتبع سطورها:"
                                              " الصافي المخزن -1,000,000.00 وسطورها تعطي 0.00.");
        QVERIFY2(answer.contains(arabic), qPrintable(answer));
        QCOMPARE(storedRows(server), before);
    }

    void plantedWritesCoverEveryRule()
    {
        // The families of the table, as totalsNotFollowingRefused_data,
        // ticketTotalsRefused_data, tillReturnTotalsRefused_data and purchaseTotalsRefused_data
        // plant a write breaking each.
        QCOMPARE(
            schema::linesTotalsRules(),
            (QStringList{QStringLiteral("sales return"), QStringLiteral("sales invoice"),
                         QStringLiteral("till ticket"), QStringLiteral("till return"),
                         QStringLiteral("purchase invoice"), QStringLiteral("purchase return")}));
    }

    // A cashier rewriting his own unpaid ticket's totals through the till's header provider,
    // alone or in the session's transaction: refused at commit naming the ticket, its station
    // and both nets, every row as it was; the ticket is then paid at its stored net.
    void ticketTotalsRefused_data()
    {
        QTest::addColumn<QString>("rule");
        QTest::addColumn<Write>("write");
        QTest::addColumn<QString>("refusal");
        const QString of = QStringLiteral("The totals of ticket 7/5 of station 1 do not follow"
                                          " its lines: stored net %1, its lines give %2.");
        QTest::newRow("net lowered")
            << "till ticket" << ticketHeader({amount("Net_cost", 1)}) << of.arg(u"1.00", u"23.00");
        QTest::newRow("net lowered in the session's transaction")
            << "till ticket" << bracketed({ticketHeader({amount("Net_cost", 1)})})
            << of.arg(u"1.00", u"23.00");
        QTest::newRow("VAT dropped with its net")
            << "till ticket" << ticketHeader({amount("TaxAmount", 0), amount("Net_cost", 20)})
            << of.arg(u"20.00", u"23.00");
        QTest::newRow("items cost lowered with its VAT and net")
            << "till ticket"
            << bracketed({ticketHeader({amount("Items_cost", 1), amount("TaxAmount", 0.15),
                                        amount("Net_cost", 1.15)})})
            << of.arg(u"1.15", u"23.00");
        QTest::newRow("negative extra cost taking the net to nothing")
            << "till ticket"
            << ticketHeader(
                   {amount("Extra_cost", -20), amount("TaxAmount", 0), amount("Net_cost", 0)})
            << of.arg(u"0.00", u"23.00");
        QTest::newRow("VAT percent below nothing")
            << "till ticket"
            << ticketHeader(
                   {amount("TaxPercent", -15), amount("TaxAmount", -3), amount("Net_cost", 17)})
            << of.arg(u"17.00", u"20.00");
    }
    void ticketTotalsRefused()
    {
        QFETCH(Write, write);
        QFETCH(QString, refusal);
        NV_SHARED_SERVER(server, m_tills);
        server.openTicket(1, 5);
        auto till = server.screenUserSession(QStringLiteral("Pos_Invoice"));
        QCOMPARE(claimStation(*till->client), QStringLiteral("(accepted)"));
        // Two at 10 with VAT at 15: 23.
        QCOMPARE(ticketLine(*till->client, 2), QStringLiteral("(accepted)"));
        const QString before = tillRows(server);
        const QString answer = write(*till->client);
        QVERIFY2(answer.contains(refusal), qPrintable(answer));
        QCOMPARE(tillRows(server), before);
        // The till's honest header save (a 10 percent discount) and the payment at the net.
        QCOMPARE(ticketHeader({amount("Disc_b", 10), amount("Disc_a", 2), amount("TaxAmount", 2.7),
                               amount("Net_cost", 20.7)})(*till->client),
                 QStringLiteral("(accepted)"));
        QCOMPARE(payTicket(*till->client, 20.7, 20.7), QStringLiteral("(accepted)"));
        const db::Result r = server.db.connection().query(
            QStringLiteral("SELECT Net_cost, Amount_Cash FROM Trans_pos_a WHERE Cashier_id = 1"
                           " AND Trans_id = 5"));
        QCOMPARE(r.money(0, 0), money(20.7));
        QCOMPARE(r.money(0, 1), money(20.7));
    }

    // The ticket's refusal names its station in the client's language.
    void ticketRefusalInArabic()
    {
        NV_SHARED_SERVER(server, m_tills);
        server.openTicket(1, 5);
        auto till = server.screenUserSession(QStringLiteral("Pos_Invoice"));
        QCOMPARE(claimStation(*till->client), QStringLiteral("(accepted)"));
        QCOMPARE(ticketLine(*till->client, 2), QStringLiteral("(accepted)"));
        const QString before = tillRows(server);
        till->client->call("TMethodAdmin", "SetBidimode", {true});
        const QString answer = ticketHeader({amount("Net_cost", 1)})(*till->client);
        const QString arabic = QStringLiteral("مجاميع الفاتورة 7/5 لنقطة البيع 1 لا تتبع سطورها:"
                                              " الصافي المخزن 1.00 وسطورها تعطي 23.00.");
        QVERIFY2(answer.contains(arabic), qPrintable(answer));
        QCOMPARE(tillRows(server), before);
    }

    // The till's honest saves of a ticket's header, as its screen stores them, and its line
    // call after each: a discount amount with its percent, a percent with its amount, an
    // extra cost, and an amount with no percent.
    void ticketHonestSavePasses_data()
    {
        QTest::addColumn<Write>("write");
        QTest::addColumn<double>("net");
        QTest::newRow("discount amount with its percent")
            << ticketHeader({amount("Disc_a", 3), amount("Disc_b", 15), amount("TaxAmount", 2.55),
                             amount("Net_cost", 19.55)})
            << 29.325;
        QTest::newRow("discount percent with its amount")
            << ticketHeader({amount("Disc_b", 12.5), amount("Disc_a", 2.5),
                             amount("TaxAmount", 2.625), amount("Net_cost", 20.125)})
            << 30.1875;
        QTest::newRow("extra cost") << ticketHeader(
            {amount("Extra_cost", 5), amount("TaxAmount", 3.75), amount("Net_cost", 28.75)})
                                    << 40.25;
        QTest::newRow("discount amount with no percent, as typed before the first line")
            << ticketHeader(
                   {amount("Disc_a", 1), amount("TaxAmount", 2.85), amount("Net_cost", 21.85)})
            << 33.35;
    }
    void ticketHonestSavePasses()
    {
        QFETCH(Write, write);
        QFETCH(double, net);
        NV_SHARED_SERVER(server, m_tills);
        server.openTicket(1, 5);
        auto till = server.screenUserSession(QStringLiteral("Pos_Invoice"));
        QCOMPARE(claimStation(*till->client), QStringLiteral("(accepted)"));
        QCOMPARE(ticketLine(*till->client, 2), QStringLiteral("(accepted)"));
        QCOMPARE(write(*till->client), QStringLiteral("(accepted)"));
        // One more at 10: the line call works the totals out again from the header's inputs.
        QCOMPARE(ticketLine(*till->client, 1), QStringLiteral("(accepted)"));
        const db::Result r = server.db.connection().query(
            QStringLiteral("SELECT Net_cost FROM Trans_pos_a WHERE Cashier_id = 1 AND"
                           " Trans_id = 5"));
        QCOMPARE(r.money(0, 0), money(net));
    }

    // A discount amount the ticket's remaining lines no longer cover is cleared by the line
    // call, and the VAT and net are worked out without it: the goods left are not given away.
    void ticketDiscountClearedByLineCall()
    {
        NV_SHARED_SERVER(server, m_tills);
        server.openTicket(1, 5);
        auto till = server.screenUserSession(QStringLiteral("Pos_Invoice"));
        QCOMPARE(claimStation(*till->client), QStringLiteral("(accepted)"));
        QCOMPARE(ticketLine(*till->client, 2), QStringLiteral("(accepted)"));
        QCOMPARE(ticketLine(*till->client, 1), QStringLiteral("(accepted)"));
        // 30 of goods less 25: 5 and its VAT.
        QCOMPARE(ticketHeader({amount("Disc_a", 25), amount("TaxAmount", 0.75),
                               amount("Net_cost", 5.75)})(*till->client),
                 QStringLiteral("(accepted)"));
        const QString deleted = refusalOf(*till->client, "TTStock", [&] {
            return till->client->call("TTStock", "DeletePOSLine",
                                      {qint16(1), qint16(7), qint16(1), qint32(5), qint16(1)});
        });
        QCOMPARE(deleted, QStringLiteral("(accepted)"));
        const db::Result r = server.db.connection().query(
            QStringLiteral("SELECT Items_cost, Disc_a, TaxAmount, Net_cost FROM Trans_pos_a"
                           " WHERE Cashier_id = 1 AND Trans_id = 5"));
        QCOMPARE(r.money(0, 0), money(10));
        QCOMPARE(r.money(0, 1), money(0));
        QCOMPARE(r.money(0, 2), money(1.5));
        QCOMPARE(r.money(0, 3), money(11.5));
    }

    // A cashier rewriting his station's till return through the return's providers, alone or
    // in the session's transaction: refused at commit naming the return, its station and both
    // nets, every till table as it was; the return then still takes an honest header save.
    void tillReturnTotalsRefused_data()
    {
        QTest::addColumn<QString>("rule");
        QTest::addColumn<Write>("write");
        QTest::addColumn<QString>("refusal");
        const QString of = QStringLiteral("The totals of till return 8/3 of station 1 do not"
                                          " follow its lines: stored net %1, its lines give %2.");
        QTest::newRow("net lowered") << "till return" << tillReturnHeader({amount("Net_cost", 1)})
                                     << of.arg(u"1.00", u"23.00");
        QTest::newRow("net lowered in the session's transaction")
            << "till return" << bracketed({tillReturnHeader({amount("Net_cost", 1)})})
            << of.arg(u"1.00", u"23.00");
        QTest::newRow("VAT rewritten with its net")
            << "till return" << tillReturnHeader({amount("TaxAmount", 30), amount("Net_cost", 50)})
            << of.arg(u"50.00", u"23.00");
        QTest::newRow("items cost raised with its VAT and net")
            << "till return"
            << bracketed({tillReturnHeader({amount("Items_cost", 1000), amount("TaxAmount", 150),
                                            amount("Net_cost", 1150)})})
            << of.arg(u"1,150.00", u"23.00");
        QTest::newRow("negative extra cost taking the net to nothing")
            << "till return"
            << tillReturnHeader(
                   {amount("Extra_cost", -20), amount("TaxAmount", 0), amount("Net_cost", 0)})
            << of.arg(u"0.00", u"23.00");
        QTest::newRow("VAT percent above 100")
            << "till return"
            << tillReturnHeader(
                   {amount("TaxPercent", 200), amount("TaxAmount", 40), amount("Net_cost", 60)})
            << of.arg(u"60.00", u"40.00");
        QTest::newRow("line's quantity raised without its header's totals")
            << "till return" << tillReturnLine({amount("Qty", 3)}) << of.arg(u"23.00", u"34.50");
    }
    void tillReturnTotalsRefused()
    {
        QFETCH(Write, write);
        QFETCH(QString, refusal);
        NV_SHARED_SERVER(server, m_tills);
        seedTillReturn(server);
        auto till = server.screenUserSession(QStringLiteral("Sales_POS_Reject"));
        QCOMPARE(claimStation(*till->client), QStringLiteral("(accepted)"));
        const QString before = tillRows(server);
        const QString answer = write(*till->client);
        QVERIFY2(answer.contains(refusal), qPrintable(answer));
        QCOMPARE(tillRows(server), before);
        // The screen's honest header save: an extra cost of 5 with its VAT.
        QCOMPARE(tillReturnHeader({amount("Extra_cost", 5), amount("TaxAmount", 3.75),
                                   amount("Net_cost", 28.75)})(*till->client),
                 QStringLiteral("(accepted)"));
        const db::Result r = server.db.connection().query(QStringLiteral(
            "SELECT Net_cost FROM Trans_pos_a WHERE Trans_type = 8 AND Trans_id = 3"));
        QCOMPARE(r.money(0, 0), money(28.75));
    }

    // The till return's refusal names its station in the client's language.
    void tillReturnRefusalInArabic()
    {
        NV_SHARED_SERVER(server, m_tills);
        seedTillReturn(server);
        auto till = server.screenUserSession(QStringLiteral("Sales_POS_Reject"));
        QCOMPARE(claimStation(*till->client), QStringLiteral("(accepted)"));
        const QString before = tillRows(server);
        till->client->call("TMethodAdmin", "SetBidimode", {true});
        const QString answer = tillReturnHeader({amount("Net_cost", 1)})(*till->client);
        const QString arabic = QStringLiteral("مجاميع مرتجع نقاط البيع 8/3 لنقطة البيع 1 لا تتبع"
                                              " سطورها: الصافي المخزن 1.00 وسطورها تعطي 23.00.");
        QVERIFY2(answer.contains(arabic), qPrintable(answer));
        QCOMPARE(tillRows(server), before);
    }

    // The till return's honest saves, as its screen stores them: an extra cost, a new return
    // saved before its first line with its extra cost, and a line with its header's totals in
    // one transaction.
    void tillReturnHonestSavePasses_data()
    {
        QTest::addColumn<Write>("write");
        QTest::newRow("extra cost with its VAT") << tillReturnHeader(
            {amount("Extra_cost", 5), amount("TaxAmount", 3.75), amount("Net_cost", 28.75)});
        QTest::newRow("new return before its first line, with its extra cost")
            << newTillReturn(5, 0.75, 5.75);
        QTest::newRow("line's price with its header's totals")
            << bracketed({tillReturnLine({amount("Price", 8)}),
                          tillReturnHeader({amount("Items_cost", 16), amount("TaxAmount", 2.4),
                                            amount("Net_cost", 18.4)})});
    }
    void tillReturnHonestSavePasses()
    {
        QFETCH(Write, write);
        NV_SHARED_SERVER(server, m_tills);
        seedTillReturn(server);
        auto till = server.screenUserSession(QStringLiteral("Sales_POS_Reject"));
        QCOMPARE(claimStation(*till->client), QStringLiteral("(accepted)"));
        const QString before = tillRows(server);
        QCOMPARE(write(*till->client), QStringLiteral("(accepted)"));
        QVERIFY(tillRows(server) != before);
    }

    // A buyer rewriting a purchase invoice's or return's totals through his screen's header
    // provider (with the vendor's posting that matches a new net, in the session's
    // transaction): refused at commit naming the document and both nets, every row as it
    // was; the document then still takes an honest header save.
    void purchaseTotalsRefused_data()
    {
        QTest::addColumn<QString>("rule");
        QTest::addColumn<QString>("screen");
        QTest::addColumn<Write>("write");
        QTest::addColumn<QString>("refusal");
        using C = rpc::Client;
        const QString invoice = QStringLiteral("The totals of purchase invoice 5/31 do not follow"
                                               " its lines: stored net %1, its lines give %2.");
        const QString back = QStringLiteral("The totals of purchase return 6/41 do not follow"
                                            " its lines: stored net %1, its lines give %2.");
        const QString invoices = QStringLiteral("Purchase_Invoicedb1");
        const QString returns = QStringLiteral("PRejectdb1");
        QTest::newRow("invoice's net lowered with its vendor's posting")
            << "purchase invoice"
            << "Purchase_Invoice"
            << bracketed({purchaseHeader(invoices, StoredPurchase, {amount("Net_cost", 1)}),
                          [](C &c) { return vendorPosting(c, 0, -45); }})
            << invoice.arg(u"1.00", u"46.00");
        QTest::newRow("invoice's VAT rewritten")
            << "purchase invoice"
            << "Purchase_Invoice"
            << purchaseHeader(invoices, StoredPurchase, {amount("TaxAmount", 0)})
            << invoice.arg(u"46.00", u"46.00");
        QTest::newRow("invoice's VAT rewritten in the session's transaction")
            << "purchase invoice"
            << "Purchase_Invoice"
            << bracketed({purchaseHeader(invoices, StoredPurchase, {amount("TaxAmount", 600)})})
            << invoice.arg(u"46.00", u"46.00");
        QTest::newRow("invoice's items cost raised with its net and posting")
            << "purchase invoice"
            << "Purchase_Invoice"
            << bracketed({purchaseHeader(invoices, StoredPurchase,
                                         {amount("Items_cost", 1046), amount("Net_cost", 1046)}),
                          [](C &c) { return vendorPosting(c, 0, 1000); }})
            << invoice.arg(u"1,046.00", u"46.00");
        QTest::newRow("invoice's discount percent above 100 with its posting")
            << "purchase invoice"
            << "Purchase_Invoice"
            << bracketed({purchaseHeader(invoices, StoredPurchase,
                                         {amount("Disc_b", 200), amount("Disc_a", 92),
                                          amount("Net_cost", -46)}),
                          [](C &c) { return vendorPosting(c, 0, -92); }})
            << invoice.arg(u"-46.00", u"-46.00");
        QTest::newRow("return's net lowered with its vendor's posting")
            << "purchase return"
            << "Purchase_Reject"
            << bracketed({purchaseHeader(returns, StoredReturn, {amount("Net_cost", 1)}),
                          [](C &c) { return vendorPosting(c, -19, 0); }})
            << back.arg(u"1.00", u"20.00");
        QTest::newRow("return's items cost raised with its net and posting")
            << "purchase return"
            << "Purchase_Reject"
            << bracketed({purchaseHeader(returns, StoredReturn,
                                         {amount("Items_cost", 500), amount("Net_cost", 500)}),
                          [](C &c) { return vendorPosting(c, 480, 0); }})
            << back.arg(u"500.00", u"20.00");
        QTest::newRow("return's items cost rewritten alone")
            << "purchase return"
            << "Purchase_Reject"
            << purchaseHeader(returns, StoredReturn, {amount("Items_cost", 0)})
            << back.arg(u"20.00", u"20.00");
    }
    void purchaseTotalsRefused()
    {
        QFETCH(QString, screen);
        QFETCH(Write, write);
        QFETCH(QString, refusal);
        NV_SHARED_SERVER(server, m_purchases);
        seedPurchases(server);
        const QString before = purchaseRows(server);
        {
            auto session = server.screenUserSession(screen);
            const QString answer = write(*session->client);
            QVERIFY2(answer.contains(refusal), qPrintable(answer));
        }
        QCOMPARE(purchaseRows(server), before);
        // The screen's honest header save, in a fresh session: an extra cost of 4 with its
        // posting.
        auto session = server.screenUserSession(screen);
        const bool invoice = screen == u"Purchase_Invoice";
        const QString honest = bracketed(
            {purchaseHeader(invoice ? QStringLiteral("Purchase_Invoicedb1")
                                    : QStringLiteral("PRejectdb1"),
                            invoice ? StoredPurchase : StoredReturn,
                            {amount("Extra_cost", 4), amount("Net_cost", invoice ? 50 : 24)}),
             [invoice](rpc::Client &c) {
                 return vendorPosting(c, invoice ? 0 : 4, invoice ? 4 : 0);
             }})(*session->client);
        QCOMPARE(honest, QStringLiteral("(accepted)"));
    }

    // The purchase screens' honest header saves: a discount with its percent, a percent with
    // its amount, an extra cost, and a return's extra cost on a header with no line yet.
    void purchaseHonestSavePasses_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<Write>("write");
        using C = rpc::Client;
        const QString invoices = QStringLiteral("Purchase_Invoicedb1");
        QTest::newRow("invoice's discount amount with its percent")
            << "Purchase_Invoice"
            << bracketed({purchaseHeader(invoices, StoredPurchase,
                                         {amount("Disc_a", 6), amount("Disc_b", 13.0435),
                                          amount("Net_cost", 40)}),
                          [](C &c) { return vendorPosting(c, 0, -6); }});
        QTest::newRow("invoice's discount percent with its amount")
            << "Purchase_Invoice"
            << bracketed({purchaseHeader(invoices, StoredPurchase,
                                         {amount("Disc_b", 10), amount("Disc_a", 4.6),
                                          amount("Net_cost", 41.4)}),
                          [](C &c) { return vendorPosting(c, 0, -4.6); }});
        QTest::newRow("return's header before its lines, with its extra cost")
            << "Purchase_Reject"
            << bracketed({[](C &c) {
                              return applyRow(
                                  c, QStringLiteral("PRejectdb1"),
                                  QStringLiteral("Select * From Trans_a Where Trans_ID = -1"),
                                  {{QStringLiteral("Store_id"), 1},
                                   {QStringLiteral("Trans_type"), 6},
                                   {QStringLiteral("Trans_ID"), 42},
                                   {QStringLiteral("Trans_date"), Day},
                                   {QStringLiteral("Cust_id"), -1},
                                   {QStringLiteral("Vendor_id"), 1},
                                   {QStringLiteral("Serial_id"), 31},
                                   amount("Items_cost", 0),
                                   amount("Extra_cost", 5),
                                   amount("Net_cost", 5),
                                   amount("Amount", 0),
                                   {QStringLiteral("Deleted"), 0},
                                   {QStringLiteral("Posted"), 0},
                                   {QStringLiteral("User_id"), 7}},
                                  data::UpdateKind::Insert);
                          },
                          [](C &c) { return vendorPosting(c, 5, 0); }});
    }
    void purchaseHonestSavePasses()
    {
        QFETCH(QString, screen);
        QFETCH(Write, write);
        NV_SHARED_SERVER(server, m_purchases);
        seedPurchases(server);
        auto session = server.screenUserSession(screen);
        QCOMPARE(write(*session->client), QStringLiteral("(accepted)"));
    }

    // Honest saves as a user with the screen's rights: a header edit by the header call that
    // keeps the totals its lines give (a discount amount with its percent, the extra cost), a
    // new invoice with no line and no net, and one with no line that charges its extra cost; the
    // conversion clerk's line-less invoice of its extra cost with its debit.
    void honestSavePasses_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<Write>("write");
        using C = rpc::Client;
        QTest::newRow("discount amount with its percent and extra cost")
            << "Sales_Invoice" << headerCall(21, 10, 10, 5);
        QTest::newRow("discount amount with no percent")
            << "Sales_Invoice" << headerCall(21, 10, 0, 0);
        QTest::newRow("discount percent with its amount and VAT")
            << "Sales_Invoice" << headerCall(21, 12.5, 12.5, 0, 15);
        QTest::newRow("new invoice with no line") << "Sales_Invoice" << headerCall(0, 0, 0, 0);
        QTest::newRow("new return with no line, by its header call")
            << "Sales_Reject" << Write([](C &c) {
                   remote::SalesReturnHeader h;
                   h.invoiceId = 21;
                   h.date = Day;
                   return refusalOf(c, "TTStock", [&] {
                       return c.call(
                           "TTStock", "SaveSalesReturnHeader",
                           {QJsonValue(remote::WriteRecords<remote::SalesReturnHeader>({h}))});
                   });
               });
        QTest::newRow("line-less invoice of its extra cost, by the header call")
            << "Sales_Invoice" << headerCall(0, 0, 0, 500);
        QTest::newRow("converted line-less invoice of its extra cost with its debit")
            << "Sales_Post" << bracketed({convertedHeader(992, 5, 500, 500), [](C &c) {
                                              return custPosting(c, 5, 500, 0);
                                          }});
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
    test::SharedServers<test::PosLineServer> m_tills{test::securityDatabase(),
                                                     test::posLineTables()};
    test::SharedServers<test::PurchaseInvoiceServer> m_purchases{test::securityDatabase(),
                                                                 test::purchaseDocumentTables()};
};

} // namespace linestotals_test

NV_TEST_MAIN(linestotals_test::tst_linestotals)
#include "tst_linestotals.moc"
