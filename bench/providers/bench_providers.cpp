// Opening a 100,000-row provider into a client data set over loopback TCP, and applying a
// 1,000-row delta, against the raw engine library doing the same reads and writes, on both
// engines. The calls are a logged-in session's under the server's client rules (the session
// connection of the server container: the statement filter, the SQLite authorizer, the
// PostgreSQL client role).
// Prints the ratios, best of several rounds; PostgreSQL runs when the NORVANE_PG_* environment
// names a server. Run pinned to two cores (taskset -c 0,1). The server's session worker keeps
// the core it starts on, and the client (the main thread) and the raw side run on that core
// too: the cores of a virtual machine can differ in speed for a whole run (one of them 1.7
// times slower at this work, measured), and a save or an opening is one piece of work handed
// from the client to the server and back, so all of it meets one core and the ratio compares
// the code, not the cores. `apart` as the last argument puts the client on the other core (the
// raw side stays with the server's engine work). The opening also prints the ratio of this
// process's CPU time, which a loaded machine disturbs less than the clock (on PostgreSQL it
// leaves out the server's work on both sides).
// `bench_providers open` runs only the opening over TCP on SQLite, `bench_providers read` only
// the opening in process (for a profiler).
// `bench_providers delta [rounds]` runs only the delta, ours and raw alternating, and prints
// medians and best; `bench_providers delta N ours` leaves the raw side out (for a profiler).
#include "bench/services/RawEngine.h"
#include "platform/core/HeapReuse.h"
#include "platform/data/DataSet.h"
#include "platform/db/Dialect.h"
#include "platform/remotedata/RemoteDataProvider.h"
#include "platform/rpc/Server.h"
#include "server/foundation/providers/ProviderMethods.h"
#include "platform/db/ResultPacket.h"
#include "server/foundation/providers/SqlProvider.h"
#include "server/foundation/container/SessionConnection.h"
#include "server/foundation/guards/ClientAuthority.h"
#include "tests/support/TestDatabase.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <libpq-fe.h>
#include <pthread.h>
#include <sched.h>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <thread>
#include <string>
#include <variant>
#include <vector>

using namespace norvane;

namespace {

constexpr int Rows = 100000;
constexpr int DeltaRows = 1000;
constexpr int Rounds = 5;
constexpr double OpenTarget = 1.2;  // the opening over TCP against the raw read
constexpr double DeltaTarget = 1.5; // the delta's apply over TCP against the raw statements

// The clock and this process's CPU time of one piece of work, in ms.
struct Timing {
    double wall = 1e18;
    double cpu = 1e18;
    double calls = 0; // of the wall time, in calls (wire and server)
    void keepBest(const Timing &t)
    {
        wall = std::min(wall, t.wall);
        cpu = std::min(cpu, t.cpu);
    }
};

// The core the server's session worker runs on, -1 before the first login; whether the client
// runs on another core.
std::atomic<int> serverCore{-1};
bool clientApart = false;
cpu_set_t processCores; // the cores the process was started on

void pinThisThread(int core)
{
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(core, &set);
    pthread_setaffinity_np(pthread_self(), sizeof set, &set);
}

// The session worker (at login) stays where it is; the main thread joins it, or apart moves to
// another core the process may use, when there is one.
void pinWorkerHere()
{
    serverCore = sched_getcpu();
    pinThisThread(serverCore);
}

void pinClient()
{
    if (serverCore < 0)
        return;
    if (!clientApart) {
        pinThisThread(serverCore);
        return;
    }
    for (int core = 0; core < CPU_SETSIZE; ++core)
        if (core != serverCore && CPU_ISSET(core, &processCores)) {
            pinThisThread(core);
            return;
        }
}

// Runs the raw side's work on the server's core and answers what it answers.
template <class Work>
auto onServerCore(Work &&work)
{
    decltype(work()) result{};
    std::thread t([&] {
        if (serverCore >= 0)
            pinThisThread(serverCore);
        result = work();
    });
    t.join();
    return result;
}

double processCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

// Folds the small blocks the last round freed back into the heap before a clock starts: the
// C library does it at the next large allocation, which would charge one side for what the
// other freed.
void settleHeap()
{
    std::free(std::malloc(256 * 1024));
}

Timing timing(const std::function<void()> &work)
{
    settleHeap();
    const double cpu = processCpuMs();
    QElapsedTimer t;
    t.start();
    work();
    return {t.nsecsElapsed() / 1e6, processCpuMs() - cpu};
}

void fill(db::Connection &c)
{
    const db::Dialect sql(c.engine());
    c.exec(QStringLiteral("CREATE TABLE Items (Item_id INTEGER NOT NULL PRIMARY KEY, "
                          "Name_a VARCHAR(50), Price ")
           + sql.moneyType() + QStringLiteral(", Trans_date INTEGER, Flag SMALLINT)"));
    auto w =
        c.bulkWriter(QStringLiteral("Items"),
                     {QStringLiteral("Item_id"), QStringLiteral("Name_a"), QStringLiteral("Price"),
                      QStringLiteral("Trans_date"), QStringLiteral("Flag")});
    for (int i = 1; i <= Rows; ++i)
        w->addRow({i, QStringLiteral("صنف رقم %1").arg(i),
                   QVariant::fromValue(Currency::fromRaw(qint64(i) * 12345)), 20240101 + i % 28,
                   i % 2});
    w->finish();
}

// ---- the raw libraries

Timing rawReadSqlite(const QString &path)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    std::vector<bench::RawCell> kept; // freed after the clock stops
    const Timing t = timing([&] {
        kept = bench::readAll(db, QStringLiteral("SELECT * FROM Items"), size_t(Rows) * 5);
    });
    sqlite3_close(db);
    return t;
}

