// The posting engines on a table of another shape than the item stock: a holder's positions
// keyed by firm, employee, store and item, and a ledger keyed by firm, employee and item; their
// answers, balances before the movement, and the month filler under a key prefix. The netted
// money layout on an account ledger and a keyless cash box.
#include "platform/db/Dialect.h"
#include "server/services/engines/MonthlyLedger.h"
#include "server/services/engines/PositionBook.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"

#include <QDeadlineTimer>
#include <QScopeGuard>

#include <atomic>
#include <chrono>
#include <exception>
#include <memory>
#include <optional>
#include <thread>

Q_DECLARE_METATYPE(norvane::services::engines::PositionBook::Outcome)

namespace postingengines_test {

using namespace norvane;
using namespace norvane::test;
using namespace norvane::services::engines;
using Outcome = PositionBook::Outcome;

// What one session does to the holders' ledger in its own transaction.
enum class LedgerStep { FillJanuary, PostNovember, PostJanuary };
} // namespace postingengines_test
Q_DECLARE_METATYPE(postingengines_test::LedgerStep)
namespace postingengines_test {

namespace {

Currency units(qint64 n)
{
    return Currency::fromUnits(n);
}

void createTables(db::Connection &conn)
{
    const QString money = db::Dialect(conn.engine()).moneyType();
    conn.exec(QStringLiteral("CREATE TABLE Held (Firm_id INTEGER NOT NULL,"
                             " Emp_id INTEGER NOT NULL, Store_id SMALLINT NOT NULL, Item_id "
                             "VARCHAR(20) NOT NULL, Qty_in ")
              + money + QStringLiteral(" DEFAULT 0, Qty_out ") + money
              + QStringLiteral(" DEFAULT 0, Qty_book ") + money
              + QStringLiteral(" DEFAULT 0, PRIMARY KEY (Firm_id, Emp_id, Store_id, Item_id))"));
    conn.exec(QStringLiteral("CREATE TABLE Held_ledger (Firm_id INTEGER NOT NULL, Emp_id INTEGER"
                             " NOT NULL, Item_id VARCHAR(20) NOT NULL, Year_id SMALLINT NOT NULL,"
                             " Month_id SMALLINT NOT NULL, Qty_start ")
              + money + QStringLiteral(", Qty_in ") + money + QStringLiteral(", Qty_out ") + money
              + QStringLiteral(", Qty_end ") + money
              + QStringLiteral(", PRIMARY KEY (Firm_id, Emp_id, Item_id, Year_id, Month_id))"));
}

// A money ledger keyed by account, its master records and a keyless box that never goes
// negative.
void createMoneyTables(db::Connection &conn)
{
    const QString money = db::Dialect(conn.engine()).moneyType();
    QString pairs;
    for (const char *c : {"Start_debits", "Start_credits", "Trans_debits", "Trans_credits",
                          "End_debits", "End_credits"})
        pairs += QStringLiteral(", ") + QLatin1String(c) + u' ' + money;
    conn.exec(QStringLiteral("CREATE TABLE Acc_ledger (Acc_id INTEGER NOT NULL, Year_id SMALLINT"
                             " NOT NULL, Month_id SMALLINT NOT NULL")
              + pairs + QStringLiteral(", PRIMARY KEY (Acc_id, Year_id, Month_id))"));
    conn.exec(QStringLiteral("CREATE TABLE Box_ledger (Year_id SMALLINT NOT NULL, Month_id"
                             " SMALLINT NOT NULL")
              + pairs + QStringLiteral(", PRIMARY KEY (Year_id, Month_id))"));
    conn.exec(QStringLiteral("CREATE TABLE Acc (Acc_id INTEGER PRIMARY KEY, Debits ") + money
              + QStringLiteral(", Credits ") + money + QStringLiteral(")"));
    conn.exec(QStringLiteral("INSERT INTO Acc (Acc_id, Debits, Credits) VALUES (1, 9, 9)"));
    conn.exec(QStringLiteral("INSERT INTO Acc (Acc_id, Debits, Credits) VALUES (2, 9, 9)"));
}

QStringList moneyRows(db::Connection &conn, const QString &table)
{
    const db::Result r = conn.query(QStringLiteral("SELECT Year_id * 100 + Month_id,"
                                                   " Start_debits, Start_credits, Trans_debits,"
                                                   " Trans_credits, End_debits, End_credits FROM ")
                                    + table + QStringLiteral(" ORDER BY 1"));
    QStringList rows;
    for (qsizetype i = 0; i < r.rowCount(); ++i) {
        QStringList cells{QString::number(r.integer(i, 0))};
        for (int c = 1; c < 7; ++c)
            cells << r.money(i, c).toString();
        rows << cells.join(u' ');
    }
    rows.sort();
    return rows;
}

LedgerTable heldLedger()
{
    return {QStringLiteral("Held_ledger"),
            {QStringLiteral("Firm_id"), QStringLiteral("Emp_id"), QStringLiteral("Item_id")}};
}

void runStep(db::Connection &conn, LedgerStep step, Currency amount)
{
    MonthlyLedger ledger(conn, heldLedger());
    const QVariantList key = {7, 3, QStringLiteral("X")};
    switch (step) {
    case LedgerStep::FillJanuary:
        ledger.fillMonth({7}, 2024, 1);
        break;
    case LedgerStep::PostNovember:
        ledger.post(key, 2023, 11, amount, Currency());
        break;
    case LedgerStep::PostJanuary:
        ledger.post(key, 2024, 1, amount, Currency());
        break;
    }
}

// The holder 7/3's months as "yyyymm: opening+in-out=closing".
QStringList heldRows(db::Connection &conn)
{
    const db::Result r = conn.query(
        QStringLiteral("SELECT Year_id * 100 + Month_id, Qty_start, Qty_in, Qty_out, Qty_end"
                       " FROM Held_ledger WHERE Firm_id = 7 AND Emp_id = 3 ORDER BY 1"));
    QStringList rows;
    for (qsizetype i = 0; i < r.rowCount(); ++i) {
        rows << QStringLiteral("%1: %2+%3-%4=%5")
                    .arg(r.integer(i, 0))
                    .arg(r.money(i, 1).toString(), r.money(i, 2).toString(),
                         r.money(i, 3).toString(), r.money(i, 4).toString());
    }
    return rows;
}

// True when the PostgreSQL backend `pid` waits for a lock.
bool waitsForLock(db::Connection &monitor, qint64 pid)
{
    return monitor
               .query(
                   QStringLiteral("SELECT COUNT(*) FROM pg_locks WHERE pid = ? AND NOT granted"),
                   {pid})
               .integer(0, 0)
           > 0;
}

PositionTable held()
{
    return {QStringLiteral("Held"),
            {QStringLiteral("Firm_id"), QStringLiteral("Emp_id"), QStringLiteral("Store_id"),
             QStringLiteral("Item_id")}};
}

} // namespace

class TestPostingEngines : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase_data() { norvane::test::addEngineRows(); }
    void positions()
    {
        NV_TEST_DATABASE(db);
        db::Connection &conn = db.connection();
        createTables(conn);
        PositionBook book(conn, held());
        const QVariantList key = {7, 3, 1, QStringLiteral("X")};
        const QVariantList other = {7, 4, 1, QStringLiteral("X")};
        db::Transaction t(conn);

        QCOMPARE(book.balance(key), std::optional<Currency>());
        QCOMPARE(int(book.remove(key, units(1)).outcome), int(Outcome::NoRow));
        QCOMPARE(int(book.add(key, units(-1)).outcome), int(Outcome::Balance));
        QCOMPARE(book.balance(key), std::optional<Currency>());

        auto a = book.add(key, units(8));
        QVERIFY(a.posted());
        QCOMPARE(a.before, Currency());
        a = book.remove(key, units(3));
        QVERIFY(a.posted());
        QCOMPARE(a.before, units(8));
        a = book.reserve(key, units(5));
        QVERIFY(a.posted());
        QCOMPARE(a.before, units(5));
        a = book.reserve(key, units(1));
        QCOMPARE(int(a.outcome), int(Outcome::Balance));
        QCOMPARE(a.before, Currency());
        a = book.add(key, units(-1));
        QCOMPARE(int(a.outcome), int(Outcome::Balance));
        // Another holder's position of the same item is its own.
        QCOMPARE(int(book.remove(other, units(1)).outcome), int(Outcome::NoRow));
        a = book.reserve(key, units(-2));
        QVERIFY(a.posted());
        QCOMPARE(book.balance(key), units(2));
        const db::Result r =
            conn.query(QStringLiteral("SELECT Qty_in, Qty_out, Qty_book FROM Held"));
        QCOMPARE(r.rowCount(), 1);
        QCOMPARE(r.money(0, 0), units(8));
        QCOMPARE(r.money(0, 1), units(6));
        QCOMPARE(r.money(0, 2), units(3));
        t.commit();
    }

