// The backup of a 1,000,000-row database against the raw tool doing the same copy in the same
// run: SQLite's online backup API into a file, and pg_dump -Fc into a file. Prints the ratios
// (ours / raw; the target is at most 1.2). PostgreSQL runs when NORVANE_PG_HOST is set.
#include "library/components/core/ProgramPaths.h"
#include "server/foundation/backup/PostgresBackup.h"
#include "server/foundation/backup/SqliteBackup.h"
#include "platform/db/Connection.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <functional>

using namespace norvane;
using namespace norvane::server;

namespace {

// Each engine gets its own function, which builds the Items table once and then hands bestOf two
// closures, one for the raw copy and one for ours. Both closures delete their own earlier output
// first, so a round never meets the result of the one before. The pair of times goes straight to
// report, with a negative first value standing for failure. All files live in one temporary
// directory, which main creates before either function runs.
constexpr int Rows = 1000000;
constexpr int Rounds = 3;

// The best of Rounds timings of each, run alternately so both see the same machine state.
std::pair<double, double> bestOf(const std::function<bool()> &raw,
                                 const std::function<bool()> &ours)
{
    // Larger than a real timing, so the first round's time replaces it.
    double bestRaw = 1e18, bestOurs = 1e18;
    for (int i = 0; i < Rounds; ++i) {
        QElapsedTimer t;
        t.start();
        // One failure on either side ends the whole measurement, and both times come back as -1.
        // That is why report needs to test only the first of the pair.
        if (!raw())
            return {-1, -1};
        bestRaw = std::min(bestRaw, t.nsecsElapsed() / 1e6);
        t.restart();
        if (!ours())
            return {-1, -1};
        bestOurs = std::min(bestOurs, t.nsecsElapsed() / 1e6);
    }
    return {bestRaw, bestOurs};
}

void report(const char *what, std::pair<double, double> times)
{
    if (times.first < 0) {
        std::printf("%s: FAILED\n", what);
        return;
    }
    // Times are in milliseconds: raw 200.0 and ours 230.0 print a ratio of 1.150.
    std::printf("%s: raw %.1f ms, ours %.1f ms, ratio %.3f\n", what, times.first, times.second,
                times.second / times.first);
}

// %1 takes the engine's own source of numbers, which must offer a column named g. Row 250 becomes
// 'C250', 'Item name 250', 312.5 and 50. The space in "g % 100" keeps arg() from taking it for a
// place marker.
const char *FillSql = "INSERT INTO Items (Item_id, Code, Name_a, Price, Qty) "
                      "SELECT g, 'C' || g, 'Item name ' || g, g * 1.25, g % 100 FROM %1";

void benchSqlite(const QString &dir)
{
    db::ConnectParams p;
    p.engine = db::Engine::SQLite;
    p.path = dir + QStringLiteral("/shop.db");
    {
        auto c = db::Connection::open(p);
        c->exec(
            QStringLiteral("CREATE TABLE Items (Item_id INTEGER PRIMARY KEY, Code VARCHAR(20), "
                           "Name_a VARCHAR(50), Price REAL, Qty REAL)"));
        // The inner arg() sets the row limit before the outer one puts the subquery into FillSql.
        // The recursion adds g + 1 while g is below Rows, so the last row is exactly Rows.
        c->exec(QString::fromLatin1(FillSql).arg(
            QStringLiteral("(WITH RECURSIVE s(g) AS (SELECT 1 UNION ALL SELECT g + 1 FROM s "
                           "WHERE g < %1) SELECT g FROM s)")
                .arg(Rows)));
        // In WAL mode this moves the logged pages into shop.db and empties the log, so the size
        // printed below covers the rows just inserted.
        c->exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    }
    const QString rawFile = dir + QStringLiteral("/raw.db");
    const QString folder = dir + QStringLiteral("/BackUp");
    auto raw = [&] {
        QFile::remove(rawFile);
        sqlite3 *src = nullptr, *dst = nullptr;
        sqlite3_open_v2(QFile::encodeName(p.path).constData(), &src, SQLITE_OPEN_READONLY,
                        nullptr);
        sqlite3_open(QFile::encodeName(rawFile).constData(), &dst);
        sqlite3_backup *b = sqlite3_backup_init(dst, "main", src, "main");
        // -1 copies all remaining pages in one call. When init fails b is null, and the error code
        // stands in for the step's result.
        const int rc = b ? sqlite3_backup_step(b, -1) : SQLITE_ERROR;
        // The backup has to be finished before the connections close, or SQLite reports them busy;
        // on a null handle this does nothing.
        sqlite3_backup_finish(b);
        sqlite3_close(src);
        sqlite3_close(dst);
        return rc == SQLITE_DONE;
    };
    auto ours = [&] {
        QDir(folder).removeRecursively();
        // Only Written counts as success; any other status makes the benchmark print FAILED.
        return AccessBackup(p.path, folder, 10).status == AccessBackupResult::Written;
    };
    std::printf("SQLite database: %lld bytes\n", QFileInfo(p.path).size());
    report("SQLite daily zip vs sqlite3 backup API", bestOf(raw, ours));
}

void benchPostgres(const QString &dir)
{
    db::ConnectParams server;
    server.engine = db::Engine::PostgreSQL;
    server.host = qEnvironmentVariable("NORVANE_PG_HOST");
    server.port = qEnvironmentVariableIntValue("NORVANE_PG_PORT");
    server.user = qEnvironmentVariable("NORVANE_PG_USER", QStringLiteral("postgres"));
    server.passFile = qEnvironmentVariable("PGPASSFILE");
    server.database = QStringLiteral("postgres");
    // The process id keeps simultaneous runs from one machine apart. The name has only lowercase
    // letters, digits and underscores, so it can go into the SQL unquoted.
    const QString name =
        QStringLiteral("nv_bench_backup_%1").arg(QCoreApplication::applicationPid());
    // This connection stays on the postgres database because PostgreSQL can't drop the database a
    // session is connected to.
    auto admin = db::Connection::open(server);
    admin->exec(QStringLiteral("CREATE DATABASE ") + name);
    db::ConnectParams p = server;
    p.database = name;
    {
        auto c = db::Connection::open(p);
        c->exec(
            QStringLiteral("CREATE TABLE Items (Item_id INTEGER PRIMARY KEY, Code VARCHAR(20), "
                           "Name_a VARCHAR(50), Price NUMERIC(19,4), Qty NUMERIC(19,4))"));
        c->exec(QString::fromLatin1(FillSql).arg(
            QStringLiteral("generate_series(1, %1) AS t(g)").arg(Rows)));
    }
    const QString rawFile = dir + QStringLiteral("/raw.dump");
    const QString file = dir + QStringLiteral("/BackUp/202403.bak");
    QDir().mkpath(dir + QStringLiteral("/BackUp"));
    n47::Tk47AdoConnection conn;
    conn.SetConnectParams(p);
    // Opened before the rounds, so connecting is not part of our time, while the raw side's time
    // includes starting pg_dump.
    conn.Open();
    auto raw = [&] {
        QFile::remove(rawFile);
        QProcess pg;
        // The arguments name no host, user or database, so pg_dump takes its target from this
        // environment.
        pg.setProcessEnvironment(PgToolEnvironment(p, name));
        pg.start(PgToolPath(QStringLiteral("pg_dump")),
                 {QStringLiteral("--format=custom"), QStringLiteral("--no-password"),
                  QStringLiteral("--file=") + rawFile});
        // The wait has no time limit, so --no-password matters: a prompt would hang the run. A
        // tool that can't start makes the wait return false.
        return pg.waitForFinished(-1) && pg.exitCode() == 0;
    };
    auto ours = [&] {
        QFile::remove(file);
        BackUpRestoreSQLServer backup;
        return backup.SQLServerDBBackup(name, file, conn, btFULL);
    };
    report("PostgreSQL monthly file vs pg_dump -Fc", bestOf(raw, ours));
    conn.Close();
    // FORCE ends sessions still connected to the database, which would otherwise make the drop
    // fail.
    admin->exec(QStringLiteral("DROP DATABASE ") + name + QStringLiteral(" WITH (FORCE)"));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    // Set before either benchmark opens a connection or writes a backup.
    n47::SetProgramHome(dir.path());
    std::printf("Backup of a %d-row database, best of %d rounds\n", Rows, Rounds);
    benchSqlite(dir.path());
    if (!qEnvironmentVariableIsEmpty("NORVANE_PG_HOST"))
        benchPostgres(dir.path());
    else
        std::printf("PostgreSQL: skipped (NORVANE_PG_HOST is not set)\n");
    // The exit code is 0 even when a side failed; only the printed FAILED line tells.
    return 0;
}