PGconn *pgConnect(const db::ConnectParams &p)
{
    const QByteArray host = p.host.toUtf8(), port = QByteArray::number(p.port ? p.port : 5432),
                     dbname = p.database.toUtf8(), user = p.user.toUtf8(),
                     pass = p.passFile.toUtf8();
    const char *keys[] = {"host", "port", "dbname", "user", "passfile", nullptr};
    const char *values[] = {host.constData(),
                            port.constData(),
                            dbname.constData(),
                            user.constData(),
                            pass.isEmpty() ? nullptr : pass.constData(),
                            nullptr};
    return PQconnectdbParams(keys, values, 0);
}

Timing rawReadPg(const db::ConnectParams &p)
{
    PGconn *conn = pgConnect(p);
    std::vector<bench::RawCell> kept;
    const Timing t =
        timing([&] { kept = bench::readAll(conn, QStringLiteral("SELECT * FROM Items")); });
    PQfinish(conn);
    return t;
}

// DeltaRows updates of the price by key in one transaction.
Timing rawApplySqlite(const QString &path, int round)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_busy_timeout(db, 10000);
    // The settings our driver opens SQLite with: a commit waits for no disk flush either side.
    sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL", nullptr, nullptr,
                 nullptr);
    const double cpu = processCpuMs();
    QElapsedTimer t;
    t.start();
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db, "UPDATE Items SET Price = ? WHERE Item_id = ?", -1, &st, nullptr);
    for (int i = 1; i <= DeltaRows; ++i) {
        sqlite3_bind_double(st, 1, i * 1.5 + round);
        sqlite3_bind_int(st, 2, i);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    const Timing ms{t.nsecsElapsed() / 1e6, processCpuMs() - cpu};
    sqlite3_close(db);
    return ms;
}

double rawApplyPg(const db::ConnectParams &p, int round)
{
    PGconn *conn = pgConnect(p);
    QElapsedTimer t;
    t.start();
    PQclear(PQexec(conn, "BEGIN"));
    PQclear(PQprepare(conn, "upd", "UPDATE Items SET Price = $1 WHERE Item_id = $2", 2, nullptr));
    for (int i = 1; i <= DeltaRows; ++i) {
        const QByteArray price = QByteArray::number(i * 1.5 + round), id = QByteArray::number(i);
        const char *values[] = {price.constData(), id.constData()};
        PQclear(PQexecPrepared(conn, "upd", 2, values, nullptr, nullptr, 0));
    }
    PQclear(PQexec(conn, "COMMIT"));
    const double ms = t.nsecsElapsed() / 1e6;
    PQfinish(conn);
    return ms;
}

