// The customer receipt voucher on a real server on both engines, driven through its model as
// the user "Seller" holding only the receipt's rights: the checks of a save, a linked cash
// receipt edited and moved to another invoice, a cheque, the opening balance of an unlinked
// receipt, the cash check on a lowered or deleted receipt, the server's deletion, a refused
// step rolled back whole, a customer's code or number typed into the window, and the Add and
// Edit rights.
#include "client/foundation/access/ServerProxies.h"
#include "client/foundation/printing/PrintHooks.h"
#include "client/frames/picker/Picker.h"
#include "client/sales/CustVouchers.h"
#include "common/settings/SetupRecord.h"
#include "tests/custvouchers/CustVoucherFixture.h"
#include "tests/support/PromptRecorder.h"
#include "tests/support/TestMain.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QScopeGuard>
#include <QtTest>

namespace custpay_test {

using namespace norvane;
using namespace norvane::frames::vouchers;
using namespace norvane::test;
using norvane::data::DataSetState;
using norvane::sales::CustVoucher;

namespace {

const MoneyVoucherType &receipt()
{
    return sales::custVoucherType(CustVoucher::Receipt);
}

// The box moved by the administrator: a posting with no voucher is his alone.
void fillBox(SalesInvoiceServer &server, double debits, double credits = 0)
{
    auto admin = server.loggedIn(QStringLiteral("admin"), AdminPassword);
    QVERIFY(admin
                ->call("TCashLedger", "UpdateCashLedger",
                       {20240110, 20240110, amount(debits), amount(credits), false, false})
                .last()
                .toBool());
}

} // namespace

class tst_custpay : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase_data() { addEngineRows(); }

    // Each check of a save refuses with its message, writes nothing and keeps the voucher as
    // typed.
    void refusedChecks_data()
    {
        QTest::addColumn<int>("cust");
        QTest::addColumn<int>("invoice");
        QTest::addColumn<double>("credits");
        QTest::addColumn<int>("payMode");
        QTest::addColumn<QVariantMap>("extra");
        QTest::addColumn<int>("message");
        QTest::addColumn<QString>("at");
        const QVariantMap none;
        QTest::newRow("bad date") << 5 << 2 << 10.0 << 0 << QVariantMap{{"Trans_Date", 20241301}}
                                  << 3 << QString();
        QTest::newRow("no customer") << -1 << 2 << 10.0 << 0 << none << 4 << QString();
        QTest::newRow("unknown customer") << 9 << 2 << 10.0 << 0 << none << 4 << QString();
        QTest::newRow("unlinked, credit balance")
            << 6 << 0 << 10.0 << 0 << none << 116 << QString();
        QTest::newRow("invoice of another customer") << 5 << 3 << 10.0 << 0 << none << 6 << "3";
        QTest::newRow("deleted invoice") << 5 << 4 << 10.0 << 0 << none << 7 << "4";
        QTest::newRow("no amount") << 5 << 2 << 0.0 << 0 << none << 8 << QString();
        QTest::newRow("cheque without bank")
            << 5 << 2 << 10.0 << 1 << QVariantMap{{"Check_id", "CH-1"}, {"Check_date", 20240301}}
            << 9 << QString();
        QTest::newRow("card type 0")
            << 5 << 2 << 10.0 << 2 << QVariantMap{{"Check_id", "4111"}, {"Card_type", 0}} << 10
            << QString();
    }
    void refusedChecks()
    {
        QFETCH(int, cust);
        QFETCH(int, invoice);
        QFETCH(double, credits);
        QFETCH(int, payMode);
        QFETCH(QVariantMap, extra);
        QFETCH(int, message);
        QFETCH(QString, at);
        NV_SALES_INVOICE_SERVER(server);
        seedCustVouchers(server);
        auto session = server.screenUserSession(receipt().screenKey);
        fillBox(server, 500);
        PromptRecorder prompts;
        const QString before = moneyText(server);

        MoneyVoucherModel pay(receipt());
        QVERIFY(pay.load(0));
        QCOMPARE(pay.db().state(), DataSetState::Insert);
        type(pay, cust, invoice, credits, 0, payMode);
        for (auto it = extra.cbegin(); it != extra.cend(); ++it)
            pay.db().fieldByName(it.key())->setValue(it.value());
        QVERIFY(!save(pay));
        QString expected = pay.msg(message);
        expected.replace(u'@', at);
        QCOMPARE(prompts.boxTexts(), QStringList{expected});
        QCOMPARE(pay.db().state(), DataSetState::Insert);
        QCOMPARE(pay.db().fieldByName(u"Trans_id")->asInteger(), 0);
        QCOMPARE(moneyText(server), before);
    }