    void ledger()
    {
        NV_TEST_DATABASE(db);
        db::Connection &conn = db.connection();
        createTables(conn);
        MonthlyLedger ledger(conn, {QStringLiteral("Held_ledger"),
                                    {QStringLiteral("Firm_id"), QStringLiteral("Emp_id"),
                                     QStringLiteral("Item_id")}});
        QCOMPARE(MonthlyLedger::monthKey(2024, 3), 202403);
        db::Transaction t(conn);
        ledger.post({7, 3, QStringLiteral("X")}, 2023, 11, units(10), units(2));
        ledger.post({7, 3, QStringLiteral("X")}, 2024, 2, units(1), Currency());
        ledger.post({7, 4, QStringLiteral("X")}, 2023, 12, units(4), Currency());
        ledger.post({8, 3, QStringLiteral("X")}, 2023, 12, units(9), Currency());
        // Back-dated into December: February moves, the other holders do not.
        ledger.post({7, 3, QStringLiteral("X")}, 2023, 12, Currency(), units(3));
        // Firm 7's holders get January; firm 8 does not.
        ledger.fillMonth({7}, 2024, 1);
        t.commit();
        const db::Result r = conn.query(QStringLiteral(
            "SELECT Firm_id, Emp_id, Year_id * 100 + Month_id, Qty_start, Qty_end FROM"
            " Held_ledger ORDER BY Firm_id, Emp_id, Year_id, Month_id"));
        QStringList rows;
        for (qsizetype i = 0; i < r.rowCount(); ++i) {
            rows << QStringLiteral("%1/%2 %3: %4-%5")
                        .arg(r.integer(i, 0))
                        .arg(r.integer(i, 1))
                        .arg(r.integer(i, 2))
                        .arg(r.money(i, 3).toString(), r.money(i, 4).toString());
        }
        QCOMPARE(rows, (QStringList{"7/3 202311: 0-8", "7/3 202312: 8-5", "7/3 202401: 5-5",
                                    "7/3 202402: 5-6", "7/4 202312: 0-4", "7/4 202401: 4-4",
                                    "8/3 202312: 0-9"}));
    }

