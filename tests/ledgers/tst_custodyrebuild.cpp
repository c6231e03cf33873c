// Rebuilding the custody ledgers and repairing missing custody vouchers from the server's log,
// through a real server on both engines: the rebuilt ledgers equal posting each voucher once,
// one employee alone, the progress of the repair, its filters and numbering, and that no text
// a user sent can become a voucher.
#include "tests/ledgers/CustodyLedgerFixture.h"

#include "library/components/core/ProgramPaths.h"
#include "library/components/dates/IntDates.h"
#include "server/services/ledgers/CustodyRebuild.h"
#include "tests/support/TestMain.h"

#include <QFile>
#include <QJsonValue>
#include <QRandomGenerator>
#include <QSet>

namespace custodyrebuild_test {

using namespace norvane;
using namespace norvane::test;
using services::custody::BuildMissingVoucherInsert;
using services::custody::TEmp_CustLedger_Rec;

namespace {

// Replaces the whole log with the given lines, so what the server logged before is lost. A failed
// QVERIFY returns from this helper alone: the calling test runs on, though it is marked as failed.
void writeLog(const QStringList &lines)
{
    QFile f(n47::LogFilename());
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    for (const QString &l : lines)
        f.write(l.toUtf8() + "\r\n");
}

// "type/id date employee debits/credits pay bill" of every voucher, in key order.
QStringList vouchers(const CustodyLedgerServer &server)
{
    // The order by type and id makes the list comparable item by item with a literal list in the
    // tests.
    const db::Result r = server.db.connection().query(QStringLiteral(
        "SELECT Voucher_type, Voucher_id, Voucher_date, Cust_id, Debits, Credits, Pay_method,"
        " Bill_id, Voucher_dateH, Deleted, User_id FROM cVouchers"
        " ORDER BY Voucher_type, Voucher_id"));
    QStringList list;
    for (qsizetype i = 0; i < r.rowCount(); ++i) {
        // Besides the parts named above, h is Voucher_dateH, d the Deleted flag and u the User_id.
        // The employee and the bill are read as money, so they go in as text. The three-argument
        // call fills %4 to %6 in one pass. A stored collect of 10 reads "0/7 20240101 e13 0/10 p0
        // b7 h0 d0 u7".
        list << QStringLiteral("%1/%2 %3 e%4 %5/%6 p%7 b%8 h%9 d%10 u%11")
                    .arg(r.integer(i, 0))
                    .arg(r.integer(i, 1))
                    .arg(r.integer(i, 2))
                    .arg(r.money(i, 3).toString(), r.money(i, 4).toString(),
                         r.money(i, 5).toString())
                    .arg(r.integer(i, 6))
                    .arg(r.money(i, 7).toString())
                    .arg(r.integer(i, 8))
                    .arg(r.integer(i, 9))
                    .arg(r.integer(i, 10));
    }
    return list;
}

// Builds a callback that appends what the server sends to the caller's list. It holds the list by
// reference, so the list must outlive the call that uses the callback. A message that is not a
// JSON string would be recorded as empty text.
rpc::Value recorder(QStringList &sent)
{
    return rpc::Value::callback([&sent](const QJsonValue &v) {
        sent << v.toString();
        return QJsonValue();
    });
}

} // namespace

// The class keeps no server of its own: a case that needs one declares it in its body, because the
// cases drop tables, spoil ledgers and overwrite the log.
class TestCustodyRebuild : public QObject
{
    Q_OBJECT
private slots:
    // Rows added here are global data in Qt Test, so the test functions below run once per engine
    // row, with their own rows repeated inside it.
    void initTestCase_data() { norvane::test::addEngineRows(); }