    // C5 picked proposes the 300 owed; 100 in cash on invoice 2, then 120 on invoice 5; a
    // cheque on bank 1 leaves the box alone.
    void linkedReceiptEditedAndMoved()
    {
        NV_SALES_INVOICE_SERVER(server);
        seedCustVouchers(server);
        auto session = server.screenUserSession(receipt().screenKey);
        fillBox(server, 500);
        PromptRecorder prompts;
        frames::picker::ScopedPickerAnswers answers;

        MoneyVoucherModel pay(receipt());
        QVERIFY(pay.load(0));
        answers.push({{"Cust_id", QVariant::fromValue(Currency::fromUnits(5))}});
        pay.pickParty();
        QCOMPARE(answers.calls().value(0).picker, QStringLiteral("FormSelectCust"));
        QCOMPARE(answers.calls().value(0).arguments, QVariantList{true});
        QCOMPARE(pay.db().fieldByName(u"Credits")->asCurrency(), amount(300));
        QCOMPARE(pay.db().fieldByName(u"Cust_Code")->asString(), QStringLiteral("C5"));
        answers.push({{"Trans_id", 2}});
        pay.pickInvoice();
        QCOMPARE(answers.calls().value(1).picker, QStringLiteral("FormCustInvoice"));
        QCOMPARE(answers.calls().value(1).arguments, QVariantList{QStringLiteral("Cust_id=5")});
        pay.db().fieldByName(u"Credits")->setAsCurrency(amount(100));
        QVERIFY2(save(pay), qPrintable(prompts.texts().join('|')));
        QCOMPARE(
            firstRow(server, "SELECT Trans_type, Trans_id, Source_type, Source_id,"
                             " Pay_mode, Vendor_id, Cust_id, Credits, Debits, User_id"
                             " FROM Vouchers"),
            (QVariantList{0, 1, 7, 2, 0, -1, QVariant::fromValue(amount(5)),
                          QVariant::fromValue(amount(100)), QVariant::fromValue(amount(0)), 7}));
        QCOMPARE(invoicePaid(server, 2), amount(100));
        QCOMPARE(custMoved(server, 5, true), amount(100));
        QCOMPARE(cashBox(server), amount(600));

        // 120 on invoice 5: invoice 2 gets its 100 back, the box and the ledger follow.
        type(pay, 5, 5, 120);
        QVERIFY2(save(pay), qPrintable(prompts.texts().join('|')));
        QCOMPARE(invoicePaid(server, 2), amount(0));
        QCOMPARE(invoicePaid(server, 5), amount(120));
        QCOMPARE(custMoved(server, 5, true), amount(120));
        QCOMPARE(cashBox(server), amount(620));

        // A cheque on bank 1: the bank's Arabic name, nothing through the box.
        pay.db().append();
        type(pay, 5, 2, 40, 0, 1);
        pay.db().fieldByName(u"Check_id")->setAsString(QStringLiteral("CH-9"));
        pay.db().fieldByName(u"Check_date")->setAsInteger(20240301);
        answers.push({{"Bank_id", 1}});
        pay.pickBank();
        QCOMPARE(answers.calls().value(2).picker, QStringLiteral("FormSelectBank"));
        QVERIFY2(save(pay), qPrintable(prompts.texts().join('|')));
        QCOMPARE(firstRow(server, "SELECT Trans_id, Pay_mode, Bank_id, Check_bank FROM Vouchers"
                                  " WHERE Trans_id = 2"),
                 (QVariantList{2, 1, 1, QStringLiteral("البنك الأهلي")}));
        QCOMPARE(cashBox(server), amount(620));
        QCOMPARE(invoicePaid(server, 2), amount(40));
        QVERIFY2(prompts.requests.isEmpty(), qPrintable(prompts.texts().join('|')));
    }