// ---- our path: a provider of a server class over loopback TCP into a client data set

const test::TestDatabase *currentDb = nullptr;

class TBench : public rpc::ServerObject
{
public:
    explicit TBench(rpc::Session &s) : ServerObject(s) {}
    providers::SqlProvider *provider(const QString &sql)
    {
        if (!m_provider) {
            db::Connection *conn = SessionConn(*this).Connection();
            m_provider = std::make_unique<providers::SqlProvider>(*conn);
        }
        m_provider->setCommandText(sql);
        return m_provider.get();
    }
    providers::SqlProvider *current() { return m_provider.get(); }

private:
    std::unique_ptr<providers::SqlProvider> m_provider;
};

// A client that adds up the time its calls take, wire and server (for the delta's split).
class TimedClient : public rpc::Client
{
public:
    explicit TimedClient(std::unique_ptr<rpc::Client> inner) : m_inner(std::move(inner)) {}
    QList<rpc::Value> callWith(const QString &className, const QString &method,
                               const QList<rpc::Value> &args, rpc::CallOptions options) override
    {
        QElapsedTimer t;
        t.start();
        auto answer = m_inner->callWith(className, method, args, options);
        callMs += t.nsecsElapsed() / 1e6;
        return answer;
    }
    bool isConnected() const override { return m_inner->isConnected(); }
    void close() override { m_inner->close(); }

    double callMs = 0;

private:
    std::unique_ptr<rpc::Client> m_inner;
};

struct BenchServer {
    rpc::Registry registry;
    rpc::Server server{registry};
    std::unique_ptr<TimedClient> client;

    BenchServer()
    {
        // Each session's connection as the server container gives it: its calls run under the
        // client rules of the session's user.
        server.setDatabaseFactory([](rpc::Session &) {
            auto conn = std::make_unique<n47::Tk47AdoConnection>();
            conn->SetConnectParams(currentDb->params());
            conn->Open();
            return std::make_unique<SessionConnection>(std::move(conn));
        });
        registry.addClass<TBench>(QStringLiteral("TBench"))
            .method(QStringLiteral("Login_User"),
                    [](TBench &self, const QString &, const QString &) {
                        self.session().bindUser(7, 0); // a user without rights
                        pinWorkerHere();
                        return true;
                    })
            .method(QStringLiteral("SetProviderSQL"), [](TBench &self, const QString &sql) {
                self.provider(sql);
                return true;
            });
        providers::registerProviderMethods(
            registry.bind<TBench>(QStringLiteral("TBench")),
            providers::ProviderHooks<TBench>{
                [](TBench &self, const QString &) { return self.current(); }, {}});
        server.startTcp(0);
        client = std::make_unique<TimedClient>(
            rpc::Client::connectTcp(QStringLiteral("127.0.0.1"), server.tcpPort()));
        client->call(QStringLiteral("TBench"), QStringLiteral("Login_User"), {"u", "p"});
        pinClient();
    }

    void point(const QString &sql)
    {
        client->call(QStringLiteral("TBench"), QStringLiteral("SetProviderSQL"), {sql});
    }
};

Timing ourReadTcp(BenchServer &s)
{
    s.point(QStringLiteral("SELECT * FROM Items"));
    remotedata::RemoteDataProvider remote(*s.client, QStringLiteral("TBench"));
    data::DataSet ds;
    ds.setProvider(&remote);
    ds.setProviderName(QStringLiteral("Items"));
    const Timing t = timing([&] { ds.open(); });
    if (ds.recordCount() != Rows)
        std::fprintf(stderr, "read %d rows\n", ds.recordCount());
    return t;
}

