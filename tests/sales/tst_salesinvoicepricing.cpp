// The sales invoice's lines as a clerk types them, on a real server on both engines: the unit,
// price, class discount and VAT an item brings, the discount rules, the header discount and
// the invoice total saved with each line, the customer's credit limit, the stock check against
// the server's own, and the VAT percent that stays with each invoice.
#include "client/foundation/access/Registries.h"
#include "client/frames/picker/Picker.h"
#include "client/sales/SalesInvoice.h"
#include "client/sales/SalesInvoiceModel.h"
#include "client/sales/SalesScreens.h"
#include "client/stock/pickers/ItemPickers.h"
#include "common/settings/SetupRecord.h"
#include "library/components/dataaware/DbControls.h"
#include "library/generations/data/grid/N52Grids.h"
#include "tests/sales/SalesInvoiceSteps.h"
#include "tests/support/SalesPricingServer.h"
#include "tests/support/TestMain.h"

#include <QApplication>
#include <QLineEdit>
#include <QScopeGuard>
#include <QtTest>

#include <functional>
#include <tuple>
#include <vector>

namespace salesinvoicepricing_test {

using namespace norvane;
using namespace norvane::sales;
using norvane::data::DataSetState;
using norvane::test::firstRow;
using norvane::test::money;
using norvane::test::newInvoice;
using norvane::test::postingsText;
using norvane::test::tryPost;

namespace {

// The fields' values as text, "name=value" separated by spaces.
QString values(const data::DataSet &ds, const QString &names)
{
    // The names are split at single spaces and looked up in the order given, so the expected text
    // must list them in that same order.
    QStringList out;
    // Reading each field as currency gives whole and fractional numbers one text form, such as
    // Unit_id=1 and TaxAmount=2.7, so keys, quantities and amounts fit in one comparison.
    for (const QString &name : names.split(u' '))
        out << name + u'=' + ds.fieldByName(name)->asCurrency().toString();
    return out.join(u' ');
}

// Begins a line (unless one is being typed) and types the item.
void typeItem(SalesInvoiceModel &inv, const QString &item)
{
    data::DataSet &l = inv.doc.db2;
    // A line already in Insert is reused: the new item is typed over the old one and other values
    // typed there may remain. Tests that need a fresh line must post or cancel the previous one
    // first.
    if (l.state() != DataSetState::Insert)
        l.append();
    l.fieldByName(u"Item_id")->setAsString(item);
}

} // namespace

// Each test builds its own server and model, types through the datasets as the screen would, then
// reads results back from the fields and from the database. Within a test the steps build on each
// other: db2 holds the lines, db1 the header, and saving a line also updates the header's totals,
// the stock and the customer's ledger.
class tst_salesinvoicepricing : public QObject
{
    Q_OBJECT

private slots:
    // Rows added in initTestCase_data are global test data in Qt, so each test below runs once per
    // row and must leave process-wide settings as it found them.
    void initTestCase_data() { test::addEngineRows(); }