    // A receipt against the opening balance adds to Acc_Credits; its edit and its deletion
    // take the old amount back.
    void unlinkedReceiptMovesOpeningBalance()
    {
        NV_SALES_INVOICE_SERVER(server);
        seedCustVouchers(server);
        auto session = server.screenUserSession(receipt().screenKey);
        fillBox(server, 500);
        PromptRecorder prompts;
        prompts.answerYes = true;
        const auto credits = [&server] {
            return moneyOf(server,
                           QStringLiteral("SELECT Acc_Credits FROM Customers WHERE Cust_id = 5"));
        };

        MoneyVoucherModel pay(receipt());
        QVERIFY(pay.load(0));
        type(pay, 5, 0, 50);
        QVERIFY2(save(pay), qPrintable(prompts.texts().join('|')));
        QCOMPARE(credits(), amount(50));
        type(pay, 5, 0, 30);
        QVERIFY2(save(pay), qPrintable(prompts.texts().join('|')));
        QCOMPARE(credits(), amount(30));
        QCOMPARE(cashBox(server), amount(530));
        QVERIFY(pay.deleteCurrent());
        QCOMPARE(credits(), amount(0));
        QCOMPARE(cashBox(server), amount(500));
        QCOMPARE(custMoved(server, 5, true), amount(0));
        QCOMPARE(firstRow(server, "SELECT Deleted FROM Vouchers"), QVariantList{1});
    }

    // With 50 left in the box, lowering a cash receipt of 100 to 10, turning it into a
    // cheque, or deleting it, would take the box below zero: refused, nothing changes.
    void cashCheckGuardsTheBox()
    {
        NV_SALES_INVOICE_SERVER(server);
        seedCustVouchers(server);
        auto session = server.screenUserSession(receipt().screenKey);
        fillBox(server, 500);
        PromptRecorder prompts;
        prompts.answerYes = true;

        MoneyVoucherModel pay(receipt());
        QVERIFY(pay.load(0));
        type(pay, 5, 2, 100);
        QVERIFY(save(pay));
        fillBox(server, 0, 550);
        QCOMPARE(cashBox(server), amount(50));
        const QString stored = moneyText(server);

        type(pay, 5, 2, 10);
        prompts.clear();
        QVERIFY(!save(pay));
        QCOMPARE(prompts.boxTexts(), QStringList{pay.msg(MoneyVoucherMsg::NegativeCash)});
        QCOMPARE(pay.db().state(), DataSetState::Edit);
        QCOMPARE(moneyText(server), stored);
        // Turned into a cheque, its 100 in cash would leave the box as well.
        type(pay, 5, 2, 100, 0, 1);
        pay.db().fieldByName(u"Check_id")->setAsString(QStringLiteral("CH-2"));
        pay.db().fieldByName(u"Check_date")->setAsInteger(20240301);
        pay.db().fieldByName(u"Check_bank")->setAsString(QStringLiteral("البنك الأهلي"));
        prompts.clear();
        QVERIFY(!save(pay));
        QCOMPARE(prompts.boxTexts(), QStringList{pay.msg(MoneyVoucherMsg::NegativeCash)});
        QCOMPARE(moneyText(server), stored);
        pay.db().cancel();
        prompts.clear();
        QVERIFY_THROWS_EXCEPTION(std::exception, pay.deleteCurrent());
        QCOMPARE(prompts.boxTexts(), QStringList{pay.msg(MoneyVoucherMsg::NegativeCash)});
        QCOMPARE(moneyText(server), stored);
    }