Timing ourApplyTcp(BenchServer &s, int round)
{
    s.point(QStringLiteral("SELECT * FROM Items WHERE Item_id <= %1").arg(DeltaRows));
    remotedata::RemoteDataProvider remote(*s.client, QStringLiteral("TBench"));
    data::DataSet ds;
    ds.setProvider(&remote);
    ds.setProviderName(QStringLiteral("Items"));
    ds.open();
    ds.disableControls();
    data::Field *price = ds.fieldByName(u"Price");
    for (ds.first(); !ds.eof(); ds.next()) {
        ds.edit();
        price->setAsCurrency(Currency::fromUnits(round + 2000) + price->asCurrency());
        ds.post();
    }
    const double cpu = processCpuMs();
    const double calls = s.client->callMs;
    QElapsedTimer t;
    t.start();
    const int errors = ds.applyUpdates(0);
    Timing ms{t.nsecsElapsed() / 1e6, processCpuMs() - cpu};
    ms.calls = s.client->callMs - calls;
    if (errors)
        std::fprintf(stderr, "apply failed: %s\n",
                     qPrintable(ds.lastApplyErrors().value(0).message));
    return ms;
}

// ---- our path in process: provider packet, wire bytes, client data set

// Where the opening's time goes in process: the statement stepped with its packet written, the
// packet read into rows, the rows taken into the data set.
struct ReadPhases {
    double packet = 1e18;
    double rows = 1e18;
    double load = 1e18;
    double total() const { return packet + rows + load; }
    void keepBest(const ReadPhases &p)
    {
        if (p.total() < total())
            *this = p;
    }
};

ReadPhases ourRead(db::Connection &c)
{
    providers::SqlProvider provider(c, QStringLiteral("SELECT * FROM Items"));
    ReadPhases phases;
    settleHeap();
    QElapsedTimer t;
    t.start();
    const QByteArray wire = provider.getRecordsBinary();
    phases.packet = t.nsecsElapsed() / 1e6;
    t.restart();
    data::DataPacket packet = data::DataPacket::fromBinary(wire);
    phases.rows = t.nsecsElapsed() / 1e6;
    t.restart();
    data::DataSet ds;
    ds.loadPacket(std::move(packet)); // rows taken over
    phases.load = t.nsecsElapsed() / 1e6;
    if (ds.recordCount() != Rows)
        std::fprintf(stderr, "read %d rows\n", ds.recordCount());
    return phases;
}

// What the data set's form of a row costs by itself: one heap list of the row's cells per row,
// allocated (the cells not made), as the packet's reading makes each row; freed after the clock.
double rowListsMs(int columns)
{
    std::vector<data::Row> rows;
    rows.reserve(Rows);
    settleHeap();
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < Rows; ++i)
        rows.emplace_back().reserve(columns);
    return t.nsecsElapsed() / 1e6;
}

double ourApply(db::Connection &c, int round)
{
    providers::SqlProvider provider(
        c, QStringLiteral("SELECT * FROM Items WHERE Item_id <= %1").arg(DeltaRows));
    data::DataSet ds;
    ds.loadPacket(provider.getRecords());
    ds.disableControls();
    data::Field *price = ds.fieldByName(u"Price");
    for (ds.first(); !ds.eof(); ds.next()) {
        ds.edit();
        price->setAsCurrency(Currency::fromUnits(round + 1000) + price->asCurrency());
        ds.post();
    }
    QElapsedTimer t;
    t.start();
    const QByteArray wire = ds.delta().toBinary();
    const data::ApplyResult r = provider.applyUpdates(data::Delta::fromBinary(wire));
    const double ms = t.nsecsElapsed() / 1e6;
    if (!r.applied)
        std::fprintf(stderr, "apply failed: %s\n", qPrintable(r.errors.value(0).message));
    return ms;
}

