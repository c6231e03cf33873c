// The firm's cash-box deposit and draw vouchers on a real server on both engines, as Admin
// (today 2024-01-15, no cash-box month yet): the box follows every
// save, edit and deletion, never goes below nothing, a refused step leaves everything as it
// was, two clients cannot draw the same money, and the windows show the box.
#include "client/foundation/access/Registries.h"
#include "client/foundation/printing/PrintHooks.h"
#include "client/treasury/CashVouchers.h"
#include "common/settings/SetupRecord.h"
#include "library/components/widgets/Tk47Labels.h"
#include "tests/support/PromptRecorder.h"
#include "tests/support/TestMain.h"
#include "tests/treasury/CashBoxFixture.h"

#include <QApplication>
#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QScopeGuard>
#include <QtTest>

namespace cashvouchers_test {

using namespace norvane;
using namespace norvane::treasury;
using namespace norvane::frames::vouchers;
using data::DataSetState;

namespace {

const MoneyVoucherType &deposit()
{
    return cashVoucherType(CashVoucher::Deposit);
}

const MoneyVoucherType &draw()
{
    return cashVoucherType(CashVoucher::Draw);
}

bool save(MoneyVoucherModel &voucher)
{
    return test::saveVoucher(voucher);
}

// A new voucher of the amount, saved; false when refused.
bool saveNew(MoneyVoucherModel &voucher, double amount)
{
    return test::saveNewVoucher(voucher, Currency::fromDouble(amount));
}

bool edit(MoneyVoucherModel &voucher, const QString &field, const QVariant &value)
{
    try {
        voucher.db().edit();
    } catch (const std::exception &) {
        return false;
    }
    voucher.field(field)->setValue(value);
    return save(voucher);
}

// Runs a step that may be refused; true when it was.
template <typename Step>
bool refused(Step &&step)
{
    try {
        step();
    } catch (const std::exception &) {
        return true;
    }
    return false;
}

} // namespace

class tst_cashvouchers : public QObject
{
    Q_OBJECT
    test::PurchaseInvoiceServers m_servers{test::securityDatabase(), test::treasuryTables()};

private slots:
    void initTestCase_data() { test::addEngineRows(); }
    void cleanup() { shared::SetupData().Show_Del_Document = false; }
    void cleanupTestCase() { m_servers.clear(); }

