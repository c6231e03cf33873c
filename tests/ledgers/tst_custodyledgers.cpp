// The employee custody cash ledgers of the administration class through a real server, on both
// engines and over TCP and HTTP: the two monthly ledgers and the employee's balance, the box
// check over later days, deleting custody vouchers whole or not at all, and the custody sums.
#include "tests/ledgers/CustodyLedgerFixture.h"

#include "library/components/core/ProgramPaths.h"
#include "tests/support/TestMain.h"

#include <QFile>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

namespace custodyledgers_test {

using namespace norvane;
using namespace norvane::test;

namespace {

const QString Future = QStringLiteral("This procedure can not be completed. cash ledger will be"
                                      " less than zero on one of the future days");
const QString OwnDay =
    QStringLiteral("This procedure can not be completed. cash ledger will be less than zero");

} // namespace

class TestCustodyLedgers : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase_data() { norvane::test::addEngineRows(); }
    void cleanupTestCase() { m_servers.clear(); }

    void postings_data() { addLedgerRows(); }
    void postings()
    {
        QFETCH(bool, http);
        NV_SHARED_SERVER(server, m_servers);
        CustodyLedger c = server.custody(http);
        QVERIFY(c.cash(20240305, {}, units(200)));
        QVERIFY(c.employee(12, 20240305, {}, units(200)));
        const QStringList march{"202403 s:0/0 t:0/200 e:0/200"};
        QCOMPARE(server.rows("cCash_ledger"), march);
        QCOMPARE(server.rows("cCust_ledger"), march);
        QCOMPARE(server.master("Employees", "Emp_id", 12), QStringLiteral("0/200"));

        // A debit posted into an earlier month nets the later one.
        QVERIFY(c.cash(20240210, units(300), {}));
        QVERIFY(c.employee(12, 20240210, units(300), {}));
        const QStringList both{"202402 s:0/0 t:300/0 e:300/0", "202403 s:300/0 t:0/200 e:100/0"};
        QCOMPARE(server.rows("cCash_ledger"), both);
        QCOMPARE(server.rows("cCust_ledger"), both);
        QCOMPARE(server.master("Employees", "Emp_id", 12), QStringLiteral("100/0"));
        QCOMPARE(server.master("Employees", "Emp_id", 13), QStringLiteral("0/0"));
        // The box ledger refuses nothing.
        QVERIFY(c.cash(20240401, {}, units(5000)));
    }

    // User 7's box holds 100 up to 2024-03-05 and pays out 80 on 2024-03-08; user 8's vouchers
    // and a deleted one do not count for user 7, but do for all users.
    void validate_data()
    {
        QTest::addColumn<int>("user");
        QTest::addColumn<int>("newDate");
        QTest::addColumn<int>("newValue");
        QTest::addColumn<int>("oldDate");
        QTest::addColumn<int>("oldValue");
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("error");
        QTest::newRow("outlay 50") << 7 << 20240305 << 50 << 0 << 0 << 1 << false << Future;
        QTest::newRow("outlay 20") << 7 << 20240305 << 20 << 0 << 0 << 1 << true << "";
        QTest::newRow("outlay 120") << 7 << 20240305 << 120 << 0 << 0 << 1 << false << OwnDay;
        QTest::newRow("draw 20 after") << 7 << 20240309 << 20 << 0 << 0 << 4 << true << "";
        QTest::newRow("draw 21 after") << 7 << 20240309 << 21 << 0 << 0 << 4 << false << OwnDay;
        QTest::newRow("collect") << 7 << 20240305 << 1 << 0 << 0 << 0 << true << "";
        QTest::newRow("deposit") << 7 << 20240305 << 1 << 0 << 0 << 3 << true << "";
        QTest::newRow("all users") << 0 << 20240305 << 50 << 0 << 0 << 1 << true << "";
        QTest::newRow("delete the collect")
            << 7 << 0 << 0 << 20240301 << 100 << 0 << false << Future;
        QTest::newRow("delete user 8's") << 8 << 0 << 0 << 20240302 << 500 << 0 << true << "";
        QTest::newRow("delete the outlay") << 7 << 0 << 0 << 20240308 << 80 << 1 << true << "";
        QTest::newRow("outlay smaller")
            << 7 << 20240308 << 60 << 20240308 << 80 << 1 << true << "";
        QTest::newRow("outlay earlier")
            << 7 << 20240302 << 80 << 20240308 << 80 << 1 << true << "";
        QTest::newRow("unchanged") << 7 << 20240308 << 80 << 20240308 << 80 << 1 << true << "";
        QTest::newRow("no dates") << 7 << 0 << 10 << 0 << 10 << 1 << true << "";
        QTest::newRow("adjustment") << 7 << 20240305 << 1 << 0 << 0 << 2 << false << "";
        QTest::newRow("cheque draw") << 7 << 20240305 << 1 << 0 << 0 << 9 << false << "";
    }
    void validate()
    {
        QFETCH(int, user);
        QFETCH(int, newDate);
        QFETCH(int, newValue);
        QFETCH(int, oldDate);
        QFETCH(int, oldValue);
        QFETCH(int, type);
        QFETCH(bool, ok);
        QFETCH(QString, error);
        NV_SHARED_SERVER(server, m_servers);
        server.insert({0, 1, 20240301, 12, 0, 100, 0, 7});
        server.insert({1, 1, 20240308, 12, 80, 0, 0, 7});
        server.insert({0, 2, 20240302, 13, 0, 500, 0, 8});
        server.insert({0, 3, 20240302, 13, 0, 900, 1, 7});    // a cheque
        server.insert({0, 4, 20240302, 13, 0, 999, 0, 7, 1}); // deleted
        CustodyLedger c = server.custody();
        QCOMPARE(c.validate(user, newDate, newValue, oldDate, oldValue, type), ok);
        // Only a refusal that asks for it leaves its text.
        QCOMPARE(c.error(), QString());
        QCOMPARE(c.validate(user, newDate, newValue, oldDate, oldValue, type, true), ok);
        QCOMPARE(c.error(), error);
    }

