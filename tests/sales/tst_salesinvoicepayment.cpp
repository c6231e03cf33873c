// The money side of the sales invoice on a real server on both engines: the receipt that the
// paid amount keeps, with the customer's ledger and the cash box, its refusals that leave
// nothing behind, and the automatic payment of the cash customer's invoices.
#include "client/foundation/access/Registries.h"
#include "client/foundation/access/ServerProxies.h"
#include "client/foundation/printing/PrintHooks.h"
#include "client/sales/CustVouchers.h"
#include "client/sales/SalesInvoiceCommands.h"
#include "client/sales/SalesInvoiceModel.h"
#include "client/stock/pickers/ListPickers.h"
#include "client/sales/SalesInvoicePayment.h"
#include "common/settings/SetupRecord.h"
#include "library/components/dates/IntDates.h"
#include "tests/sales/SalesInvoiceSteps.h"
#include "tests/support/RefusedRows.h"
#include "tests/support/SalesPaymentServer.h"
#include "tests/support/ScopedGlobal.h"
#include "tests/support/TestMain.h"

#include <QApplication>
#include <QPointer>
#include <QScopeGuard>
#include <QtTest>

#include <optional>

namespace salesinvoicepayment_test {

using namespace norvane;
using namespace norvane::sales;
using norvane::data::DataSetState;
using norvane::test::money;
using norvane::test::tryPost;

namespace {

// Twelve columns in a fixed order that the expected strings below rely on: "0 1 20240115 7 2 0 5
// -1 0 100 2 0" reads as type 0, receipt 1, its date, source type 7, source invoice 2, pay mode 0,
// customer 5, vendor -1, debits 0, credits 100, user 2, not deleted. Deleted rows are not filtered
// out, so a cancelled receipt still shows, and the ordering keeps the text stable when there are
// several.
const QString ReceiptsSql = QStringLiteral(
    "SELECT Trans_type, Trans_id, Trans_date, Source_type, Source_id, Pay_mode, Cust_id,"
    " Vendor_ID, Debits, Credits, User_id, Deleted FROM Vouchers ORDER BY Trans_type, Trans_id");

// Types the paid amount of the current invoice and saves the header; false when refused.
bool pay(SalesInvoiceModel &inv, double amount)
{
    // Works on the header data set itself, so the caller finds it afterwards exactly as the save
    // or the refusal left it.
    data::DataSet &h = inv.doc.db1;
    try {
        // After a refused save the header is still in Edit; edit() is called from Browse only, so
        // a further try continues with the open edit.
        if (h.state() == DataSetState::Browse)
            h.edit();
        h.fieldByName(u"Amount")->setAsCurrency(money(amount));
    } catch (const std::exception &) {
        // An exception while opening the edit or setting the amount counts as a refusal just like
        // a failed post. The caller gets the same false for both and has to look at the data set's
        // state and the prompts to tell them apart.
        return false;
    }
    return tryPost(h);
}

} // namespace

// Each case takes a shared server for the engine, opens a session, starts a PromptRecorder and
// then opens a SalesInvoiceModel on a numbered invoice; what the model did is checked on its data
// sets and again by SQL on the server. The cases lean on the same starting rows: invoice 2 of
// customer 5 with 415.15 owing, postponed invoice 1 of the same customer with 115, and invoices 3
// and 4 without lines. Changing those rows changes the expected numbers in several cases at once.
class tst_salesinvoicepayment : public QObject
{
    Q_OBJECT

private slots:
    // Rows added here are global data in QtTest: each test function runs once per engine row,
    // multiplied by the rows of its own _data function.
    void initTestCase_data() { test::addEngineRows(); }
    // Lets go of the servers as soon as the last case has ended instead of leaving them to the
    // destruction of the test object.
    void cleanupTestCase() { m_servers.clear(); }