    // The box from nothing: a draw refused, a deposit, draws above and within it, the deposit
    // edited, moved to a month the draw's month cannot spare it to, deleted while drawn on; the
    // draw deleted and then locked.
    void depositsAndDraws()
    {
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.adminSession();
        shared::SetupData().Show_Del_Document = true;
        test::PromptRecorder prompts;
        prompts.answerYes = true;

        MoneyVoucherModel out(draw());
        QVERIFY(out.load(0));
        QVERIFY(!saveNew(out, 50));
        QCOMPARE(prompts.boxTexts(), QStringList{out.msg(CashVoucherMsg::NegativeCash)});
        QCOMPARE(out.db().state(), DataSetState::Insert);
        QCOMPARE(server.count(QStringLiteral("Vouchers")), 0);
        QCOMPARE(test::cashMonth(server, 1), QStringLiteral("none"));

        MoneyVoucherModel in(deposit());
        QVERIFY(in.load(0));
        prompts.clear();
        QVERIFY2(saveNew(in, 100), qPrintable(prompts.texts().join(u'|')));
        QCOMPARE(test::voucherRow(server, 3, 1), QStringLiteral("0 100 20240115 2 0"));
        QCOMPARE(test::cashMonth(server, 1), QStringLiteral("100 0 100 0"));
        QCOMPARE(in.boxBalance(), Currency::fromUnits(100));

        QVERIFY(!saveNew(out, 101));
        QCOMPARE(prompts.boxTexts(), QStringList{out.msg(CashVoucherMsg::NegativeCash)});
        prompts.clear();
        QVERIFY(saveNew(out, 40));
        QCOMPARE(test::voucherRow(server, 4, 1), QStringLiteral("40 0 20240115 2 0"));
        QCOMPARE(test::cashMonth(server, 1), QStringLiteral("100 40 60 0"));

        QVERIFY(edit(in, QStringLiteral("Credits"), QVariant::fromValue(Currency::fromUnits(80))));
        QCOMPARE(test::cashMonth(server, 1), QStringLiteral("80 40 40 0"));
        QCOMPARE(prompts.boxTexts(), QStringList());

        // February would take the 80 while January's draw still needs 40 of it: the ledger's
        // refusal, nothing written, the date still typed.
        const QString january = test::cashMonth(server, 1);
        QVERIFY(!edit(in, QStringLiteral("Trans_Date"), 20240210));
        QCOMPARE(prompts.boxTexts().size(), 1);
        QVERIFY2(prompts.boxTexts().value(0).startsWith(QStringLiteral("Cash becomes negative")),
                 qPrintable(prompts.boxTexts().value(0)));
        QCOMPARE(test::cashMonth(server, 1), january);
        QCOMPARE(test::cashMonth(server, 2), QStringLiteral("none"));
        QCOMPARE(test::voucherRow(server, 3, 1), QStringLiteral("0 80 20240115 2 0"));
        QCOMPARE(in.db().state(), DataSetState::Edit);
        QCOMPARE(in.field(QStringLiteral("Trans_Date"))->asInteger(), 20240210);
        in.db().cancel();

        // The deposit's money is drawn on: its deletion is refused.
        prompts.clear();
        QVERIFY(!in.deleteCurrent());
        QCOMPARE(prompts.boxTexts(), QStringList{in.msg(CashVoucherMsg::NegativeCash)});
        QCOMPARE(test::voucherRow(server, 3, 1), QStringLiteral("0 80 20240115 2 0"));

        // The draw's deletion gives its cash back; the voucher stays, marked and locked.
        prompts.clear();
        QVERIFY(out.deleteCurrent());
        QVERIFY(prompts.requests.value(0).text.startsWith(
            QStringLiteral("Attempt to delete transaction number (1).")));
        QCOMPARE(test::voucherRow(server, 4, 1), QStringLiteral("40 0 20240115 2 1"));
        QCOMPARE(test::cashMonth(server, 1), QStringLiteral("80 0 80 0"));
        QVERIFY(out.isDeleted());
        QCOMPARE(out.currentId(), 1);
        prompts.clear();
        QVERIFY(refused([&] { out.db().edit(); }));
        QVERIFY(refused([&] { out.pickDate(); }));
        QVERIFY(refused([&] { out.deleteCurrent(); }));
        QCOMPARE(prompts.boxTexts(), QStringList(3, out.msg(CashVoucherMsg::Deleted)));
        QCOMPARE(test::cashMonth(server, 1), QStringLiteral("80 0 80 0"));
    }

    // Two clients draw 60 each from a box of 80, both typed against the same balance: the one
    // saved first is stored, the other is weighed against the box as it is then and refused.
    void twoClientsDraw()
    {
        NV_SHARED_SERVER(server, m_servers);
        auto first = server.adminSession();
        test::PromptRecorder prompts;
        MoneyVoucherModel in(deposit());
        QVERIFY(in.load(0));
        QVERIFY(saveNew(in, 80));
        MoneyVoucherModel a(draw());
        QVERIFY(a.load(0));
        a.field(QStringLiteral("Debits"))->setAsCurrency(Currency::fromUnits(60));
        auto second = server.adminSession();
        MoneyVoucherModel b(draw());
        QVERIFY(b.load(0));
        b.field(QStringLiteral("Debits"))->setAsCurrency(Currency::fromUnits(60));
        QCOMPARE(a.boxBalance(), Currency::fromUnits(80));
        QCOMPARE(b.boxBalance(), Currency::fromUnits(80));

        first->use();
        QVERIFY(save(a));
        second->use();
        QVERIFY(!save(b));
        QCOMPARE(prompts.boxTexts(), QStringList{b.msg(CashVoucherMsg::NegativeCash)});
        QCOMPARE(b.db().state(), DataSetState::Insert);
        QCOMPARE(test::cashMonth(server, 1), QStringLiteral("80 60 20 0"));
        QCOMPARE(server.count(QStringLiteral("Vouchers"), QStringLiteral("Trans_type = 4")), 1);
    }

