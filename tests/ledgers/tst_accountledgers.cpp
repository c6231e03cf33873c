// Vendor, customer and cash-box ledgers through the server, on both engines and over TCP and
// HTTP: back-dated postings carried into later months, master records, the month filler, the
// period rule of the balances, the box that never goes negative, cash checks and credit.
#include "tests/ledgers/LedgerFixture.h"
#include "tests/support/TestMain.h"

namespace accountledgers_test {

using namespace norvane;
using namespace norvane::test;

class TestAccountLedgers : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase_data() { norvane::test::addEngineRows(); }
    void cleanupTestCase() { m_servers.clear(); }
    void customer_data() { addLedgerRows(); }
    void customer()
    {
        QFETCH(bool, http);
        NV_SHARED_SERVER(server, m_servers);
        Ledger ledger = server.client(http);
        const QString c7 = QStringLiteral("Cust_id = 7");

        QVERIFY(ledger.customer(7, 20240315, units(500), {}));
        QCOMPARE(server.rows("Cust_ledger", c7), QStringList{"202403 s:0/0 t:500/0 e:500/0"});
        QCOMPARE(server.master("Customers", "Cust_id", 7), QStringLiteral("500/0"));

        QVERIFY(ledger.customer(7, 20240410, {}, units(700)));
        QCOMPARE(server.rows("Cust_ledger", c7),
                 (QStringList{"202403 s:0/0 t:500/0 e:500/0", "202404 s:500/0 t:0/700 e:0/200"}));
        QCOMPARE(server.master("Customers", "Cust_id", 7), QStringLiteral("0/200"));

        // Back-dated into March: April's start and end move and are netted again.
        QVERIFY(ledger.customer(7, 20240301, units(100), {}));
        QCOMPARE(server.rows("Cust_ledger", c7),
                 (QStringList{"202403 s:0/0 t:600/0 e:600/0", "202404 s:600/0 t:0/700 e:0/100"}));
        QCOMPARE(server.master("Customers", "Cust_id", 7), QStringLiteral("0/100"));
        QCOMPARE(ledger.money("CustBalance", {units(7), false, qint16(0), qint16(0)}),
                 units(-100));
        QCOMPARE(ledger.money("CustBalance", {units(7), false, qint16(2024), qint16(3)}),
                 units(600));

        // A party month leaves the box alone: no empty Cash_ledger row appears.
        QVERIFY(server.rows("Cash_ledger").isEmpty());

        // UseOldValues posts to the old customer and date.
        QVERIFY(ledger
                    .call("UpdateCustLedger",
                          {units(8), units(7), 20240501, 20240301, units(-100), Currency(), true})
                    .last()
                    .toBool());
        QCOMPARE(server.master("Customers", "Cust_id", 7), QStringLiteral("0/200"));
        QVERIFY(server.rows("Cust_ledger", QStringLiteral("Cust_id = 8")).isEmpty());

        // Credit: the limit less the balance, never below 0; -1 without a limit.
        QCOMPARE(ledger.money("CreditsAvail", {units(7), false}), units(1200));
        QVERIFY(ledger.customer(7, 20240601, units(1400), {}));
        QCOMPARE(ledger.money("CreditsAvail", {units(7), false}), Currency());
        QCOMPARE(ledger.money("CreditsAvail", {units(8), false}), units(-1));
    }

    void vendor_data() { addLedgerRows(); }
    void vendor()
    {
        QFETCH(bool, http);
        NV_SHARED_SERVER(server, m_servers);
        Ledger ledger = server.client(http);
        const QString v3 = QStringLiteral("Vendor_id = 3");
        QVERIFY(ledger.vendor(3, 20240110, {}, units(40)));
        QVERIFY(ledger.vendor(3, 20240320, units(10), {}));
        QCOMPARE(server.rows("Vendors_ledger", v3).size(), 2);
        QCOMPARE(server.master("Vendors", "Vendor_id", 3), QStringLiteral("0/30"));

        ledger.call("UpdateVendorLedgerRep", {qint16(2024), qint16(2)});
        QCOMPARE(server.rows("Vendors_ledger", v3),
                 (QStringList{"202401 s:0/0 t:0/40 e:0/40", "202402 s:0/40 t:0/0 e:0/40",
                              "202403 s:0/40 t:10/0 e:0/30"}));
        // A month that has its row keeps it.
        ledger.call("UpdateVendorLedgerRep", {qint16(2024), qint16(3)});
        QCOMPARE(server.rows("Vendors_ledger", v3).size(), 3);

        QCOMPARE(ledger.money("VendorBalance", {qint16(3), false, qint16(0), qint16(0)}),
                 units(30));
        QCOMPARE(ledger.money("VendorBalance", {qint16(3), false, qint16(2024), qint16(2)}),
                 units(40));
        QCOMPARE(ledger.money("VendorBalance", {qint16(3), false, qint16(2024), qint16(0)}),
                 Currency());
        QCOMPARE(ledger.error(), QStringLiteral("[VendorBalance]\r\nYou can igonre both year and"
                                                " month or specify both of them."));
        QCOMPARE(ledger.money("CashBalance", {true, qint16(0), qint16(5)}), Currency());
        QCOMPARE(ledger.error(), QStringLiteral("[CashBalance]\r\nيجب إهمال إدخال رقم العام"
                                                " والشهر أو إدخالهما معاً."));
        // A later success leaves no earlier refusal's text.
        QVERIFY(ledger.vendor(3, 20240320, units(1), {}));
        QCOMPARE(ledger.error(), QString());
    }