    // 100 paid on invoice 2, then 60, then 0, then 50 again: the receipt, Voucher_Id, C5's
    // credits, the box and the remainder after each save. As Admin and as a user holding only
    // the rights of "Sales_Invoice".
    void paymentChangeAndReturnToZero_data()
    {
        // The same steps run under both kinds of user, so a payment step that needs more than the
        // screen's own rights fails in the second row.
        QTest::addColumn<bool>("screenUser");
        QTest::newRow("admin") << false;
        QTest::newRow("screen user") << true;
    }
    void paymentChangeAndReturnToZero()
    {
        QFETCH(bool, screenUser);
        NV_SHARED_SERVER(server, m_servers);
        // Kept in a variable for the whole case, since everything below runs as this user.
        auto session = screenUser ? server.screenUserSession(QStringLiteral("Sales_Invoice"))
                                  : server.adminSession();
        // Read after the session is opened, because the receipt stores the user who paid and the
        // expected rows are built with this number.
        const QString user = QString::number(access::CurrentUser().User_ID);
        test::PromptRecorder prompts;
        // The argument is the invoice the model opens on, which the check of currentTransId()
        // below confirms.
        SalesInvoiceModel inv(2);
        frames::document::DocModel &doc = inv.doc;
        QVERIFY(doc.open());
        QCOMPARE(doc.currentTransId(), 2);
        data::DataSet &h = doc.db1;

        // The first amount on an unpaid invoice creates receipt 1, dated 20240115 and pointing
        // back to the invoice through Source_type 7 and Source_id 2.
        QVERIFY(pay(inv, 100));
        QVERIFY2(prompts.requests.isEmpty(), qPrintable(prompts.texts().join('|')));
        QCOMPARE(server.rowText(ReceiptsSql),
                 QStringLiteral("0 1 20240115 7 2 0 5 -1 0 100 %1 0").arg(user));
        // The receipt's number must reach the open header as well as the stored row; the next
        // change of the amount starts from this same header without reopening it.
        QCOMPARE(h.fieldByName(u"Voucher_Id")->asInteger(), 1);
        QCOMPARE(server.rowText(QStringLiteral("SELECT Amount, Voucher_Id FROM Trans_a WHERE"
                                               " Trans_type = 7 AND Trans_id = 2")),
                 QStringLiteral("100 1"));
        // Customer 5, year 2024, month 1: the month is that of the receipt's date.
        QCOMPARE(server.custCredits(5, 2024, 1), money(100));
        QCOMPARE(server.cashBox(2024, 1), QStringLiteral("100/0"));
        // 415.15 owed less the 100 paid.
        QCOMPARE(h.fieldByName(u"Remainder")->asCurrency(), money(315.15));

        // Lowering the amount rewrites receipt 1 instead of adding a second one. The ledger and
        // the box must end at 60; 160 would mean the first 100 was not taken back before the new
        // amount was posted.
        QVERIFY(pay(inv, 60));
        QCOMPARE(server.rowText(ReceiptsSql),
                 QStringLiteral("0 1 20240115 7 2 0 5 -1 0 60 %1 0").arg(user));
        QCOMPARE(server.custCredits(5, 2024, 1), money(60));
        QCOMPARE(server.cashBox(2024, 1), QStringLiteral("60/0"));

        // A save that leaves the amount as it was leaves the receipt alone.
        h.edit();
        h.fieldByName(u"Remarks")->setAsString(QStringLiteral("delivered"));
        QVERIFY(tryPost(h));
        QCOMPARE(server.custCredits(5, 2024, 1), money(60));
        QCOMPARE(server.cashBox(2024, 1), QStringLiteral("60/0"));

        // Zero cancels the receipt: its row stays with the last credits of 60 but Deleted becomes
        // 1, the header's Voucher_Id goes back to 0, and the 60 leaves both the customer's credits
        // and the box.
        QVERIFY(pay(inv, 0));
        QCOMPARE(server.rowText(ReceiptsSql),
                 QStringLiteral("0 1 20240115 7 2 0 5 -1 0 60 %1 1").arg(user));
        QCOMPARE(h.fieldByName(u"Voucher_Id")->asInteger(), 0);
        QCOMPARE(server.rowText(QStringLiteral("SELECT Amount, Voucher_Id FROM Trans_a WHERE"
                                               " Trans_type = 7 AND Trans_id = 2")),
                 QStringLiteral("0 0"));
        QCOMPARE(server.custCredits(5, 2024, 1), Currency());
        QCOMPARE(server.cashBox(2024, 1), QStringLiteral("0/0"));

        // The deleted receipt keeps its number.
        QVERIFY(pay(inv, 50));
        // Number 1 is still held by the deleted row, so the new receipt takes 2.
        QCOMPARE(h.fieldByName(u"Voucher_Id")->asInteger(), 2);
        QCOMPARE(server.rowText(QStringLiteral("SELECT Trans_id, Credits, Deleted FROM Vouchers"
                                               " WHERE Deleted = 0")),
                 QStringLiteral("2 50 0"));
        QCOMPARE(server.custCredits(5, 2024, 1), money(50));
        // Payments move the credits and leave the debits alone: 415.15 of invoice 2 plus 115 of
        // invoice 1 is 530.15 after all four amounts.
        QCOMPARE(server.custDebits(5, 2024, 1), money(530.15));
        QVERIFY2(prompts.requests.isEmpty(), qPrintable(prompts.texts().join('|')));
    }