    // The checks of a save, each with its message, nothing written.
    void refusedSaves_data()
    {
        QTest::addColumn<bool>("isDraw");
        QTest::addColumn<int>("date");
        QTest::addColumn<double>("amount");
        QTest::addColumn<int>("message");
        QTest::newRow("no date") << false << 0 << 10.0 << int(CashVoucherMsg::BadDate);
        QTest::newRow("month 13") << true << 20241301 << 10.0 << int(CashVoucherMsg::BadDate);
        QTest::newRow("nothing deposited")
            << false << 20240115 << 0.0 << int(CashVoucherMsg::BadAmount);
        QTest::newRow("draw below 0")
            << true << 20240115 << -5.0 << int(CashVoucherMsg::BadAmount);
    }
    void refusedSaves()
    {
        QFETCH(bool, isDraw);
        QFETCH(int, date);
        QFETCH(double, amount);
        QFETCH(int, message);
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.adminSession();
        test::PromptRecorder prompts;
        MoneyVoucherModel voucher(isDraw ? draw() : deposit());
        QVERIFY(voucher.load(0));
        voucher.field(QStringLiteral("Trans_Date"))->setAsInteger(date);
        QVERIFY(!saveNew(voucher, amount));
        QCOMPARE(prompts.boxTexts(), QStringList{voucher.msg(message)});
        QCOMPARE(voucher.db().state(), DataSetState::Insert);
        QCOMPARE(server.count(QStringLiteral("Vouchers")), 0);
        QCOMPARE(test::cashMonth(server, 1), QStringLiteral("none"));
    }

    // Go-to by number and date, a number naming no voucher, and the print.
    void goToAndPrint()
    {
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.adminSession();
        test::PromptRecorder prompts;
        MoneyVoucherModel in(deposit());
        QVERIFY(in.load(0));
        QVERIFY(saveNew(in, 30));
        QVERIFY(edit(in, QStringLiteral("Trans_Date"), 20240120));
        QVERIFY(saveNew(in, 20));
        QVERIFY(in.findByDate(20240120));
        QCOMPARE(in.currentId(), 1);
        QVERIFY(!in.findById(9));
        QCOMPARE(prompts.boxTexts(), QStringList{QStringLiteral("Specified voucher not found.")});
        QCOMPARE(in.currentId(), 1);

        prompts.clear();
        in.print();
        QCOMPARE(prompts.boxTexts(),
                 QStringList{QStringLiteral("This function is not available yet.")});
        QList<int> printed;
        printing::registerPrintCashDeposit([&](qint32 id) { printed << id; });
        const auto unregister = qScopeGuard([] { printing::registerPrintCashDeposit({}); });
        in.print();
        QCOMPARE(printed, QList<int>{1});
    }