    // A box of one collect of 100 on 2024-03-01 and an outlay of 50: moving the collect to
    // 2024-03-10 leaves the box short on the outlay's day unless that day comes after.
    void moveCollect_data()
    {
        QTest::addColumn<int>("outlayDate");
        QTest::addColumn<bool>("ok");
        QTest::newRow("outlay before") << 20240305 << false;
        QTest::newRow("outlay after") << 20240312 << true;
        QTest::newRow("outlay same day") << 20240310 << true;
    }
    void moveCollect()
    {
        QFETCH(int, outlayDate);
        QFETCH(bool, ok);
        NV_SHARED_SERVER(server, m_servers);
        server.insert({0, 1, 20240301, 12, 0, 100, 0, 7});
        server.insert({1, 1, outlayDate, 12, 50, 0, 0, 7});
        CustodyLedger c = server.custody();
        QCOMPARE(c.validate(7, 20240310, 100, 20240301, 100, 0, true), ok);
        QCOMPARE(c.error(), ok ? QString() : Future);
    }

    // Moving an outlay to a later day with no voucher after it still counts on that day.
    void moveOutlayPastLastDay()
    {
        NV_SHARED_SERVER(server, m_servers);
        server.insert({0, 1, 20240301, 12, 0, 100, 0, 7});
        server.insert({1, 1, 20240302, 12, 50, 0, 0, 7});
        CustodyLedger c = server.custody();
        QVERIFY(!c.validate(7, 20240310, 150, 20240302, 50, 1, true));
        QCOMPARE(c.error(), Future);
        QVERIFY(c.validate(7, 20240310, 100, 20240302, 50, 1, true));
    }

    // Eight clients save forty outlays of 10 against a box of 100, each as the screen does:
    // the check, the voucher and the box posting in one transaction. Exactly ten pass and the
    // box ends at 0: the check holds the box until the transaction ends.
    void outlaysHoldUnderConcurrency()
    {
        NV_SHARED_SERVER(server, m_servers);
        server.insert({0, 1, 20240301, 0, 0, 100, 0, 7});
        std::atomic<int> accepted = 0;
        std::atomic<int> failures = 0;
        std::vector<std::thread> clients;
        for (int t = 0; t < 8; ++t) {
            clients.emplace_back([&, t] {
                // A failed step ends the client (QVERIFY is for the test's own thread).
                const auto need = [](bool ok) {
                    if (!ok)
                        throw std::runtime_error("a step failed");
                };
                try {
                    CustodyLedger c = server.custody(t % 2 == 1);
                    for (int i = 0; i < 5; ++i) {
                        need(c.call("BeginTrans").last().toBool());
                        if (!c.validate(7, 20240305, 10, 0, 0, 1)) {
                            need(c.call("RollbackTrans").last().toBool());
                            continue;
                        }
                        const QString voucher =
                            QStringLiteral("INSERT INTO cVouchers (Voucher_type, Voucher_id,"
                                           " Voucher_date, Cust_id, Bill_id, Debits, Credits,"
                                           " Pay_method, User_id, Deleted) VALUES (1, %1,"
                                           " 20240305, 0, 7, 10, 0, 0, 7, 0)")
                                .arg(100 + t * 10 + i);
                        need(c.call("Exec", {n47::FullEncode(voucher)}).last().toBool());
                        need(c.cash(20240305, {}, units(10)));
                        need(c.call("CommitTrans").last().toBool());
                        ++accepted;
                    }
                } catch (const std::exception &) {
                    ++failures;
                }
            });
        }
        for (std::thread &c : clients)
            c.join();
        QCOMPARE(failures.load(), 0);
        QCOMPARE(accepted.load(), 10);
        QCOMPARE(server.value(QStringLiteral("SELECT SUM(Credits) - SUM(Debits) FROM cVouchers"
                                             " WHERE Deleted = 0")),
                 Currency());
        QCOMPARE(server.rows("cCash_ledger"), QStringList{"202403 s:0/0 t:0/100 e:0/100"});
    }

