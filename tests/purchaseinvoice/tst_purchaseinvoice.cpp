// The purchase invoice on the document frame, driven through its model on a real server on both
// engines: a line's stock, item ledger and header totals, the vendor credit and the payment
// voucher, deletion, saves that leave nothing behind when refused, numbering, book numbers,
// the discount pair, rounding, quantities, finding, and the window in both languages.
#include "client/purchasing/PurchaseInvoice.h"
#include "client/purchasing/PurchaseInvoiceModel.h"
#include "common/settings/SetupRecord.h"
#include "library/components/dataaware/DbControls.h"
#include "library/generations/data/grid/SkinnedDbButtons.h"
#include "common/shared/Totals.h"
#include "tests/support/PurchaseInvoiceServer.h"
#include "tests/support/RefusedRows.h"
#include "tests/support/TestMain.h"

#include <QLineEdit>
#include <QMenu>
#include <QScopeGuard>
#include <QtTest>

namespace purchaseinvoice_test {

using namespace norvane;
using namespace norvane::purchasing;
using norvane::data::DataSetState;
using norvane::test::firstRow;
using norvane::test::moneyOf;

namespace {

const QString Item = QStringLiteral("AB-12X");
const QString InvoiceKey = QStringLiteral("Purchase_Invoice");

Currency money(double v)
{
    return Currency::fromDouble(v);
}

QVariant m(double v)
{
    return QVariant::fromValue(money(v));
}

// A new invoice of store 1 and vendor "1", its header saved by entering the grid.
void newInvoice(PurchaseInvoiceModel &inv)
{
    frames::document::DocModel &doc = inv.doc;
    if (doc.db1.state() != DataSetState::Insert)
        inv.rules.addInvoice();
    if (doc.db1.state() != DataSetState::Insert)
        doc.db1.append();
    doc.db1.fieldByName(u"Store_id")->setAsInteger(1);
    inv.rules.setVendorCode(QStringLiteral("1"));
    doc.db1.post();
}

// Types a line of AB-12X and saves it; answers whether it was saved.
bool addLine(PurchaseInvoiceModel &inv, int unit, double qty, double cost, double bonus = 0)
{
    data::DataSet &l = inv.doc.db2;
    try {
        l.append();
        l.fieldByName(u"Item_id")->setAsString(Item);
        l.fieldByName(u"Unit_id")->setAsInteger(unit);
        l.fieldByName(u"Qty")->setAsCurrency(money(qty));
        l.fieldByName(u"Bonus_Qty")->setAsCurrency(money(bonus));
        l.fieldByName(u"Cost")->setAsCurrency(money(cost));
        l.post();
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

// Saves the header with a new amount paid; answers whether it was saved.
bool pay(PurchaseInvoiceModel &inv, double amount)
{
    try {
        inv.doc.db1.edit();
        inv.doc.db1.fieldByName(u"Amount")->setAsCurrency(money(amount));
        inv.doc.db1.post();
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

} // namespace

class tst_purchaseinvoice : public QObject
{
    Q_OBJECT

private slots:
    // Every case runs as Admin and as a user of the "Sellers" group holding exactly the rights of
    // "Purchase_Invoice" and no other screen's.
    void initTestCase_data() { test::addEngineAndScreenUserRows(); }
    void cleanupTestCase() { m_servers.clear(); }

    // The walk: a new invoice, a line with its proposals, stock, ledgers and totals;
    // then the payment voucher, the refused and the allowed deletion, and a rebuild that finds
    // nothing to mend (the rebuild is the administrator's own: the screen's user is refused it).
    void invoiceLinePaymentAndDeletion()
    {
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.rowSession(InvoiceKey);
        QCOMPARE(access::CurrentUser().User_ID, test::rowUserId());
        // Payments leave the cash box alone here (the setting is on by default).
        shared::SetupData().PurchaseAffectCashBox = false;
        test::PromptRecorder prompts;

        PurchaseInvoiceModel inv(0);
        frames::document::DocModel &doc = inv.doc;
        QVERIFY(doc.open());
        QCOMPARE(doc.db1.state(), DataSetState::Insert);
        doc.db1.fieldByName(u"Store_id")->setAsInteger(1);
        inv.rules.setVendorCode(QStringLiteral("1"));
        doc.db2.append(); // entering the grid saves the header
        QCOMPARE(firstRow(server, "SELECT Trans_type, Trans_ID, Book_Id, Amount, Net_cost,"
                                  " TaxPercent, Voucher_id, Cust_id, Vendor_id FROM Trans_a"
                                  " WHERE Trans_type = 5"),
                 (QVariantList{5, 1, 1.0, m(0), m(0), 15.0, 0, m(-1), 1}));

        data::DataSet &l = doc.db2;
        l.fieldByName(u"Item_id")->setAsString(Item);
        l.fieldByName(u"Unit_id")->setAsInteger(2);
        QCOMPARE(l.fieldByName(u"Cost")->asCurrency(), money(50));
        QCOMPARE(l.fieldByName(u"Price")->asCurrency(), money(70));
        QCOMPARE(l.fieldByName(u"TaxAmount")->asCurrency(), money(7.5));
        l.fieldByName(u"Qty")->setAsCurrency(money(10));
        l.fieldByName(u"Cost")->setAsCurrency(money(40));
        QCOMPARE(l.fieldByName(u"TaxAmount")->asCurrency(), money(6));
        l.post();
        QVERIFY2(prompts.requests.isEmpty(), qPrintable(prompts.texts().join('|')));
        QCOMPARE(firstRow(server, "SELECT Trans_type, Row_id, Unit_qty, Qty_in FROM Trans_b"
                                  " WHERE Trans_type = 5"),
                 (QVariantList{5, 1, m(12), m(120)}));
        QCOMPARE(server.stockRow(1, Item), (QList<Currency>{money(149), money(22)}));
        QCOMPARE(firstRow(server, "SELECT Qty_in, Qty_end FROM Items_ledger WHERE Year_id = 2024"
                                  " AND Month_id = 1"),
                 (QVariantList{m(149), m(127)}));
        QCOMPARE(firstRow(server, "SELECT Items_cost, TaxAmount, Net_cost FROM Trans_a WHERE"
                                  " Trans_type = 5"),
                 (QVariantList{m(460), 60.0, m(460)}));
        QCOMPARE(moneyOf(server, "SELECT Trans_credits FROM Vendors_ledger WHERE Vendor_id = 1"
                                 " AND Year_id = 2024 AND Month_id = 1"),
                 money(460));
        QCOMPARE(moneyOf(server, "SELECT Credits FROM Vendors WHERE Vendor_id = 1"), money(460));
        QCOMPARE(firstRow(server, "SELECT Cost, Price FROM Items_units WHERE Unit_id = 2"),
                 (QVariantList{m(50), m(70)}));
        QCOMPARE(inv.rules.currentQtyText(), QStringLiteral("127"));

        // The amount paid becomes a vendor outlay voucher.
        QVERIFY(pay(inv, 100));
        QCOMPARE(firstRow(server,
                          "SELECT Trans_type, Trans_id, Trans_date, Source_type,"
                          " Source_id, Pay_mode, Cust_id, Vendor_id, Debits FROM Vouchers"),
                 (QVariantList{6, 1, 20240115, 5, 1, 0, m(-1), 1, m(100)}));
        QCOMPARE(doc.db1.fieldByName(u"Voucher_Id")->asInteger(), 1);
        QCOMPARE(moneyOf(server, "SELECT Credits FROM Vendors WHERE Vendor_id = 1"), money(360));
        QCOMPARE(doc.db1.fieldByName(u"Remainder")->asCurrency(), money(360));
        QVERIFY(inv.rules.voucherButtonsVisible());

        // Saving again without changes leaves the balances as they are.
        const QString paid = test::postingsText(server);
        QVERIFY(pay(inv, 100));
        QCOMPARE(test::postingsText(server), paid);

        prompts.answerYes = true;
        prompts.requests.clear();
        QVERIFY_THROWS_EXCEPTION(std::exception, inv.rules.deleteInvoice());
        QCOMPARE(prompts.boxTexts().value(0), inv.rules.msg(PInvMsg::PaidOrReturned));
        QCOMPARE(server.count(QStringLiteral("Trans_a"), QStringLiteral("Deleted = 0")), 3);

        QVERIFY(pay(inv, 0));
        QCOMPARE(server.count(QStringLiteral("Vouchers")), 0);

        // A vendor receipt that refers to the invoice locks it.
        server.db.connection().exec(QStringLiteral(
            "INSERT INTO Vouchers (Trans_type, Trans_id, Trans_date, Source_type, Source_id,"
            " Vendor_id, Debits, Credits, Deleted) VALUES (5, 1, 20240115, 5, 1, 1, 0, 10, 0)"));
        prompts.requests.clear();
        QVERIFY_THROWS_EXCEPTION(std::exception, doc.db2.edit());
        QVERIFY_THROWS_EXCEPTION(std::exception, doc.db1.edit());
        QCOMPARE(prompts.boxTexts(), QStringList(2, inv.rules.msg(PInvMsg::PaidOrReturned)));
        QVERIFY(!inv.rules.checkNoOtherVouchers());
        server.db.connection().exec(QStringLiteral("DELETE FROM Vouchers"));
        QVERIFY(inv.rules.checkNoOtherVouchers());
        QCOMPARE(doc.db1.fieldByName(u"Voucher_Id")->asInteger(), 0);
        QCOMPARE(moneyOf(server, "SELECT Credits FROM Vendors WHERE Vendor_id = 1"), money(460));

        // The invoice came from purchase order 3, which its deletion frees again.
        db::Connection &c = server.db.connection();
        c.exec(QStringLiteral("INSERT INTO Purchase_a (Store_id, Trans_Type, Trans_id, Vendor_id,"
                              " Deleted, Posted, Invoice_id) VALUES (1, 1, 3, 1, 0, 1, 1)"));
        c.exec(QStringLiteral("INSERT INTO Purchase_b (Store_id, Trans_id, Trans_Type, Row_id,"
                              " Item_id, Qty, Unit_id, Unit_qty, Posted) VALUES (1, 3, 1, 1,"
                              " 'AB-12X', 10, 2, 12, 1)"));
        c.exec(QStringLiteral("UPDATE Trans_a SET Serial_id = 3 WHERE Trans_type = 5"));
        doc.refresh();
        prompts.requests.clear();
        inv.rules.deleteInvoice();
        QVERIFY2(prompts.boxTexts().isEmpty(), qPrintable(prompts.texts().join('|')));
        QCOMPARE(firstRow(server, "SELECT Posted, Invoice_id FROM Purchase_a"),
                 (QVariantList{0, 0}));
        QCOMPARE(firstRow(server, "SELECT Posted FROM Purchase_b"), QVariantList{0});
        QCOMPARE(server.count(QStringLiteral("Trans_a"), QStringLiteral("Deleted = 1")), 1);
        QCOMPARE(server.stockRow(1, Item), (QList<Currency>{money(29), money(22)}));
        QCOMPARE(firstRow(server, "SELECT Qty_start, Qty_in, Qty_out, Qty_end FROM Items_ledger"
                                  " WHERE Year_id = 2024 AND Month_id = 1"),
                 (QVariantList{m(0), m(29), m(22), m(7)}));
        QCOMPARE(moneyOf(server, "SELECT Credits - Debits FROM Vendors WHERE Vendor_id = 1"),
                 Currency());
        QCOMPARE(moneyOf(server, "SELECT Trans_credits - Trans_debits FROM Vendors_ledger"
                                 " WHERE Vendor_id = 1"),
                 Currency());
        const QString before = test::postingsText(server);
        QCOMPARE(access::StockClient().RecalcItemStockAndLedger(false, rpc::Callback()),
                 !test::screenUserRow());
        QCOMPARE(test::postingsText(server), before);
    }

    // Refused saves leave the database as it was: the cash check of a payment, a line whose row
    // another client stored first, a totals step whose header save is refused.
    void refusedSavesLeaveNothing()
    {
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.rowSession(InvoiceKey);
        QVERIFY(shared::SetupData().PurchaseAffectCashBox); // on by default
        test::PromptRecorder prompts;

        PurchaseInvoiceModel inv(0);
        frames::document::DocModel &doc = inv.doc;
        QVERIFY(doc.open());
        newInvoice(inv);
        QVERIFY(addLine(inv, 2, 10, 40));
        const QString tables = test::postingsText(server)
                               + test::tableText(server, QStringLiteral("SELECT * FROM Vouchers"))
                               + test::tableText(server, QStringLiteral("SELECT Trans_type,"
                                                                        " Trans_ID, Amount,"
                                                                        " Voucher_id FROM Trans_a"
                                                                        " ORDER BY 1, 2"));
        prompts.requests.clear();
        QVERIFY(!pay(inv, 100));
        QCOMPARE(prompts.boxTexts().value(0), inv.rules.msg(PInvMsg::NegativeCash));
        QCOMPARE(doc.db1.state(), DataSetState::Edit);
        QCOMPARE(doc.db1.fieldByName(u"Amount")->asCurrency(), money(100));
        QCOMPARE(test::postingsText(server)
                     + test::tableText(server, QStringLiteral("SELECT * FROM Vouchers"))
                     + test::tableText(server, QStringLiteral("SELECT Trans_type, Trans_ID,"
                                                              " Amount, Voucher_id FROM Trans_a"
                                                              " ORDER BY 1, 2")),
                 tables);
        doc.db1.cancel();

        // Another client stored row 2 of this invoice first.
        server.db.connection().exec(QStringLiteral(
            "INSERT INTO Trans_b (Store_id, Trans_type, Trans_id, Row_id, Item_id, Batch_id,"
            " Trans_date, Exp_date, Unit_id, Unit_qty, Qty, Qty_in, Qty_out, Cost, Price,"
            " Deleted) VALUES (1, 5, 1, 2, 'AB-12X', 0, 20240115, 0, 1, 1, 0, 0, 0, 0, 0, 0)"));
        const QString stock = test::postingsText(server);
        data::DataSet &l = doc.db2;
        prompts.requests.clear();
        l.append();
        l.fieldByName(u"Item_id")->setAsString(Item);
        l.fieldByName(u"Row_id")->setAsInteger(2); // numbered before the other client's save
        l.fieldByName(u"Qty")->setAsCurrency(money(3));
        QVERIFY_THROWS_EXCEPTION(std::exception, l.post());
        QVERIFY(prompts.boxTexts().value(0).startsWith(QStringLiteral("Error: ")));
        QCOMPARE(test::postingsText(server), stock);
        // The line stays as typed, to be numbered again.
        QCOMPARE(l.state(), DataSetState::Insert);
        QCOMPARE(l.fieldByName(u"Qty")->asCurrency(), money(3));
        QCOMPARE(l.fieldByName(u"Row_id")->asInteger(), 0);
        l.cancel();

        // A line whose totals step is refused (the VAT sum fails on the server) takes back its
        // row and postings with it.
        server.db.connection().exec(QStringLiteral("DELETE FROM Trans_b WHERE Row_id = 2"));
        doc.openLines();
        const test::RefusedRows refusedHeader(
            server.db.connection(), QStringLiteral("Trans_a"),
            {.event = QStringLiteral("UPDATE"), .message = QStringLiteral("header refused")});
        const QString beforeLine = test::postingsText(server);
        prompts.requests.clear();
        QVERIFY(!addLine(inv, 1, 5, 4.5));
        QVERIFY(prompts.boxTexts().value(0).contains(QStringLiteral("header refused")));
        QCOMPARE(test::postingsText(server), beforeLine);
        QCOMPARE(server.count(QStringLiteral("Trans_b"), QStringLiteral("Trans_type = 5")), 1);
        QCOMPARE(l.state(), DataSetState::Insert);
        QCOMPARE(l.fieldByName(u"Qty")->asCurrency(), money(5));
        QCOMPARE(l.fieldByName(u"Cost")->asCurrency(), money(4.5));
        l.cancel();
        QCOMPARE(doc.db2.recordCount(), 1);

        // An edited line whose save is refused keeps the new quantity in edit.
        l.first();
        l.edit();
        l.fieldByName(u"Qty")->setAsCurrency(money(11));
        prompts.requests.clear();
        QVERIFY_THROWS_EXCEPTION(std::exception, l.post());
        QCOMPARE(test::postingsText(server), beforeLine);
        QCOMPARE(l.state(), DataSetState::Edit);
        QCOMPARE(l.fieldByName(u"Qty")->asCurrency(), money(11));
        l.cancel();
        QCOMPARE(l.fieldByName(u"Qty")->asCurrency(), money(10));
    }

    // Numbering across postponed invoices, book numbers, the discount pair, rounding and
    // quantities with bonus.
    void headerAndLineRules()
    {
        NV_SHARED_SERVER(server, m_servers);
        db::Connection &c = server.db.connection();
        const QString header = QStringLiteral(
            "INSERT INTO Trans_a (Store_id, Trans_type, Trans_ID, Trans_date, Deleted, Posted,"
            " Vendor_id, Book_Id, User_id) VALUES (1, ?, ?, 20240112, 0, 0, 1, ?, 2)");
        for (int id = 1; id <= 4; ++id)
            c.exec(header, {5, id, id});
        c.exec(header, {10, 5, 55});
        c.exec(header, {10, 6, 66});
        auto session = server.rowSession(InvoiceKey);
        test::PromptRecorder prompts;

        PurchaseInvoiceModel inv(0);
        frames::document::DocModel &doc = inv.doc;
        QVERIFY(doc.open());
        // Vendor codes that match no vendor, and discounts out of range, are refused.
        doc.db1.fieldByName(u"Store_id")->setAsInteger(1);
        QVERIFY_THROWS_EXCEPTION(std::exception, inv.rules.setVendorCode(QStringLiteral("9'")));
        QCOMPARE(prompts.boxTexts().value(0), inv.rules.msg(PInvMsg::BadVendor));
        inv.rules.setVendorCode(QStringLiteral("1"));
        doc.db1.fieldByName(u"Disc_b")->setAsCurrency(money(101));
        prompts.requests.clear();
        QVERIFY_THROWS_EXCEPTION(std::exception, doc.db1.post());
        QCOMPARE(prompts.boxTexts().value(0), inv.rules.msg(PInvMsg::BadDiscount));
        doc.db1.fieldByName(u"Disc_b")->setAsCurrency(Currency());
        newInvoice(inv);
        QCOMPARE(doc.currentTransId(), 7);
        QCOMPARE(doc.db1.fieldByName(u"Book_Id")->asInteger(), 7);

        // Book numbers are unique within type 5 only.
        doc.db1.edit();
        doc.db1.fieldByName(u"Book_Id")->setAsInteger(3);
        prompts.requests.clear();
        QVERIFY_THROWS_EXCEPTION(std::exception, doc.db1.post());
        QCOMPARE(prompts.boxTexts().value(0), inv.rules.msg(PInvMsg::RepeatedBook));
        doc.db1.fieldByName(u"Book_Id")->setAsInteger(55);
        doc.db1.post();
        QCOMPARE(moneyOf(server, "SELECT Book_Id FROM Trans_a WHERE Trans_type = 5 AND"
                                 " Trans_ID = 7"),
                 money(55));

        // The percentage stands while the gross grows.
        QVERIFY(addLine(inv, 1, 40, 5)); // 40 x (5 + 0.75) = 230
        doc.db1.edit();
        doc.db1.fieldByName(u"Disc_b")->setAsCurrency(money(10));
        QCOMPARE(doc.db1.fieldByName(u"Disc_a")->asCurrency(), money(23));
        doc.db1.post();
        prompts.requests.clear();
        QVERIFY(!addLine(inv, 1, 0.5, 1));
        QCOMPARE(prompts.boxTexts().value(0), inv.rules.msg(PInvMsg::BadQty));
        doc.db2.cancel();
        QVERIFY(addLine(inv, 2, 2, 50, 1)); // 2 x (50 + 7.5) = 115
        QCOMPARE(doc.db2.fieldByName(u"Qty_in")->asCurrency(), money(36));
        QCOMPARE(server.stockRow(1, Item), (QList<Currency>{money(29 + 40 + 36), money(22)}));
        QCOMPARE(doc.db1.fieldByName(u"Items_cost")->asCurrency(), money(345));
        QCOMPARE(doc.db1.fieldByName(u"Disc_a")->asCurrency(), money(34.5));
        QCOMPARE(doc.db1.fieldByName(u"Net_cost")->asCurrency(), money(310.5));
        QCOMPARE(moneyOf(server, "SELECT Trans_credits FROM Vendors_ledger WHERE Vendor_id = 1"),
                 money(310.5));

        // A second invoice without VAT: 10 % of 200 is 20; at 300 it is 30, net 270.
        c.exec(QStringLiteral("UPDATE Items SET Has_VAT = 0"));
        newInvoice(inv);
        QCOMPARE(doc.currentTransId(), 8);
        QVERIFY(addLine(inv, 1, 40, 5));
        doc.db1.edit();
        doc.db1.fieldByName(u"Disc_b")->setAsCurrency(money(10));
        doc.db1.post();
        QCOMPARE(doc.db1.fieldByName(u"Disc_a")->asCurrency(), money(20));
        QVERIFY(addLine(inv, 1, 20, 5));
        QCOMPARE(doc.db1.fieldByName(u"Disc_a")->asCurrency(), money(30));
        QCOMPARE(doc.db1.fieldByName(u"Net_cost")->asCurrency(), money(270));
        QCOMPARE(moneyOf(server, "SELECT Net_cost FROM Trans_a WHERE Trans_ID = 8"), money(270));

        // The net cost rounded up to the next half.
        shared::SetupData().UseTotalsAproxHieghtHalf = true;
        const auto restore =
            qScopeGuard([] { shared::SetupData().UseTotalsAproxHieghtHalf = false; });
        for (auto [amount, rounded] :
             {std::pair{10.2, 10.5}, std::pair{10.7, 11.0}, std::pair{10.5, 10.5}})
            QCOMPARE(shared::RoundTotal(money(amount)), money(rounded));
        doc.db1.edit();
        doc.db1.fieldByName(u"Disc_b")->setAsCurrency(Currency());
        doc.db1.fieldByName(u"Disc_a")->setAsCurrency(money(289.8)); // 300 - 289.8 = 10.2
        doc.db1.post();
        QCOMPARE(doc.db1.fieldByName(u"Net_cost")->asCurrency(), money(10.5));

        // Finding: by number, book number, vendor code prefix and date; a missing one says so.
        QVERIFY(inv.rules.findById(7));
        QVERIFY(inv.rules.findByBook(8));
        QCOMPARE(doc.currentTransId(), 8);
        QVERIFY(inv.rules.findByDate(20240112));
        QVERIFY(doc.currentTransId() >= 1 && doc.currentTransId() <= 6);
        prompts.requests.clear();
        QVERIFY(!inv.rules.findById(99));
        QCOMPARE(prompts.boxTexts().value(0), inv.rules.msg(PInvMsg::NotFound));
        QVERIFY(inv.rules.findByVendorCode(QStringLiteral("1'; --")) == false);
        QVERIFY(inv.rules.findByVendorCode(QStringLiteral("*")));

        // A postponed invoice takes lines without stock or vendor postings; deleting it only
        // marks it.
        const QString postings = test::postingsText(server);
        QVERIFY(inv.rules.findById(5));
        QCOMPARE(doc.db1.fieldByName(u"Trans_type")->asInteger(), 10);
        QVERIFY(addLine(inv, 1, 2, 5));
        QCOMPARE(server.count(QStringLiteral("Trans_b"),
                              QStringLiteral("Trans_type = 10 AND Trans_id = 5 AND Qty_in = 2")),
                 1);
        QCOMPARE(moneyOf(server, "SELECT Items_cost FROM Trans_a WHERE Trans_type = 10 AND"
                                 " Trans_ID = 5"),
                 money(10));
        QCOMPARE(test::postingsText(server), postings);
        prompts.answerYes = true;
        inv.rules.deleteInvoice();
        QCOMPARE(server.count(QStringLiteral("Trans_a"),
                              QStringLiteral("Trans_type = 10 AND Trans_ID = 5 AND Deleted = 1")),
                 1);
        QCOMPARE(test::postingsText(server), postings);

        // A new invoice left without lines does not outlive the screen; Add waits for lines.
        QVERIFY(inv.rules.findById(8));
        newInvoice(inv);
        QCOMPARE(doc.currentTransId(), 9);
        inv.rules.addInvoice();
        QCOMPARE(doc.db1.state(), DataSetState::Browse);
        inv.rules.closing();
        QCOMPARE(server.count(QStringLiteral("Trans_a"), QStringLiteral("Trans_ID = 9")), 0);
    }

    // Once lines exist the store is fixed (message 125), and a scanned barcode fills the line
    // without its price, which stays the unit's.
    void storeFixedAndBarcodeLines()
    {
        NV_SHARED_SERVER(server, m_servers);
        db::Connection &c = server.db.connection();
        c.exec(QStringLiteral("INSERT INTO Stores (Store_id, Store_name, Store_nameE) VALUES"
                              " (2, 'مخزن الفرع', 'Branch store')"));
        c.exec(QStringLiteral("UPDATE Items_units SET Price = 6 WHERE Unit_id = 1"));
        auto session = server.rowSession(InvoiceKey);
        shared::SetupData().PurchaseAffectCashBox = false;
        test::PromptRecorder prompts;
        PurchaseInvoiceModel inv(0);
        frames::document::DocModel &doc = inv.doc;
        QVERIFY(doc.open());
        newInvoice(inv);
        const int id = doc.currentTransId();
        QVERIFY(addLine(inv, 1, 2, 5));

        doc.db1.edit();
        doc.db1.fieldByName(u"Store_id")->setAsInteger(2);
        prompts.requests.clear();
        QVERIFY_THROWS_EXCEPTION(std::exception, doc.db1.post());
        QCOMPARE(prompts.boxTexts().value(0), inv.rules.msg(PInvMsg::StoreWithLines));
        QCOMPARE(prompts.boxTexts().value(0),
                 QStringLiteral("Changing stock no. is not allowed, the invoice has items related"
                                " to it."));
        doc.db1.cancel();
        QCOMPARE(server.count(
                     QStringLiteral("Trans_a"),
                     QStringLiteral("Store_id = 1 AND Trans_type = 5 AND Trans_ID = %1").arg(id)),
                 1);
        QCOMPARE(server.count(
                     QStringLiteral("Trans_b"),
                     QStringLiteral("Store_id = 2 OR Trans_id = %1 AND Store_id <> 1").arg(id)),
                 0);

        // Item code, quantity and price in 6 + 2 + 3 digits: 3 of AB-12X at 250.
        auto &setup = shared::SetupData();
        setup.UseCustomBarcodeSetting = true;
        setup.BarcodeFieldListStr = QStringLiteral("Item_code+Qty+Price");
        setup.Barcode_FieldList = {QStringLiteral("Item_code"), QStringLiteral("Qty"),
                                   QStringLiteral("Price")};
        setup.Barcode_DegitsCountList = {QStringLiteral("6"), QStringLiteral("2"),
                                         QStringLiteral("3")};
        const auto restore = qScopeGuard([] {
            auto &s = shared::SetupData();
            s.UseCustomBarcodeSetting = false;
            s.BarcodeFieldListStr.clear();
            s.Barcode_FieldList.clear();
            s.Barcode_DegitsCountList.clear();
        });
        const QString code = QStringLiteral("AB-12X03250");
        prompts.requests.clear();
        doc.db2.append();
        doc.db2.fieldByName(u"Item_id")->setAsString(code);
        QVERIFY(doc.fillFromBarcode(code));
        QVERIFY2(prompts.boxTexts().isEmpty(), qPrintable(prompts.texts().join('|')));
        QCOMPARE(doc.db2.state(), DataSetState::Insert);
        doc.db2.cancel();
        const QString second =
            QStringLiteral(" FROM Trans_b WHERE Trans_type = 5 AND Trans_id = %1 AND Row_id = 2"
                           " AND Unit_id = 1 AND Item_id = 'AB-12X'")
                .arg(id);
        QCOMPARE(moneyOf(server, QStringLiteral("SELECT Qty") + second), money(3));
        QCOMPARE(moneyOf(server, QStringLiteral("SELECT Price") + second), money(6));
    }

    // What a line needs of its item and unit is read once in the line's edit (one call each,
    // no single checks besides) and anew in the next edit: an item that may no longer be bought
    // is refused there with the stock message and nothing is written. A new line's defaults
    // come from the frame's options: a postponed invoice's line takes type 10.
    void lineFactsOncePerEdit()
    {
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.rowSession(InvoiceKey);
        shared::SetupData().PurchaseAffectCashBox = false;
        test::PromptRecorder prompts;
        PurchaseInvoiceModel inv(0);
        frames::document::DocModel &doc = inv.doc;
        QVERIFY(doc.open());
        newInvoice(inv);
        const QStringList &calls = session->client->methods;
        session->client->methods.clear();
        QVERIFY(addLine(inv, 2, 1, 50));
        QCOMPARE(calls.count(QStringLiteral("TTStock.GetItemFacts")), 1);
        // The item's default unit 1 came with the item; unit 2 is read on its own.
        QCOMPARE(calls.count(QStringLiteral("TTStock.GetUnitFacts")), 1);
        // Stock and item ledger in one call.
        QCOMPARE(calls.count(QStringLiteral("TTStock.DoAddLinesToStock")), 1);
        for (const char *single :
             {"TTStock.ItemExists", "TTStock.CanBuyItem", "TTStock.GetUnitPrices",
              "TTStock.DoAddToStock", "TTStock.DoUpdateItemLedger", "TMethodAdmin.DMax"})
            QVERIFY2(!calls.contains(QLatin1String(single)), single);
        QCOMPARE(doc.db2.fieldByName(u"Price")->asCurrency(), money(70));
        QCOMPARE(doc.db2.fieldByName(u"TaxPercent")->asCurrency(), money(15));

        server.db.connection().exec(QStringLiteral("UPDATE Items SET Can_buy = 0"));
        const QString before = test::postingsText(server);
        prompts.requests.clear();
        QVERIFY(!addLine(inv, 2, 1, 50));
        QCOMPARE(prompts.boxTexts(),
                 QStringList{QStringLiteral("The specified item is not allowed to buy.")});
        QCOMPARE(test::postingsText(server), before);
        QCOMPARE(server.count(QStringLiteral("Trans_b"), QStringLiteral("Trans_type = 5")), 1);
        doc.db2.cancel();

        // The defaults of a new line: the invoice's own type, no bonus, discount or VAT.
        server.db.connection().exec(
            QStringLiteral("UPDATE Trans_a SET Trans_type = 10 WHERE Trans_type = 5"));
        doc.refresh();
        doc.db2.append();
        QCOMPARE(doc.db2.fieldByName(u"Trans_type")->asInteger(), 10);
        for (const char16_t *zero :
             {u"Bonus_Qty", u"Disc_a", u"Disc_b", u"TaxAmount", u"TaxPercent", u"Cost", u"Qty_in"})
            QCOMPARE(doc.db2.fieldByName(zero)->asCurrency(), Currency());
        QCOMPARE(doc.db2.fieldByName(u"Qty")->asCurrency(), money(1));
    }

    // A saved line goes with its header's totals in one call: the header's VAT is that of the
    // stored lines, the edited line counted once with its new quantity, and the vendor's credit
    // follows the net cost.
    void lineAndTotalsInOneCall()
    {
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.rowSession(InvoiceKey);
        shared::SetupData().PurchaseAffectCashBox = false;
        test::PromptRecorder prompts;
        PurchaseInvoiceModel inv(0);
        frames::document::DocModel &doc = inv.doc;
        QVERIFY(doc.open());
        newInvoice(inv);
        QVERIFY(addLine(inv, 2, 10, 40)); // VAT 6 a box
        session->client->methods.clear();
        QVERIFY(addLine(inv, 1, 3, 4.5)); // VAT 0.675 a piece
        const QStringList &calls = session->client->methods;
        QCOMPARE(calls.count(QStringLiteral("TMethodAdmin.AS_ApplyUpdatesList")), 1);
        QVERIFY(!calls.contains(QStringLiteral("TMethodAdmin.AS_ApplyUpdates")));
        // A new line of an invoice begun here does not count the other vouchers.
        QVERIFY(!calls.contains(QStringLiteral("TMethodAdmin.DCount")));
        doc.db2.first();
        doc.db2.edit();
        doc.db2.fieldByName(u"Qty")->setAsCurrency(money(5));
        doc.db2.post();
        QVERIFY2(prompts.requests.isEmpty(), qPrintable(prompts.texts().join('|')));
        const double stored =
            firstRow(server, "SELECT SUM(Qty * TaxAmount) FROM Trans_b WHERE Trans_type = 5")
                .value(0)
                .toDouble();
        QVERIFY2(qFuzzyCompare(stored, 32.025), qPrintable(QString::number(stored)));
        const double vat = firstRow(server, "SELECT TaxAmount FROM Trans_a WHERE Trans_type = 5")
                               .value(0)
                               .toDouble();
        QVERIFY2(qFuzzyCompare(vat, stored), qPrintable(QString::number(vat)));
        // 5 x (40 + 6) + 3 x (4.5 + 0.675)
        QCOMPARE(doc.db1.fieldByName(u"Items_cost")->asCurrency(), money(245.525));
        QCOMPARE(moneyOf(server, "SELECT Credits FROM Vendors WHERE Vendor_id = 1"),
                 doc.db1.fieldByName(u"Net_cost")->asCurrency());
        QCOMPARE(server.stockRow(1, Item), (QList<Currency>{money(92), money(22)}));
    }

    // A vendor voucher that refers to the invoice refuses new lines (message 16) on an invoice
    // taken from the list; one begun on the screen takes them.
    void newLineVoucherCheck_data()
    {
        QTest::addColumn<bool>("fromList");
        QTest::newRow("begun here") << false;
        QTest::newRow("taken from the list") << true;
    }

    void newLineVoucherCheck()
    {
        QFETCH(bool, fromList);
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.rowSession(InvoiceKey);
        shared::SetupData().PurchaseAffectCashBox = false;
        test::PromptRecorder prompts;
        PurchaseInvoiceModel inv(0);
        frames::document::DocModel &doc = inv.doc;
        QVERIFY(doc.open());
        newInvoice(inv);
        QVERIFY(addLine(inv, 1, 2, 4.5));
        server.db.connection().exec(
            QStringLiteral("INSERT INTO Vouchers (Trans_type, Trans_id, Trans_date, Source_type,"
                           " Source_id, Vendor_id, Debits, Credits, Deleted) VALUES (5, 1,"
                           " 20240115, 5, %1, 1, 0, 10, 0)")
                .arg(doc.currentTransId()));
        if (fromList)
            doc.refresh();
        QCOMPARE(doc.pNewRecord, !fromList);
        prompts.requests.clear();
        QCOMPARE(addLine(inv, 1, 3, 4.5), !fromList);
        QCOMPARE(prompts.boxTexts(),
                 fromList ? QStringList{inv.rules.msg(PInvMsg::PaidOrReturned)} : QStringList());
        QCOMPARE(server.count(QStringLiteral("Trans_b"), QStringLiteral("Trans_type = 5")),
                 fromList ? 1 : 2);
    }

    // A vendor change whose reversal of the old vendor's credit the server refuses ends the
    // save with the server's text and leaves every posting as it was.
    void refusedVendorReversalShowsServerText()
    {
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.rowSession(InvoiceKey);
        shared::SetupData().PurchaseAffectCashBox = false;
        test::PromptRecorder prompts;
        db::Connection &c = server.db.connection();
        c.exec(QStringLiteral("INSERT INTO Vendors (Vendor_id, Vendor_Code, Vendor_name,"
                              " Vendor_nameE, Is_active, Debits, Credits) VALUES"
                              " (2, '2', 'مورد ثان', 'Second vendor', 1, 0, 0)"));
        PurchaseInvoiceModel inv(0);
        frames::document::DocModel &doc = inv.doc;
        QVERIFY(doc.open());
        newInvoice(inv);
        QVERIFY(addLine(inv, 2, 10, 40));
        const test::RefusedRows refusedVendor(
            c, QStringLiteral("Vendors_ledger"),
            {.when = QStringLiteral("OLD.Vendor_id = 1"),
             .event = QStringLiteral("UPDATE"),
             .message = QStringLiteral("vendor ledger refused")});
        const QString saved = test::postingsText(server);
        prompts.requests.clear();
        doc.db1.edit();
        inv.rules.setVendorCode(QStringLiteral("2"));
        QVERIFY_THROWS_EXCEPTION(std::exception, doc.db1.post());
        QCOMPARE(prompts.boxTexts().size(), 1);
        QVERIFY2(prompts.boxTexts().value(0).contains(QStringLiteral("vendor ledger refused")),
                 qPrintable(prompts.texts().join('|')));
        QCOMPARE(test::postingsText(server), saved);
        QCOMPARE(doc.db1.state(), DataSetState::Edit);
    }

    // The window on a real server in both languages, with its finance box and find menu.
    void screen()
    {
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.rowSession(InvoiceKey);
        shared::SetupData().PurchaseAffectCashBox = false;
        test::PromptRecorder prompts;
        auto *screen = TPurchaseInvoice::CreateForm(0);
        screen->resize(1100, 640);
        screen->show();
        QVERIFY(QTest::qWaitForWindowExposed(screen));
        frames::document::DocModel &doc = screen->model();
        QVERIFY2(doc.db1.state() == DataSetState::Insert, qPrintable(prompts.texts().join('|')));
        doc.db1.fieldByName(u"Store_id")->setAsInteger(1);
        screen->xVendor_code->setText(QStringLiteral("1"));
        screen->rules().setVendorCode(QStringLiteral("1"));
        doc.db2.append();
        doc.db2.fieldByName(u"Item_id")->setAsString(Item);
        doc.db2.fieldByName(u"Unit_id")->setAsInteger(2);
        doc.db2.fieldByName(u"Qty")->setAsCurrency(money(10));
        doc.db2.fieldByName(u"Cost")->setAsCurrency(money(40));
        doc.db2.post();
        doc.db1.edit();
        doc.db1.fieldByName(u"Amount")->setAsCurrency(money(100));
        doc.db1.post();
        QCoreApplication::processEvents();
        QCOMPARE(screen->xVendorName->text(), QStringLiteral("Tools vendor"));
        QCOMPARE(Currency::fromString(screen->xTaxAmount->text()), money(60));
        QVERIFY(screen->btnPay->isVisible());
        QVERIFY(screen->xVendor_code->isReadOnly());
        QCOMPARE(screen->Menu->actions().size(), 5);
        const QStringList files = test::saveScreenshots(screen, QStringLiteral("PurchaseInvoice"));
        QCOMPARE(files.size(), 2);
        QVERIFY(!files.contains(QString()));
        QVERIFY2(prompts.requests.isEmpty(), qPrintable(prompts.texts().join('|')));
        screen->close();
    }

private:
    test::PurchaseInvoiceServers m_servers{test::securityDatabase(),
                                           test::purchaseDocumentTables()};
};

} // namespace purchaseinvoice_test

NV_TEST_MAIN(purchaseinvoice_test::tst_purchaseinvoice)
#include "tst_purchaseinvoice.moc"