    // The server deletes: it takes everything back, clears the invoice's link to its receipt
    // and marks the voucher; a deleted voucher then refuses typing and deletion. A refused
    // step of a save rolls the whole save back and leaves the voucher in edit.
    void deletionAndRefusedStep()
    {
        NV_SALES_INVOICE_SERVER(server);
        seedCustVouchers(server);
        auto session = server.screenUserSession(receipt().screenKey);
        fillBox(server, 500);
        shared::SetupData().Show_Del_Document = true;
        const auto restore = qScopeGuard([] { shared::SetupData().Show_Del_Document = false; });
        PromptRecorder prompts;
        prompts.answerYes = true;

        MoneyVoucherModel pay(receipt());
        QVERIFY(pay.load(0));
        type(pay, 5, 2, 100);
        QVERIFY(save(pay));
        server.db.connection().exec(
            QStringLiteral("UPDATE Trans_a SET Voucher_Id = 1 WHERE Trans_type = 7 AND"
                           " Trans_ID = 2"));
        QVERIFY(pay.deleteCurrent());
        QVERIFY(pay.isDeleted());
        QCOMPARE(firstRow(server, "SELECT Voucher_Id, Amount FROM Trans_a WHERE Trans_type = 7"
                                  " AND Trans_ID = 2"),
                 (QVariantList{0, QVariant::fromValue(amount(0))}));
        QCOMPARE(cashBox(server), amount(500));
        prompts.clear();
        QVERIFY_THROWS_EXCEPTION(std::exception, pay.db().edit());
        QVERIFY_THROWS_EXCEPTION(std::exception, pay.deleteCurrent());
        QCOMPARE(prompts.boxTexts(), QStringList(2, pay.msg(MoneyVoucherMsg::Deleted)));

        // A second receipt, then a trigger refusing the invoice's update: the edit changes
        // nothing and stays in edit as typed.
        pay.db().append();
        type(pay, 5, 2, 60);
        QVERIFY(save(pay));
        QCOMPARE(pay.currentId(), 2);
        refuseInvoiceUpdates(server.db);
        const QString stored = moneyText(server);
        type(pay, 5, 2, 70);
        prompts.clear();
        QVERIFY(!save(pay));
        QVERIFY2(prompts.boxTexts().value(0).contains(QStringLiteral("invoice refused")),
                 qPrintable(prompts.texts().join('|')));
        QCOMPARE(moneyText(server), stored);
        QCOMPARE(pay.db().state(), DataSetState::Edit);
        QCOMPARE(pay.db().fieldByName(u"Credits")->asCurrency(), amount(70));

        // Its deletion refused the same way takes nothing back and leaves it live.
        pay.db().cancel();
        prompts.clear();
        QVERIFY(!pay.deleteCurrent());
        QVERIFY2(prompts.boxTexts().value(0).contains(QStringLiteral("invoice refused")),
                 qPrintable(prompts.texts().join('|')));
        QCOMPARE(moneyText(server), stored);
        QCOMPARE(pay.currentId(), 2);
        QVERIFY(!pay.isDeleted());
    }