    void deletion_data() { addLedgerRows(); }
    void deletion()
    {
        QFETCH(bool, http);
        NV_SHARED_SERVER(server, m_servers);
        CustodyLedger c = server.custody(http);
        server.save(c, {0, 1, 20240301, 12, 0, 100, 0, 7});
        server.save(c, {1, 1, 20240305, 12, 30, 0, 0, 7});
        server.save(c, {1, 2, 20240403, 13, 60, 0, 0, 7});
        server.save(c, {2, 5, 20240306, 12, 0, 40, 0, 7});
        server.save(c, {1, 3, 20240306, 12, 25, 0, 1, 7}); // by cheque: the employee only
        QCOMPARE(server.master("Employees", "Emp_id", 12), QStringLiteral("0/85"));
        QCOMPARE(server.rows("cCash_ledger"),
                 QStringList({"202403 s:0/0 t:100/30 e:70/0", "202404 s:70/0 t:0/60 e:10/0"}));

        // A cash outlay goes back to the employee and into the box.
        QVERIFY(c.remove(1, 1));
        QCOMPARE(server.master("Employees", "Emp_id", 12), QStringLiteral("0/115"));
        QCOMPARE(server.rows("cCash_ledger"),
                 QStringList({"202403 s:0/0 t:100/0 e:100/0", "202404 s:100/0 t:0/60 e:40/0"}));
        QCOMPARE(server.deletedFlag(1, 1), 1);

        // The collect's money was paid out in April: nothing changes.
        const QStringList before = server.state();
        QVERIFY(!c.remove(0, 1));
        QCOMPARE(c.error(), Future);
        QCOMPARE(server.state(), before);
        QCOMPARE(server.deletedFlag(0, 1), 0);

        // An adjustment reverses the employee only, once.
        QVERIFY(c.remove(2, 5));
        QCOMPARE(server.master("Employees", "Emp_id", 12), QStringLiteral("0/75"));
        QCOMPARE(server.rows("cCash_ledger"), before.first(2));
        QVERIFY(!c.remove(2, 5));
        QCOMPARE(c.error(), QStringLiteral("Voucher number (5) not found."));
        c.call("SetBidimode", {true});
        QVERIFY(!c.remove(1, 77));
        QCOMPARE(c.error(), QStringLiteral("السند رقم (77) غير موجود."));

        // The cheque outlay leaves the box alone.
        const QStringList box = server.rows("cCash_ledger");
        QVERIFY(c.remove(1, 3));
        QCOMPARE(server.master("Employees", "Emp_id", 12), QStringLiteral("0/100"));
        QCOMPARE(server.rows("cCash_ledger"), box);
    }

    void deletionRefusesOtherTypes()
    {
        NV_SHARED_SERVER(server, m_servers);
        CustodyLedger c = server.custody();
        server.insert({9, 1, 20240301, 0, 10, 0, 1, 7});
        server.insert({5, 1, 20240301, 12, 0, 10, 0, 7});
        QVERIFY(!c.remove(9, 1));
        QVERIFY(!c.remove(5, 1));
        QCOMPARE(server.deletedFlag(9, 1), 0);
        QCOMPARE(server.deletedFlag(5, 1), 0);
    }

