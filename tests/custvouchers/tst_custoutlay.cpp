// The customer outlay and adjustment vouchers on a real server on both engines, each driven
// through its model as a user holding only that screen's rights: the outlay's cash and cheque
// postings, its refusals and the credit balance an unlinked outlay draws on; the adjustment's
// credit and debit on an invoice and its refusals.
#include "client/foundation/access/ServerProxies.h"
#include "client/sales/CustVouchers.h"
#include "tests/custvouchers/CustVoucherFixture.h"
#include "tests/support/PromptRecorder.h"
#include "tests/support/TestMain.h"

#include <QtTest>

namespace custoutlay_test {

using namespace norvane;
using namespace norvane::frames::vouchers;
using namespace norvane::test;
using norvane::data::DataSetState;
using norvane::sales::CustVoucher;

namespace {

const MoneyVoucherType &outlay()
{
    return sales::custVoucherType(CustVoucher::Outlay);
}

const MoneyVoucherType &adjustment()
{
    return sales::custVoucherType(CustVoucher::Adjustment);
}

// Invoice 2 with 100 paid and, for the vouchers that move cash, the box at 500 (posted by the
// administrator: a posting with no voucher is his alone).
void paidHundred(SalesInvoiceServer &server, bool fillBox = true)
{
    server.db.connection().exec(
        QStringLiteral("UPDATE Trans_a SET Amount = 100 WHERE Trans_type = 7 AND Trans_ID = 2"));
    if (fillBox)
        QVERIFY(server.loggedIn(QStringLiteral("admin"), AdminPassword)
                    ->call("TCashLedger", "UpdateCashLedger",
                           {20240110, 20240110, amount(500), Currency(), false, false})
                    .last()
                    .toBool());
}

} // namespace

class tst_custoutlay : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase_data() { addEngineRows(); }

    // 40 in cash on invoice 2 lowers its paid amount and debits C5; a card is refused; a
    // cheque is weighed against the box although it never passes through it.
    void outlayOnInvoice()
    {
        NV_SALES_INVOICE_SERVER(server);
        seedCustVouchers(server);
        auto session = server.screenUserSession(outlay().screenKey);
        paidHundred(server);
        PromptRecorder prompts;

        MoneyVoucherModel out(outlay());
        QVERIFY(out.load(0));
        QVERIFY(out.db().fieldByName(u"Cust_id")->isNull());
        type(out, 5, 2, 0, 40);
        QVERIFY2(save(out), qPrintable(prompts.texts().join('|')));
        QCOMPARE(invoicePaid(server, 2), amount(60));
        QCOMPARE(custMoved(server, 5, false), amount(40));
        QCOMPARE(cashBox(server), amount(460));
        QCOMPARE(firstRow(server, "SELECT Trans_type, Trans_id, Debits, Credits, Pay_mode"
                                  " FROM Vouchers"),
                 (QVariantList{1, 1, QVariant::fromValue(amount(40)),
                               QVariant::fromValue(amount(0)), 0}));

        const QString stored = moneyText(server);
        out.db().append();
        type(out, 5, 2, 0, 10, 2);
        out.db().fieldByName(u"Check_id")->setAsString(QStringLiteral("4111"));
        out.db().fieldByName(u"Card_type")->setAsInteger(1);
        prompts.clear();
        QVERIFY(!save(out));
        QCOMPARE(prompts.boxTexts(), QStringList{out.msg(MoneyVoucherMsg::BadCard)});

        type(out, 5, 2, 0, 600, 1);
        out.db().fieldByName(u"Check_id")->setAsString(QStringLiteral("CH-3"));
        out.db().fieldByName(u"Check_date")->setAsInteger(20240301);
        out.db().fieldByName(u"Check_bank")->setAsString(QStringLiteral("البنك الأهلي"));
        prompts.clear();
        QVERIFY(!save(out));
        QCOMPARE(prompts.boxTexts(), QStringList{out.msg(MoneyVoucherMsg::NegativeCash)});
        QCOMPARE(moneyText(server), stored);
    }