    // The find menu by number, customer code and name patterns (through the literal helper)
    // and date; a miss shows message 2 and stays. Printing hands the number and type 0 on;
    // OpenCustPayVoucher opens one window on the voucher. Two clients typing new receipts at
    // the same time get two numbers.
    void findPrintOpenAndTwoClients()
    {
        NV_SALES_INVOICE_SERVER(server);
        seedCustVouchers(server);
        auto first = server.screenUserSession(receipt().screenKey);
        fillBox(server, 500);
        PromptRecorder prompts;

        MoneyVoucherModel pay(receipt());
        QVERIFY(pay.load(0));
        type(pay, 5, 2, 10);
        QVERIFY(save(pay));
        pay.db().append();
        type(pay, 5, 5, 20);
        pay.setDate(20240114);
        QVERIFY(save(pay));
        QVERIFY(pay.findByPartyCode(QStringLiteral("C5")));
        QCOMPARE(pay.currentId(), 1);
        QVERIFY(pay.findByDate(20240114));
        QCOMPARE(pay.currentId(), 2);
        QVERIFY(pay.findByPartyName(QStringLiteral("*خمسة")));
        QCOMPARE(pay.currentId(), 1);
        prompts.clear();
        QVERIFY(!pay.findByPartyCode(QStringLiteral("C6")));
        QVERIFY(!pay.findByPartyCode(QStringLiteral("x' Or '1'='1")));
        QVERIFY(!pay.findByDate(20240101));
        QVERIFY(!pay.findById(9));
        QCOMPARE(prompts.boxTexts(), QStringList(4, pay.msg(MoneyVoucherMsg::NotFound)));
        QCOMPARE(pay.currentId(), 1);

        QList<std::pair<qint32, qint16>> printed;
        printing::registerPrintCollectingReceipt([&printed](qint32 id, qint16 type) {
            printed.append({id, type});
        });
        const auto unregister = qScopeGuard([] { printing::registerPrintCollectingReceipt({}); });
        pay.print();
        QCOMPARE(printed, (QList<std::pair<qint32, qint16>>{{1, 0}}));

        sales::OpenCustPayVoucher(2);
        sales::OpenCustPayVoucher(1);
        QList<sales::TCustPay *> open;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *screen = qobject_cast<sales::TCustPay *>(w); screen && screen->isVisible())
                open << screen;
        QCOMPARE(open.size(), 1);
        QCOMPARE(open.value(0)->voucher().currentId(), 2);
        open.value(0)->close();
        QTest::qWait(0);