    // Two sessions on one holder whose latest month is November (closing 10): the first
    // session's step stays open while the second's runs, until the second has finished or waits
    // for it. Every month must open with the closing before it, whatever the order.
    void concurrentSessions_data()
    {
        QTest::addColumn<LedgerStep>("first");
        QTest::addColumn<LedgerStep>("second");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("fill, then post into an earlier month")
            << LedgerStep::FillJanuary << LedgerStep::PostNovember
            << QStringList{"202311: 0+13-0=13", "202401: 13+0-0=13"};
        QTest::newRow("post into an earlier month, then fill")
            << LedgerStep::PostNovember << LedgerStep::FillJanuary
            << QStringList{"202311: 0+12-0=12", "202401: 12+0-0=12"};
        QTest::newRow("both post into the new month")
            << LedgerStep::PostJanuary << LedgerStep::PostJanuary
            << QStringList{"202311: 0+10-0=10", "202401: 10+5-0=15"};
        QTest::newRow("post into the new month, then fill")
            << LedgerStep::PostJanuary << LedgerStep::FillJanuary
            << QStringList{"202311: 0+10-0=10", "202401: 10+2-0=12"};
        QTest::newRow("both fill") << LedgerStep::FillJanuary << LedgerStep::FillJanuary
                                   << QStringList{"202311: 0+10-0=10", "202401: 10+0-0=10"};
    }
    void concurrentSessions()
    {
        QFETCH(LedgerStep, first);
        QFETCH(LedgerStep, second);
        QFETCH(QStringList, expected);
        NV_TEST_DATABASE(db);
        db::Connection &monitor = db.connection();
        createTables(monitor);
        MonthlyLedger(monitor, heldLedger())
            .post({7, 3, QStringLiteral("X")}, 2023, 11, units(10), Currency());

        std::unique_ptr<db::Connection> one = db.openConnection();
        std::unique_ptr<db::Connection> two = db.openConnection();
        const bool postgres = db.engine() == db::Engine::PostgreSQL;
        const qint64 pidOfTwo =
            postgres ? two->query(QStringLiteral("SELECT pg_backend_pid()")).integer(0, 0) : 0;

        db::Transaction t(*one);
        runStep(*one, first, units(2));
        std::atomic<bool> done = false;
        QString failure;
        std::thread other([&] {
            try {
                db::Transaction t2(*two);
                runStep(*two, second, units(3));
                t2.commit();
            } catch (const std::exception &e) {
                failure = QString::fromUtf8(e.what());
            }
            done = true;
        });
        // SQLite's write transactions follow one another whatever the timing; on PostgreSQL
        // the first session stays open until the second has done its work or waits for it.
        const QDeadlineTimer deadline(30000);
        while (postgres && !done && !waitsForLock(monitor, pidOfTwo) && !deadline.hasExpired())
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        t.commit();
        other.join();
        QCOMPARE(failure, QString());
        QCOMPARE(heldRows(monitor), expected);
    }

