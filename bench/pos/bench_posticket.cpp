// Opening the keyboard till (bench_posticket open): the station's list of its newest tickets,
// read through the client's data path, with 10,000 and with 1,000,000 tickets of four stations
// in the database; the till must open as fast after years of sales as on its first day. Then
// the list statement through the data path against the raw engine library reading the same
// statement. Rounds alternate; prints medians, best and ratios. PostgreSQL runs when the
// NORVANE_PG_* environment names a server.
#include "bench/services/RawEngine.h"
#include "client/foundation/ui/ScreenTexts.h"
#include "client/foundation/dataaccess/DataAccess.h"
#include "client/pos/PosTicketModel.h"
#include "tests/pos/PosSeed.h"

#include <QApplication>

#include <cstdio>
#include <limits>

using namespace norvane;
using namespace norvane::test;

namespace {

constexpr int Stations = 4;

// Tickets 1..count, of stations 1..4 in turn, in one statement.
void seedTickets(db::Connection &c, int count)
{
    c.exec(QStringLiteral("DELETE FROM Trans_pos_a"));
    c.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE"
                          " i < %1) INSERT INTO Trans_pos_a (Store_id, Trans_type, Cashier_id,"
                          " Trans_id, Trans_date, Items_cost, Net_cost, Deleted, Posted) SELECT 1,"
                          " 7, 1 + (i %% %2), i, 20240301, 10, 10, 0, 0 FROM n")
               .arg(count)
               .arg(Stations)
               .replace(QStringLiteral("%%"), QStringLiteral("%")));
}

// The newest ticket of station 1: the one the till opens on, so that opening adds nothing.
int newestOfStation(db::Connection &c)
{
    return int(c.query(QStringLiteral("SELECT MAX(Trans_id) FROM Trans_pos_a WHERE"
                                      " Cashier_id = 1 AND Trans_type = 7"))
                   .integer(0, 0));
}

double openOnce(int transId)
{
    pos::PosTicketModel till(pos::PosScreen::Keyboard, transId);
    return bench::timed([&] {
        if (!till.open())
            std::printf("the till did not open\n");
    });
}

void benchEngine(db::Engine engine)
{
    TestDatabase db(engine, securityDatabase());
    if (!db.isOpen()) {
        std::printf("%s: skipped (%s)\n", qPrintable(db::Dialect::engineName(engine)),
                    qPrintable(db.problem()));
        return;
    }
    PosServer server(db);
    if (!server.started)
        return;
    auto session = server.adminSession();
    access::CurrentPOSID() = 1;
    db::Connection &c = db.connection();
    const int rounds = bench::rounds(9);
    std::vector<double> small, large, ours, raw;
    for (const int count : {10000, 1000000}) {
        // The engine's statistics as a database in use has them (the repair runs ANALYZE,
        // PostgreSQL's autovacuum analyzes), so the plans are the ones users get.
        const double seeded = bench::timed([&] {
            seedTickets(c, count);
            c.exec(QStringLiteral("ANALYZE"));
        });
        std::printf("%d tickets seeded in %.0f ms\n", count, seeded);
        std::fflush(stdout);
        const int newest = newestOfStation(c);
        openOnce(newest); // warms the caches of both sides
        std::vector<double> &times = count == 10000 ? small : large;
        for (int r = 0; r < rounds; ++r)
            times.push_back(openOnce(newest));
        if (count != 1000000)
            continue;
        // The list statement alone: the data path against the raw library.
        const QString sql =
            clientui::ScreenTexts::of(QStringLiteral("Pos_Invoice"))
                .sql(QStringLiteral("Headers"),
                     {{QStringLiteral("station"), 1},
                      {QStringLiteral("top"), std::numeric_limits<qint32>::max()}});
        for (int r = 0; r < rounds; ++r) {
            data::DataSet list;
            ours.push_back(bench::timed(
                [&] { dataaccess::OpenQuery(list, QStringLiteral("Pos_Invoicedb1"), sql); }));
            raw.push_back(bench::rawRead(db, sql));
        }
    }
    const QByteArray engineName = db::Dialect::engineName(engine).toUtf8();
    const char *name = engineName.constData();
    std::printf("%s: opening the till: 10,000 tickets median %.1f ms (best %.1f), 1,000,000"
                " tickets median %.1f ms (best %.1f), ratio %.2f (at most 1.2)\n",
                name, bench::median(small), bench::best(small), bench::median(large),
                bench::best(large), bench::median(large) / bench::median(small));
    std::printf("%s: the list of 500 of 1,000,000 tickets: data path median %.1f ms, raw median"
                " %.1f ms, ratio %.2f (at most 2)\n",
                name, bench::median(ours), bench::median(raw),
                bench::median(ours) / bench::median(raw));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    benchEngine(db::Engine::SQLite);
    benchEngine(db::Engine::PostgreSQL);
    return 0;
}