        // Two clients, each with a new receipt typed before either saves.
        pay.db().append();
        type(pay, 5, 2, 5);
        auto second = server.screenUserSession(receipt().screenKey);
        MoneyVoucherModel other(receipt());
        QVERIFY(other.load(0));
        type(other, 5, 5, 6);
        first->use();
        QVERIFY(save(pay));
        second->use();
        QVERIFY(save(other));
        QCOMPARE(pay.currentId(), 3);
        QCOMPARE(other.currentId(), 4);
        QCOMPARE(invoicePaid(server, 5), amount(26));
        QVERIFY2(prompts.boxTexts().size() == 4, qPrintable(prompts.texts().join('|')));
    }

    // A customer code typed into the screen's code box and left with Tab chooses that customer:
    // the box keeps the code, the name shows and the receipt saves.
    void typedCustomerCodeChoosesTheCustomer()
    {
        NV_SALES_INVOICE_SERVER(server);
        seedCustVouchers(server);
        auto session = server.screenUserSession(receipt().screenKey);
        fillBox(server, 500);
        PromptRecorder prompts;
        QPointer<sales::TCustPay> screen = sales::TCustPay::CreateForm(nullptr, 0);
        QVERIFY(screen);
        const auto closing = qScopeGuard([&screen] { delete screen.data(); });
        screen->show();
        screen->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(screen));
        auto *code = screen->findChild<QLineEdit *>(QStringLiteral("xCust_Code"));
        QVERIFY(code);
        code->setFocus();
        code->selectAll();
        QTest::keyClicks(code, QStringLiteral("C5"));
        QTest::keyClick(code, Qt::Key_Tab);
        QCOMPARE(screen->voucher().partyId(), Currency::fromUnits(5));
        QCOMPARE(code->text(), QStringLiteral("C5"));
        screen->voucher().setInvoice(5);
        screen->voucher().db().fieldByName(u"Credits")->setAsCurrency(amount(10));
        QVERIFY2(save(screen->voucher()), qPrintable(prompts.texts().join(u'|')));
        QCOMPARE(invoicePaid(server, 5), amount(10));
    }

    void typedCustomerNumberOrCode_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("customer"); // chosen and stored; -1: refused
        QTest::newRow("code") << "C5" << 5;
        QTest::newRow("number") << "5" << 5;
        QTest::newRow("code no customer has") << "X9" << -1;
        QTest::newRow("number no customer has") << "99" << -1;
    }

    // A customer's code or number typed into the code box chooses that customer, whose code
    // the box then shows and whose number the receipt stores; a text that names no customer
    // says so and leaves the box empty.
    void typedCustomerNumberOrCode()
    {
        QFETCH(QString, typed);
        QFETCH(int, customer);
        NV_SALES_INVOICE_SERVER(server);
        seedCustVouchers(server);
        auto session = server.screenUserSession(receipt().screenKey);
        fillBox(server, 500);
        PromptRecorder prompts;
        QPointer<sales::TCustPay> screen = sales::TCustPay::CreateForm(nullptr, 0);
        QVERIFY(screen);
        const auto closing = qScopeGuard([&screen] { delete screen.data(); });
        screen->show();
        screen->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(screen));
        auto *code = screen->findChild<QLineEdit *>(QStringLiteral("xCust_Code"));
        QVERIFY(code);
        code->setFocus();
        code->selectAll();
        QTest::keyClicks(code, typed);
        QTest::keyClick(code, Qt::Key_Tab);
        if (customer < 0) {
            QCOMPARE(prompts.boxTexts(),
                     QStringList{QStringLiteral("Incorrect customer number.")});
            QCOMPARE(screen->voucher().partyId(), Currency::fromUnits(-1));
            QCOMPARE(code->text(), QString());
            return;
        }
        QCOMPARE(screen->voucher().partyId(), Currency::fromUnits(customer));
        QCOMPARE(code->text(), QStringLiteral("C5"));
        screen->voucher().setInvoice(5);
        screen->voucher().db().fieldByName(u"Credits")->setAsCurrency(amount(10));
        QVERIFY2(save(screen->voucher()), qPrintable(prompts.texts().join(u'|')));
        QCOMPARE(server.db.connection()
                     .query(QStringLiteral("SELECT Cust_id FROM Vouchers WHERE Trans_type = 0"
                                           " AND Source_id = 5"))
                     .money(0, 0),
                 Currency::fromUnits(customer));
        QCOMPARE(invoicePaid(server, 5), amount(10));
    }

    // Without Add no new voucher is started; without Edit a stored one refuses typing.
    void addAndEditRights()
    {
        NV_SALES_INVOICE_SERVER(server);
        seedCustVouchers(server);
        server.db.connection().exec(QStringLiteral(
            "INSERT INTO Vouchers (Trans_type, Trans_id, Trans_date, Cust_id, Vendor_id,"
            " Source_type, Source_id, Credits, Debits, Pay_mode, Deleted, Posted) VALUES"
            " (0, 1, 20240110, 5, -1, 7, 5, 10, 0, 1, 0, 0)"));
        auto session = server.screenUserSession(receipt().screenKey);
        server.grantScreen(7, receipt().screenKey, true, false, false, true);
        session->reloadRights();
        PromptRecorder prompts;

        MoneyVoucherModel pay(receipt());
        QVERIFY(pay.load(0));
        QCOMPARE(pay.db().state(), DataSetState::Browse);
        QCOMPARE(pay.currentId(), 1);
        QVERIFY_THROWS_EXCEPTION(std::exception, pay.db().edit());
        QVERIFY_THROWS_EXCEPTION(std::exception, pay.pickParty());
        QCOMPARE(prompts.boxTexts(),
                 (QStringList{QStringLiteral("Sorry, you are not permitted to add."),
                              QStringLiteral("Sorry, you are not permitted to edit."),
                              QStringLiteral("Sorry, you are not permitted to edit.")}));
    }
};

} // namespace custpay_test

NV_TEST_MAIN(custpay_test::tst_custpay)
#include "tst_custpay.moc"