    // Netted pairs: back-dated movements that turn later months from one side to the other,
    // the master copy of the latest month, the filler and the box's refusal.
    void nettedLedger()
    {
        NV_TEST_DATABASE(db);
        db::Connection &conn = db.connection();
        createMoneyTables(conn);
        MonthlyLedger acc(
            conn, LedgerTable::netted(QStringLiteral("Acc_ledger"), {QStringLiteral("Acc_id")}));
        QVERIFY(acc.post({1}, 2024, 1, units(50), Currency()));
        QVERIFY(acc.post({1}, 2024, 3, Currency(), units(80)));
        QVERIFY(acc.post({1}, 2024, 1, Currency::fromString(QStringLiteral("0.1")),
                         Currency::fromString(QStringLiteral("0.3"))));
        // Back-dated far enough to turn March from credits to debits.
        QVERIFY(acc.post({1}, 2023, 12, units(40), Currency()));
        QVERIFY(acc.post({2}, 2024, 2, Currency(), units(5)));
        acc.fillMonth({}, 2024, 2);
        acc.copyLatestTo({1}, QStringLiteral("Acc"), QStringLiteral("Debits"),
                         QStringLiteral("Credits"));
        QCOMPARE(moneyRows(conn, QStringLiteral("Acc_ledger")),
                 (QStringList{"202312 0 0 40 0 40 0", "202401 40 0 50.1 0.3 89.8 0",
                              "202402 0 0 0 5 0 5", "202402 89.8 0 0 0 89.8 0",
                              "202403 89.8 0 0 80 9.8 0"}));
        const db::Result master =
            conn.query(QStringLiteral("SELECT Debits, Credits FROM Acc ORDER BY Acc_id"));
        QCOMPARE(master.money(0, 0), Currency::fromString(QStringLiteral("9.8")));
        QCOMPARE(master.money(0, 1), Currency());
        QCOMPARE(master.money(1, 0), units(9));

        // The box: a month that would close below zero is refused and leaves no row.
        MonthlyLedger box(conn, LedgerTable::netted(QStringLiteral("Box_ledger"), {}, true));
        QVERIFY(!box.post({}, 2024, 1, Currency(), units(1)));
        QVERIFY(moneyRows(conn, QStringLiteral("Box_ledger")).isEmpty());
        QVERIFY(box.post({}, 2024, 2, units(10), Currency()));
        QVERIFY(box.post({}, 2024, 3, Currency(), units(10)));
        QVERIFY(!box.post({}, 2024, 3, Currency(), units(1)));
        // An earlier month is judged by the later months it shifts too.
        QVERIFY(!box.post({}, 2024, 2, Currency(), units(4)));
        QVERIFY(box.post({}, 2024, 3, units(4), Currency()));
        QVERIFY(box.post({}, 2024, 2, Currency(), units(4)));
        QCOMPARE(moneyRows(conn, QStringLiteral("Box_ledger")),
                 (QStringList{"202402 0 0 10 4 6 0", "202403 6 0 4 10 0 0"}));
    }