void run(db::Engine engine)
{
    test::TestDatabase db(engine);
    if (!db.isOpen()) {
        std::printf("%s: %s\n", qPrintable(db::Dialect::engineName(engine)),
                    qPrintable(db.problem()));
        return;
    }
    db::Connection &c = db.connection();
    fill(c);
    schema::grantClientRoles(c, false); // as the server's start-up upgrade does
    const bool pg = engine == db::Engine::PostgreSQL;
    currentDb = &db;
    BenchServer server;
    Timing raw, tcp;
    ReadPhases ours;
    double rawA = 1e18, oursA = 1e18, tcpA = 1e18, lists = 1e18;
    for (int round = 0; round < Rounds; ++round) {
        lists = std::min(lists, rowListsMs(5));
        raw.keepBest(onServerCore(
            [&] { return pg ? rawReadPg(db.params()) : rawReadSqlite(db.params().path); }));
        ours.keepBest(ourRead(c));
        tcp.keepBest(ourReadTcp(server));
        oursA = std::min(oursA, ourApply(c, round));
        tcpA = std::min(tcpA, ourApplyTcp(server, round).wall);
        rawA = std::min(rawA, onServerCore([&] {
                            return pg ? rawApplyPg(db.params(), round)
                                      : rawApplySqlite(db.params().path, round).wall;
                        }));
    }
    const QString name = db::Dialect::engineName(engine);
    std::printf("%-10s open %d rows over TCP: ours %.1f ms, raw %.1f ms, ratio %.2f (target "
                "%.1f) (in process, no rules %.1f ms, ratio %.2f; CPU time %.1f / %.1f ms, "
                "ratio %.2f)\n",
                qPrintable(name), Rows, tcp.wall, raw.wall, tcp.wall / raw.wall, OpenTarget,
                ours.total(), ours.total() / raw.wall, tcp.cpu, raw.cpu, tcp.cpu / raw.cpu);
    // The raw side is the statement with its values kept; ours adds the packet's bytes, their
    // reading into rows, the data set, and over TCP the wire and the session's rules.
    std::printf("%-10s   where it goes: statement and packet %.1f ms, packet into rows %.1f ms, "
                "rows into the data set %.1f ms, wire and rules %.1f ms\n",
                qPrintable(name), ours.packet, ours.rows, ours.load,
                std::max(0.0, tcp.wall - ours.total()));
    // A data set whose rows are one heap list each cannot open faster than this.
    std::printf("%-10s   of which one heap list per row in the data set, allocated alone: %.1f ms;"
                " the opening without it %.1f ms, ratio %.2f\n",
                qPrintable(name), lists, tcp.wall - lists, (tcp.wall - lists) / raw.wall);
    std::printf("%-10s apply %d-row delta over TCP: ours %.1f ms, raw %.1f ms, ratio %.2f "
                "(target %.1f) (in process, no rules %.1f ms, ratio %.2f)\n",
                qPrintable(name), DeltaRows, tcpA, rawA, tcpA / rawA, DeltaTarget, oursA,
                oursA / rawA);
}

} // namespace

// Only the opening over TCP on SQLite, many times (for a profiler).
void profileOpen()
{
    test::TestDatabase db(db::Engine::SQLite);
    fill(db.connection());
    schema::grantClientRoles(db.connection(), false);
    currentDb = &db;
    BenchServer server;
    Timing tcp;
    for (int round = 0; round < 20; ++round)
        tcp.keepBest(ourReadTcp(server));
    std::printf("open %d rows over TCP, best of 20: %.1f ms (CPU %.1f ms)\n", Rows, tcp.wall,
                tcp.cpu);
}

// Only the opening in process on SQLite, many times (for a profiler).
void profileRead()
{
    test::TestDatabase db(db::Engine::SQLite);
    fill(db.connection());
    ReadPhases best;
    for (int round = 0; round < 20; ++round)
        best.keepBest(ourRead(db.connection()));
    std::printf("open %d rows in process, best of 20: statement and packet %.1f ms, packet into "
                "rows %.1f ms, rows into the data set %.1f ms\n",
                Rows, best.packet, best.rows, best.load);
}