    // An item typed, then its quantity and discount; a box of it; the header's discount:
    // the lines, the invoice total, the stock and the customer's ledger.
    void invoiceForC5()
    {
        NV_SALES_PRICING_SERVER(server);
        auto session = server.adminSession();
        test::PromptRecorder prompts;
        SalesInvoiceModel inv(0);
        frames::document::DocModel &doc = inv.doc;
        QVERIFY(doc.open());
        QVERIFY(newInvoice(inv, 1, QStringLiteral("C5")) > 0);
        data::DataSet &l = doc.db2;
        typeItem(inv, QStringLiteral("1001"));
        // Typing the item alone must fill the rest: unit 1 of one piece, quantity 1 and the unit's
        // price of 20. Cost equals Price while there is no discount.
        QCOMPARE(values(l, QStringLiteral("Unit_id Unit_qty Price Qty Cost TaxPercent")),
                 QStringLiteral("Unit_id=1 Unit_qty=1 Price=20 Qty=1 Cost=20 TaxPercent=15"));
        l.fieldByName(u"Qty")->setAsCurrency(money(10));
        l.fieldByName(u"Disc_a")->setAsCurrency(money(2));
        // Cost, Disc_a and TaxAmount are per unit, the others are line totals or percents. 20 - 2
        // = 18 and 2 of 20 is 10 %; 15 % of 18 is 2.7. Times 10 pieces: 180 before VAT, 27 VAT,
        // 207 in all.
        QCOMPARE(values(l, QStringLiteral("Cost Disc_b TaxAmount Gross2 NetTaxAmout Gross")),
                 QStringLiteral("Cost=18 Disc_b=10 TaxAmount=2.7 Gross2=180 NetTaxAmout=27"
                                " Gross=207"));
        QVERIFY(tryPost(l));
        // An unexpected message fails the test and its text is printed, which tells more than a
        // bare failed post.
        QVERIFY2(prompts.requests.isEmpty(), qPrintable(prompts.texts().join('|')));

        typeItem(inv, QStringLiteral("1001"));
        l.fieldByName(u"Unit_id")->setAsInteger(2);
        // Changing the unit brings the box's own price of 200, not 12 times 20, and leaves Qty at
        // 1 because Qty counts units. VAT is 15 % of 200.
        QCOMPARE(values(l, QStringLiteral("Unit_qty Price Qty TaxAmount")),
                 QStringLiteral("Unit_qty=12 Price=200 Qty=1 TaxAmount=30"));
        QVERIFY(tryPost(l));

        data::DataSet &h = doc.db1;
        h.edit();
        // Only the percent is typed; the amount is expected to follow from it and be stored in
        // Disc_a.
        h.fieldByName(u"Disc_b")->setAsCurrency(money(5));
        QVERIFY(tryPost(h));
        QVERIFY2(prompts.requests.isEmpty(), qPrintable(prompts.texts().join('|')));
        QCOMPARE(firstRow(server, "SELECT Items_cost, Disc_a, TaxAmount, Net_cost FROM Trans_a"
                                  " WHERE Trans_type = 7"),
                 (QVariantList{QVariant::fromValue(money(380)), QVariant::fromValue(money(19)),
                               54.15, QVariant::fromValue(money(415.15))}));
        QCOMPARE(values(h, QStringLiteral("Gross2 Remainder")),
                 QStringLiteral("Gross2=361 Remainder=415.15"));
        // Stock is counted in pieces: 10 single ones and a box of 12 make 22 out of 100.
        QCOMPARE(server.stockText(1, QStringLiteral("1001")), QStringLiteral("100/22"));
        // The ledger has to hold the final total only, though the invoice was saved several times
        // with different totals on the way.
        QCOMPARE(server.custDebits(5, 2024, 1), money(415.15));
    }