    // Refused saves of the amount leave the header in edit with what was typed, and the
    // server as it was: a cash box that would go below zero (131), a receipt the database
    // refuses.
    void refusedPaymentsLeaveNothing_data()
    {
        // True for the refusal that comes from the cash box, false for the one raised by the
        // database while the receipt is written.
        QTest::addColumn<bool>("cashShort");
        QTest::newRow("box of 20 lowered by 90") << true;
        QTest::newRow("receipt refused") << false;
    }
    void refusedPaymentsLeaveNothing()
    {
        QFETCH(bool, cashShort);
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.adminSession();
        test::PromptRecorder prompts;
        SalesInvoiceModel inv(2);
        frames::document::DocModel &doc = inv.doc;
        QVERIFY(doc.open());
        data::DataSet &h = doc.db1;
        double typed = 100;
        // Optional because only one row needs the refusal. It is declared after the server and the
        // session, so it is destroyed before them when the case ends, also when a check fails
        // halfway.
        std::optional<test::RefusedRows> refused;
        if (cashShort) {
            // A paid amount has to exist first, since this row tests lowering it. With 20 left in
            // the box, going from 100 to 10 would take out 90 and leave -70.
            QVERIFY(pay(inv, 100));
            // 80 drawn from the box leaves 20.
            QVERIFY(access::CashLedgerClient().UpdateCashLedger(20240115, 20240115, Currency(),
                                                                money(80), false, false));
            typed = 10;
        } else {
            // Set up before the amount is typed. No receipt exists yet in this row, so what the
            // table refuses is the new receipt of 100.
            refused.emplace(server.db.connection(), QStringLiteral("Vouchers"),
                            test::Refusal{.message = QStringLiteral("receipt refused")});
        }
        // Receipts, box, customer credits and the header's own columns joined into one text, so
        // that a single comparison shows whether any of the four moved. In the cash row it already
        // holds the receipt of 100, in the other row no receipt at all.
        const QString before = server.rowText(ReceiptsSql) + server.cashBox(2024, 1)
                               + server.custCredits(5, 2024, 1).toString()
                               + server.rowText(QStringLiteral("SELECT Amount, Voucher_Id FROM"
                                                               " Trans_a WHERE Trans_id = 2"));
        // Leaves just the messages of the refused save for the count below.
        prompts.clear();
        QVERIFY(!pay(inv, typed));
        // The header stays open with the typed amount, so the clerk can correct it rather than
        // type it again.
        QCOMPARE(h.state(), DataSetState::Edit);
        QCOMPARE(h.fieldByName(u"Amount")->asCurrency(), money(typed));
        // One message exactly: a refusal reported by two layers would show up here as 2.
        QCOMPARE(prompts.boxTexts().size(), 1);
        // The cash refusal is the document's own message and is compared whole; the other text
        // comes through from the database, which may wrap it differently on each engine, so it
        // only has to contain the given words.
        if (cashShort)
            QCOMPARE(prompts.boxTexts().first(), doc.msg(NegativeCashMsg));
        else
            QVERIFY2(prompts.boxTexts().first().contains(QStringLiteral("receipt refused")),
                     qPrintable(prompts.boxTexts().first()));
        // Built from the same parts in the same order as the text taken before; a part added to
        // one must be added to the other.
        QCOMPARE(server.rowText(ReceiptsSql) + server.cashBox(2024, 1)
                     + server.custCredits(5, 2024, 1).toString()
                     + server.rowText(QStringLiteral("SELECT Amount, Voucher_Id FROM Trans_a"
                                                     " WHERE Trans_id = 2")),
                 before);
    }

