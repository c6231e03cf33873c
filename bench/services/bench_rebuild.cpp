// The stock rebuild (RecalcItemStockAndLedger over TCP) on Trans_b and Trans_POS_b lines
// against one raw set-based SQL pass that computes the same position and month totals, on both
// engines. The rebuild is timed from its zeroing to its commit (progress texts mark the start);
// the whole call's time is printed beside it.
//
//   bench_rebuild [lines]      (default 20,000; the target is measured at 1,000,000)
//
// PostgreSQL runs when the NORVANE_PG_* environment names a server.
#include "bench/services/RawEngine.h"
#include "tests/stock/StockFixture.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>

using namespace norvane;
using namespace norvane::test;

namespace {

// Item ids run from I0 to I999. seed() steps through them by 7 in Trans_b and by 11 in
// Trans_POS_b; neither number shares a factor with 1000, so 1,000 lines in a row touch each item
// once. A different count should keep that property.
constexpr int Items = 1000;
// The SQL in seed() has this 10 written in as well, as n.i / 10 for the document and n.i % 10 for
// the row, so they must change together.
constexpr int LinesPerDocument = 10;

// The numbers 0 .. n-1 as rows of n(i).
QString numbers(qint64 n)
{
    // The CTE heads the statement appended to it. Its first row comes without a condition, so n
    // must be at least 1. For n = 3 the limit is i < 2 and the rows are 0, 1 and 2.
    return QStringLiteral("WITH RECURSIVE n (i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n"
                          " WHERE i < %1) ")
        .arg(n - 1);
}

// Four lines in five go to Trans_b, the fifth to Trans_POS_b; documents of ten lines, their
// type, store and date taken from the document's number.
void seed(db::Connection &conn, qint64 lines)
{
    // One transaction covers all the inserts. Headers go in before their lines, because the line
    // inserts join them for store, type and date and would add no rows without them.
    db::Transaction t(conn);
    conn.exec(
        numbers(Items)
        + QStringLiteral("INSERT INTO Items (Item_id, Name_a, Name_e, Unit_id, Is_asm)"
                         " SELECT 'I' || CAST(i AS TEXT), 'a' || CAST(i AS TEXT), 'e' || CAST(i AS"
                         " TEXT), 1, CASE WHEN i < 10"
                         " THEN 1 ELSE 0 END FROM n"));
    // The ten items flagged Is_asm above get one row each, pointing a hundred ids further on: I0
    // gets I100 and I9 gets I109, each with Qty 2.
    conn.exec(numbers(10)
              + QStringLiteral("INSERT INTO Items_asm (Item_id, Asm_id, Qty) SELECT"
                               " 'I' || CAST(i AS TEXT), 'I' || CAST(i + 100 AS"
                               " TEXT), 2 FROM n"));
    // Both this division and the one for tickets round up to whole documents. 20,000 lines give
    // 1,600 documents and 400 tickets; 25 lines give 2 and 1, so 30 lines are written.
    const qint64 documents = (lines * 4 / 5 + LinesPerDocument - 1) / LinesPerDocument;
    // Types 1 to 8 all occur within ten documents, type 1 three times, so every branch of the raw
    // pass has rows to work on.
    const QString type = QStringLiteral("CASE i % 10 WHEN 0 THEN 1 WHEN 1 THEN 1 WHEN 2 THEN 1"
                                        " WHEN 3 THEN 5 WHEN 4 THEN 8 WHEN 5 THEN 2 WHEN 6 THEN 7"
                                        " WHEN 7 THEN 6 WHEN 8 THEN 3 ELSE 4 END");
    // Days stop at 28, which keeps the date valid in every month. Document 13 gets 20240000 + 200
    // + 14 = 20240214.
    const QString date = QStringLiteral("20240000 + (1 + i % 12) * 100 + 1 + i % 28");
    // TStore_id is the store after Store_id, wrapping from 3 to 1, so the two always differ and a
    // type 4 document moves goods between two stores.
    conn.exec(numbers(documents)
              + QStringLiteral("INSERT INTO Trans_a (Store_id, Trans_type, Trans_ID, Trans_date,"
                               " TStore_id) SELECT 1 + i % 3, ")
              + type + QStringLiteral(", i, ") + date
              + QStringLiteral(", 1 + (i + 1) % 3 FROM n"));
    // Receipts of 1 to 20, issues of 1 to 8: a few positions run short.
    conn.exec(numbers(documents * LinesPerDocument)
              + QStringLiteral("INSERT INTO Trans_b (Store_id, Trans_type, Trans_id, Row_id,"
                               " Item_id, Trans_date, Batch_id, Exp_date, Unit_id, Unit_qty,"
                               " Qty, Qty_in, Qty_out) SELECT h.Store_id, h.Trans_type,"
                               " h.Trans_ID, n.i % 10, 'I' || CAST((n.i * 7) % ")
              + QString::number(Items)
              + QStringLiteral(" AS TEXT), h.Trans_date, 0, 0, 1, 1, 1, CASE WHEN h.Trans_type"
                               " IN (1, 3, 5, 8) THEN 1 + n.i % 20 ELSE 0 END, CASE WHEN"
                               " h.Trans_type IN (1, 3, 5, 8) THEN 0 ELSE 1 + n.i % 8 END FROM n"
                               " JOIN Trans_a h ON h.Trans_ID = n.i / 10"));
    const qint64 tickets = (lines / 5 + LinesPerDocument - 1) / LinesPerDocument;
    conn.exec(numbers(tickets)
              + QStringLiteral("INSERT INTO Trans_POS_a (Store_id, Trans_type, Cashier_id,"
                               " Trans_id, Trans_date) SELECT 1 + i % 3, CASE WHEN i % 4 = 0"
                               " THEN 8 ELSE 7 END, 1, i, ")
              + date + QStringLiteral(" FROM n"));
    conn.exec(numbers(tickets * LinesPerDocument)
              + QStringLiteral("INSERT INTO Trans_POS_b (Store_id, Trans_type, Cashier_id,"
                               " Trans_id, Row_id, Item_id, Trans_date, Batch_id, Exp_date,"
                               " Unit_id, Unit_qty, Qty, Qty_in, Qty_out) SELECT h.Store_id,"
                               " h.Trans_type, 1, h.Trans_id, n.i % 10, 'I' || CAST((n.i * 11) % ")
              + QString::number(Items)
              + QStringLiteral(" AS TEXT), h.Trans_date, 0, 0, 1, 1, 1, CASE WHEN h.Trans_type"
                               " = 8 THEN 1 ELSE 0 END, CASE WHEN h.Trans_type = 7 THEN 1 ELSE 0"
                               " END FROM n JOIN Trans_POS_a h ON h.Trans_id = n.i / 10"));
    t.commit();
}

// The raw pass: position totals and month totals of the same movements, as two tables.
QStringList rawPass(const db::Dialect &sql)
{
    // UNION ALL keeps equal movements apart, where UNION would fold them into one and lower the
    // sums. Type 3 may count on both sides. The second branch books a type 4 line's Qty_out as
    // goods in at the header's TStore_id, so 5 out of store 1 are also 5 into store 2.
    const QString moves = QStringLiteral(
        "SELECT b.Store_id AS st, b.Item_id AS it, b.Batch_id AS ba, b.Exp_date AS ex,"
        " b.Trans_date AS dt, CASE WHEN b.Trans_type IN (1, 3, 5, 8) THEN b.Qty_in ELSE 0 END"
        " AS qi, CASE WHEN b.Trans_type IN (2, 3, 4, 6, 7) THEN b.Qty_out ELSE 0 END AS qo FROM"
        " Trans_b b WHERE b.Deleted = 0 UNION ALL SELECT h.TStore_id, b.Item_id, b.Batch_id,"
        " b.Exp_date, b.Trans_date, b.Qty_out, 0 FROM Trans_b b JOIN Trans_a h ON h.Store_id ="
        " b.Store_id AND h.Trans_type = b.Trans_type AND h.Trans_id = b.Trans_id WHERE"
        " b.Deleted = 0 AND b.Trans_type = 4 UNION ALL SELECT Store_id, Item_id, Batch_id,"
        " Exp_date, Trans_date, CASE WHEN Trans_type = 8 THEN Qty_in ELSE 0 END, CASE WHEN"
        " Trans_type = 7 THEN Qty_out ELSE 0 END FROM Trans_POS_b WHERE Deleted = 0");
    // The drops come first because benchEngine runs this pass twice. Year and month come from
    // integer division: 20240214 / 10000 is 2024, and 20240214 / 100 % 100 is 2.
    return {QStringLiteral("DROP TABLE IF EXISTS raw_positions"),
            QStringLiteral("DROP TABLE IF EXISTS raw_months"),
            QStringLiteral("CREATE TEMP TABLE raw_positions AS SELECT st, it, ba, ex, ")
                + sql.money(QStringLiteral("SUM(qi)")) + QStringLiteral(" AS i, ")
                + sql.money(QStringLiteral("SUM(qo)")) + QStringLiteral(" AS o FROM (") + moves
                + QStringLiteral(") m GROUP BY st, it, ba, ex"),
            QStringLiteral("CREATE TEMP TABLE raw_months AS SELECT st, it, dt / 10000 AS y,"
                           " (dt / 100) % 100 AS mo, ")
                + sql.money(QStringLiteral("SUM(qi)")) + QStringLiteral(" AS i, ")
                + sql.money(QStringLiteral("SUM(qo)")) + QStringLiteral(" AS o FROM (") + moves
                + QStringLiteral(") m GROUP BY st, it, dt / 10000, (dt / 100) % 100")};
}

// Seeds through the test's own connection, rebuilds twice through the server, then runs the raw
// pass twice on the same rows. The second run of each side is the one printed.
void benchEngine(db::Engine engine, qint64 lines)
{
    TestDatabase db(engine);
    if (!db.isOpen()) {
        std::printf("%s: skipped (%s)\n", qPrintable(db::Dialect::engineName(engine)),
                    qPrintable(db.problem()));
        return;
    }
    StockServer server(db);
    if (!server.started)
        return;
    seed(db.connection(), lines);
    Stock stock = server.client();

    // The call's progress: the eleventh "Update:1" ends the line repairs, zeroing follows.
    QElapsedTimer clock;
    qint64 zeroingAt = 0;
    int updates = 0;
    // The callback writes to the locals above by reference, so they must outlive each call. The
    // prefix test comes first, so other texts are not counted, and the test for exactly 11 keeps
    // later updates from moving the mark.
    const rpc::Value callback = rpc::Value::callback([&](const QJsonValue &v) {
        if (v.toString().startsWith(QLatin1String("Update:")) && ++updates == 11)
            zeroingAt = clock.nsecsElapsed();
        return QJsonValue();
    });
    const auto run = [&] {
        // The counter has to restart with the clock. Otherwise the second run would count on past
        // 11 and keep the first run's mark.
        updates = 0;
        clock.start();
        // The last value of the reply tells whether the rebuild succeeded. A failure is printed
        // and the benchmark goes on.
        const bool ok = stock.call("RecalcItemStockAndLedger", {false, callback}).last().toBool();
        const double whole = clock.nsecsElapsed() / 1e6;
        if (!ok)
            std::printf("rebuild failed: %s\n", qPrintable(stock.error()));
        // Both values are in milliseconds. A call of 1,200 ms with its mark at 300,000,000 ns
        // gives a rebuild of 900 ms.
        return std::pair{whole, whole - zeroingAt / 1e6};
    };
    run(); // the first run makes the rows; the timed one rebuilds them
    const auto [whole, rebuild] = run();
    const db::Dialect sql(engine);
    // The result of this first pass is dropped, so the raw side is also measured on its second
    // run.
    bench::rawRun(db, 1, [&](int) { return rawPass(sql); });
    const double raw = bench::rawRun(db, 1, [&](int) { return rawPass(sql); });
    std::printf("%s: %lld lines: rebuild (zeroing to commit) %.1f ms, raw pass %.1f ms, ratio"
                " %.2f; whole call %.1f ms\n",
                qPrintable(db::Dialect::engineName(engine)), static_cast<long long>(lines),
                rebuild, raw, rebuild / raw, whole);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const qint64 lines = argc > 1 ? QString::fromLocal8Bit(argv[1]).toLongLong() : 20000;
    benchEngine(db::Engine::SQLite, lines);
    benchEngine(db::Engine::PostgreSQL, lines);
    return 0;
}