    // The price an item proposes: the highest it was sold at in the unit, else the unit's
    // own; an item without VAT; the header's discount percent following the items total.
    void pricesVatAndHeaderDiscount()
    {
        NV_SALES_PRICING_SERVER(server);
        auto session = server.adminSession();
        test::PromptRecorder prompts;
        // Two earlier sale lines of the same item in unit 1, differing in row number and price.
        // They belong to store 2 while the invoice below is in store 1, so the price lookup has to
        // reach across stores. Their quantities are 0, so they stand for prices only.
        const QString line = QStringLiteral(
            "INSERT INTO Trans_b (Store_id, Trans_type, Trans_id, Row_id, Item_id, Batch_id,"
            " Trans_date, Exp_date, Unit_id, Unit_qty, Qty, Qty_in, Qty_out, Cost, Price,"
            " Deleted) VALUES (2, 7, 50, ?, '1001', 0, 20231201, 0, 1, 1, 0, 0, 0, 0, ?, 0)");
        server.db.connection().exec(line, {1, 18});
        server.db.connection().exec(line, {2, 22});
        SalesInvoiceModel inv(0);
        frames::document::DocModel &doc = inv.doc;
        QVERIFY(doc.open());
        QVERIFY(newInvoice(inv, 1, QStringLiteral("C5")) > 0);
        data::DataSet &l = doc.db2;
        typeItem(inv, QStringLiteral("1001"));
        // 22 beats both the other sale at 18 and the unit's own price of 20.
        QCOMPARE(l.fieldByName(u"Price")->asCurrency(), money(22));
        // The earlier sales were in unit 1 only, so the box has no sale to go by and falls back to
        // its own 200.
        l.fieldByName(u"Unit_id")->setAsInteger(2);
        QCOMPARE(l.fieldByName(u"Price")->asCurrency(), money(200));
        l.cancel();

        // No VAT on the bolt's line; the invoice's VAT covers its whole net all the same.
        typeItem(inv, QStringLiteral("1002"));
        l.fieldByName(u"Qty")->setAsCurrency(money(50));
        QCOMPARE(values(l, QStringLiteral("Price TaxPercent TaxAmount Gross")),
                 QStringLiteral("Price=10 TaxPercent=0 TaxAmount=0 Gross=500"));
        QVERIFY(tryPost(l));
        data::DataSet &h = doc.db1;
        // The header works VAT out from its own base, 15 % of 500, and does not add up the lines'
        // VAT, which would give 0 here.
        QCOMPARE(values(h, QStringLiteral("Items_cost TaxAmount Net_cost")),
                 QStringLiteral("Items_cost=500 TaxAmount=75 Net_cost=575"));

        h.edit();
        h.fieldByName(u"Disc_b")->setAsCurrency(money(10));
        // The amount follows the percent as soon as it is typed, before the header is posted: 10 %
        // of 500.
        QCOMPARE(h.fieldByName(u"Disc_a")->asCurrency(), money(50));
        QVERIFY(tryPost(h));
        typeItem(inv, QStringLiteral("1001"));
        l.fieldByName(u"Qty")->setAsCurrency(money(5));
        // Typed over the proposed price, which would be 22 because of the sales inserted above;
        // the totals below count on 5 x 20 = 100.
        l.fieldByName(u"Price")->setAsCurrency(money(20));
        QVERIFY(tryPost(l));
        QVERIFY2(prompts.requests.isEmpty(), qPrintable(prompts.texts().join('|')));
        // A new line keeps the header's percent and moves its amount: 10 % of 600 is 60, up from
        // 50. VAT is 15 % of the remaining 540, so 81, and the total 621.
        QCOMPARE(values(h, QStringLiteral("Items_cost Disc_a Disc_b TaxAmount Net_cost")),
                 QStringLiteral("Items_cost=600 Disc_a=60 Disc_b=10 TaxAmount=81 Net_cost=621"));
        // Three saves gave the totals 575, 517.5 and 621; the ledger must carry just the last, so
        // each save replaces what the one before it posted.
        QCOMPARE(server.custDebits(5, 2024, 1), money(621));
    }

    // A customer of class 3 gets its 5 % when an item is entered; a unit chosen afterwards
    // keeps the discount amount and its percent follows the new price.
    void classDiscount()
    {
        NV_SALES_PRICING_SERVER(server);
        auto session = server.adminSession();
        SalesInvoiceModel inv(0);
        frames::document::DocModel &doc = inv.doc;
        QVERIFY(doc.open());
        QVERIFY(newInvoice(inv, 1, QStringLiteral("C7")) > 0);
        data::DataSet &l = doc.db2;
        typeItem(inv, QStringLiteral("1001"));
        // 5 % of 20 is a discount of 1, leaving a cost of 19 and VAT of 2.85.
        QCOMPARE(values(l, QStringLiteral("Price Disc_b Disc_a Cost TaxAmount")),
                 QStringLiteral("Price=20 Disc_b=5 Disc_a=1 Cost=19 TaxAmount=2.85"));
        // The discount percent is not applied afresh to the new price: the amount of 1 stays and
        // becomes 0.5 % of 200, so the cost is 199 and its VAT 29.85.
        l.fieldByName(u"Unit_id")->setAsInteger(2);
        QCOMPARE(values(l, QStringLiteral("Price Disc_a Disc_b Cost TaxAmount")),
                 QStringLiteral("Price=200 Disc_a=1 Disc_b=0.5 Cost=199 TaxAmount=29.85"));
    }

