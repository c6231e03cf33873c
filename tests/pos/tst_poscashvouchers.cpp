// The station box's deposit and draw vouchers on a real server on both engines, as Admin at
// station 1 (today 2024-03-14, empty boxes): the box follows every save, edit and deletion of
// the voucher's own station, never goes below nothing, and a refused step leaves everything as
// it was.
#include "client/foundation/access/Registries.h"
#include "client/foundation/printing/PrintHooks.h"
#include "client/pos/PosCashVouchers.h"
#include "common/settings/SetupRecord.h"
#include "tests/pos/PosCashSeed.h"
#include "tests/support/PromptRecorder.h"
#include "tests/support/ScopedGlobal.h"
#include "tests/support/TestMain.h"
#include "tests/ui/UiTestSupport.h"

#include <QLineEdit>
#include <QScopeGuard>
#include <QtTest>

namespace poscashvouchers_test {

using namespace norvane;
using namespace norvane::pos;
using namespace norvane::frames::vouchers;
using data::DataSetState;

namespace {

Currency money(double v)
{
    return Currency::fromDouble(v);
}

const MoneyVoucherType &deposit()
{
    return posCashVoucherType(POSCashVoucher::Deposit);
}

const MoneyVoucherType &draw()
{
    return posCashVoucherType(POSCashVoucher::Draw);
}

bool save(MoneyVoucherModel &voucher)
{
    try {
        voucher.db().post();
        return true;
    } catch (const std::exception &e) {
        qInfo("save refused: %s", e.what());
        return false;
    }
}

// A new voucher of the amount (and remarks), saved; false when refused.
bool saveNew(MoneyVoucherModel &voucher, double amount, const QString &remarks = QString())
{
    if (voucher.db().state() != DataSetState::Insert)
        voucher.db().append();
    voucher.field(voucher.amountField())->setAsCurrency(money(amount));
    if (!remarks.isEmpty())
        voucher.field(QStringLiteral("Remarks"))->setAsString(remarks);
    return save(voucher);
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

} // namespace

class tst_poscashvouchers : public QObject
{
    Q_OBJECT
    test::SharedServers<test::PosServer> m_servers{test::securityDatabase(), test::posTables()};

private slots:
    void initTestCase_data() { test::addEngineRows(); }
    void cleanupTestCase() { m_servers.clear(); }
    void init() { access::CurrentPOSID() = 1; }
    void cleanup() { access::CurrentPOSID() = 0; }

    // Deposit 500, station 2's own deposit 1, a draw above the box refused, a draw of 100
    // raised to 150, the deposit's remarks changed: the box follows each one exactly.
    void depositsAndDraws()
    {
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.adminSession();
        test::PromptRecorder prompts;

        MoneyVoucherModel in(deposit());
        QVERIFY(in.load(0));
        QVERIFY2(saveNew(in, 500), qPrintable(prompts.texts().join(u'|')));
        QCOMPARE(test::stationVoucher(server, 1, 3, 1), QStringLiteral("0 500 0 2 20240314 0 0 "));
        QCOMPARE(test::stationBox(server, 1), QStringLiteral("500 0 500"));
        QCOMPARE(in.boxBalance(), money(500));

        // Station 2 numbers its own deposits.
        access::CurrentPOSID() = 2;
        {
            MoneyVoucherModel other(deposit());
            QVERIFY(other.load(0));
            QVERIFY(saveNew(other, 20));
        }
        access::CurrentPOSID() = 1;
        QCOMPARE(test::stationVoucher(server, 2, 3, 1), QStringLiteral("0 20 0 2 20240314 0 0 "));
        QCOMPARE(test::stationBox(server, 2), QStringLiteral("20 0 20"));

        MoneyVoucherModel out(draw());
        QVERIFY(out.load(0));
        QVERIFY(!saveNew(out, 600));
        QCOMPARE(prompts.boxTexts(), QStringList{out.msg(117)});
        QCOMPARE(out.db().state(), DataSetState::Insert);
        QCOMPARE(server.count(QStringLiteral("POS_Vouchers"), QStringLiteral("Trans_type = 4")),
                 qint64(0));
        QCOMPARE(test::stationBox(server, 1), QStringLiteral("500 0 500"));

        QVERIFY(saveNew(out, 100));
        QCOMPARE(test::stationVoucher(server, 1, 4, 1), QStringLiteral("100 0 0 2 20240314 0 0 "));
        QCOMPARE(test::stationBox(server, 1), QStringLiteral("500 100 400"));
        QVERIFY(edit(out, QStringLiteral("Debits"), QVariant::fromValue(money(150))));
        QCOMPARE(test::stationBox(server, 1), QStringLiteral("500 150 350"));
        QCOMPARE(out.boxBalance(), money(350));

        // The deposit's remarks only: the box does not move.
        in.refresh();
        QVERIFY(in.findById(1));
        QVERIFY(edit(in, QStringLiteral("Remarks"), QStringLiteral("float")));
        QCOMPARE(test::stationBox(server, 1), QStringLiteral("500 150 350"));
        QCOMPARE(prompts.boxTexts().size(), 1);
    }