    // A user holding only one screen's rights: each save, edit and deletion passes the server
    // under the right its step checks; without Add nothing is typed.
    void screenUsers()
    {
        NV_SHARED_SERVER(server, m_servers);
        test::PromptRecorder prompts;
        prompts.answerYes = true;
        {
            auto session = server.screenUserSession(deposit().screenKey);
            MoneyVoucherModel in(deposit());
            QVERIFY(in.load(0));
            QVERIFY2(saveNew(in, 90), qPrintable(prompts.texts().join(u'|')));
            QVERIFY(edit(in, QStringLiteral("Credits"),
                         QVariant::fromValue(Currency::fromUnits(100))));
            QVERIFY(saveNew(in, 5));
            QVERIFY(in.deleteCurrent());
        }
        {
            auto session = server.screenUserSession(draw().screenKey);
            MoneyVoucherModel out(draw());
            QVERIFY(out.load(0));
            QVERIFY2(saveNew(out, 30), qPrintable(prompts.texts().join(u'|')));
            QVERIFY(
                edit(out, QStringLiteral("Debits"), QVariant::fromValue(Currency::fromUnits(40))));
            QVERIFY(out.deleteCurrent());
        }
        QCOMPARE(prompts.boxTexts(), QStringList());
        QCOMPARE(test::cashMonth(server, 1), QStringLiteral("100 0 100 0"));

        // Open only: no new voucher and no edit.
        auto session = server.screenUserSession(deposit().screenKey);
        server.grantScreen(7, deposit().screenKey, true, false, false, false);
        session->reloadRights();
        MoneyVoucherModel in(deposit());
        QVERIFY(in.load(1));
        QVERIFY(refused([&] { in.db().append(); }));
        QVERIFY(refused([&] { in.db().edit(); }));
        QCOMPARE(prompts.boxTexts().size(), 2);
    }

    // Both windows in both languages: the box at the voucher's date (0 when overdrawn), the
    // amount on its side, no party; the deleted strip.
    void windows()
    {
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.adminSession();
        shared::SetupData().Show_Del_Document = true;
        test::PromptRecorder prompts;
        prompts.answerYes = true;
        QPointer<TCashDeposit> in = TCashDeposit::CreateForm(nullptr, 0);
        const auto closeIn = qScopeGuard([in] { delete in.data(); });
        in->show();
        QVERIFY(saveNew(in->voucher(), 250));
        QCoreApplication::processEvents();
        auto *cash = qobject_cast<QLineEdit *>(in->box(QStringLiteral("xCurCash")));
        QVERIFY(cash);
        QCOMPARE(cash->text(), QStringLiteral("250"));
        QVERIFY(in->box(QStringLiteral("xCredits")));
        QVERIFY(!in->box(QStringLiteral("xSource_id")));
        QCOMPARE(test::saveScreenshots(in, QStringLiteral("CashDeposit")).size(), 2);

        // An overdrawn box shows as 0.
        server.db.connection().exec(QStringLiteral(
            "INSERT INTO Vouchers (Trans_type, Trans_id, Trans_date, Debits, Credits, User_id,"
            " Deleted, Posted) VALUES (4, 1, 20240115, 300, 0, 2, 0, 0)"));
        auto *out = TCashDraw::CreateForm(nullptr, 1);
        const auto closeOut = qScopeGuard([out] { delete out; });
        out->show();
        QCoreApplication::processEvents();
        QCOMPARE(qobject_cast<QLineEdit *>(out->box(QStringLiteral("xCurCash")))->text(),
                 QStringLiteral("0"));
        QVERIFY(out->box(QStringLiteral("xDebits")));
        QCOMPARE(qobject_cast<QLineEdit *>(out->box(QStringLiteral("xTrans_Date")))->text(),
                 QStringLiteral("15-01-2024"));
        QCOMPARE(test::saveScreenshots(out, QStringLiteral("CashDraw")).size(), 2);

        QVERIFY(in->voucher().deleteCurrent());
        QCoreApplication::processEvents();
        QCOMPARE(in->Status->height(), 32);
        QCOMPARE(in->Menu->actions().size(), 4);
        QVERIFY(!in->mVID->isVisible());
        QVERIFY2(prompts.boxTexts().isEmpty(), qPrintable(prompts.texts().join(u'|')));

        // Esc while browsing closes the window, whose list the screen's model owns.
        in->activateWindow();
        QTest::keyClick(in->box(QStringLiteral("xCredits")), Qt::Key_Escape);
        QTRY_VERIFY(in.isNull());
    }
};

} // namespace cashvouchers_test

NV_TEST_MAIN(cashvouchers_test::tst_cashvouchers)
#include "tst_cashvouchers.moc"