    // Each line check refuses with its message before anything moves; the line stays typed.
    void lineRefusals()
    {
        NV_SALES_PRICING_SERVER(server);
        auto session = server.adminSession();
        test::PromptRecorder prompts;
        // Done before the model is opened, so the item is already barred from sale when it is
        // typed.
        server.db.connection().exec(
            QStringLiteral("UPDATE Items SET Can_sell = 0 WHERE Item_id = '1002'"));
        SalesInvoiceModel inv(0);
        frames::document::DocModel &doc = inv.doc;
        QVERIFY(doc.open());
        QVERIFY(newInvoice(inv, 1, QStringLiteral("C5")) > 0);
        data::DataSet &l = doc.db2;
        // A snapshot of the postings as text; comparing it after each refusal shows that a refused
        // line left no partial posting behind.
        const QString before = postingsText(server);
        // Returns a function that sets one field later, when its case runs. The line dataset is
        // captured by reference and the field name by pointer, so both must outlive the table of
        // cases; string literals and the local reference do.
        const auto set = [&l](const char16_t *field, double value) {
            return [&l, field, value] {
                l.fieldByName(QString::fromUtf16(field))->setAsCurrency(money(value));
            };
        };
        // Each row holds a label, the item, the one change that makes the line invalid, and the
        // expected message id. An id of 0 means only the number of messages is checked, not the
        // text. The discount cases sit just past their limits: 21 against a price of 20, and 101
        // %.
        const std::vector<std::tuple<const char *, QString, std::function<void()>, int>> cases = {
            {"not for sale", QStringLiteral("1002"), [] {}, 0},
            {"no quantity", QStringLiteral("1001"), set(u"Qty", 0), SInvMsg::BadQty},
            {"negative price", QStringLiteral("1001"), set(u"Price", -1), SInvMsg::BadPrice},
            {"discount above the price", QStringLiteral("1001"), set(u"Disc_a", 21),
             SInvMsg::BadDiscount},
            {"percent above 100", QStringLiteral("1001"), set(u"Disc_b", 101),
             SInvMsg::BadDiscount},
        };
        for (const auto &[name, item, change, id] : cases) {
            prompts.clear();
            typeItem(inv, item);
            // Applied after the item has brought its unit, quantity and price, so the line is
            // wrong in this one respect only.
            change();
            QVERIFY2(!tryPost(l), name);
            // Exactly one message: a line that fails one check must not go on to complain about
            // others.
            QCOMPARE(prompts.boxTexts().size(), 1);
            if (id != 0)
                QCOMPARE(prompts.boxTexts(), QStringList{inv.rules.msg(id)});
            QCOMPARE(l.state(), DataSetState::Insert);
            QCOMPARE(l.fieldByName(u"Item_id")->asString(), item);
            // Without this the line would stay in Insert, typeItem would reuse it, and the next
            // case could inherit the bad value.
            l.cancel();
            QCOMPARE(postingsText(server), before);
        }
    }

    // Customer 6 may owe 1000 and owes 900: a line above the 100 left is refused before
    // anything moves; without a limit any line goes.
    void creditLimit()
    {
        NV_SALES_PRICING_SERVER(server);
        auto session = server.adminSession();
        test::PromptRecorder prompts;
        SalesInvoiceModel inv(0);
        frames::document::DocModel &doc = inv.doc;
        QVERIFY(doc.open());
        QVERIFY(newInvoice(inv, 1, QStringLiteral("C6")) > 0);
        data::DataSet &l = doc.db2;
        const QString before = postingsText(server);
        typeItem(inv, QStringLiteral("1001"));
        l.fieldByName(u"Qty")->setAsCurrency(money(5));
        // 5 x 20 with 15 % VAT is 115, more than the 100 left. The limit is measured against the
        // amount with VAT; the 100 without it would still fit.
        QCOMPARE(l.fieldByName(u"Gross")->asCurrency(), money(115));
        QVERIFY(!tryPost(l));
        QCOMPARE(prompts.boxTexts(), QStringList{inv.rules.msg(SInvMsg::OverCredit)});
        QCOMPARE(postingsText(server), before);
        QCOMPARE(l.state(), DataSetState::Insert);

        prompts.clear();
        // The refused line is corrected in place and posted, without typing the item again. 4 x 20
        // plus VAT is 92, which brings the debt to 992.
        l.fieldByName(u"Qty")->setAsCurrency(money(4));
        QVERIFY(tryPost(l));
        QVERIFY2(prompts.requests.isEmpty(), qPrintable(prompts.texts().join('|')));
        QCOMPARE(server.custDebits(6, 2024, 1), money(900 + 92));

        // A limit of 0 means no limit, not that nothing may be owed. It changes while the invoice
        // is open, so the check has to use the customer's current value: the next line takes the
        // debt to 1107, which the old 1000 would refuse.
        server.db.connection().exec(
            QStringLiteral("UPDATE Customers SET Max_credits = 0 WHERE Cust_id = 6"));
        typeItem(inv, QStringLiteral("1001"));
        l.fieldByName(u"Qty")->setAsCurrency(money(5));
        QVERIFY(tryPost(l));
        QVERIFY2(prompts.requests.isEmpty(), qPrintable(prompts.texts().join('|')));
        QCOMPARE(server.custDebits(6, 2024, 1), money(900 + 92 + 115));
    }