// Only the delta, ours over TCP and raw alternating, on each engine: medians and best of
// `rounds` pairs (for a profiler, `ours` leaves the raw side out).
void runDelta(db::Engine engine, int rounds, bool oursOnly)
{
    test::TestDatabase db(engine);
    if (!db.isOpen()) {
        std::printf("%s: %s\n", qPrintable(db::Dialect::engineName(engine)),
                    qPrintable(db.problem()));
        return;
    }
    fill(db.connection());
    schema::grantClientRoles(db.connection(), false);
    const bool pg = engine == db::Engine::PostgreSQL;
    currentDb = &db;
    BenchServer server;
    std::vector<double> ours, raw, ratios, oursCpu, rawCpu, oursCalls;
    for (int round = 0; round < rounds; ++round) {
        const Timing o = ourApplyTcp(server, round);
        ours.push_back(o.wall);
        oursCalls.push_back(o.calls);
        oursCpu.push_back(o.cpu);
        if (oursOnly)
            continue;
        if (pg) {
            raw.push_back(onServerCore([&] { return rawApplyPg(db.params(), round); }));
        } else {
            const Timing r = onServerCore([&] { return rawApplySqlite(db.params().path, round); });
            raw.push_back(r.wall);
            rawCpu.push_back(r.cpu);
        }
        ratios.push_back(ours.back() / raw.back());
    }
    const auto median = [](std::vector<double> v) {
        if (v.empty())
            return 0.0;
        std::sort(v.begin(), v.end());
        return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
    };
    const auto best = [](const std::vector<double> &v) {
        return v.empty() ? 0.0 : *std::min_element(v.begin(), v.end());
    };
    std::printf("%-10s apply %d-row delta over TCP, %d rounds: ours median %.2f ms best %.2f, "
                "raw median %.2f ms best %.2f; ratio of medians %.2f, median ratio %.2f, "
                "best ratio %.2f (target %.1f)\n",
                qPrintable(db::Dialect::engineName(engine)), DeltaRows, rounds, median(ours),
                best(ours), median(raw), best(raw), median(raw) ? median(ours) / median(raw) : 0,
                median(ratios), best(ratios), DeltaTarget);
    // The raw side is the statements alone; ours adds the delta's bytes, the wire, the
    // resolver's statements (each row located by its key and its changed fields' original
    // values) and the answer merged into the data set.
    std::printf("%-10s   where it goes (medians): the call (wire and server) %.2f ms, the client"
                " (delta written, answer merged) %.2f ms\n",
                qPrintable(db::Dialect::engineName(engine)), median(oursCalls),
                median(ours) - median(oursCalls));
    // Both sides of ours run in this process; on PostgreSQL the raw side's work is the server's.
    if (!pg && !rawCpu.empty())
        std::printf("%-10s apply CPU time: ours median %.2f ms best %.2f, raw median %.2f ms "
                    "best %.2f; ratio of medians %.2f\n",
                    qPrintable(db::Dialect::engineName(engine)), median(oursCpu), best(oursCpu),
                    median(rawCpu), best(rawCpu), median(oursCpu) / median(rawCpu));
}

int main(int argc, char **argv)
{
    core::keepFreedHeap(); // as both programs do at start
    QCoreApplication app(argc, argv);
    clientApart = argc > 1 && qstrcmp(argv[argc - 1], "apart") == 0;
    CPU_ZERO(&processCores);
    sched_getaffinity(0, sizeof processCores, &processCores);
    if (argc > 1 && qstrcmp(argv[1], "open") == 0) {
        profileOpen();
        return 0;
    }
    if (argc > 1 && qstrcmp(argv[1], "read") == 0) {
        profileRead();
        return 0;
    }
    if (argc > 1 && qstrcmp(argv[1], "delta") == 0) {
        const int rounds = argc > 2 ? std::max(1, atoi(argv[2])) : 11;
        const bool oursOnly = argc > 3 && qstrcmp(argv[3], "ours") == 0;
        runDelta(db::Engine::SQLite, rounds, oursOnly);
        if (!oursOnly)
            runDelta(db::Engine::PostgreSQL, rounds, false);
        return 0;
    }
    run(db::Engine::SQLite);
    run(db::Engine::PostgreSQL);
    return 0;
}