    // An edit that would take more out than the box holds is checked once and refused whole;
    // one it holds moves the box by the difference.
    void editsCheckedAgainstTheBox()
    {
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.adminSession();
        test::PromptRecorder prompts;
        MoneyVoucherModel in(deposit());
        QVERIFY(in.load(0));
        QVERIFY(saveNew(in, 300));
        MoneyVoucherModel out(draw());
        QVERIFY(out.load(0));
        QVERIFY(saveNew(out, 250));
        QVERIFY(edit(in, QStringLiteral("Credits"), QVariant::fromValue(money(280))));
        QCOMPARE(test::stationBox(server, 1), QStringLiteral("280 250 30"));
        QVERIFY(!edit(in, QStringLiteral("Credits"), QVariant::fromValue(money(200))));
        QCOMPARE(prompts.boxTexts(), QStringList{in.msg(117)});
        QCOMPARE(in.db().state(), DataSetState::Edit);
        QCOMPARE(in.field(QStringLiteral("Credits"))->asCurrency(), money(200));
        QCOMPARE(test::stationBox(server, 1), QStringLiteral("280 250 30"));
        QCOMPARE(test::stationVoucher(server, 1, 3, 1), QStringLiteral("0 280 0 2 20240314 0 0 "));
        // The draw given back first, then taken anew: 30 + 250 - 270.
        QVERIFY(edit(out, QStringLiteral("Debits"), QVariant::fromValue(money(270))));
        QCOMPARE(test::stationBox(server, 1), QStringLiteral("280 270 10"));
    }

    // A deposit moved back to February while March's draw still needs it: February gets the
    // deposit, March gives it back and keeps what the draw left.
    void depositMovedToAnEarlierMonth()
    {
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.adminSession();
        test::PromptRecorder prompts;
        MoneyVoucherModel in(deposit());
        QVERIFY(in.load(0));
        QVERIFY(saveNew(in, 300));
        MoneyVoucherModel out(draw());
        QVERIFY(out.load(0));
        QVERIFY(saveNew(out, 250));
        QVERIFY2(edit(in, QStringLiteral("Trans_Date"), 20240210),
                 qPrintable(prompts.texts().join(u'|')));
        QCOMPARE(test::stationBox(server, 1), QStringLiteral("0 250 50"));
        QCOMPARE(test::tableText(server, QStringLiteral("SELECT Trans_debits, End_debits -"
                                                        " End_credits FROM POS_Cash_ledger"
                                                        " WHERE POS_id = 1 AND Month_id = 2")),
                 QStringLiteral("300 300 \n"));
        QCOMPARE(prompts.boxTexts(), QStringList());
    }

    // Deleting a deposit already drawn out is refused (117); deleting station 2's deposit 1
    // from this screen reverses station 2's box and marks station 2's voucher only.
    void deletions()
    {
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.adminSession();
        test::PromptRecorder prompts;
        prompts.answerYes = true;
        MoneyVoucherModel in(deposit());
        QVERIFY(in.load(0));
        QVERIFY(saveNew(in, 500));
        MoneyVoucherModel out(draw());
        QVERIFY(out.load(0));
        QVERIFY(saveNew(out, 150));
        access::CurrentPOSID() = 2;
        {
            MoneyVoucherModel other(deposit());
            QVERIFY(other.load(0));
            QVERIFY(saveNew(other, 40));
        }
        access::CurrentPOSID() = 1;
        // Deleted vouchers stay in the list, marked.
        const bool showDeleted = shared::SetupData().Show_Del_Document;
        const auto restore =
            qScopeGuard([showDeleted] { shared::SetupData().Show_Del_Document = showDeleted; });
        shared::SetupData().Show_Del_Document = true;

        in.refresh();
        QVERIFY(in.findById(1));
        QVERIFY(!in.deleteCurrent());
        QCOMPARE(prompts.boxTexts(), QStringList{in.msg(117)});
        QCOMPARE(test::stationVoucher(server, 1, 3, 1), QStringLiteral("0 500 0 2 20240314 0 0 "));
        QCOMPARE(test::stationBox(server, 1), QStringLiteral("500 150 350"));

        QVERIFY(in.db().locate(QStringLiteral("Trans_id;POS_id"), {1, 2}));
        QVERIFY(in.deleteCurrent());
        QCOMPARE(in.voucherStation(), 2);
        QVERIFY(in.isDeleted());
        QCOMPARE(test::stationVoucher(server, 2, 3, 1), QStringLiteral("0 40 0 2 20240314 1 0 "));
        QCOMPARE(test::stationBox(server, 2), QStringLiteral("0 0 0"));
        QCOMPARE(test::stationVoucher(server, 1, 3, 1), QStringLiteral("0 500 0 2 20240314 0 0 "));
        QCOMPARE(test::stationBox(server, 1), QStringLiteral("500 150 350"));

        // A deleted voucher is neither edited nor deleted again (3).
        prompts.clear();
        QVERIFY(!edit(in, QStringLiteral("Remarks"), QStringLiteral("again")));
        bool refused = false;
        try {
            in.deleteCurrent();
        } catch (const std::exception &) {
            refused = true;
        }
        QVERIFY(refused);
        QCOMPARE(prompts.boxTexts(), (QStringList{in.msg(3), in.msg(3)}));
    }