    // Store 2 holds 10 pieces: 11 are refused with what is there; a box passes the line's
    // check and the stock service refuses its 12 pieces; a saved line of 10 saves again.
    void stockCheck()
    {
        NV_SALES_PRICING_SERVER(server);
        auto session = server.adminSession();
        test::PromptRecorder prompts;
        SalesInvoiceModel inv(0);
        frames::document::DocModel &doc = inv.doc;
        QVERIFY(doc.open());
        QVERIFY(newInvoice(inv, 2, QStringLiteral("C5")) > 0);
        data::DataSet &l = doc.db2;
        const QString before = postingsText(server);
        typeItem(inv, QStringLiteral("1001"));
        l.fieldByName(u"Qty")->setAsCurrency(money(11));
        QVERIFY(!tryPost(l));
        // The number closing the message is the quantity the store still has, not the shortage.
        const QString shortBy10 =
            QStringLiteral("Item's stock not enough to complete this operation 10");
        QCOMPARE(prompts.boxTexts(), QStringList{shortBy10});
        QCOMPARE(postingsText(server), before);

        prompts.clear();
        l.fieldByName(u"Unit_id")->setAsInteger(2);
        // One box is 1 in the Qty field, which is below 10, so the line's own check lets it
        // through; only the later count of 12 pieces finds the stock too small.
        l.fieldByName(u"Qty")->setAsCurrency(money(1));
        QVERIFY(!tryPost(l));
        QCOMPARE(prompts.boxTexts().size(), 1);
        // A different text shows that the refusal came from the second check and not from the
        // line's own.
        QVERIFY(prompts.boxTexts()[0] != shortBy10);
        // The second refusal comes later in the save, so this also checks that whatever the save
        // had begun is undone.
        QCOMPARE(postingsText(server), before);

        prompts.clear();
        l.fieldByName(u"Unit_id")->setAsInteger(1);
        l.fieldByName(u"Qty")->setAsCurrency(money(10));
        QVERIFY(tryPost(l));
        QCOMPARE(server.stockText(2, QStringLiteral("1001")), QStringLiteral("10/10"));
        // No stock is left now, so saving this line again works only if its own 10 pieces are
        // counted as available to it. The price is changed to give the save something to write.
        l.edit();
        l.fieldByName(u"Price")->setAsCurrency(money(21));
        QVERIFY(tryPost(l));
        QVERIFY2(prompts.requests.isEmpty(), qPrintable(prompts.texts().join('|')));
        // Still 10 out, not 20: the old movement is replaced, not added to.
        QCOMPARE(server.stockText(2, QStringLiteral("1001")), QStringLiteral("10/10"));
    }