    void cashBox_data() { addLedgerRows(); }
    void cashBox()
    {
        QFETCH(bool, http);
        NV_SHARED_SERVER(server, m_servers);
        Ledger ledger = server.client(http);

        // On an empty box a draw cannot be validated, a deposit can.
        QVERIFY(!ledger.validate({}, units(10), {}, {}, 20240415, false, 4));
        QVERIFY(ledger.validate(units(10), {}, {}, {}, 20240415, false, 3));

        QVERIFY(ledger.cash(20240405, units(300), {}));
        QVERIFY(ledger.validate({}, units(300), {}, {}, 20240415, false, 1));
        QVERIFY(!ledger.validate({}, units(301), {}, {}, 20240415, false, 1));
        QVERIFY(ledger.validate({}, units(350), {}, units(100), 20240415, true, 1));
        // An adjustment that pays out is an outlay.
        QVERIFY(!ledger.validate({}, units(301), {}, {}, 20240415, false, 2));

        // A draw above the month's cash: refused in the caller's language, nothing changes.
        const QStringList before = server.rows("Cash_ledger");
        QVERIFY(!ledger.cash(20240420, {}, units(301)));
        QCOMPARE(ledger.error(),
                 QStringLiteral("Cash becomes negative amount. Can' T Continue this process."));
        QVERIFY(!ledger.cash(20240520, {}, units(301), true));
        QCOMPARE(ledger.error(), QStringLiteral("سيصبح رصيد الصندوق مكشوفاً ، لايمكن الاستمرار."));
        QCOMPARE(server.rows("Cash_ledger"), before);

        // A customer posting into May leaves May without a box row: April's cash still counts.
        QVERIFY(ledger.customer(7, 20240510, units(50), {}));
        QVERIFY(ledger.validate({}, units(100), {}, {}, 20240520, false, 1));

        // A draw in an earlier month is judged by every later month it shifts too.
        QVERIFY(ledger.cash(20240601, {}, units(250)));
        QVERIFY(ledger.cash(20240310, units(20), {}));
        QVERIFY(ledger.cash(20240311, {}, units(20)));
        QVERIFY(ledger.cash(20240312, {}, units(0)));
        QVERIFY(!ledger.cash(20240313, {}, units(1)));
        QVERIFY(!ledger.cash(20240405, {}, units(100))); // June would close at -50
        QVERIFY(ledger.cash(20240405, {}, units(50)));
        QCOMPARE(server.rows("Cash_ledger"),
                 (QStringList{"202403 s:0/0 t:20/20 e:0/0", "202404 s:0/0 t:300/50 e:250/0",
                              "202406 s:250/0 t:0/250 e:0/0"}));
        QCOMPARE(ledger.money("CashBalance", {false, qint16(0), qint16(0)}), Currency());
        QCOMPARE(ledger.money("CashBalance", {false, qint16(2024), qint16(5)}), Currency());
    }