    void refusedBelowZero_data()
    {
        // Every ledger holds February +10 and April -8, no March; then one posting into the
        // month, a withdrawal when the amount is negative.
        QTest::addColumn<bool>("netted");
        QTest::addColumn<bool>("kept"); // all in one transaction that the ledger remembers
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("amount");
        QTest::addColumn<bool>("posted");
        QTest::addColumn<QStringList>("rows");
        const QStringList before{"202402: 0+10-0=10", "202404: 10+0-8=2"};
        const struct {
            const char *name;
            int month, amount;
            bool posted;
            QStringList rows;
        } cases[] = {
            {"a later month would close below zero", 2, -3, false, before},
            {"the month would close below zero", 4, -3, false, before},
            {"a month without a row, a later one below zero", 3, -3, false, before},
            {"a month before every row", 1, -1, false, before},
            {"a withdrawal within every month's room",
             2,
             -2,
             true,
             {"202402: 0+10-2=8", "202404: 8+0-8=0"}},
            {"a withdrawal in a month without a row",
             3,
             -2,
             true,
             {"202402: 0+10-0=10", "202403: 10+0-2=8", "202404: 8+0-8=0"}},
            {"a deposit", 2, 3, true, {"202402: 0+13-0=13", "202404: 13+0-8=5"}},
        };
        for (const bool netted : {false, true}) {
            for (const bool kept : {false, true}) {
                for (const auto &c : cases) {
                    QTest::addRow("%s%s: %s", netted ? "money" : "quantity",
                                  kept ? ", one transaction" : "", c.name)
                        << netted << kept << c.month << c.amount << c.posted << c.rows;
                }
            }
        }
    }
    // A ledger that refuses negative months, keyed with quantities and keyless with netted
    // money: a posting goes in whole or not at all, judged on the month and every later one.
    void refusedBelowZero()
    {
        QFETCH(bool, netted);
        QFETCH(bool, kept);
        QFETCH(int, month);
        QFETCH(int, amount);
        QFETCH(bool, posted);
        QFETCH(QStringList, rows);
        NV_TEST_DATABASE(db);
        db::Connection &conn = db.connection();
        createTables(conn);
        createMoneyTables(conn);
        LedgerTable table = heldLedger();
        table.refuseNegative = true;
        QVariantList key{7, 3, QStringLiteral("X")};
        if (netted) {
            table = LedgerTable::netted(QStringLiteral("Box_ledger"), {}, true);
            key.clear();
        }
        MonthlyLedger ledger(conn, table);
        std::optional<db::Transaction> t;
        if (kept) {
            t.emplace(conn);
            ledger.keepWithinTransaction();
        }
        QVERIFY(ledger.post(key, 2024, 2, units(10), Currency()));
        QVERIFY(ledger.post(key, 2024, 4, Currency(), units(8)));
        QCOMPARE(ledger.post(key, 2024, qint16(month), amount > 0 ? units(amount) : Currency(),
                             amount < 0 ? units(-amount) : Currency()),
                 posted);
        if (t)
            t->commit();
        const QString sides = netted ? QStringLiteral("Start_debits - Start_credits, Trans_debits,"
                                                      " Trans_credits, End_debits - End_credits")
                                     : QStringLiteral("Qty_start, Qty_in, Qty_out, Qty_end");
        const db::Result r =
            conn.query(QStringLiteral("SELECT Year_id * 100 + Month_id, ") + sides
                       + QStringLiteral(" FROM ") + table.table + QStringLiteral(" ORDER BY 1"));
        QStringList found;
        for (qsizetype i = 0; i < r.rowCount(); ++i) {
            found << QStringLiteral("%1: %2+%3-%4=%5")
                         .arg(r.integer(i, 0))
                         .arg(r.money(i, 1).toString(), r.money(i, 2).toString(),
                              r.money(i, 3).toString(), r.money(i, 4).toString());
        }
        QCOMPARE(found, rows);
    }