    // The VAT percent is the invoice's own: a changed option reaches new invoices only, and
    // an invoice stored without VAT keeps none, and its ledger, when saved again.
    void vatPercentStaysWithInvoice()
    {
        NV_SALES_PRICING_SERVER(server);
        auto session = server.adminSession();
        test::PromptRecorder prompts;
        shared::TAppSetupDataRec &setup = shared::SetupData();
        const Currency option = setup.TaxPercent;
        // The setup record is shared by the whole process, and a failed check returns from the
        // test at once. The guard puts the option back on that path too, so later tests still
        // start from the usual percent.
        const auto restore = qScopeGuard([&setup, option] { setup.TaxPercent = option; });
        SalesInvoiceModel inv(0);
        frames::document::DocModel &doc = inv.doc;
        QVERIFY(doc.open());
        QVERIFY(newInvoice(inv, 1, QStringLiteral("C5")) > 0);
        data::DataSet &l = doc.db2;
        data::DataSet &h = doc.db1;
        typeItem(inv, QStringLiteral("1001"));
        QVERIFY(tryPost(l));
        // Changed with one line already saved, so the next line could take either percent: the
        // invoice's 15 or the option's 5.
        setup.TaxPercent = Currency::fromUnits(5);
        typeItem(inv, QStringLiteral("1001"));
        QCOMPARE(values(l, QStringLiteral("TaxPercent TaxAmount")),
                 QStringLiteral("TaxPercent=15 TaxAmount=3"));
        QVERIFY(tryPost(l));
        // Two lines of 20 at the invoice's 15 %: VAT 6 on 40, total 46. At the new option it would
        // be 2 and 42.
        QCOMPARE(values(h, QStringLiteral("TaxPercent TaxAmount Net_cost")),
                 QStringLiteral("TaxPercent=15 TaxAmount=6 Net_cost=46"));

        inv.rules.addInvoice();
        // The percent is copied from the option when the header is begun, before any line or
        // customer is entered.
        QCOMPARE(h.fieldByName(u"TaxPercent")->asCurrency(), Currency::fromUnits(5));
        QVERIFY(newInvoice(inv, 1, QStringLiteral("C5")) > 0);
        typeItem(inv, QStringLiteral("1001"));
        QCOMPARE(values(l, QStringLiteral("TaxPercent TaxAmount")),
                 QStringLiteral("TaxPercent=5 TaxAmount=1"));
        QVERIFY(tryPost(l));
        QCOMPARE(values(h, QStringLiteral("TaxAmount Net_cost")),
                 QStringLiteral("TaxAmount=1 Net_cost=21"));
        QVERIFY2(prompts.requests.isEmpty(), qPrintable(prompts.texts().join('|')));

        // An invoice written without VAT (as the cash sales screen writes one), saved again.
        db::Connection &c = server.db.connection();
        // Customer 5, two bolts at 10, VAT percent and amount both 0. Written straight to the
        // tables so that none of the model's rules can fill in a percent.
        c.exec(QStringLiteral(
            "INSERT INTO Trans_a (Store_id, Trans_type, Trans_ID, Book_Id, Trans_date, Cust_id,"
            " Vendor_id, Items_cost, Disc_a, Disc_b, Extra_cost, TaxPercent, TaxAmount,"
            " Net_cost, Amount, Serial_id, Voucher_Id, Deleted, Posted, Postponed, User_id)"
            " VALUES (1, 7, 40, 40, 20240115, 5, -1, 20, 0, 0, 0, 0, 0, 20, 0, 0, 0, 0, 0, 0,"
            " 2)"));
        c.exec(QStringLiteral(
            "INSERT INTO Trans_b (Store_id, Trans_type, Trans_id, Row_id, Item_id, Batch_id,"
            " Trans_date, Exp_date, Unit_id, Unit_qty, Qty, Qty_in, Qty_out, Cost, Price,"
            " TaxPercent, TaxAmount, Disc_a, Disc_b, Deleted) VALUES (1, 7, 40, 1, '1002', 0,"
            " 20240115, 0, 1, 1, 2, 0, 2, 10, 10, 0, 0, 0, 0, 0)"));
        // Direct inserts post nothing, so the invoice's 20 is added to the ledger by hand.
        // Otherwise saving it again would have no earlier posting to replace and the comparison at
        // the end would be off by 20.
        c.exec(QStringLiteral("UPDATE Cust_ledger SET Trans_debits = Trans_debits + 20,"
                              " End_debits = End_debits + 20 WHERE Cust_id = 5"));
        const Currency ledger = server.custDebits(5, 2024, 1);
        // Given a number, the model opens on that stored invoice; the tests that pass 0 begin
        // their own.
        SalesInvoiceModel stored(40);
        QVERIFY(stored.doc.open());
        QCOMPARE(stored.doc.currentTransId(), 40);
        data::DataSet &sh = stored.doc.db1;
        sh.edit();
        // Any header field would do to force a save; this one does not enter into the totals
        // checked below.
        sh.fieldByName(u"Comm_id")->setAsInteger(0);
        QVERIFY(tryPost(sh));
        typeItem(stored, QStringLiteral("1001"));
        // A new line on the old invoice must take its 0 as a real percent, not as a missing value
        // to be filled from the option, which is 5 at this point. The line is then cancelled so it
        // does not change the totals.
        QCOMPARE(values(stored.doc.db2, QStringLiteral("TaxPercent TaxAmount")),
                 QStringLiteral("TaxPercent=0 TaxAmount=0"));
        stored.doc.db2.cancel();
        QVERIFY2(prompts.requests.isEmpty(), qPrintable(prompts.texts().join('|')));
        QCOMPARE(firstRow(server, "SELECT TaxAmount, Net_cost FROM Trans_a WHERE Trans_ID = 40"),
                 (QVariantList{0.0, QVariant::fromValue(money(20))}));
        // With the option's 5 % the total would have become 21 and the ledger 1 higher.
        QCOMPARE(server.custDebits(5, 2024, 1), ledger);
    }

