// Rebuilding depreciation schedules: 10,000 assets of 60 monthly periods, each asset's schedule
// computed and replaced as the asset card's save does it (one delete and one multi-row insert
// in a session transaction, over loopback TCP), against the raw engine library running the
// same statements, one transaction per asset. Within a round the two sides take turns every
// few hundred assets, so that a load which comes and goes on a shared machine falls on both;
// prints each side's medians over rounds, best and the ratio against its target of 2, and
// where the card's time goes, on both engines.
#include "bench/services/EngineBench.h"
#include "bench/services/RawEngine.h"
#include "client/custody/AssetEdit.h"
#include "client/custody/Depreciation.h"
#include "client/foundation/dataaccess/DocumentTransaction.h"

#include <algorithm>
#include <cstdio>

using namespace norvane;
using namespace norvane::test;

namespace {

constexpr int Assets = 10000;
constexpr int Periods = 60;
constexpr int Turn = 250; // assets each side rebuilds before the other takes its turn

// The raw side's connection, kept open for a whole round: one transaction of the given
// statements per asset, as straight library calls.
class RawWriter
{
public:
    explicit RawWriter(const TestDatabase &db)
    {
        if (db.params().engine == db::Engine::SQLite) {
            sqlite3_open(db.params().path.toUtf8().constData(), &m_lite);
            sqlite3_busy_timeout(m_lite, 10000);
            // The settings our driver opens SQLite with.
            sqlite3_exec(m_lite, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL", nullptr,
                         nullptr, nullptr);
        } else {
            m_pg = bench::connectPg(db);
        }
    }
    ~RawWriter()
    {
        if (m_lite)
            sqlite3_close(m_lite);
        if (m_pg)
            PQfinish(m_pg);
    }
    RawWriter(const RawWriter &) = delete;
    RawWriter &operator=(const RawWriter &) = delete;

    void unit(const QStringList &statements)
    {
        run(m_lite ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN"));
        for (const QString &s : statements)
            run(s);
        run(QStringLiteral("COMMIT"));
    }

private:
    void run(const QString &text)
    {
        if (m_lite)
            sqlite3_exec(m_lite, text.toUtf8().constData(), nullptr, nullptr, nullptr);
        else
            PQclear(PQexec(m_pg, text.toUtf8().constData()));
    }

    sqlite3 *m_lite = nullptr;
    PGconn *m_pg = nullptr;
};

// A straight-line monthly schedule; each asset its own value, so no two inserts are alike.
custody::DepreciationTerms termsOf(int asset)
{
    return {.value = Currency::fromUnits(60000 + asset),
            .salvage = Currency::fromUnits(asset % 100),
            .life = Periods,
            .method = custody::DepreciationMethod::StraightLine,
            .unit = int(custody::LifeUnit::Month),
            .startDate = 20240101};
}

void seedAssets(db::Connection &c)
{
    c.exec(QStringLiteral("INSERT INTO L04 (Item_id, Name_a, Name_e, Parent_id) VALUES"
                          " (1, 'الإدارة', 'Head office', 0)"));
    c.exec(QStringLiteral(
               "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1)"
               " INSERT INTO Assets (Asset_id, Asset_name, Location_id, Qty, Value_start,"
               " Value_salvage, Life_count, Life_unit, Dep_method, Dep_date, Status_id, Locked)"
               " SELECT i, 'Asset', 1, 1, 60000 + i, 0, %2, 2, 1, 20240101, 0, 0 FROM n")
               .arg(Assets)
               .arg(Periods));
}

void benchEngine(TestDatabase &db, StockScreenServer &server)
{
    const QString name = db::Dialect::engineName(db.params().engine);
    seedAssets(db.connection());
    auto session = server.adminSession();
    // The raw side's statements, made before it is timed: the very texts the card runs.
    std::vector<QStringList> statements;
    statements.reserve(Assets);
    for (int a = 1; a <= Assets; ++a)
        statements.push_back(custody::scheduleStatements(a, termsOf(a)));
    const auto rawUnit = [&](int i) { return statements.at(size_t(i)); };
    // Every asset starts with a schedule to replace.
    bench::rawRun(db, Assets, rawUnit);

    std::vector<double> ours, raw;
    int failed = 0;
    for (int round = 0; round < bench::rounds(3); ++round) {
        RawWriter writer(db);
        double oursMs = 0, rawMs = 0;
        for (int from = 1; from <= Assets; from += Turn) {
            const int to = std::min(Assets, from + Turn - 1);
            const auto card = [&] {
                oursMs += bench::timed([&] {
                    for (int a = from; a <= to; ++a) {
                        const QString error = dataaccess::inTransaction(
                            [&] { custody::rebuildSchedule(a, termsOf(a)); });
                        failed += error.isEmpty() ? 0 : 1;
                    }
                });
            };
            const auto straight = [&] {
                rawMs += bench::timed([&] {
                    for (int a = from; a <= to; ++a)
                        writer.unit(statements.at(size_t(a - 1)));
                });
            };
            // Each side goes first in every other turn.
            if ((from / Turn) % 2 == 0) {
                card();
                straight();
            } else {
                straight();
                card();
            }
        }
        ours.push_back(oursMs);
        raw.push_back(rawMs);
    }
    // Where the card's time goes, once: the schedules computed and written as statements (our
    // own loops), the same statements through our driver in process (one transaction per
    // asset), and the rest: the calls over TCP and the server's handling of them.
    std::vector<QStringList> made;
    made.reserve(Assets);
    const double build = bench::timed([&] {
        for (int a = 1; a <= Assets; ++a)
            made.push_back(custody::scheduleStatements(a, termsOf(a)));
    });
    db::Connection &conn = db.connection();
    const double driver = bench::timed([&] {
        for (const QStringList &unit : made) {
            db::Transaction t(conn);
            for (const QString &sql : unit)
                conn.exec(sql);
            t.commit();
        }
    });
    const qint64 rows = conn.query(QStringLiteral("SELECT COUNT(*) FROM Trans_1")).integer(0, 0);
    const double card = bench::median(ours);
    std::printf("%s: %d schedules of %d monthly periods rebuilt, %d rounds (%lld rows after,"
                " %d failed): card's rebuild median %.0f ms (best %.0f), raw median %.0f ms"
                " (best %.0f), ratio %.2f (target 2)\n",
                qPrintable(name), Assets, Periods, int(ours.size()), rows, failed, card,
                bench::best(ours), bench::median(raw), bench::best(raw),
                card / bench::median(raw));
    std::printf("%s: where the card's time goes: schedules and their texts %.0f ms, the"
                " statements through our driver in process %.0f ms, calls over TCP and the"
                " server's handling %.0f ms\n",
                qPrintable(name), build, driver, card - build - driver);
}

} // namespace

int main(int argc, char **argv)
{
    return bench::runOnEngines(argc, argv, benchEngine);
}