    // The checks of a save: each refuses with its message and writes nothing.
    void refusedSaves_data()
    {
        QTest::addColumn<int>("date");
        QTest::addColumn<double>("amount");
        QTest::addColumn<int>("message");
        QTest::newRow("date 0") << 0 << 10.0 << 1;
        QTest::newRow("impossible date") << 20241301 << 10.0 << 1;
        QTest::newRow("amount 0") << 20240314 << 0.0 << 2;
        QTest::newRow("below 0") << 20240314 << -5.0 << 2;
    }
    void refusedSaves()
    {
        QFETCH(int, date);
        QFETCH(double, amount);
        QFETCH(int, message);
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.adminSession();
        test::PromptRecorder prompts;
        MoneyVoucherModel in(deposit());
        QVERIFY(in.load(0));
        in.field(QStringLiteral("Trans_Date"))->setAsInteger(date);
        QVERIFY(!saveNew(in, amount));
        QCOMPARE(prompts.boxTexts(), QStringList{in.msg(message)});
        QCOMPARE(in.db().state(), DataSetState::Insert);
        QCOMPARE(server.count(QStringLiteral("POS_Vouchers")), qint64(0));
        QCOMPARE(test::stationBox(server, 1), QStringLiteral("none"));
    }

    // A refused voucher row: the box is as it was and the voucher stays in edit as typed.
    void refusedVoucherRow()
    {
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.adminSession();
        test::PromptRecorder prompts;
        MoneyVoucherModel in(deposit());
        QVERIFY(in.load(0));
        {
            test::RefusedInserts refused(server, QStringLiteral("POS_Vouchers"));
            QVERIFY(!saveNew(in, 500, QStringLiteral("float")));
        }
        QCOMPARE(prompts.boxTexts().size(), 1);
        QVERIFY2(prompts.boxTexts().value(0).contains(QLatin1String("box closed")),
                 qPrintable(prompts.boxTexts().value(0)));
        QCOMPARE(test::stationBox(server, 1), QStringLiteral("none"));
        QCOMPARE(in.db().state(), DataSetState::Insert);
        QCOMPARE(in.field(QStringLiteral("Credits"))->asCurrency(), money(500));
        QCOMPARE(in.field(QStringLiteral("Remarks"))->asString(), QStringLiteral("float"));
        QCOMPARE(in.field(QStringLiteral("Trans_id"))->asInteger(), 0);
    }

    // Print gives the number of this station's voucher; on another station's it does nothing.
    // Finds by number and date mean this station's vouchers.
    void printAndFinds()
    {
        NV_SHARED_SERVER(server, m_servers);
        server.db.connection().exec(test::stationVoucherSql(2, 3, 1, 0, 5));
        server.db.connection().exec(test::stationVoucherSql(2, 3, 2, 0, 5));
        auto session = server.adminSession();
        test::PromptRecorder prompts;
        MoneyVoucherModel in(deposit());
        QVERIFY(in.load(0));
        QVERIFY(saveNew(in, 70));
        // Until the prints register their template, the print is not available yet.
        in.print();
        QCOMPARE(prompts.boxTexts(),
                 QStringList{QStringLiteral("This function is not available yet.")});
        prompts.clear();
        QList<int> printed;
        printing::registerPrintPOSCashDeposit([&](qint32 id) { printed << id; });
        const auto unregister = qScopeGuard([] { printing::registerPrintPOSCashDeposit({}); });
        in.print();
        QCOMPARE(printed, QList<int>{1});

        QVERIFY(in.db().locate(QStringLiteral("Trans_id;POS_id"), {2, 2}));
        QVERIFY(!in.isOwnVoucher());
        in.print();
        QCOMPARE(printed, QList<int>{1});
        QVERIFY(in.findById(1));
        QCOMPARE(in.voucherStation(), 1);
        QVERIFY(!in.findById(2));
        QCOMPARE(prompts.boxTexts(), QStringList{in.msg(2)});
        QVERIFY(in.db().locate(QStringLiteral("Trans_id;POS_id"), {2, 2}));
        QVERIFY(in.findByDate(20240314));
        QCOMPARE(in.voucherStation(), 1);
        QCOMPARE(in.currentId(), 1);
    }