    // With expiry dates in use, a scanned "item$batch$yymmdd" fills item, batch and expiry,
    // is priced and saved, and the next line starts.
    void expiryBarcode()
    {
        NV_SALES_PRICING_SERVER(server);
        auto session = server.adminSession();
        test::PromptRecorder prompts;
        shared::TAppSetupDataRec &setup = shared::SetupData();
        const bool dates = setup.UseExpireDate;
        const auto restore = qScopeGuard([&setup, dates] { setup.UseExpireDate = dates; });
        // Set before the model is built and opened, so that it works with expiry dates from the
        // start.
        setup.UseExpireDate = true;
        db::Connection &c = server.db.connection();
        c.exec(QStringLiteral("UPDATE Items SET Use_date = 1 WHERE Item_id = '1001'"));
        // Five pieces of batch 7 give the scanned line a stock row to draw from; its expiry is the
        // full date that 250331 in the barcode stands for.
        c.exec(QStringLiteral("INSERT INTO Items_stock (Store_id, Item_id, Batch_id, Exp_date,"
                              " Qty_in, Qty_out, Qty_book) VALUES (1, '1001', 7, 20250331, 5, 0,"
                              " 0)"));
        SalesInvoiceModel inv(0);
        frames::document::DocModel &doc = inv.doc;
        QVERIFY(doc.open());
        QVERIFY(newInvoice(inv, 1, QStringLiteral("C5")) > 0);
        data::DataSet &l = doc.db2;
        // The whole code goes into the item field, as a scanner would type it; fillFromBarcode
        // then takes it apart.
        typeItem(inv, QStringLiteral("1001$7$250331"));
        QVERIFY(doc.fillFromBarcode(l.fieldByName(u"Item_id")->asString()));
        QVERIFY2(prompts.requests.isEmpty(), qPrintable(prompts.texts().join('|')));
        // Insert here belongs to the next line, begun after the scanned one was saved, so the
        // scanned line is looked up in the table below instead of in the dataset.
        QCOMPARE(l.state(), DataSetState::Insert);
        QCOMPARE(server.count(QStringLiteral("Trans_b"),
                              QStringLiteral("Trans_type = 7 AND Item_id = '1001' AND Batch_id = 7"
                                             " AND Exp_date = 20250331 AND Qty = 1 AND Price = 20"
                                             " AND TaxAmount = 3")),
                 1);
        // The piece sold must come out of the scanned batch itself.
        QCOMPARE(server.count(QStringLiteral("Items_stock"),
                              QStringLiteral("Batch_id = 7 AND Qty_out = 1")),
                 1);
        QCOMPARE(server.custDebits(5, 2024, 1), money(23));
    }