    // With AutomaticInvoicePayment on, the cash customer's invoice is paid in full when the
    // clerk moves to another invoice; C5's invoice 2 stays unpaid.
    void cashCustomerInvoicePaidOnLeaving()
    {
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.adminSession();
        test::PromptRecorder prompts;
        // Customer 0 is the cash customer. This and the next two statements run before the model
        // opens, so that it reads the finished invoice.
        server.db.connection().exec(
            QStringLiteral("UPDATE Trans_a SET Cust_id = 0 WHERE Trans_type = 7 AND"
                           " Trans_id = 4"));
        // One line of 10 pieces at 10, which makes the 100 of Items_cost set below.
        server.db.connection().exec(QStringLiteral(
            "INSERT INTO Trans_b (Store_id, Trans_type, Trans_id, Row_id, Item_id, Batch_id,"
            " Trans_date, Exp_date, Unit_id, Unit_qty, Qty, Bonus_Qty, Qty_in, Qty_out, Cost,"
            " Price, Disc_a, Disc_b, TaxPercent, TaxAmount, Deleted) VALUES (1, 7, 4, 1, '1002',"
            " 0, 20240115, 0, 1, 1, 10, 0, 0, 10, 0, 10, 0, 0, 0, 0, 0)"));
        // The rows go in by SQL and not through the model, so the header totals are written by
        // hand: 100 plus 15 tax gives the 115 that the receipt must carry.
        server.db.connection().exec(
            QStringLiteral("UPDATE Trans_a SET Items_cost = 100, TaxAmount = 15, Net_cost = 115"
                           " WHERE Trans_type = 7 AND Trans_id = 4"));
        // SetupData() is shared by the whole process. The guard takes a reader, a writer and the
        // value for this case, so the setting does not leak into the cases that follow.
        const test::ScopedGlobal<bool> automatic(
            [] { return shared::SetupData().AutomaticInvoicePayment; },
            [](bool on) { shared::SetupData().AutomaticInvoicePayment = on; }, true);
        SalesInvoiceModel inv(2);
        frames::document::DocModel &doc = inv.doc;
        QVERIFY(doc.open());
        // Moving here leaves invoice 2, which is unpaid but belongs to customer 5; the single
        // receipt expected below shows that this first move paid nothing.
        QVERIFY(doc.findById(4));
        // This is the move that pays: it leaves invoice 4, without any amount having been typed.
        QVERIFY(doc.findById(2));
        QVERIFY2(prompts.requests.isEmpty(), qPrintable(prompts.texts().join('|')));
        // Source 4, customer 0, credits 115 and user 2, the administrator of this session.
        QCOMPARE(server.rowText(ReceiptsSql), QStringLiteral("0 1 20240115 7 4 0 0 -1 0 115 2 0"));
        QCOMPARE(server.rowText(QStringLiteral("SELECT Amount, Voucher_Id FROM Trans_a WHERE"
                                               " Trans_type = 7 AND Trans_id = 4")),
                 QStringLiteral("115 1"));
        QCOMPARE(server.cashBox(2024, 1), QStringLiteral("115/0"));
        // Leaving C5's invoice pays nothing.
        QVERIFY(doc.findById(3));
        // Still the one receipt of invoice 4.
        QCOMPARE(server.rowText(QStringLiteral("SELECT COUNT(*) FROM Vouchers")),
                 QStringLiteral("1"));
    }