    // Unlinked outlays to C6 (a credit balance of 80) add to Acc_Debits while a credit is
    // left: 50 and 40 pass, a third is refused; deleting one takes its amount back.
    void unlinkedOutlayDrawsOnCredit()
    {
        NV_SALES_INVOICE_SERVER(server);
        seedCustVouchers(server);
        auto session = server.screenUserSession(outlay().screenKey);
        paidHundred(server);
        PromptRecorder prompts;
        prompts.answerYes = true;
        const auto debits = [&server] {
            return moneyOf(server,
                           QStringLiteral("SELECT Acc_Debits FROM Customers WHERE Cust_id = 6"));
        };

        MoneyVoucherModel out(outlay());
        QVERIFY(out.load(0));
        type(out, 6, 0, 0, 50);
        QVERIFY2(save(out), qPrintable(prompts.texts().join('|')));
        out.db().append();
        type(out, 6, 0, 0, 40);
        QVERIFY2(save(out), qPrintable(prompts.texts().join('|')));
        QCOMPARE(debits(), amount(90));
        // Its own stored amount counts back in: the second outlay can still be changed.
        type(out, 6, 0, 0, 35);
        QVERIFY2(save(out), qPrintable(prompts.texts().join('|')));
        QCOMPARE(debits(), amount(85));
        const QString stored = moneyText(server);
        out.db().append();
        type(out, 6, 0, 0, 10);
        prompts.clear();
        QVERIFY(!save(out));
        QCOMPARE(prompts.boxTexts(), QStringList{out.msg(MoneyVoucherMsg::BadInvoice)});
        QCOMPARE(moneyText(server), stored);
        out.db().cancel();
        QCOMPARE(out.currentId(), 2);
        QVERIFY(out.deleteCurrent());
        QCOMPARE(debits(), amount(50));
    }

    // A credit of 50 on invoice 2 raises its paid amount to 150; changed to a debit of 30 it
    // falls to 70; the cash box is never touched.
    void adjustmentOnInvoice()
    {
        NV_SALES_INVOICE_SERVER(server);
        seedCustVouchers(server);
        auto session = server.screenUserSession(adjustment().screenKey);
        paidHundred(server, false);
        PromptRecorder prompts;

        MoneyVoucherModel adjust(adjustment());
        QVERIFY(adjust.load(0));
        type(adjust, 5, 2, 50);
        adjust.db().fieldByName(u"Remarks")->setAsString(QStringLiteral("فرق سعر"));
        QVERIFY2(save(adjust), qPrintable(prompts.texts().join('|')));
        QCOMPARE(invoicePaid(server, 2), amount(150));
        QCOMPARE(custMoved(server, 5, true), amount(50));
        QCOMPARE(firstRow(server, "SELECT Source_Store_id, Pay_mode FROM Vouchers"),
                 (QVariantList{QVariant(), QVariant()}));
        type(adjust, 5, 2, 0, 30);
        QVERIFY2(save(adjust), qPrintable(prompts.texts().join('|')));
        QCOMPARE(invoicePaid(server, 2), amount(70));
        QCOMPARE(custMoved(server, 5, true), amount(0));
        QCOMPARE(custMoved(server, 5, false), amount(30));
        QCOMPARE(server.count(QStringLiteral("Cash_ledger")), 0);
    }

    void adjustmentRefusals_data()
    {
        QTest::addColumn<int>("invoice");
        QTest::addColumn<double>("credits");
        QTest::addColumn<double>("debits");
        QTest::addColumn<QString>("remark");
        QTest::addColumn<int>("message");
        QTest::newRow("both amounts") << 2 << 10.0 << 5.0 << "r" << 9;
        QTest::newRow("neither amount") << 2 << 0.0 << 0.0 << "r" << 9;
        QTest::newRow("negative") << 2 << -5.0 << 0.0 << "r" << 8;
        QTest::newRow("no invoice") << 0 << 10.0 << 0.0 << "r" << 116;
        QTest::newRow("no remark") << 2 << 10.0 << 0.0 << " " << 14;
    }
    void adjustmentRefusals()
    {
        QFETCH(int, invoice);
        QFETCH(double, credits);
        QFETCH(double, debits);
        QFETCH(QString, remark);
        QFETCH(int, message);
        NV_SALES_INVOICE_SERVER(server);
        seedCustVouchers(server);
        auto session = server.screenUserSession(adjustment().screenKey);
        PromptRecorder prompts;
        const QString before = moneyText(server);

        MoneyVoucherModel adjust(adjustment());
        QVERIFY(adjust.load(0));
        type(adjust, 5, invoice, credits, debits);
        adjust.db().fieldByName(u"Remarks")->setAsString(remark);
        QVERIFY(!save(adjust));
        QCOMPARE(prompts.boxTexts(), QStringList{adjust.msg(message)});
        QCOMPARE(adjust.db().state(), DataSetState::Insert);
        QCOMPARE(moneyText(server), before);
    }
};

} // namespace custoutlay_test

NV_TEST_MAIN(custoutlay_test::tst_custoutlay)
#include "tst_custoutlay.moc"
