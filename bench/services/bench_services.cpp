// Saving a 10-line document's stock effects through the server over TCP against the raw engine
// library running the same statements in one transaction, on both engines: once line by line
// (10 x DoOuTfrxomStock and 10 x DoUpdateItemLedger between BeginTrans and CommitTrans), once as
// a 10-line issue in one call (DoRemoveLinesFromStock between BeginTrans and CommitTrans).
// Prints the ratios; PostgreSQL runs when the NORVANE_PG_* environment names a server.
#include "bench/services/RawEngine.h"
#include "common/remote/StockRecords.h"
#include "tests/stock/StockFixture.h"

#include <QCoreApplication>

#include <cstdio>

using namespace norvane;
using namespace norvane::test;

namespace {

// Also the divisor behind the printed work: every pass, through the server or raw, handles this
// many documents, so their total times compare directly.
constexpr int Documents = 100;
constexpr int Lines = 10;

// Ids are a letter and digits, so lineStatements can put them between SQL quotes without escaping.
QString item(int line)
{
    return QStringLiteral("I%1").arg(line);
}

void addItems(db::Connection &conn)
{
    // Each pass issues one unit of an item per document, 100 in all, so a stock of 1,000,000 never
    // trips the check against negative stock.
    for (int line = 0; line < Lines; ++line) {
        conn.exec(QStringLiteral("INSERT INTO Items (Item_id, Name_a, Name_e, Unit_id, Is_asm)"
                                 " VALUES (?, ?, ?, 1, 0)"),
                  {item(line), item(line), item(line)});
        conn.exec(QStringLiteral("INSERT INTO Items_stock (Store_id, Item_id, Batch_id,"
                                 " Exp_date, Qty_in, Qty_out) VALUES (1, ?, 0, 0, 1000000, 0)"),
                  {item(line)});
    }
}

// The statements one line costs, with the values written in.
QStringList lineStatements(const db::Dialect &sql, int line, int month)
{
    // Shared by the stock and ledger statements below, which add batch and expiry or the month to
    // it.
    const QString key = QStringLiteral("Store_id = 1 AND Item_id = '") + item(line) + u'\'';
    const QString m = QString::number(month);
    // The order matters. The INSERT makes the month's row, starting from the latest earlier
    // Qty_end or 0, before the UPDATE that needs it; the last statement then shifts later months.
    // SET reads the old values, hence the extra - 1: start 100 and out 4 become out 5 and end 95.
    // Padding turns month 3 into 202403, as 20243 would sort below every month of 2024. WHERE 1 =
    // 1 lets SQLite tell ON CONFLICT from a join's ON.
    return {
        QStringLiteral("SELECT Is_asm FROM Items WHERE Item_id = '") + item(line) + u'\'',
        QStringLiteral("UPDATE Items_stock SET Qty_out = ") + sql.money("COALESCE(Qty_out, 0) + 1")
            + QStringLiteral(" WHERE ") + key
            + QStringLiteral(" AND Batch_id = 0 AND Exp_date = 0 AND ")
            + sql.money("COALESCE(Qty_in, 0) - COALESCE(Qty_out, 0) - 1")
            + QStringLiteral(" >= 0 RETURNING ")
            + sql.money("COALESCE(Qty_in, 0) - COALESCE(Qty_out, 0)"),
        QStringLiteral("INSERT INTO Items_ledger (Store_id, Item_id, Year_id, Month_id,"
                       " Qty_start, Qty_in, Qty_out, Qty_end) SELECT 1, '")
            + item(line) + QStringLiteral("', 2024, ") + m
            + QStringLiteral(", c.v, 0, 0, c.v FROM (SELECT COALESCE((SELECT Qty_end FROM"
                             " Items_ledger WHERE ")
            + key + QStringLiteral(" AND Year_id * 100 + Month_id < 2024")
            + m.rightJustified(2, u'0')
            + QStringLiteral(" ORDER BY Year_id DESC, Month_id DESC LIMIT 1), 0) AS v) c"
                             " WHERE 1 = 1 ON CONFLICT DO NOTHING"),
        QStringLiteral("UPDATE Items_ledger SET Qty_out = ")
            + sql.money("COALESCE(Qty_out, 0) + 1") + QStringLiteral(", Qty_end = ")
            + sql.money("COALESCE(Qty_start, 0) + COALESCE(Qty_in, 0) - COALESCE(Qty_out, 0) - 1")
            + QStringLiteral(" WHERE ") + key
            + QStringLiteral(" AND Year_id = 2024 AND Month_id = ") + m,
        QStringLiteral("UPDATE Items_ledger SET Qty_start = ") + sql.money("Qty_start - 1")
            + QStringLiteral(", Qty_end = ") + sql.money("Qty_end - 1") + QStringLiteral(" WHERE ")
            + key + QStringLiteral(" AND Year_id * 100 + Month_id > 2024")
            + m.rightJustified(2, u'0'),
    };
}

double viaServer(StockServer &server)
{
    // The client is made before the clock starts, so setting it up is not part of the time.
    Stock stock = server.client();
    return bench::timed([&] {
        for (int doc = 0; doc < Documents; ++doc) {
            stock.admin("BeginTrans");
            for (int line = 0; line < Lines; ++line) {
                stock.remove(item(line), units(1));
                // The month cycles with the document: 0 falls in January, 12 in January again and
                // 99 in April. documentStatements uses the same formula, and the two must stay
                // alike for the ratio to mean anything.
                stock.ledger(item(line), 2024, 1 + doc % 12, Currency(), units(1));
            }
            stock.admin("CommitTrans");
        }
    });
}

// The same documents, each issue's lines in one call.
double issueViaServer(StockServer &server)
{
    Stock stock = server.client();
    return bench::timed([&] {
        for (int doc = 0; doc < Documents; ++doc) {
            // The lines are built and packed inside the timed part, so that work counts towards
            // the server's side. Document 13 is dated 20240205, in the same month the other passes
            // give it.
            QList<remote::StockLine> lines;
            for (int line = 0; line < Lines; ++line)
                lines.append({item(line), 0, 0, 1, units(1), units(1), Currency(),
                              20240005 + (1 + doc % 12) * 100});
            stock.admin("BeginTrans");
            stock.call("DoRemoveLinesFromStock", {"1", QJsonValue(remote::WriteRecords(lines))});
            stock.admin("CommitTrans");
        }
    });
}

// One document: its lines' statements; PostgreSQL takes each ledger key's lock first.
QStringList documentStatements(const db::Dialect &sql, int doc)
{
    QStringList list;
    for (int line = 0; line < Lines; ++line) {
        // The lock is held until the transaction ends, and its key uses the id in lower case, such
        // as items_ledger|1|i3. SQLite admits one writer at a time and needs no such lock. A
        // document thus costs 50 statements on SQLite and 60 on PostgreSQL.
        if (sql.engine() == db::Engine::PostgreSQL) {
            list << QStringLiteral("SELECT pg_advisory_xact_lock(hashtextextended(")
                        + QStringLiteral("'items_ledger|1|") + item(line).toLower()
                        + QStringLiteral("', 0))");
        }
        list << lineStatements(sql, line, 1 + doc % 12);
    }
    return list;
}

// Runs the passes one after another on the same database: line by line through the server, raw,
// then one call per issue. Each is timed once, with no median taken.
void benchEngine(db::Engine engine)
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
    // The items and their stock must be there before the first pass, since the stock UPDATE
    // changes existing rows only.
    addItems(db.connection());
    viaServer(server); // warm up: the months' rows exist from here on
    const double ours = viaServer(server);
    const db::Dialect sql(engine);
    const double raw =
        bench::rawRun(db, Documents, [&](int doc) { return documentStatements(sql, doc); });
    std::printf("%s: %d documents of %d lines: server over TCP %.1f ms, raw %.1f ms, ratio %.2f\n",
                qPrintable(db::Dialect::engineName(engine)), Documents, Lines, ours, raw,
                ours / raw);
    // This pass is divided by the same raw time as the first one, so the two ratios show directly
    // what batching the lines saves. With raw at 100 ms, 300 ms and 150 ms would print 3.00 and
    // 1.50.
    const double issue = issueViaServer(server);
    std::printf("%s: %d issues of %d lines, one call each: server over TCP %.1f ms, raw %.1f ms,"
                " ratio %.2f\n",
                qPrintable(db::Dialect::engineName(engine)), Documents, Lines, issue, raw,
                issue / raw);
}

} // namespace

int main(int argc, char **argv)
{
    // Qt's event handling needs the application object, so it exists before the first server
    // starts and outlives both runs.
    QCoreApplication app(argc, argv);
    benchEngine(db::Engine::SQLite);
    benchEngine(db::Engine::PostgreSQL);
    return 0;
}