    // A cashier holding only the deposit's rights, then only the draw's: each save, edit and
    // deletion passes the server under the right its step checks.
    void screenUsers()
    {
        NV_SHARED_SERVER(server, m_servers);
        test::PromptRecorder prompts;
        prompts.answerYes = true;
        {
            auto session = server.screenUserSession(deposit().screenKey);
            MoneyVoucherModel in(deposit());
            QVERIFY(in.load(0));
            QVERIFY(saveNew(in, 90));
            QVERIFY(edit(in, QStringLiteral("Credits"), QVariant::fromValue(money(100))));
            QVERIFY(saveNew(in, 5));
            QVERIFY(in.deleteCurrent());
        }
        {
            auto session = server.screenUserSession(draw().screenKey);
            MoneyVoucherModel out(draw());
            QVERIFY(out.load(0));
            QVERIFY(saveNew(out, 30));
            QVERIFY(edit(out, QStringLiteral("Debits"), QVariant::fromValue(money(40))));
            QVERIFY(out.deleteCurrent());
        }
        QCOMPARE(prompts.boxTexts(), QStringList());
        QCOMPARE(test::stationVoucher(server, 1, 3, 2).section(u' ', 0, 3),
                 QStringLiteral("0 5 0 7"));
        QCOMPARE(test::stationBox(server, 1), QStringLiteral("100 0 100"));
    }

    // The window: the box shown for the voucher (an overdrawn box as 0), the amount box and no
    // party.
    void window_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<double>("stored");
        QTest::addColumn<QString>("shown");
        QTest::newRow("deposit of 80") << 3 << 80.0 << QStringLiteral("80");
        QTest::newRow("overdrawn by 30") << 4 << 30.0 << QStringLiteral("0");
    }
    void window()
    {
        QFETCH(int, type);
        QFETCH(double, stored);
        QFETCH(QString, shown);
        NV_SHARED_SERVER(server, m_servers);
        server.db.connection().exec(test::stationVoucherSql(1, type, 1, 0, stored));
        auto session = server.adminSession();
        test::PromptRecorder prompts;
        auto *screen = new TPOSCashDraw(0);
        const auto closeIt = qScopeGuard([screen] { delete screen; });
        screen->show();
        auto *cash = qobject_cast<QLineEdit *>(screen->box(QStringLiteral("xCurCash")));
        QVERIFY(cash);
        QCOMPARE(cash->text(), shown);
        QVERIFY(screen->box(QStringLiteral("xDebits")));
        QVERIFY(!screen->box(QStringLiteral("xSource_id")));
        QCOMPARE(prompts.boxTexts(), QStringList());
    }

    // Both windows in both languages, for the eye: a saved deposit with its box, a new draw.
    void screenshots_data()
    {
        QTest::addColumn<bool>("arabic");
        QTest::newRow("en") << false;
        QTest::newRow("ar") << true;
    }
    void screenshots()
    {
        QFETCH(bool, arabic);
        NV_SHARED_SERVER(server, m_servers);
        if (server.db.engine() != db::Engine::SQLite)
            QSKIP("one engine is enough for the pictures");
        server.db.connection().exec(test::stationVoucherSql(1, 3, 1, 0, 250));
        auto session = server.adminSession();
        ui::applyTheme(*qApp);
        const test::ScopedGlobal<bool> rtl(n47::IsRightToLeft, n47::SetRightToLeft, arabic);
        test::PromptRecorder prompts;
        const QString language = arabic ? QStringLiteral("ar") : QStringLiteral("en");
        const auto shoot = [&](QWidget *screen, const QString &name) {
            screen->show();
            QTest::qWait(20);
            QVERIFY(screen->grab().save(test::screenshotDir() + u'/' + name + u'-' + language
                                        + QStringLiteral(".png")));
            delete screen;
        };
        auto *in = new TPOSCashDeposit(1);
        shoot(in, QStringLiteral("pos-cash-deposit"));
        shoot(new TPOSCashDraw(0), QStringLiteral("pos-cash-draw"));
        QCOMPARE(prompts.boxTexts(), QStringList());
    }
};

} // namespace poscashvouchers_test

NV_TEST_MAIN(poscashvouchers_test::tst_poscashvouchers)
#include "tst_poscashvouchers.moc"