    void positionJudgedAtCommit_data()
    {
        // Steps: receipts (negative: a receipt taken back); "sp" first: inside a savepoint that
        // is rolled back. The position starts with 10 received and 4 issued: a balance of 6.
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<QString>("row"); // received and issued after the save's end
        QTest::newRow("a receipt taken back, then its replacement")
            << QStringList{"-10", "12"} << QString() << "12 4";
        QTest::newRow("a take-back covered by another receipt")
            << QStringList{"-8", "5"} << QString() << "7 4";
        QTest::newRow("take-backs that together overdraw")
            << QStringList{"-4", "-4"} << "short at 2"
            << "10 4";
        QTest::newRow("a take-back left short by its replacement")
            << QStringList{"-10", "3"} << "short at 6"
            << "10 4";
        QTest::newRow("an overdraft undone with its savepoint")
            << QStringList{"sp -10", "-6"} << QString() << "4 4";
    }
    // In a save judged at commit a take-back given a refusal text goes in even when it takes the
    // position below zero (each first step above would be refused alone), and the commit judges
    // where the position ends: whole or nothing. Issues and reservations are judged at once.
    void positionJudgedAtCommit()
    {
        QFETCH(QStringList, steps);
        QFETCH(QString, refusal);
        QFETCH(QString, row);
        NV_TEST_DATABASE(db);
        db::Connection &conn = db.connection();
        createTables(conn);
        PositionBook book(conn, held());
        const QVariantList key = {7, 3, 1, QStringLiteral("X")};
        QVERIFY(book.add(key, units(10)).posted());
        QVERIFY(book.remove(key, units(4)).posted());
        const PositionBook::RefusalText text = [](const QVariantList &, Currency before) {
            return QStringLiteral("short at ") + before.toString();
        };
        conn.setChecksAtCommit(true);
        auto restore = qScopeGuard([&conn] { conn.setChecksAtCommit(false); });
        db::Transaction save(conn);
        QCOMPARE(int(book.remove(key, units(7)).outcome), int(Outcome::Balance));
        QCOMPARE(int(book.reserve(key, units(7)).outcome), int(Outcome::Balance));
        // Without a text a take-back is refused at once too.
        QCOMPARE(int(book.add(key, units(-7)).outcome), int(Outcome::Balance));
        for (const QString &step : steps) {
            QStringList parts = step.split(u' ');
            const bool undone = parts.first() == u"sp";
            if (undone) {
                parts.removeFirst();
                conn.begin();
            }
            QVERIFY2(book.add(key, units(parts.at(0).toLongLong()), text).posted(),
                     qPrintable(step));
            if (undone)
                conn.rollback();
        }
        QString refused;
        try {
            save.commit();
        } catch (const db::Error &e) {
            refused = e.message();
        }
        QCOMPARE(refused, refusal);
        QVERIFY(!conn.inTransaction());
        const db::Result r = conn.query(QStringLiteral("SELECT Qty_in, Qty_out FROM Held"));
        QCOMPARE(r.money(0, 0).toString() + u' ' + r.money(0, 1).toString(), row);
        // Outside such a save each take-back is judged at once again.
        conn.setChecksAtCommit(false);
        db::Transaction after(conn);
        QCOMPARE(int(book.add(key, units(-100), text).outcome), int(Outcome::Balance));
    }

