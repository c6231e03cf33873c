// Rebuilding depreciation schedules: 10,000 assets of 60 monthly periods, each asset's schedule
// computed and replaced as the asset card's save does it (one delete and one multi-row insert
// in a session transaction, over loopback TCP), against the raw engine library running the
// same statements, one transaction per asset. Within a round the sides take turns every few
// hundred assets, so that a load which comes and goes on a shared machine falls on each,
// and every thread runs on one core; prints each side's medians over rounds, best and the ratio
// against its target of 2, and where the card's time goes, on both engines.
#include "bench/services/EngineBench.h"
#include "bench/services/RawEngine.h"
#include "client/custody/AssetEdit.h"
#include "client/custody/Depreciation.h"
#include "client/foundation/dataaccess/DocumentTransaction.h"
#include "tests/support/BackendFaults.h"

#include <QDir>

#include <sched.h>

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <ctime>

using namespace norvane;
using namespace norvane::test;

namespace {

int Assets = 10000; // a first argument sets fewer, for a look at what one asset costs
constexpr int Periods = 60;
constexpr int Turn = 250; // assets each side rebuilds before the other takes its turn

// Every thread of the process onto one core, the first it may use; threads made later inherit
// it. The card's rebuild is SQLite work on the server's session worker and the raw side's is
// on the main thread: on cores of different speed (a virtual machine's can differ by half for a
// whole run) the ratio would compare the cores, not the code.
void keepToOneCore()
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    sched_getaffinity(0, sizeof allowed, &allowed);
    int core = 0;
    while (core < CPU_SETSIZE && !CPU_ISSET(core, &allowed))
        ++core;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(core, &one);
    for (const QString &task : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs))
        if (const int tid = task.toInt(); tid > 0)
            sched_setaffinity(tid, sizeof one, &one);
}

// This process's CPU time in ms: on SQLite both sides do all their work in it (the card's
// client and the server's session worker, and the raw library), and a loaded machine disturbs
// it less than the clock.
double processCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

// The work's CPU time, added to `cpu`, and its milliseconds by the clock.
double timedCpu(double &cpu, const std::function<void()> &work)
{
    const double start = processCpuMs();
    const double ms = bench::timed(work);
    cpu += processCpuMs() - start;
    return ms;
}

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
    keepToOneCore();
    // The raw side's statements, made before it is timed: the very texts the card runs.
    std::vector<QStringList> statements;
    statements.reserve(Assets);
    for (int a = 1; a <= Assets; ++a)
        statements.push_back(custody::scheduleStatements(a, termsOf(a)));
    const auto rawUnit = [&](int i) { return statements.at(size_t(i)); };
    // Every asset starts with a schedule to replace.
    bench::rawRun(db, Assets, rawUnit);

    // The same statements through our driver in process, one transaction per asset: the third
    // side of each turn, so the split below stands on the same rounds as the ratio.
    db::Connection &conn = db.connection();
    const auto throughDriver = [&](int a) {
        db::Transaction t(conn);
        for (const QString &sql : statements.at(size_t(a - 1)))
            conn.exec(sql);
        t.commit();
    };
    // On PostgreSQL, the pages the session's backend faults in while the card saves.
    const bool pg = db.params().engine == db::Engine::PostgreSQL;
    qint64 backend = 0, faults = 0, faultedSaves = 0;

    std::vector<double> ours, raw, oursCpu, rawCpu, inProcess;
    int failed = 0;
    for (int round = 0; round < bench::rounds(3); ++round) {
        RawWriter writer(db);
        double oursMs = 0, rawMs = 0, oursCpuMs = 0, rawCpuMs = 0, driverMs = 0;
        for (int from = 1; from <= Assets; from += Turn) {
            const int to = std::min(Assets, from + Turn - 1);
            const auto card = [&] {
                const qint64 before = test::minorFaults(backend);
                oursMs += timedCpu(oursCpuMs, [&] {
                    for (int a = from; a <= to; ++a) {
                        const QString error = dataaccess::inTransaction(
                            [&] { custody::rebuildSchedule(a, termsOf(a)); });
                        failed += error.isEmpty() ? 0 : 1;
                    }
                });
                if (pg && backend == 0)
                    backend = test::committingBackend(conn);
                else if (const qint64 after = test::minorFaults(backend);
                         before >= 0 && after >= 0) {
                    faults += after - before;
                    faultedSaves += to - from + 1;
                }
            };
            const auto straight = [&] {
                rawMs += timedCpu(rawCpuMs, [&] {
                    for (int a = from; a <= to; ++a)
                        writer.unit(statements.at(size_t(a - 1)));
                });
            };
            const auto driver = [&] {
                driverMs += bench::timed([&] {
                    for (int a = from; a <= to; ++a)
                        throughDriver(a);
                });
            };
            // Each side goes first in turn.
            switch ((from / Turn) % 3) {
            case 0:
                card();
                straight();
                driver();
                break;
            case 1:
                straight();
                driver();
                card();
                break;
            default:
                driver();
                card();
                straight();
            }
        }
        ours.push_back(oursMs);
        raw.push_back(rawMs);
        oursCpu.push_back(oursCpuMs);
        rawCpu.push_back(rawCpuMs);
        inProcess.push_back(driverMs);
    }
    // Where the card's time goes: the schedules computed and written as statements (our own
    // loops), the same statements through our driver in process (one transaction per asset,
    // medians of the rounds), and the rest: the calls over TCP and the server's handling of
    // them.
    std::vector<QStringList> made;
    made.reserve(Assets);
    const double build = bench::timed([&] {
        for (int a = 1; a <= Assets; ++a)
            made.push_back(custody::scheduleStatements(a, termsOf(a)));
    });
    const double driver = bench::median(inProcess);
    const qint64 rows = conn.query(QStringLiteral("SELECT COUNT(*) FROM Trans_1")).integer(0, 0);
    const double card = bench::median(ours);
    std::printf("%s: %d schedules of %d monthly periods rebuilt, %d rounds (%lld rows after,"
                " %d failed): card's rebuild median %.0f ms (best %.0f), raw median %.0f ms"
                " (best %.0f), ratio %.2f (target 2)\n",
                qPrintable(name), Assets, Periods, int(ours.size()), rows, failed, card,
                bench::best(ours), bench::median(raw), bench::best(raw),
                card / bench::median(raw));
    // On PostgreSQL the engine's own work is outside this process on both sides.
    std::printf("%s: CPU time of this process: card's rebuild median %.0f ms, raw median"
                " %.0f ms, ratio %.2f\n",
                qPrintable(name), bench::median(oursCpu), bench::median(rawCpu),
                bench::median(oursCpu) / bench::median(rawCpu));
    std::printf("%s: where the card's time goes: schedules and their texts %.0f ms, the"
                " statements through our driver in process %.0f ms, calls over TCP and the"
                " server's handling %.0f ms\n",
                qPrintable(name), build, driver, card - build - driver);
    if (faultedSaves > 0)
        std::printf("%s: pages the session's backend faulted in per save: %.1f\n",
                    qPrintable(name), double(faults) / double(faultedSaves));
}

} // namespace

int main(int argc, char **argv)
{
    if (argc > 1 && std::atoi(argv[1]) > 0)
        Assets = std::atoi(argv[1]);
    return bench::runOnEngines(argc, argv, benchEngine);
}