    // In the window: Space in the item cell asks the item picker with its flag 4, Space in
    // the unit cell the item's units; the quantity cell takes no letters; extra cost and the
    // amount paid take typing only once the invoice has lines and a total, and then only
    // digits and ".".
    void gridKeysAndAmountBoxes()
    {
        NV_SALES_PRICING_SERVER(server);
        auto session = server.adminSession();
        test::PromptRecorder prompts;
        registerSalesScreens();
        access::RunProc(QStringLiteral("SalesInvoice"));
        TSalesInvoice *screen = nullptr;
        // RunProc hands back no window here, so the screen is searched for among the application's
        // top-level widgets.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *found = qobject_cast<TSalesInvoice *>(w))
                screen = found;
        // If the screen did not open, any messages it raised are printed as the reason.
        QVERIFY2(screen, qPrintable(prompts.texts().join('|')));
        screen->resize(1100, 640);
        // Focus and key events below need a window that is really on screen.
        QVERIFY(QTest::qWaitForWindowExposed(screen));
        frames::document::DocModel &doc = screen->model();
        screen->rules().setCustCode(QStringLiteral("C5"));
        // The header now has a customer but no lines, which is the state in which the extra cost
        // box must refuse typing.
        doc.db1.post();
        auto *extra = screen->xExtra_cost;
        extra->setFocus();
        const QString empty = extra->text();
        QTest::keyClicks(extra, QStringLiteral("12"));
        QCOMPARE(extra->text(), empty);
        // The refused keys must not even put the header into edit, or leaving the box could save
        // an untouched invoice.
        QCOMPARE(doc.db1.state(), DataSetState::Browse);

        data::DataSet &l = doc.db2;
        // Stands in for the picker windows: the queued answers are used in order, the item first
        // and the unit second, and each call is recorded with its arguments.
        frames::picker::ScopedPickerAnswers answers;
        answers.push({{QStringLiteral("Item_id"), QStringLiteral("1001")}});
        answers.push({{QStringLiteral("Unit_id"), 2}});
        screen->G->setFocus();
        l.append();
        screen->selectLineColumn(frames::document::DocColumn::Item);
        QTest::keyClick(screen->G, Qt::Key_Space);
        QCOMPARE(answers.calls().size(), 1);
        QCOMPARE(answers.calls()[0].arguments, QVariantList{int(stock::pCanBuy)});
        QCOMPARE(values(l, QStringLiteral("Unit_id Price Qty")),
                 QStringLiteral("Unit_id=1 Price=20 Qty=1"));
        screen->selectLineColumn(doc.UnitColumn);
        QTest::keyClick(screen->G, Qt::Key_Space);
        QCOMPARE(answers.calls().size(), 2);
        QCOMPARE(values(l, QStringLiteral("Unit_id Unit_qty Price TaxAmount")),
                 QStringLiteral("Unit_id=2 Unit_qty=12 Price=200 TaxAmount=30"));
        // The quantity cell lies two columns to the right of the unit; a change in the grid's
        // column order would break this step.
        screen->selectLineColumn(doc.UnitColumn + 2);
        QTest::keyClick(screen->G, Qt::Key_A);
        // No cell editor opened on the letter; a digit opens one.
        const auto editorShown = [screen] {
            for (const QLineEdit *editor : screen->G->findChildren<QLineEdit *>())
                if (editor->isVisible())
                    return true;
            return false;
        };
        QVERIFY(!editorShown());
        QCOMPARE(l.fieldByName(u"Qty")->asCurrency(), money(1));
        QTest::keyClick(screen->G, Qt::Key_7);
        QVERIFY(editorShown());
        // The open editor has the focus, so Return goes to it and not to the grid; that is what
        // writes the 7 into the field.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(l.fieldByName(u"Qty")->asCurrency(), money(7));
        // Seven boxes are 84 pieces, within the 100 in store 1, so the post passes the stock
        // check.
        QVERIFY(tryPost(l));
        QVERIFY2(prompts.requests.isEmpty(), qPrintable(prompts.texts().join('|')));

        extra->setFocus();
        // Selected first so that typing replaces the old text; of the three keys only the 5 gets
        // in.
        extra->selectAll();
        QTest::keyClicks(extra, QStringLiteral("a5x"));
        QCOMPARE(extra->text(), QStringLiteral("5"));
        doc.db1.post();
        // Extra cost is part of the VAT base: 7 x 200 + 5 = 1405, 15 % of that is 210.75, together
        // 1615.75.
        QCOMPARE(values(doc.db1, QStringLiteral("Extra_cost TaxAmount Net_cost")),
                 QStringLiteral("Extra_cost=5 TaxAmount=210.75 Net_cost=1615.75"));
        // The priced invoice with its stock label, in both languages.
        doc.db2.first();
        const QStringList files = test::saveScreenshots(screen, QStringLiteral("SalesPricing"));
        // An empty name in the list marks a screenshot that was not saved.
        QVERIFY(!files.contains(QString()));
        QVERIFY2(test::coveredBoxes(screen).isEmpty(),
                 qPrintable(test::coveredBoxes(screen).join('|')));
        screen->close();
    }
};

} // namespace salesinvoicepricing_test

// The class with Q_OBJECT is defined in this .cpp, so its moc output has to be included here,
// after the class, for the test to link.
NV_TEST_MAIN(salesinvoicepricing_test::tst_salesinvoicepricing)
#include "tst_salesinvoicepricing.moc"