    void boxJudgedAtCommit_data()
    {
        // Steps "month amount": a deposit, or a withdrawal when negative; "sp" first: inside a
        // savepoint that is rolled back. The box starts with January +10 and February -4.
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<bool>("committed");
        QTest::addColumn<QStringList>("rows");
        const QStringList before{"202401 0 0 10 0 10 0", "202402 10 0 0 4 6 0"};
        QTest::newRow("a take-back, then its replacement")
            << QStringList{"1 -10", "1 12"} << true
            << QStringList{"202401 0 0 22 10 12 0", "202402 12 0 0 4 8 0"};
        QTest::newRow("the replacement first")
            << QStringList{"1 12", "1 -10"} << true
            << QStringList{"202401 0 0 22 10 12 0", "202402 12 0 0 4 8 0"};
        QTest::newRow("a later deposit covers a back-dated withdrawal")
            << QStringList{"1 -8", "2 2"} << true
            << QStringList{"202401 0 0 10 8 2 0", "202402 2 0 2 4 0 0"};
        QTest::newRow("two withdrawals that together overdraw")
            << QStringList{"1 -4", "2 -4"} << false << before;
        QTest::newRow("an overdraft undone with its savepoint")
            << QStringList{"sp 2 -10", "2 -6"} << true
            << QStringList{"202401 0 0 10 0 10 0", "202402 10 0 0 10 0 0"};
    }
    // In a save judged at commit the postings go in as they come, each of the first steps above
    // would be refused alone, and the commit judges the net effect on every month: whole or
    // nothing.
    void boxJudgedAtCommit()
    {
        QFETCH(QStringList, steps);
        QFETCH(bool, committed);
        QFETCH(QStringList, rows);
        NV_TEST_DATABASE(db);
        db::Connection &conn = db.connection();
        createMoneyTables(conn);
        MonthlyLedger box(conn, LedgerTable::netted(QStringLiteral("Box_ledger"), {}, true));
        QVERIFY(box.post({}, 2024, 1, units(10), Currency()));
        QVERIFY(box.post({}, 2024, 2, Currency(), units(4)));

        conn.setChecksAtCommit(true);
        db::Transaction save(conn);
        for (const QString &step : steps) {
            QStringList parts = step.split(u' ');
            const bool undone = parts.first() == u"sp";
            if (undone)
                parts.removeFirst();
            const qint64 amount = parts.at(1).toLongLong();
            if (undone)
                conn.begin();
            QVERIFY(box.post({}, 2024, qint16(parts.at(0).toInt()),
                             amount > 0 ? units(amount) : Currency(),
                             amount < 0 ? units(-amount) : Currency()));
            if (undone)
                conn.rollback();
        }
        QString refusal;
        try {
            save.commit();
        } catch (const db::Error &e) {
            refusal = e.message();
        }
        conn.setChecksAtCommit(false);
        QCOMPARE(refusal, committed ? QString()
                                    : QStringLiteral("The balance of Box_ledger would go below"
                                                     " zero in 2024/02"));
        QVERIFY(!conn.inTransaction());
        QCOMPARE(moneyRows(conn, QStringLiteral("Box_ledger")), rows);
        // Outside such a save each posting is judged at once again.
        QVERIFY(!box.post({}, 2024, 1, Currency(), units(100)));
    }
};

} // namespace postingengines_test

NV_TEST_GUILESS_MAIN(postingengines_test::TestPostingEngines)
#include "tst_postingengines.moc"