    // The Delete button refuses a paid invoice (18) and one with a returned line (16), and
    // changes nothing.
    void deletionRefusals_data()
    {
        QTest::addColumn<bool>("paid");
        QTest::newRow("paid") << true;
        QTest::newRow("returned line") << false;
    }
    void deletionRefusals()
    {
        QFETCH(bool, paid);
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.adminSession();
        test::PromptRecorder prompts;
        // With every question answered yes, a deletion that does not happen was refused by the
        // rules and not by the clerk.
        prompts.answerYes = true;
        SalesInvoiceModel inv(2);
        frames::document::DocModel &doc = inv.doc;
        QVERIFY(doc.open());
        // The paid row goes through the model and gets a real receipt. The returned row is changed
        // directly on the server after the invoice was opened, so the refusal has to take notice
        // of a value set later than the opening.
        if (paid)
            QVERIFY(pay(inv, 100));
        else
            server.db.connection().exec(QStringLiteral(
                "UPDATE Trans_b SET Qty_in = 1 WHERE Trans_type = 7 AND Trans_id = 2 AND"
                " Row_id = 1"));
        // Taken after the payment, so the receipt of 100 belongs to the state that must survive.
        const QString before = test::postingsText(server) + server.rowText(ReceiptsSql);
        prompts.clear();
        // A refused deletion shows its message and also throws, so a caller cannot go on as if the
        // invoice were gone.
        QVERIFY_THROWS_EXCEPTION(std::exception, doc.deleteDocument());
        QCOMPARE(prompts.boxTexts(),
                 QStringList{doc.msg(paid ? SInvMsg::PaidOrReturned : SInvMsg::Returned)});
        QCOMPARE(test::postingsText(server) + server.rowText(ReceiptsSql), before);
        // A paid header row is not removed either.
        if (paid) {
            prompts.clear();
            // Goes to the header's data set directly, past deleteDocument(); the rule must hold on
            // this path too and give the same message.
            QVERIFY_THROWS_EXCEPTION(std::exception, doc.db1.deleteRecord());
            QCOMPARE(prompts.boxTexts(), QStringList{doc.msg(SInvMsg::PaidOrReturned)});
        }
        QCOMPARE(server.rowText(QStringLiteral("SELECT Deleted FROM Trans_a WHERE"
                                               " Trans_type = 7 AND Trans_id = 2")),
                 QStringLiteral("0"));
    }

    // Unpaid invoice 2, then the postponed invoice 1: each gives its pieces back to stock and
    // the ledger month and its total back to C5, and stays listed as deleted; a rebuild of the
    // stock and ledgers then finds the same.
    void deletionGivesStockAndDebitBack_data()
    {
        QTest::addColumn<bool>("screenUser");
        QTest::newRow("admin") << false;
        QTest::newRow("screen user") << true;
    }
    void deletionGivesStockAndDebitBack()
    {
        QFETCH(bool, screenUser);
        NV_SHARED_SERVER(server, m_servers);
        auto session = screenUser ? server.screenUserSession(QStringLiteral("Sales_Invoice"))
                                  : server.adminSession();
        test::PromptRecorder prompts;
        prompts.answerYes = true;
        SalesInvoiceModel inv(2);
        frames::document::DocModel &doc = inv.doc;
        QVERIFY(doc.open());
        const QString item = QStringLiteral("1001");

        doc.deleteDocument();
        // One request in all, the confirmation itself.
        QCOMPARE(prompts.requests.size(), 1);
        // The message has '@' where the invoice number goes. Only the beginning is compared, since
        // the question may go on after it.
        QVERIFY(prompts.last().text.startsWith(
            doc.msg(SInvMsg::ConfirmDelete).replace(u'@', QStringLiteral("2"))));
        // Received over issued: the 5 still out are those of the postponed invoice 1, and the
        // second deletion brings them to 0.
        QCOMPARE(server.stockText(1, item), QStringLiteral("100/5"));
        QCOMPARE(server.ledgerOut(1, item, 2024, 1), money(5));
        // 530.15 less the 415.15 of invoice 2 leaves the 115 of invoice 1.
        QCOMPARE(server.custDebits(5, 2024, 1), money(115));
        QCOMPARE(server.rowText(QStringLiteral("SELECT Deleted FROM Trans_a WHERE"
                                               " Trans_type = 7 AND Trans_id = 2")),
                 QStringLiteral("1"));
        // The deleted invoice remains the current record instead of the cursor moving to a
        // neighbour.
        QCOMPARE(doc.currentTransId(), 2);
        QVERIFY(doc.isDeleted());

        // The postponed invoice is stored under type 11, so the number alone does not identify it.
        // The values follow the order of the field names: 1 for Trans_id, 11 for Trans_type.
        QVERIFY(doc.db1.locate(QStringLiteral("Trans_id;Trans_type"), QVariantList{1, 11}));
        prompts.clear();
        doc.deleteDocument();
        // The confirmation counts among the requests but not among the box texts, so an empty list
        // here together with one request means a question and no error message.
        QCOMPARE(prompts.boxTexts(), QStringList());
        QCOMPARE(prompts.requests.size(), 1);
        QCOMPARE(server.stockText(1, item), QStringLiteral("100/0"));
        QCOMPARE(server.ledgerOut(1, item, 2024, 1), Currency());
        QCOMPARE(server.custDebits(5, 2024, 1), Currency());
        QCOMPARE(doc.currentTransId(), 1);
        QVERIFY(doc.isDeleted());

        // The rebuild is an administrator's.
        if (screenUser)
            return;
        // The postings left by the two deletions are the reference. If the rebuild computes
        // something else from the documents, a deletion gave back too much or too little.
        const QString after = test::postingsText(server);
        QVERIFY(access::StockClient().RecalcItemStockAndLedger(false, rpc::Callback()));
        QCOMPARE(test::postingsText(server), after);
    }