    // Random vouchers of two employees and two users over four months, posted as the screens
    // post them, some deleted again. The rebuilds must give what posting each remaining voucher
    // once gives.
    void rebuilds_data() { addLedgerRows(); }
    // Works in four steps: save random vouchers and delete some, clear both ledgers and post the
    // remaining vouchers again to get the expected state, spoil the tables by SQL, then rebuild
    // and compare. The expected state thus comes from the ordinary posting calls and not from the
    // rebuild code being tested.
    void rebuilds()
    {
        QFETCH(bool, http);
        NV_CUSTODY_SERVER(server);
        CustodyLedger c = server.custody(http);
        // The fixed seed repeats the same vouchers on each run. The size checks further down
        // depend on it: adding, removing or reordering a draw changes all the data after it.
        QRandomGenerator random(30);
        QList<CVoucher> saved;
        for (int id = 1; id <= 40; ++id) {
            CVoucher v;
            // Gives 0 to 4: collect, outlay, adjustment, deposit and draw.
            v.type = int(random.bounded(5));
            v.id = id;
            // Dates run from 20240101 to 20240428. Stopping at day 28 keeps them valid in
            // February: a month draw of 1 and a day draw of 4 give 20240100 + 100 + 1 + 4 =
            // 20240205.
            v.date = 20240100 + int(random.bounded(4)) * 100 + 1 + int(random.bounded(28));
            // Deposits and draws belong to no employee; the 0 makes the reposting below skip the
            // employee ledger for them.
            v.employee = v.type <= 2 ? 12 + int(random.bounded(2)) : 0;
            const qint64 amount = 1 + random.bounded(500);
            // Money coming in goes to the credits. An adjustment may fall on either side, and the
            // extra draw is made for that type alone because of the short circuit.
            const bool in = v.type == 0 || v.type == 3 || (v.type == 2 && random.bounded(2));
            v.credits = in ? amount : 0;
            v.debits = in ? 0 : amount;
            // Collects and outlays may be paid by other means than cash (0), which gives the
            // rebuild vouchers that must not reach the box.
            v.pay = v.type == 0 || v.type == 1 ? int(random.bounded(3)) : 0;
            v.user = 7 + int(random.bounded(2));
            // Plenty of cash first, so that outlays are not refused.
            if (id == 1)
                v = {3, 1, 20240101, 0, 0, 100000, 0, 7};
            server.save(c, v);
            saved << v;
        }
        // Every third voucher deleted, unless its box lacks the money.
        QSet<int> gone;
        // Ids 3, 6 up to 39 are tried, 13 in all. The opening deposit has id 1 and so stays. A
        // refused removal leaves the voucher out of the set, and it is posted again below.
        for (const CVoucher &v : saved) {
            if (v.id % 3 == 0 && c.remove(v.type, v.id))
                gone << v.id;
        }
        // Guards the test itself: with hardly any deleted vouchers, a rebuild that wrongly counted
        // them could go unnoticed.
        QVERIFY(gone.size() >= 5);
        // This balance is written straight into the table, so employee 13 enters the reposting
        // with a figure that no voucher gave.
        server.db.connection().exec(
            QStringLiteral("UPDATE Employees SET Debits = 5, Credits = 5 WHERE Emp_id = 13"));

        // The ledgers posting every remaining voucher once gives.
        server.db.connection().exec(QStringLiteral("DELETE FROM cCash_ledger"));
        server.db.connection().exec(QStringLiteral("DELETE FROM cCust_ledger"));
        for (const CVoucher &v : saved) {
            if (gone.contains(v.id))
                continue;
            // The employee ledger takes the voucher's sides as they are, while the box takes them
            // swapped: a cash collect with credits 100 posts 0/100 to the employee and 100/0 to
            // the box. Adjustments and vouchers not paid in cash leave the box alone.
            if (v.employee > 0)
                QVERIFY(c.employee(v.employee, v.date, units(v.debits), units(v.credits)));
            if (v.pay == 0 && v.type != 2)
                QVERIFY(c.cash(v.date, units(v.credits), units(v.debits)));
        }
        const QStringList expected = server.state();
        const QStringList expected12 = server.rows("cCust_ledger", QStringLiteral("Cust_id = 12"));
        const QString master12 = server.master("Employees", "Emp_id", 12);
        // Several months are needed so that carrying one month's end into the next month's start
        // is tested too.
        QVERIFY(server.rows("cCash_ledger").size() >= 3);
        QVERIFY(server.rows("cCust_ledger", QStringLiteral("Cust_id = 13")).size() >= 3);

        // Damages the tables in different ways, so that a rebuild has to do more than correct
        // totals: figures are wrong, February is missing from the employee ledger, and the stored
        // balances are off.
        const auto spoil = [&] {
            db::Connection &conn = server.db.connection();
            conn.exec(QStringLiteral("UPDATE cCash_ledger SET End_debits = 1, Trans_credits = 2"));
            conn.exec(QStringLiteral("DELETE FROM cCust_ledger WHERE Month_id = 2"));
            conn.exec(QStringLiteral("UPDATE cCust_ledger SET Start_credits = 3"));
            // A month without any voucher: the rebuild has to remove this row, as the expected
            // state does not have it.
            conn.exec(
                QStringLiteral("INSERT INTO cCash_ledger (Year_id, Month_id) VALUES (2023, 1)"));
            conn.exec(QStringLiteral("UPDATE Employees SET Debits = 9, Credits = 9"));
        };
        spoil();
        // Without this check the comparison below could pass with rebuilds that do nothing.
        QVERIFY(server.state() != expected);
        c.call("RecalcCashLedger", {1});
        c.call("RecalcCustLedger", {1});
        QCOMPARE(server.state(), expected);

        // One employee alone: the other keeps what it had.
        spoil();
        // Taken after the second spoiling, so these are damaged rows. Finding them unchanged
        // afterwards, with the balance still at the 9/9 set above, shows that the rebuild for
        // employee 12 did not touch employee 13.
        const QStringList other = server.rows("cCust_ledger", QStringLiteral("Cust_id = 13"));
        c.call("RecalcCustLedgerSp", {1, units(12), rpc::Value()});
        QCOMPARE(server.rows("cCust_ledger", QStringLiteral("Cust_id = 12")), expected12);
        QCOMPARE(server.master("Employees", "Emp_id", 12), master12);
        QCOMPARE(server.rows("cCust_ledger", QStringLiteral("Cust_id = 13")), other);
        QCOMPARE(server.master("Employees", "Emp_id", 13), QStringLiteral("9/9"));
    }

