// The cash sales invoice on a real server on both engines: its opener without and with a cash
// customer, a line with its discount, stock and the customer's debit, Pay with its receipt,
// postings and print, a line whose new item the stock refuses, and the removal of an empty
// invoice; the window in both languages.
#include "client/foundation/access/Registries.h"
#include "client/foundation/printing/PrintHooks.h"
#include "client/sales/SalesCashInvoice.h"
#include "client/sales/SalesCashInvoiceModel.h"
#include "client/sales/SalesInvoiceModel.h"
#include "client/sales/SalesScreens.h"
#include "common/settings/SetupRecord.h"
#include "library/components/dataaware/DbControls.h"
#include "library/components/widgets/Tk47Labels.h"
#include "library/generations/data/grid/SkinnedDbButtons.h"
#include "tests/sales/SalesInvoiceSteps.h"
#include "tests/support/SalesPaymentServer.h"
#include "tests/support/ScopedGlobal.h"
#include "tests/support/TestMain.h"

#include <QApplication>
#include <QPointer>
#include <QScopeGuard>
#include <QtTest>

namespace salescashinvoice_test {

using namespace norvane;
using namespace norvane::sales;
using norvane::data::DataSetState;
using norvane::test::money;
using norvane::test::tryPost;

namespace {

QString values(const data::DataSet &ds, const QString &names)
{
    QStringList out;
    for (const QString &name : names.split(u' '))
        out << name + u'=' + ds.fieldByName(name)->asCurrency().toString();
    return out.join(u' ');
}

// A new line of the item, quantity and discount percent, saved; false when refused.
bool saveLine(SalesCashInvoiceModel &cash, const QString &item, double qty, double discB)
{
    data::DataSet &l = cash.doc.db2;
    try {
        if (l.state() != DataSetState::Insert)
            l.append();
        l.fieldByName(u"Item_id")->setAsString(item);
        l.fieldByName(u"Qty")->setAsCurrency(money(qty));
        l.fieldByName(u"Disc_b")->setAsCurrency(money(discB));
    } catch (const std::exception &) {
        return false;
    }
    return tryPost(l);
}

TSalesCashInvoice *openedScreen()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *found = qobject_cast<TSalesCashInvoice *>(w))
            return found;
    return nullptr;
}

} // namespace