    // Print and Design of invoice 2 with and without "Simple", before and after the prints are
    // registered; an invoice without lines prints nothing. The receipt's buttons show for its
    // receipt and hide once an outlay names the invoice, and their print goes to the receipt.
    void printsAndReceiptButtons()
    {
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.adminSession();
        test::PromptRecorder prompts;
        SalesInvoiceModel inv(2);
        frames::document::DocModel &doc = inv.doc;
        QVERIFY(doc.open());
        const QString notYet = QStringLiteral("This function is not available yet.");
        // Nothing is registered yet, so both calls end in the same message; the two texts stay in
        // the recorder until the last check of this case.
        printInvoice(inv.rules, true);
        designInvoice(inv.rules, true);
        QCOMPARE(prompts.boxTexts(), (QStringList{notYet, notYet}));

        QStringList calls;
        // Makes a hook that writes its name and arguments into calls. The name is captured as a
        // pointer, which is fine for the string literals passed here, as they live as long as the
        // program.
        auto record = [&calls](const char *what) {
            return [&calls, what](qint32 store, qint32 id, qint32 flag) {
                calls << QStringLiteral("%1(%2, %3, %4)")
                             .arg(QLatin1String(what))
                             .arg(store)
                             .arg(id)
                             .arg(flag ? QStringLiteral("true") : QStringLiteral("false"));
            };
        };
        printing::registerPrintSalesInvoice(record("PrintSalesInvoice"));
        printing::registerDesignSalesInvoice(record("DesignSalesInvoice"));
        // The receipt hook has another signature: the receipt's number and its type, with no
        // store.
        printing::registerPrintCollectingReceipt([&calls](qint32 id, qint16 type) {
            calls << QStringLiteral("PrintCollectingReceipt(%1, %2)").arg(id).arg(type);
        });
        // The hooks hold a reference to the local list. The guard is declared after the list and
        // so runs before the list is destroyed, and no later case can call into it.
        const auto unregister = qScopeGuard([] {
            printing::registerPrintSalesInvoice({});
            printing::registerDesignSalesInvoice({});
            printing::registerPrintCollectingReceipt({});
        });
        printInvoice(inv.rules, true);
        printInvoice(inv.rules, false);
        designInvoice(inv.rules, true);
        // Store 1, invoice 2, and the "Simple" flag passed on unchanged.
        QCOMPARE(calls, (QStringList{QStringLiteral("PrintSalesInvoice(1, 2, true)"),
                                     QStringLiteral("PrintSalesInvoice(1, 2, false)"),
                                     QStringLiteral("DesignSalesInvoice(1, 2, true)")}));
        calls.clear();
        QVERIFY(doc.findById(3));
        printInvoice(inv.rules, true);
        // No call and, as the last check shows, no message either.
        QCOMPARE(calls, QStringList());

        QVERIFY(doc.findById(2));
        // Before the payment there is no receipt to print or edit, so the buttons are hidden.
        QVERIFY(!voucherButtonsVisible(inv.rules));
        QVERIFY(pay(inv, 100));
        QVERIFY(voucherButtonsVisible(inv.rules));
        printPayVoucher(inv.rules);
        // Receipt 1 of type 0, and not the invoice's own number 2.
        QCOMPARE(calls, QStringList{QStringLiteral("PrintCollectingReceipt(1, 0)")});
        // "Edit payment voucher" opens the receipt screen on the invoice's receipt.
        editPayVoucher(inv.rules);
        // The pointer turns null by itself if the window is destroyed, which the closing guard
        // below relies on.
        QPointer<TCustPay> receipt;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *found = qobject_cast<TCustPay *>(w))
                receipt = found;
        QVERIFY2(receipt, qPrintable(prompts.texts().join('|')));
        const auto closeReceipt = qScopeGuard([&receipt] {
            if (receipt)
                receipt->close();
        });
        QCOMPARE(receipt->voucher().db().fieldByName(u"Trans_id")->asInteger(), 1);
        QCOMPARE(receipt->voucher().db().fieldByName(u"Credits")->asCurrency(), money(100));
        // An outlay is a voucher of type 1; source type 7 and source 2 tie it to the same invoice
        // as the receipt. The invoice is not reopened afterwards, so the buttons must follow what
        // the server holds now.
        server.db.connection().exec(QStringLiteral(
            "INSERT INTO Vouchers (Trans_type, Trans_id, Trans_date, Source_type, Source_id,"
            " Pay_mode, Cust_id, Vendor_ID, Debits, Credits, Deleted, Posted, User_id) VALUES"
            " (1, 1, 20240115, 7, 2, 0, 5, -1, 10, 0, 0, 0, 2)"));
        QVERIFY(!voucherButtonsVisible(inv.rules));
        calls.clear();
        printPayVoucher(inv.rules);
        // With the outlay present the print does nothing and stays silent.
        QCOMPARE(calls, QStringList());
        QCOMPARE(prompts.boxTexts(), (QStringList{notYet, notYet}));
    }