    // A rebuild that fails half-way changes nothing and logs why.
    void failedRebuildChangesNothing()
    {
        NV_CUSTODY_SERVER(server);
        CustodyLedger c = server.custody();
        server.save(c, {0, 1, 20240301, 12, 0, 100, 0, 7});
        // The 7 marks the stored rows. A rebuild that cleared or rewrote them before failing,
        // without undoing it, would lose the mark and fail the comparison below.
        server.db.connection().exec(QStringLiteral("UPDATE cCust_ledger SET Start_debits = 7"));
        const QStringList before = server.rows("cCust_ledger");
        // The client views depend on the table on PostgreSQL.
        const bool pg = server.db.connection().engine() == db::Engine::PostgreSQL;
        // Taking the employees' table away is what makes the rebuild fail; the ledger table itself
        // stays readable for the comparison.
        server.db.connection().exec(QStringLiteral("DROP TABLE Employees")
                                    + (pg ? QStringLiteral(" CASCADE") : QString()));
        c.call("RecalcCustLedger", {1});
        QVERIFY(!c.error().isEmpty());
        QCOMPARE(server.rows("cCust_ledger"), before);
        QFile log(n47::LogFilename());
        QVERIFY(log.open(QIODevice::ReadOnly));
        QVERIFY(log.readAll().contains(": RecalcCustLedger:"));
    }