    // Deposit 100 in January, withdraw 100 in February, then withdraw 100 in January: the third
    // is refused, January closes at 100 and February at 0. The stations' boxes likewise.
    void backDatedWithdrawal_data() { addLedgerRows(); }
    void backDatedWithdrawal()
    {
        QFETCH(bool, http);
        NV_SHARED_SERVER(server, m_servers);
        Ledger ledger = server.client(http);
        QVERIFY(ledger.cash(20230110, units(100), {}));
        QVERIFY(ledger.cash(20230210, {}, units(100)));
        QVERIFY(!ledger.cash(20230120, {}, units(100)));
        QCOMPARE(server.rows("Cash_ledger"),
                 (QStringList{"202301 s:0/0 t:100/0 e:100/0", "202302 s:100/0 t:0/100 e:0/0"}));
        // A take-back of the February withdrawal makes room for the January one.
        QVERIFY(ledger.cash(20230210, {}, units(-100)));
        QVERIFY(ledger.cash(20230120, {}, units(100)));

        const QString station = QStringLiteral("POS_ID=4");
        QVERIFY(ledger.station(2023, 1, units(100), {}, station, 4));
        QVERIFY(ledger.station(2023, 2, {}, units(100), station, 4));
        QVERIFY(!ledger.station(2023, 1, {}, units(100), station, 4));
        QCOMPARE(server.rows("POS_Cash_ledger"),
                 (QStringList{"202301 s:0/0 t:100/0 e:100/0", "202302 s:100/0 t:0/100 e:0/0"}));
    }

    // Inside the session's transaction the box is judged once, at the commit, on the save's net
    // effect: a take-back that alone would overdraw February passes with its replacement, and
    // two withdrawals that each leave the box covered but together overdraw it are refused
    // whole, with nothing written.
    void saveJudgedOnItsNet_data() { addLedgerRows(); }
    void saveJudgedOnItsNet()
    {
        QFETCH(bool, http);
        NV_SHARED_SERVER(server, m_servers);
        Ledger ledger = server.client(http);
        QVERIFY(ledger.cash(20230110, units(100), {}));
        QVERIFY(ledger.cash(20230210, {}, units(100)));
        QVERIFY(!ledger.cash(20230110, units(-100), {}));

        ledger.admin("BeginTrans");
        QVERIFY(ledger.cash(20230110, units(-100), {}));
        QVERIFY(ledger.cash(20230112, units(150), {}));
        ledger.admin("CommitTrans");
        const QStringList edited{"202301 s:0/0 t:150/0 e:150/0", "202302 s:150/0 t:0/100 e:50/0"};
        QCOMPARE(server.rows("Cash_ledger"), edited);

        ledger.admin("BeginTrans");
        QVERIFY(ledger.cash(20230120, {}, units(30)));
        QVERIFY(ledger.cash(20230220, {}, units(30)));
        QCOMPARE(remoteError([&] { ledger.admin("CommitTrans"); }),
                 QStringLiteral("Cash becomes negative amount. Can' T Continue this process."));
        QCOMPARE(server.rows("Cash_ledger"), edited);
        // The session goes on: its next posting stands alone again.
        QVERIFY(!ledger.cash(20230220, {}, units(51)));
        QVERIFY(ledger.cash(20230220, {}, units(50)));
    }

    // A date booked into is a real day of 1900-2099 or of the Hijri years 1300-1499, within its
    // month's length; anything else fails the call and writes nothing.
    void postingDates_data()
    {
        QTest::addColumn<int>("date");
        QTest::addColumn<bool>("real");
        QTest::newRow("month 13") << 20241399 << false;
        QTest::newRow("year 18140") << 2147483647 << false;
        QTest::newRow("zero") << 0 << false;
        QTest::newRow("year 1899") << 18991231 << false;
        QTest::newRow("29 February 2023") << 20230229 << false;
        QTest::newRow("29 February 2024") << 20240229 << true;
        QTest::newRow("31 April") << 20240431 << false;
        QTest::newRow("Hijri 30 Safar 1445") << 14450230 << false;
        QTest::newRow("Hijri 29 Safar 1445") << 14450229 << true;
        QTest::newRow("Hijri 30 Muharram 1445") << 14450130 << true;
        QTest::newRow("Hijri year 1500") << 15000101 << false;
    }
    void postingDates()
    {
        QFETCH(int, date);
        QFETCH(bool, real);
        NV_SHARED_SERVER(server, m_servers);
        for (const bool http : {false, true}) {
            Ledger ledger = server.client(http);
            const QStringList cash = server.rows("Cash_ledger");
            const QStringList customers = server.rows("Cust_ledger");
            const QString error = remoteError([&] {
                ledger.cash(date, units(1), {});
                ledger.customer(7, date, units(1), {});
                ledger.validate(units(1), {}, {}, {}, date, false, 3);
            });
            if (real) {
                QCOMPARE(error, QStringLiteral("(no error)"));
                continue;
            }
            QVERIFY2(error.contains(QStringLiteral("The date %1 is not a valid date").arg(date)),
                     qPrintable(error));
            QCOMPARE(server.rows("Cash_ledger"), cash);
            QCOMPARE(server.rows("Cust_ledger"), customers);
        }
    }