class tst_salescashinvoice : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase_data() { test::addEngineRows(); }

    // Without a cash customer the command shows its box and opens nothing; with customer 10
    // the window opens on a new invoice of that customer, in both languages.
    void opener()
    {
        NV_SALES_PAYMENT_SERVER(server);
        auto session = server.adminSession();
        test::PromptRecorder prompts;
        registerSalesScreens();
        const test::ScopedGlobal<int> cashCustomer(
            [] { return shared::SetupData().CashCustomer; },
            [](int id) { shared::SetupData().CashCustomer = id; }, 0);
        access::RunProc(QStringLiteral("SalesCashInvoice"));
        QCOMPARE(prompts.boxTexts(),
                 QStringList{QStringLiteral("Unspecified Cash Sales Customer. Please refer to"
                                            " [Program Options].")});
        QVERIFY(!openedScreen());

        prompts.clear();
        cashCustomer.set(10);
        access::RunProc(QStringLiteral("SalesCashInvoice"));
        TSalesCashInvoice *screen = openedScreen();
        QVERIFY2(screen, qPrintable(prompts.texts().join('|')));
        screen->resize(1100, 640);
        QVERIFY(QTest::qWaitForWindowExposed(screen));
        QCOMPARE(screen->model().db1.fieldByName(u"Cust_id")->asInteger(), 10);
        QCOMPARE(access::ScreenTitleA(QStringLiteral("Sales_Cash_Invoice")),
                 QStringLiteral("فواتير المبيعات النقدية"));
        const QStringList files =
            test::saveScreenshots(screen, QStringLiteral("SalesCashInvoice"));
        QCOMPARE(files.size(), 2);
        QVERIFY(!files.contains(QString()));
        QVERIFY2(test::coveredBoxes(screen).isEmpty(),
                 qPrintable(test::coveredBoxes(screen).join('|')));
        QVERIFY2(prompts.requests.isEmpty(), qPrintable(prompts.texts().join('|')));

        // A store of 0 (none) shows blank, also after the window is activated; a store stays.
        frames::document::DocModel &doc = screen->model();
        QEvent activate(QEvent::WindowActivate);
        QApplication::sendEvent(screen, &activate);
        QCOMPARE(screen->xStore_id->text(), QStringLiteral("1"));
        doc.db1.fieldByName(u"Store_id")->setAsInteger(0);
        QCOMPARE(screen->xStore_id->text(), QString());
        QApplication::sendEvent(screen, &activate);
        QCOMPARE(screen->xStore_id->text(), QString());
        // A press on Prior makes the store read-only until the next new invoice.
        QVERIFY(!screen->xStore_id->isReadOnly());
        QTest::mousePress(screen->btnPrior, Qt::LeftButton);
        QVERIFY(screen->xStore_id->isReadOnly());
        QVERIFY(!screen->xStoreName_->isEnabled());
        // The new invoice's store was changed: it goes with the screen once the clerk agrees.
        prompts.answerYes = true;
        QVERIFY(screen->close());
    }

    // 3 bolts less 10 %: the line, the totals, the stock and C10's debit; Pay: the receipt of
    // 27, the box, C10's credit, Amount and one print; a second Pay is refused with 18. As
    // Admin and as a user with only the rights of "Sales_Cash_Invoice".
    void lineAndPay_data()
    {
        QTest::addColumn<bool>("screenUser");
        QTest::newRow("admin") << false;
        QTest::newRow("screen user") << true;
    }
    void lineAndPay()
    {
        QFETCH(bool, screenUser);
        NV_SALES_PAYMENT_SERVER(server);
        auto session = screenUser ? server.screenUserSession(QStringLiteral("Sales_Cash_Invoice"))
                                  : server.adminSession();
        shared::SetupData().CashCustomer = 10;
        test::PromptRecorder prompts;
        QStringList prints;
        printing::registerPrintCollectingReceipt([&prints](qint32 id, qint16 type) {
            prints << QStringLiteral("%1/%2").arg(id).arg(type);
        });
        const auto unregister = qScopeGuard([] { printing::registerPrintCollectingReceipt({}); });
        SalesCashInvoiceModel cash(0);
        frames::document::DocModel &doc = cash.doc;
        QVERIFY(doc.open());
        data::DataSet &l = doc.db2;
        l.append(); // saves the header
        QCOMPARE(doc.currentTransId(), 5);
        l.fieldByName(u"Item_id")->setAsString(QStringLiteral("1002"));
        l.fieldByName(u"Qty")->setAsCurrency(money(3));
        l.fieldByName(u"Disc_b")->setAsCurrency(money(10));
        QCOMPARE(values(l, QStringLiteral("Price Disc_a Gross")),
                 QStringLiteral("Price=10 Disc_a=1 Gross=27"));
        QVERIFY2(tryPost(l), qPrintable(prompts.texts().join('|')));
        QVERIFY2(prompts.requests.isEmpty(), qPrintable(prompts.texts().join('|')));
        QCOMPARE(server.rowText(QStringLiteral("SELECT Cust_id, Items_cost, Net_cost, Amount"
                                               " FROM Trans_a WHERE Trans_type = 7 AND"
                                               " Trans_id = 5")),
                 QStringLiteral("10 27 27 0"));
        QCOMPARE(server.stockText(1, QStringLiteral("1002")), QStringLiteral("50/3"));
        QCOMPARE(server.custDebits(10, 2024, 1), money(27));

        QCOMPARE(cash.rules.pay(), 1);
        QCOMPARE(server.rowText(QStringLiteral("SELECT Trans_type, Trans_id, Trans_date,"
                                               " Source_type, Source_id, Pay_mode, Cust_id,"
                                               " Vendor_ID, Debits, Credits, Deleted FROM"
                                               " Vouchers")),
                 QStringLiteral("0 1 20240115 7 5 0 10 -1 0 27 0"));
        QCOMPARE(server.cashBox(2024, 1), QStringLiteral("27/0"));
        QCOMPARE(server.custCredits(10, 2024, 1), money(27));
        QCOMPARE(server.rowText(QStringLiteral("SELECT Amount, Voucher_Id FROM Trans_a WHERE"
                                               " Trans_type = 7 AND Trans_id = 5")),
                 QStringLiteral("27 1"));
        QCOMPARE(prints, QStringList{QStringLiteral("1/0")});
        QVERIFY2(prompts.requests.isEmpty(), qPrintable(prompts.texts().join('|')));

        QVERIFY_THROWS_EXCEPTION(std::exception, cash.rules.pay());
        QCOMPARE(prompts.boxTexts(), QStringList{doc.msg(SCashMsg::Paid)});
        QCOMPARE(prints.size(), 1);
        QCOMPARE(server.cashBox(2024, 1), QStringLiteral("27/0"));

        // On the sales invoice screen the receipt is the invoice's own: a save there writes no
        // other.
        if (!screenUser) {
            SalesInvoiceModel inv(5);
            QVERIFY(inv.doc.open());
            QCOMPARE(inv.doc.currentTransId(), 5);
            QVERIFY(inv.rules.checkNoOtherVouchers());
            inv.doc.db1.edit();
            inv.doc.db1.fieldByName(u"Remarks")->setAsString(QStringLiteral("counter"));
            QVERIFY(tryPost(inv.doc.db1));
            QCOMPARE(server.rowText(QStringLiteral("SELECT COUNT(*) FROM Vouchers")),
                     QStringLiteral("1"));
            QCOMPARE(server.cashBox(2024, 1), QStringLiteral("27/0"));
        }
    }

    // A saved line changed to 1001 in a quantity the stock refuses: the bolts stay out as
    // they were, 1001's stock is untouched and the line stays in edit.
    void refusedItemChangeKeepsOldStock()
    {
        NV_SALES_PAYMENT_SERVER(server);
        auto session = server.adminSession();
        shared::SetupData().CashCustomer = 10;
        test::PromptRecorder prompts;
        SalesCashInvoiceModel cash(0);
        frames::document::DocModel &doc = cash.doc;
        QVERIFY(doc.open());
        QVERIFY(saveLine(cash, QStringLiteral("1002"), 3, 0));
        data::DataSet &l = doc.db2;
        if (l.state() == DataSetState::Insert)
            l.cancel();
        l.first();
        const QString before = test::postingsText(server);
        l.edit();
        l.fieldByName(u"Item_id")->setAsString(QStringLiteral("1001"));
        l.fieldByName(u"Qty")->setAsCurrency(money(80));
        QVERIFY(!tryPost(l));
        QCOMPARE(prompts.boxTexts().size(), 1);
        QCOMPARE(l.state(), DataSetState::Edit);
        QCOMPARE(test::postingsText(server), before);
        QCOMPARE(server.stockText(1, QStringLiteral("1002")), QStringLiteral("50/3"));
        QCOMPARE(server.stockText(1, QStringLiteral("1001")), QStringLiteral("100/27"));
    }

    // The cash invoice's own refusals leave the server as it was: a line above the cash
    // customer's credit (15), and a header naming a suspended commissary (9).
    void creditLimitAndCommissary()
    {
        NV_SALES_PAYMENT_SERVER(server);
        auto session = server.adminSession();
        shared::SetupData().CashCustomer = 10;
        db::Connection &c = server.db.connection();
        c.exec(QStringLiteral("UPDATE Customers SET Max_credits = 20 WHERE Cust_id = 10"));
        c.exec(QStringLiteral(
            "INSERT INTO Commissary (Comm_id, Comm_name, Is_active) VALUES (3, 'Away', 0)"));
        test::PromptRecorder prompts;
        SalesCashInvoiceModel cash(0);
        frames::document::DocModel &doc = cash.doc;
        QVERIFY(doc.open());
        doc.db2.append(); // saves the header
        const QString before = test::postingsText(server);
        QVERIFY(!saveLine(cash, QStringLiteral("1002"), 3, 10)); // 27 above 20
        QCOMPARE(prompts.boxTexts(), QStringList{doc.msg(SCashMsg::OverCredit)});
        QCOMPARE(test::postingsText(server), before);
        QCOMPARE(doc.db2.state(), DataSetState::Insert);
        prompts.clear();
        QVERIFY(saveLine(cash, QStringLiteral("1002"), 2, 10)); // 18
        QVERIFY2(prompts.requests.isEmpty(), qPrintable(prompts.texts().join('|')));
        QCOMPARE(server.custDebits(10, 2024, 1), money(18));

        if (doc.db2.state() == DataSetState::Insert)
            doc.db2.cancel();
        doc.db1.edit();
        doc.db1.fieldByName(u"Comm_id")->setAsInteger(3);
        QVERIFY(!tryPost(doc.db1));
        QCOMPARE(prompts.boxTexts(), QStringList{doc.msg(SCashMsg::CommissarySuspended)});
        QCOMPARE(doc.db1.state(), DataSetState::Edit);
        QCOMPARE(server.rowText(QStringLiteral("SELECT Comm_id FROM Trans_a WHERE Trans_type = 7"
                                               " AND Trans_id = 5")),
                 QStringLiteral("null"));
    }

    // Deleting a saved line gives its pieces back to stock and the ledger month; the totals
    // and C10's debit follow the line that stays.
    void lineDeletion()
    {
        NV_SALES_PAYMENT_SERVER(server);
        auto session = server.adminSession();
        shared::SetupData().CashCustomer = 10;
        test::PromptRecorder prompts;
        SalesCashInvoiceModel cash(0);
        frames::document::DocModel &doc = cash.doc;
        QVERIFY(doc.open());
        QVERIFY(saveLine(cash, QStringLiteral("1002"), 3, 10));
        QVERIFY(saveLine(cash, QStringLiteral("1001"), 2, 0));
        data::DataSet &l = doc.db2;
        if (l.state() == DataSetState::Insert)
            l.cancel();
        QCOMPARE(server.custDebits(10, 2024, 1), money(67));
        QVERIFY(l.locate(QStringLiteral("Item_id"), QStringLiteral("1002")));
        l.deleteRecord();
        QVERIFY2(prompts.requests.isEmpty(), qPrintable(prompts.texts().join('|')));
        QCOMPARE(server.stockText(1, QStringLiteral("1002")), QStringLiteral("50/0"));
        QCOMPARE(server.ledgerOut(1, QStringLiteral("1002"), 2024, 1), Currency());
        QCOMPARE(server.stockText(1, QStringLiteral("1001")), QStringLiteral("100/29"));
        QCOMPARE(server.rowText(QStringLiteral("SELECT Items_cost, Net_cost FROM Trans_a WHERE"
                                               " Trans_type = 7 AND Trans_id = 5")),
                 QStringLiteral("40 40"));
        QCOMPARE(server.custDebits(10, 2024, 1), money(40));
        QCOMPARE(server.count(QStringLiteral("Trans_b"),
                              QStringLiteral("Trans_type = 7 And Trans_id = 5")),
                 1);
    }

    // An invoice written from another document (Serial_id above 0) keeps its lines: no new
    // line, edit or deletion, and the window's line toolbar is disabled.
    void convertedInvoiceKeepsLines()
    {
        NV_SALES_PAYMENT_SERVER(server);
        auto session = server.adminSession();
        shared::SetupData().CashCustomer = 10;
        test::PromptRecorder prompts;
        {
            SalesCashInvoiceModel cash(0);
            QVERIFY(cash.doc.open());
            QVERIFY(saveLine(cash, QStringLiteral("1002"), 3, 0));
            if (cash.doc.db2.state() == DataSetState::Insert)
                cash.doc.db2.cancel();
        }
        server.db.connection().exec(
            QStringLiteral("UPDATE Trans_a SET Serial_id = 7 WHERE Trans_type = 7 AND"
                           " Trans_id = 5"));
        QPointer<TSalesCashInvoice> screen = TSalesCashInvoice::CreateForm(5);
        QVERIFY(screen);
        const auto closeScreen = qScopeGuard([&screen] {
            if (screen)
                screen->close();
        });
        screen->show();
        frames::document::DocModel &doc = screen->model();
        QCOMPARE(doc.currentTransId(), 5);
        QVERIFY(!screen->Toolbar2->isEnabled());
        const QString before = test::postingsText(server);
        data::DataSet &l = doc.db2;
        QVERIFY_THROWS_EXCEPTION(std::exception, l.append());
        QCOMPARE(l.state(), DataSetState::Browse);
        QVERIFY_THROWS_EXCEPTION(std::exception, l.edit());
        QVERIFY_THROWS_EXCEPTION(std::exception, l.deleteRecord());
        QCOMPARE(test::postingsText(server), before);
        QCOMPARE(server.count(QStringLiteral("Trans_b"),
                              QStringLiteral("Trans_type = 7 And Trans_id = 5")),
                 1);
        QVERIFY2(prompts.requests.isEmpty(), qPrintable(prompts.texts().join('|')));
    }

    // Find by date looks among the cash customer's invoices only: on a day with the credit
    // invoice 11 before the cash invoice 12 it goes to 12; a day of credit invoices alone finds
    // nothing and says so.
    void findByDateKeepsToTheCashCustomer()
    {
        NV_SALES_PAYMENT_SERVER(server);
        auto session = server.adminSession();
        shared::SetupData().CashCustomer = 10;
        server.db.connection().exec(QStringLiteral(
            "INSERT INTO Trans_a (Store_id, Trans_type, Trans_ID, Trans_date, Cust_id, Book_Id,"
            " Items_cost, Disc_a, Disc_b, Extra_cost, TaxPercent, TaxAmount, Net_cost, Amount,"
            " Voucher_Id, Serial_id, Deleted, Posted, Postponed, User_id) VALUES"
            " (1, 7, 11, 20240116, 5, 0, 0, 0, 0, 0, 15, 0, 0, 0, 0, 0, 0, 0, 0, 2),"
            " (1, 7, 12, 20240116, 10, 0, 0, 0, 0, 0, 15, 0, 0, 0, 0, 0, 0, 0, 0, 2)"));
        test::PromptRecorder prompts;
        SalesCashInvoiceModel cash(0);
        frames::document::DocModel &doc = cash.doc;
        QVERIFY(doc.open());
        if (doc.db1.state() != DataSetState::Browse)
            doc.db1.cancel();
        prompts.requests.clear();
        QVERIFY(doc.findByDate(20240116));
        QCOMPARE(doc.currentTransId(), 12);
        QVERIFY2(prompts.requests.isEmpty(), qPrintable(prompts.texts().join('|')));
        QVERIFY(!doc.findByDate(20240115));
        QCOMPARE(prompts.texts(),
                 QStringList{QStringLiteral("The specified record number not found.")});
        QCOMPARE(doc.currentTransId(), 12);
    }

    // Delete on an unpaid invoice without lines removes it.
    void deleteEmptyInvoice()
    {
        NV_SALES_PAYMENT_SERVER(server);
        auto session = server.adminSession();
        shared::SetupData().CashCustomer = 10;
        test::PromptRecorder prompts;
        prompts.answerYes = true;
        SalesCashInvoiceModel cash(0);
        frames::document::DocModel &doc = cash.doc;
        QVERIFY(doc.open());
        doc.db2.append();
        doc.db2.cancel();
        QCOMPARE(doc.currentTransId(), 5);
        QCOMPARE(server.count(QStringLiteral("Trans_a"),
                              QStringLiteral("Trans_type = 7 And Trans_ID = 5")),
                 1);
        doc.deleteDocument();
        QCOMPARE(prompts.requests.size(), 1);
        QCOMPARE(server.count(QStringLiteral("Trans_a"),
                              QStringLiteral("Trans_type = 7 And Trans_ID = 5")),
                 0);
    }

    // Delete on an unpaid invoice with a line: the bolts come back to stock and the ledger
    // month, its total leaves C10, and it stays listed as deleted. As Admin and as a user with
    // only the rights of "Sales_Cash_Invoice".
    void deleteInvoiceWithLines_data()
    {
        QTest::addColumn<bool>("screenUser");
        QTest::newRow("admin") << false;
        QTest::newRow("screen user") << true;
    }
    void deleteInvoiceWithLines()
    {
        QFETCH(bool, screenUser);
        NV_SALES_PAYMENT_SERVER(server);
        auto session = screenUser ? server.screenUserSession(QStringLiteral("Sales_Cash_Invoice"))
                                  : server.adminSession();
        shared::SetupData().CashCustomer = 10;
        test::PromptRecorder prompts;
        prompts.answerYes = true;
        SalesCashInvoiceModel cash(0);
        frames::document::DocModel &doc = cash.doc;
        QVERIFY(doc.open());
        QVERIFY(saveLine(cash, QStringLiteral("1002"), 3, 10));
        if (doc.db2.state() == DataSetState::Insert)
            doc.db2.cancel();
        QCOMPARE(server.stockText(1, QStringLiteral("1002")), QStringLiteral("50/3"));
        doc.deleteDocument();
        QCOMPARE(prompts.requests.size(), 1);
        QCOMPARE(server.stockText(1, QStringLiteral("1002")), QStringLiteral("50/0"));
        QCOMPARE(server.ledgerOut(1, QStringLiteral("1002"), 2024, 1), Currency());
        QCOMPARE(server.custDebits(10, 2024, 1), Currency());
        QCOMPARE(doc.currentTransId(), 5);
        QVERIFY(doc.isDeleted());
    }
};

} // namespace salescashinvoice_test

NV_TEST_MAIN(salescashinvoice_test::tst_salescashinvoice)
#include "tst_salescashinvoice.moc"