    // The maintenance calls are an administrator's: a clerk changes nothing.
    void maintenanceNeedsAdministrator()
    {
        NV_CUSTODY_SERVER(server);
        CustodyLedger admin = server.custody();
        server.save(admin, {0, 1, 20240301, 12, 0, 100, 0, 7});
        // Wrong start figures in both ledgers, so that a rebuild that did run for the clerk would
        // show as a change.
        server.db.connection().exec(QStringLiteral("UPDATE cCash_ledger SET Start_debits = 7"));
        server.db.connection().exec(QStringLiteral("UPDATE cCust_ledger SET Start_debits = 7"));
        // A line the repair could turn into a voucher: the stored collect of that day has credits
        // 100, not 50. The unchanged voucher list at the end therefore means something.
        writeLog({QStringLiteral("20240310:900: DoUpdateCustLedger(12,01-03-2024,0,50)")});
        const QStringList before = server.state();
        const QStringList stored = vouchers(server);
        CustodyLedger clerk(server.asClerk());
        clerk.call("RecalcCashLedger", {1});
        // The refusal text is checked for the first call; the other three are judged by the
        // unchanged tables.
        QCOMPARE(clerk.error(), QStringLiteral("You do not have the right to do this"));
        clerk.call("RecalcCustLedger", {1});
        clerk.call("RecalcCustLedgerSp", {1, units(12), rpc::Value()});
        clerk.call("Fix_LedgerMissingVouchers", {units(0), 0, 0, false, rpc::Value()});
        QCOMPARE(server.state(), before);
        QCOMPARE(vouchers(server), stored);
    }