    // User 7: cash collect 100 on 03-01, cash outlay 30 and cheque collect 50 on 03-05, an
    // insurance collect of 25 in cash. User 8: cash collect 40 on 03-02 and a card draw of 20.
    // A deleted collect of 999 counts nowhere.
    void sums_data() { addLedgerRows(); }
    void sums()
    {
        QFETCH(bool, http);
        NV_SHARED_SERVER(server, m_servers);
        server.insert({0, 1, 20240301, 12, 0, 100, 0, 7});
        server.insert({1, 1, 20240305, 12, 30, 0, 0, 7});
        server.insert({0, 2, 20240305, 12, 0, 50, 1, 7});
        server.insert({5, 1, 20240301, 12, 0, 25, 0, 7});
        server.insert({0, 3, 20240302, 13, 0, 40, 0, 8});
        server.insert({10, 1, 20240303, 0, 20, 0, 2, 8});
        server.insert({0, 4, 20240302, 13, 0, 999, 0, 7, 1});
        CustodyLedger c = server.custody(http);
        const int d = 20240305;
        QCOMPARE(c.money("CashAmount", {7, d}), units(70));
        QCOMPARE(c.money("CashAmount", {0, d}), units(110));
        QCOMPARE(c.money("CashAmount", {7, 20240304}), units(100));
        QCOMPARE(c.money("UntilDayCashAmount", {8, d}), units(40));
        QCOMPARE(c.money("UntilDayCashInsuranceAmount", {7, d}), units(25));
        QCOMPARE(c.money("DayCashAmountForOthers", {8, d}), units(-30));
        QCOMPARE(c.money("DayCashAmountForOthers", {7, d}), units(0));
        QCOMPARE(c.money("PreviousCashAmount", {d}), units(140));
        QCOMPARE(c.money("PreviousCashAmountUser", {d, 8}), units(40));
        QCOMPARE(c.money("CheckAmount", {d, 7}), units(50));
        QCOMPARE(c.money("CheckAmount", {d, 8}), units(0));
        QCOMPARE(c.money("PreviousCheckAmount", {d}), units(0));
        QCOMPARE(c.money("PreviousCheckAmountUser", {20240306, 7}), units(50));
        QCOMPARE(c.money("CreditCardAmount", {d, 8}), units(-20));
        QCOMPARE(c.money("PreviousCreditCardAmount", {d}), units(-20));
        QCOMPARE(c.money("PreviousCreditCardAmountUser", {d, 7}), units(0));

        const auto pair = [&](const char *method, const QList<rpc::Value> &args) -> QString {
            const QList<rpc::Value> r = c.call(method, args);
            return r.at(0).toCurrency().toString() + u'/' + r.at(1).toCurrency().toString();
        };
        QCOMPARE(pair("CurrentCashAmount", {d}), QStringLiteral("0/30"));
        QCOMPARE(pair("CurrentCashAmountUser", {20240302, 8}), QStringLiteral("40/0"));
        QCOMPARE(pair("CurrentCashAmountUser", {20240302, 7}), QStringLiteral("0/0"));
        QCOMPARE(pair("CurrentCheckAmount", {d}), QStringLiteral("50/0"));
        QCOMPARE(pair("CurrentCheckAmountUser", {d, 8}), QStringLiteral("0/0"));
        QCOMPARE(pair("CurrentCreditCardAmount", {20240303}), QStringLiteral("0/20"));
        QCOMPARE(pair("CurrentCreditCardAmountUser", {20240303, 8}), QStringLiteral("0/20"));

        // The box ledger's latest month, on the box's sides.
        QCOMPARE(c.money("CashAmountAll"), units(0));
        QVERIFY(c.cash(20240301, units(100), {}));
        QVERIFY(c.cash(20240402, {}, units(30)));
        QCOMPARE(c.money("CashAmountAll"), units(70));
    }

    // A failing sum answers 0, the out values too, keeps the reason and logs it.
    void sumsFail()
    {
        NV_CUSTODY_SERVER(server);
        server.insert({0, 1, 20240301, 12, 0, 100, 0, 7});
        CustodyLedger c = server.custody();
        QCOMPARE(c.call("CurrentCashAmount", {20240301}).at(0).toCurrency(), units(100));
        server.db.connection().exec(QStringLiteral("DROP TABLE cVouchers"));
        const QList<rpc::Value> r = c.call("CurrentCashAmount", {20240301});
        QCOMPARE(r.at(0).toCurrency(), units(0));
        QCOMPARE(r.at(1).toCurrency(), units(0));
        QCOMPARE(c.money("CashAmount", {7, 20240301}), units(0));
        QVERIFY(!c.error().isEmpty());
        QFile log(n47::LogFilename());
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QByteArray text = log.readAll();
        QVERIFY(text.contains(": CurrentCashAmount:"));
        QVERIFY(text.contains(": CashAmount:"));
    }

private:
    // One server per engine; what the cases change is put back before each case.
    SharedServers<CustodyLedgerServer> m_servers{securityDatabase(), custodyLedgerTables()};
};

} // namespace custodyledgers_test

NV_TEST_GUILESS_MAIN(custodyledgers_test::TestCustodyLedgers)
#include "tst_custodyledgers.moc"