    void cashAmount_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<qint64>("expected");
        // Cash in: receipt 100, deposit 50 (vendor receipt 30); out: outlay 20, vendor 40.
        QTest::addRow("on") << QStringLiteral("True") << qint64(120);
        QTest::addRow("off") << QStringLiteral("False") << qint64(130);
        QTest::addRow("zero") << QStringLiteral("0") << qint64(130);
        QTest::addRow("missing") << QString() << qint64(120);
    }
    void cashAmount()
    {
        QFETCH(QString, setting);
        QFETCH(qint64, expected);
        NV_SHARED_SERVER(server, m_servers);
        db::Connection &conn = server.db.connection();
        conn.exec(QStringLiteral("DELETE FROM Settings WHERE LOWER(Setting_name) ="
                                 " 'purchaseaffectcashbox'"));
        if (!setting.isNull()) {
            conn.exec(QStringLiteral("INSERT INTO Settings (Setting_id, User_ID, Dept_ID,"
                                     " Setting_name, Setting_value) VALUES (9001, -1, 0,"
                                     " 'PURCHASEAFFECTCASHBOX', ?)"),
                      {setting});
        }
        const QString voucher = QStringLiteral(
            "INSERT INTO Vouchers (Trans_type, Trans_id, Trans_date, Debits, Credits, Pay_mode,"
            " Deleted) VALUES (?, ?, ?, ?, ?, ?, ?)");
        const QVariant cash = 0;
        const QVariant none;
        conn.exec(voucher, {0, 1, 20240401, 0, 100, none, 0});
        conn.exec(voucher, {3, 1, 20240402, 0, 50, cash, 0});
        conn.exec(voucher, {5, 1, 20240403, 0, 30, cash, 0});
        conn.exec(voucher, {1, 1, 20240404, 20, 0, cash, 0});
        conn.exec(voucher, {6, 1, 20240405, 40, 0, cash, 0});
        // Not counted: a cheque, a deleted voucher, a later date.
        conn.exec(voucher, {0, 2, 20240401, 0, 1000, 1, 0});
        conn.exec(voucher, {0, 3, 20240401, 0, 1000, cash, 1});
        conn.exec(voucher, {0, 4, 20240501, 0, 1000, cash, 0});
        Ledger ledger = server.client();
        QCOMPARE(ledger.money("CashAmount", {20240430}), units(expected));
    }

    void balanceBefore()
    {
        NV_SHARED_SERVER(server, m_servers);
        db::Connection &conn = server.db.connection();
        const QString doc = QStringLiteral(
            "INSERT INTO Trans_a (Store_id, Trans_type, Trans_ID, Trans_date, Vendor_id, Cust_id,"
            " Net_cost, Deleted) VALUES (1, ?, ?, ?, ?, ?, ?, ?)");
        const QVariant none;
        conn.exec(doc, {5, 1, 20240101, 3, none, 500, 0});
        conn.exec(doc, {6, 2, 20240102, 3, none, 50, 0});
        conn.exec(doc, {5, 3, 20240103, 3, none, 999, 1});
        conn.exec(doc, {5, 4, 20240301, 3, none, 999, 0});
        conn.exec(doc, {7, 5, 20240101, none, 7, 300, 0});
        conn.exec(doc, {8, 6, 20240102, none, 7, 30, 0});
        const QString voucher = QStringLiteral(
            "INSERT INTO Vouchers (Trans_type, Trans_id, Trans_date, Vendor_id, Cust_id, Debits,"
            " Credits, Deleted) VALUES (?, ?, ?, ?, ?, ?, ?, 0)");
        conn.exec(voucher, {6, 1, 20240110, 3, none, 200, 0});
        conn.exec(voucher, {0, 1, 20240110, none, 7, 0, 100});
        Ledger ledger = server.client();
        QCOMPARE(ledger.money("VendorBalanceBefore", {3, 20240201}), units(500 - 50 - 200));
        QCOMPARE(ledger.money("CustBalanceBefore", {units(7), 20240201}), units(300 - 30 - 100));
        QCOMPARE(ledger.money("CustBalanceBefore", {units(7), 20240101}), Currency());
    }

private:
    // One server per engine; what the cases change is put back before each case.
    SharedServers<LedgerServer> m_servers{securityDatabase(), ledgerTables()};
};

} // namespace accountledgers_test

NV_TEST_GUILESS_MAIN(accountledgers_test::TestAccountLedgers)
#include "tst_accountledgers.moc"