    // Find by customer code "A*1" reaches A51's invoice 4 and not B1's invoice 3; a code that
    // no customer has shows message 1.
    void findByCustomerCode()
    {
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.adminSession();
        test::PromptRecorder prompts;
        SalesInvoiceModel inv(2);
        frames::document::DocModel &doc = inv.doc;
        QVERIFY(doc.open());
        // The asterisk stands for any characters between A and 1, so A51 fits and B1 does not.
        QVERIFY(findByCustomer(inv.rules, QStringLiteral("A*1"), false));
        QCOMPARE(doc.currentTransId(), 4);
        // A lower-case beginning is enough to reach B1: the search ignores case and does not need
        // the whole code.
        QVERIFY(findByCustomer(inv.rules, QStringLiteral("b"), false));
        QCOMPARE(doc.currentTransId(), 3);
        QVERIFY(prompts.requests.isEmpty());
        // The apostrophe checks that the typed code cannot break the query: the answer must be the
        // ordinary "not found" message and not a database error.
        QVERIFY(!findByCustomer(inv.rules, QStringLiteral("Z'9"), false));
        QCOMPARE(prompts.boxTexts(), QStringList{doc.msg(SInvMsg::NotFound)});
        // A failed search leaves the clerk on the invoice reached before.
        QCOMPARE(doc.currentTransId(), 3);
    }

    // The header's customer on an invoice without lines: a typed code, an emptied box, the
    // new-customer card; on an invoice with lines none of them changes anything.
    void customerPickersBeforeLines()
    {
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.adminSession();
        test::PromptRecorder prompts;
        // Stands in for the customer card and returns 12 as the new customer's number, carried in
        // a Currency.
        stock::registerEditCustomer([] { return Currency::fromUnits(12); });
        const auto unregister = qScopeGuard([] { stock::registerEditCustomer({}); });
        SalesInvoiceModel inv(3);
        frames::document::DocModel &doc = inv.doc;
        QVERIFY(doc.open());
        QCOMPARE(doc.currentTransId(), 3);
        // The field belongs to the data set and reads its current record, so the same pointer
        // serves for invoice 3 here and for invoice 2 further down.
        data::Field *cust = doc.db1.fieldByName(u"Cust_id");
        typeCustomerCode(inv.rules, QStringLiteral("C6"));
        QCOMPARE(cust->asInteger(), 6);
        // The typed code opens the header for editing but does not save it.
        QCOMPARE(doc.db1.state(), DataSetState::Edit);
        typeCustomerCode(inv.rules, QString());
        // An emptied box means customer 0 and is not ignored.
        QCOMPARE(cust->asInteger(), 0);
        newCustomer(inv.rules);
        QCOMPARE(cust->asInteger(), 12);
        // Drops the three changes, so that moving to invoice 2 does not have to save them.
        doc.db1.cancel();

        QVERIFY(doc.findById(2));
        typeCustomerCode(inv.rules, QStringLiteral("C6"));
        newCustomer(inv.rules);
        pickCustomer(inv.rules);
        // The callback offers another day; the date must still be 20240115 afterwards.
        pickInvoiceDate(inv.rules, [](bool, int) { return 20240120; });
        QCOMPARE(cust->asInteger(), 5);
        QCOMPARE(doc.db1.fieldByName(u"Trans_date")->asInteger(), 20240115);
        // Browse shows that none of the four calls even opened the header for editing.
        QCOMPARE(doc.db1.state(), DataSetState::Browse);
        QVERIFY2(prompts.requests.isEmpty(), qPrintable(prompts.texts().join('|')));
    }

