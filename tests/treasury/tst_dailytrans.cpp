// The daily vouchers' deposit and draw editors on a real server on both engines, as Admin (today
// 2024-01-15, the day of DaySeed.h): one voucher or a new one in the single-voucher window, the
// draw weighed against the box at its date with a stored draw counted back, every save whole,
// deleted vouchers locked, and the editors' rights on the server.
#include "client/treasury/VoucherEditors.h"
#include "client/frames/card/MasterScreen.h"
#include "library/generations/data/grid/SkinnedDbButtons.h"
#include "tests/support/PromptRecorder.h"
#include "tests/treasury/DaySeed.h"

#include <QLineEdit>
#include <QPointer>
#include <QScopeGuard>
#include <QtTest>

using namespace norvane;
using namespace norvane::treasury;
using namespace norvane::frames::vouchers;
using data::DataSetState;
using frames::card::Button;

namespace {

const MoneyVoucherType &editor(bool draw)
{
    return cashEditorType(draw ? CashEditor::Draw : CashEditor::Deposit);
}

bool save(MoneyVoucherModel &voucher)
{
    try {
        voucher.db().post();
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

// The amount typed into a new voucher (or the one being typed), then saved.
bool saveNew(MoneyVoucherModel &voucher, int amount)
{
    if (voucher.db().state() != DataSetState::Insert)
        voucher.db().append();
    voucher.field(voucher.amountField())->setAsCurrency(Currency::fromUnits(amount));
    return save(voucher);
}

bool saveEdit(MoneyVoucherModel &voucher, int amount)
{
    try {
        voucher.db().edit();
    } catch (const std::exception &) {
        return false;
    }
    voucher.field(voucher.amountField())->setAsCurrency(Currency::fromUnits(amount));
    return save(voucher);
}

} // namespace

class tst_dailytrans : public QObject
{
    Q_OBJECT
    test::PurchaseInvoiceServers m_servers{test::securityDatabase(), test::dayTables()};

private slots:
    void initTestCase_data() { test::addEngineRows(); }
    void cleanupTestCase() { m_servers.clear(); }

    // A deposit of 200; a draw of 800 refused, 700 taken, then raised to 750 with the stored
    // 700 counted back; the box follows each save.
    void depositAndDraw()
    {
        NV_SHARED_SERVER(server, m_servers);
        test::seedDay(server);
        auto session = server.adminSession();
        test::PromptRecorder prompts;

        MoneyVoucherModel in(editor(false));
        QVERIFY(in.load(0));
        QVERIFY2(saveNew(in, 200), qPrintable(prompts.texts().join(u'|')));
        QCOMPARE(test::voucherRow(server, 3, 2), QStringLiteral("0 200 20240115 2 0"));
        QCOMPARE(test::cashMonth(server, 1), QStringLiteral("800 30 770 0"));

        MoneyVoucherModel out(editor(true));
        QVERIFY(out.load(0));
        QVERIFY(!saveNew(out, 800));
        QCOMPARE(prompts.boxTexts(), QStringList{QStringLiteral("Not enough cash to draw.")});
        QCOMPARE(out.db().state(), DataSetState::Insert);
        QCOMPARE(test::voucherRow(server, 4, 4), QStringLiteral("none"));
        prompts.clear();
        QVERIFY(saveNew(out, 700));
        QCOMPARE(test::voucherRow(server, 4, 4), QStringLiteral("700 0 20240115 2 0"));
        QCOMPARE(test::cashMonth(server, 1), QStringLiteral("800 730 70 0"));
        QVERIFY(saveEdit(out, 750));
        QCOMPARE(test::voucherRow(server, 4, 4), QStringLiteral("750 0 20240115 2 0"));
        QCOMPARE(test::cashMonth(server, 1), QStringLiteral("800 780 20 0"));
        QCOMPARE(prompts.boxTexts(), QStringList());

        // The deposit taken below what was drawn from it: the ledger refuses, nothing moves.
        QVERIFY(!saveEdit(in, 10));
        QCOMPARE(prompts.boxTexts().size(), 1);
        QCOMPARE(in.db().state(), DataSetState::Edit);
        QCOMPARE(test::voucherRow(server, 3, 2), QStringLiteral("0 200 20240115 2 0"));
        QCOMPARE(test::cashMonth(server, 1), QStringLiteral("800 780 20 0"));
    }

    // What an editor refuses, each with its message and nothing written.
    void refusals_data()
    {
        QTest::addColumn<bool>("draw");
        QTest::addColumn<int>("voucher");
        QTest::addColumn<int>("amount");
        QTest::addColumn<QString>("message");
        QTest::newRow("nothing deposited") << false << 0 << 0 << "Incorrect amount of money.";
        QTest::newRow("draw below 0") << true << 0 << -5 << "Incorrect amount of money.";
        QTest::newRow("typing into a deleted draw")
            << true << 3 << 10 << "This record has been deleted.";
        QTest::newRow("typing into a posted deposit")
            << false << 1 << 10
            << "Editing or deleteing is not allowed because this transaction is posted to"
               " Accounts.";
    }
    void refusals()
    {
        QFETCH(bool, draw);
        QFETCH(int, voucher);
        QFETCH(int, amount);
        QFETCH(QString, message);
        NV_SHARED_SERVER(server, m_servers);
        test::seedDay(server);
        server.db.connection().exec(
            QStringLiteral("UPDATE Vouchers SET Posted = 1 WHERE Trans_type = 3"));
        auto session = server.adminSession();
        test::PromptRecorder prompts;
        MoneyVoucherModel v(editor(draw));
        QVERIFY(v.load(voucher));
        QVERIFY(voucher > 0 ? !saveEdit(v, amount) : !saveNew(v, amount));
        QCOMPARE(prompts.boxTexts(), QStringList{message});
        QCOMPARE(server.count(QStringLiteral("Vouchers")), 6);
        QCOMPARE(test::cashMonth(server, 1), QStringLiteral("600 30 570 0"));
    }

    // The single-voucher window: its toolbar, the box at the date, Cancel closing a new
    // voucher, a voucher that is not there, and both languages.
    void windows()
    {
        NV_SHARED_SERVER(server, m_servers);
        test::seedDay(server);
        auto session = server.adminSession();
        test::PromptRecorder prompts;

        QPointer<QWidget> shown = OpenDepositEditor(1);
        QVERIFY(shown);
        auto *deposit = qobject_cast<MoneyVoucherScreen *>(shown.data());
        const auto closeDeposit = qScopeGuard([shown] { delete shown.data(); });
        QCoreApplication::processEvents();
        QCOMPARE(deposit->voucher().currentId(), 1);
        QCOMPARE(qobject_cast<QLineEdit *>(deposit->box(QStringLiteral("xCurCash")))->text(),
                 QStringLiteral("500"));
        for (Button b : {Button::Add, Button::Del, Button::Goto, Button::First, Button::Next})
            QVERIFY(!deposit->button(int(b)));
        QVERIFY(!deposit->Menu);
        QCOMPARE(deposit->minimumSize(), deposit->maximumSize());
        QCOMPARE(test::saveScreenshots(deposit, QStringLiteral("VoucherDeposit")).size(), 2);

        // Several editors at once; a new draw cancelled closes its window.
        QPointer<QWidget> draw = OpenDrawEditor(0);
        QVERIFY(draw);
        QPointer<QWidget> second = OpenDrawEditor(3);
        QVERIFY(second && second != draw);
        const auto closeSecond = qScopeGuard([second] { delete second.data(); });
        QCoreApplication::processEvents();
        auto *drawScreen = qobject_cast<MoneyVoucherScreen *>(draw.data());
        QCOMPARE(drawScreen->voucher().db().state(), DataSetState::Insert);
        QCOMPARE(test::saveScreenshots(drawScreen, QStringLiteral("VoucherDraw")).size(), 2);
        auto *deleted = qobject_cast<MoneyVoucherScreen *>(second.data());
        QCOMPARE(deleted->Status->height(), 32);
        drawScreen->voucher().db().cancel();
        QTRY_VERIFY(!draw);
        QVERIFY(deposit->isVisible());

        // A number that is not there: the message, and no window.
        QPointer<QWidget> missing = OpenDrawEditor(9);
        QTRY_VERIFY(!missing);
        QCOMPARE(prompts.boxTexts(), QStringList{QStringLiteral("Specified voucher not found.")});
    }

    // A user holding one editor's rights saves and edits through it on the server; without the
    // Open right nothing opens and nothing is said.
    void rights()
    {
        NV_SHARED_SERVER(server, m_servers);
        test::seedDay(server);
        test::PromptRecorder prompts;
        {
            auto session = server.screenUserSession(TVoucherDraw::ScreenKey);
            MoneyVoucherModel out(editor(true));
            QVERIFY(out.load(0));
            QVERIFY2(saveNew(out, 70), qPrintable(prompts.texts().join(u'|')));
            QVERIFY2(saveEdit(out, 60), qPrintable(prompts.texts().join(u'|')));
            QVERIFY(!OpenDepositEditor(0));
        }
        QCOMPARE(test::cashMonth(server, 1), QStringLiteral("600 90 510 0"));
        auto session = server.screenUserSession(TVoucherDeposit::ScreenKey);
        MoneyVoucherModel in(editor(false));
        QVERIFY(in.load(0));
        QVERIFY2(saveNew(in, 40), qPrintable(prompts.texts().join(u'|')));
        QCOMPARE(test::cashMonth(server, 1), QStringLiteral("640 90 550 0"));
        QCOMPARE(prompts.boxTexts(), QStringList());
    }
};

QTEST_MAIN(tst_dailytrans)
#include "tst_dailytrans.moc"