    void repair_data() { addLedgerRows(); }
    void repair()
    {
        QFETCH(bool, http);
        NV_CUSTODY_SERVER(server);
        CustodyLedger c = server.custody(http);
        c.error(); // logged in (and its login logged) before the log is written below
        // The stored numbers differ by type, 7 for collects and 9 for outlays, so the expected
        // repaired vouchers 0/8 and 1/10 show that each type goes on from its own number.
        server.insert({0, 7, 20240101, 13, 0, 10, 0, 7});
        server.insert({1, 9, 20240101, 13, 10, 0, 0, 7});
        const QString forged = QStringLiteral("DoUpdateCustLedger(12,05-03-2024,0,150)");
        // A failed login whose name tries to start a line of its own.
        QVERIFY(!server.connect(QStringLiteral("tcp"))
                     ->call("TUserSecurity", "Login_User",
                            {n47::FullEncode(QStringLiteral("x\r\n20240306:0910: ") + forged),
                             n47::FullEncode(QStringLiteral("nope"))})
                     .value(0)
                     .toBool());
        QFile log(n47::LogFilename());
        QVERIFY(log.open(QIODevice::ReadOnly));
        // Skipping empty parts drops the piece after the final line end, so the last item is the
        // last logged entry.
        QStringList lines =
            QString::fromUtf8(log.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        log.close();
        // Makes sure the sent text really reached the log; otherwise the repair would have nothing
        // to resist.
        QVERIFY(lines.last().contains(forged));
        // Of these eight lines the expected vouchers hold two, the first and the last. Among the
        // others are one with a word before the call, one with day 35, one with an exponent, one
        // with a stray quote and one without the time stamp.
        lines << QStringLiteral("20240306:0910: ") + forged
              << QStringLiteral("20240306:911: dOuPdAtEcUsTlEdGeR(13,06-03-2024,20.5,0) more")
              << QStringLiteral("20240306:912: Note DoUpdateCustLedger(12,05-03-2024,0,150)")
              << QStringLiteral("20240306:913: DoUpdateCustLedger(12,35-03-2024,0,150)")
              << QStringLiteral("20240306:914: DoUpdateCustLedger(12,05-03-2024,0,1e3)")
              << QStringLiteral("20240306:915: DoUpdateCustLedger(12,05-03-2024,0,15')")
              << QStringLiteral("DoUpdateCustLedger(12,05-03-2024,0,150)")
              << QStringLiteral("20240306:916: DoUpdateCustLedger(13,07-03-2024,5,0)");
        // Filling up to 1000 lines makes the progress count independent of how many lines the
        // server had logged by itself.
        while (lines.size() < 1000)
            lines << QStringLiteral("20240306:920: padding line %1").arg(lines.size());
        writeLog(lines);

        QStringList sent;
        c.call("Fix_LedgerMissingVouchers", {units(0), 0, 0, false, recorder(sent)});
        // One "Reset" with the total, then one "Update:1" per log line whether or not it gave a
        // voucher: 1 + 1000 = 1001.
        QCOMPARE(sent.size(), 1001);
        QCOMPARE(sent.first(), QStringLiteral("Reset:1000"));
        QCOMPARE(sent.count(QStringLiteral("Update:1")), 1000);
        // Repaired vouchers must carry the converted date in Voucher_dateH, unlike the two
        // inserted ones, which have 0 there. They also have bill 0 and user 0.
        const int hijri = n47::ConvertDate(20240305);
        QCOMPARE(vouchers(server),
                 QStringList({"0/7 20240101 e13 0/10 p0 b7 h0 d0 u7",
                              QStringLiteral("0/8 20240305 e12 0/150 p0 b0 h%1 d0 u0").arg(hijri),
                              "1/9 20240101 e13 10/0 p0 b7 h0 d0 u7",
                              QStringLiteral("1/10 20240307 e13 5/0 p0 b0 h%1 d0 u0")
                                  .arg(n47::ConvertDate(20240307))}));
    }

    // Which lines the repair takes: filters, credits only, numbering and the duplicate test.
    void repairModes_data()
    {
        // A 0 for the employee or a date means no filter on it. The expected number of a line is
        // the same in whichever row takes it: the line of 2 March is 1/3 both among all lines and
        // alone.
        QTest::addColumn<int>("employee");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<bool>("creditsOnly");
        QTest::addColumn<QStringList>("added"); // "type/id date employee"
        // Lines: e12 03-01 credits 50, e13 03-02 debits 30, e12 03-03 credits 75 (held by a
        // voucher without a bill), e12 03-04 credits 0.
        QTest::newRow("all") << 0 << 0 << 0 << false
                             << QStringList{"0/2 20240301 e12", "0/5 20240304 e12",
                                            "0/4 20240303 e12", "1/3 20240302 e13"};
        // Drops the debit line and the one with credits 0. The credits of 75 are left out as well,
        // though the voucher holding that amount has another employee and date; without this flag
        // the same line is taken.
        QTest::newRow("credits only") << 0 << 0 << 0 << true << QStringList{"0/2 20240301 e12"};
        QTest::newRow("employee") << 13 << 0 << 0 << false << QStringList{"1/3 20240302 e13"};
        // A start date without an end means that day alone: the line of 4 March stays out.
        QTest::newRow("one day") << 0 << 20240303 << 0 << false << QStringList{"0/4 20240303 e12"};
        QTest::newRow("up to") << 12 << 0 << 20240303 << false
                               << QStringList{"0/2 20240301 e12", "0/4 20240303 e12"};
        // Both ends count: the lines of 2 and 3 March are taken.
        QTest::newRow("range") << 0 << 20240302 << 20240303 << false
                               << QStringList{"0/4 20240303 e12", "1/3 20240302 e13"};
        QTest::newRow("employee range") << 12 << 20240302 << 20240304 << false
                                        << QStringList{"0/5 20240304 e12", "0/4 20240303 e12"};
        QTest::newRow("employee day")
            << 12 << 20240301 << 0 << true << QStringList{"0/2 20240301 e12"};
    }
    void repairModes()
    {
        QFETCH(int, employee);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(bool, creditsOnly);
        QFETCH(QStringList, added);
        NV_CUSTODY_SERVER(server);
        server.insert({0, 1, 20240101, 13, 0, 75, 0, 7});
        // Vouchers inserted by the fixture carry a bill, seen as b7 in the repair test, so it is
        // cleared here to get the voucher without a bill that the rows rely on.
        server.db.connection().exec(QStringLiteral("UPDATE cVouchers SET Bill_id = 0"));
        CustodyLedger c = server.custody();
        writeLog({QStringLiteral("20240310:900: DoUpdateCustLedger(12,01-03-2024,0,50)"),
                  QStringLiteral("20240310:900: DoUpdateCustLedger(13,02-03-2024,30,0)"),
                  QStringLiteral("20240310:900: DoUpdateCustLedger(12,03-03-2024,0,75)"),
                  QStringLiteral("20240310:900: DoUpdateCustLedger(12,04-03-2024,0,0)")});
        c.call("Fix_LedgerMissingVouchers",
               {units(employee), from, to, creditsOnly, rpc::Value()});
        // The date limit hides the voucher of 20240101 inserted above and leaves the repaired
        // ones.
        const db::Result r = server.db.connection().query(
            QStringLiteral("SELECT Voucher_type, Voucher_id, Voucher_date, Cust_id FROM cVouchers"
                           " WHERE Voucher_date >= 20240301 ORDER BY Voucher_type, Voucher_date"));
        QStringList got;
        for (qsizetype i = 0; i < r.rowCount(); ++i) {
            got << QStringLiteral("%1/%2 %3 e%4")
                       .arg(r.integer(i, 0))
                       .arg(r.integer(i, 1))
                       .arg(r.integer(i, 2))
                       .arg(r.money(i, 3).toString());
        }
        // The rows list their vouchers in no fixed order, so both sides are sorted as text; the
        // test says nothing about the order in which they were created.
        std::sort(added.begin(), added.end());
        std::sort(got.begin(), got.end());
        QCOMPARE(got, added);
    }

    // The filters of one record, without a database.
    void filters_data()
    {
        QTest::addColumn<QString>("badge");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<bool>("passes");
        QTest::newRow("none") << ""
                              << ""
                              << "" << true;
        QTest::newRow("employee") << "12"
                                  << ""
                                  << "" << true;
        QTest::newRow("other employee") << "13"
                                        << ""
                                        << "" << false;
        // The end date equals the record's own date, 20240305, so this row fails if the end stops
        // being included.
        QTest::newRow("range in") << "12"
                                  << "20240301"
                                  << "20240305" << true;
        // Starts one day after the record's date, the nearest range that must refuse it.
        QTest::newRow("range out") << ""
                                   << "20240306"
                                   << "20240310" << false;
        QTest::newRow("day") << ""
                             << "20240305"
                             << "" << true;
        QTest::newRow("other day") << "12"
                                   << "20240304"
                                   << "" << false;
        QTest::newRow("up to") << ""
                               << ""
                               << "20240305" << true;
        QTest::newRow("before") << "12"
                                << ""
                                << "20240304" << false;
    }
    // Parses one fixed line into a record of employee 12, 5 March 2024 and credits 150, then sets
    // the filters on it. The log writes the day first, while the filters use year, month, day.
    void filters()
    {
        QFETCH(QString, badge);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(bool, passes);
        TEmp_CustLedger_Rec rec;
        QVERIFY(services::custody::ParseLedgerLogLine(
            QStringLiteral("20240306:0910: DoUpdateCustLedger(12,05-03-2024,0,150)"), rec));
        rec.Badge = badge;
        rec.btn_From = from;
        rec.btn_to = to;
        // A record that its filters refuse gives an empty statement, which is how a skipped line
        // is told from one to insert.
        QCOMPARE(!BuildMissingVoucherInsert(rec).isEmpty(), passes);
    }
};

} // namespace custodyrebuild_test

// The class has Q_OBJECT inside a .cpp file, so the moc include after this line must stay, or its
// meta-object code is missing.
NV_TEST_GUILESS_MAIN(custodyrebuild_test::TestCustodyRebuild)
#include "tst_custodyrebuild.moc"