    // The date button and the Hijri button on an invoice without lines: the Hijri pick opens
    // on the server's date in the Hijri calendar and writes both calendars.
    void datePickers()
    {
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.adminSession();
        test::PromptRecorder prompts;
        SalesInvoiceModel inv(3);
        frames::document::DocModel &doc = inv.doc;
        QVERIFY(doc.open());
        // Gives the new day only when asked for a Gregorian date starting at 20240115. Any other
        // question gets 0, and the comparison below then fails.
        pickInvoiceDate(inv.rules, [](bool hijri, int start) {
            return !hijri && start == 20240115 ? 20240116 : 0;
        });
        QCOMPARE(doc.db1.fieldByName(u"Trans_date")->asInteger(), 20240116);
        int opened = 0;
        const int hijriDay = n47::ConvertDate(20240117);
        // The picker is expected in Hijri mode; -1 in opened would mean it was asked for a
        // Gregorian date.
        pickHintedDate(inv.rules, QStringLiteral("1|Trans_dateH"), [&](bool hijri, int start) {
            opened = hijri ? start : -1;
            return hijriDay;
        });
        // The invoice's date is 20240116 by now, yet the pick starts at the 15th: the start comes
        // from the server's date and not from the field.
        QCOMPARE(opened, n47::ConvertDate(20240115));
        QCOMPARE(doc.db1.fieldByName(u"Trans_dateH")->asInteger(), hijriDay);
        // The picked Hijri day is turned back into its Gregorian day, 20240117, so the two fields
        // name the same day.
        QCOMPARE(doc.db1.fieldByName(u"Trans_date")->asInteger(), 20240117);
        // Both picks so far changed only the open header; this stores them.
        QVERIFY(tryPost(doc.db1));
        QCOMPARE(server.rowText(QStringLiteral("SELECT Trans_date FROM Trans_a WHERE"
                                               " Trans_type = 7 AND Trans_id = 3")),
                 QStringLiteral("20240117"));
        // The window's hint names the Gregorian field: the Hijri day still goes into its twin.
        const int laterDay = n47::ConvertDate(20240118);
        // Returns 0 unless asked in Hijri, so the checks below also show that the picker's
        // calendar does not follow the field named in the hint.
        pickHintedDate(inv.rules, QStringLiteral("1|Trans_date"),
                       [&](bool hijri, int) { return hijri ? laterDay : 0; });
        QCOMPARE(doc.db1.fieldByName(u"Trans_dateH")->asInteger(), laterDay);
        QCOMPARE(doc.db1.fieldByName(u"Trans_date")->asInteger(), 20240118);
        QVERIFY2(prompts.requests.isEmpty(), qPrintable(prompts.texts().join('|')));
    }

private:
    // One server per engine; what the cases change is put back before each case.
    test::SharedServers<test::SalesPaymentServer> m_servers{test::securityDatabase(),
                                                            test::salesDocumentTables()};
};

} // namespace salesinvoicepayment_test

// The .moc include after it is needed because the Q_OBJECT class is defined in this .cpp and not
// in a header; without it the class's meta-object code is not compiled in and the link fails.
NV_TEST_MAIN(salesinvoicepayment_test::tst_salesinvoicepayment)
#include "tst_salesinvoicepayment.moc"
