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
#include "tests/sales/SalesInvoiceSteps.h"
#include "tests/support/SalesPaymentServer.h"
#include "tests/support/ScopedGlobal.h"

#include <QApplication>
#include <QScopeGuard>
#include <QtTest>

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
        screen->close();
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
        access::registerPrintCollectingReceipt([&prints](qint32 id, qint16 type) {
            prints << QStringLiteral("%1/%2").arg(id).arg(type);
        });
        const auto unregister = qScopeGuard([] { access::registerPrintCollectingReceipt({}); });
        SalesCashInvoiceModel cash(0);
        stock::DocModel &doc = cash.doc;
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
        stock::DocModel &doc = cash.doc;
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

    // Delete on an unpaid invoice without lines removes it.
    void deleteEmptyInvoice()
    {
        NV_SALES_PAYMENT_SERVER(server);
        auto session = server.adminSession();
        shared::SetupData().CashCustomer = 10;
        test::PromptRecorder prompts;
        prompts.answerYes = true;
        SalesCashInvoiceModel cash(0);
        stock::DocModel &doc = cash.doc;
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
        stock::DocModel &doc = cash.doc;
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

QTEST_MAIN(tst_salescashinvoice)
#include "tst_salescashinvoice.moc"
