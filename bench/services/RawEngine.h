#pragma once
// The raw side of the service benchmarks: statements run straight through libsqlite3 or libpq on
// the test database, one transaction per unit of work, and reads that keep every value, timed.
#include "platform/db/Dialect.h"
#include "tests/support/TestDatabase.h"

#include <QElapsedTimer>
#include <QtGlobal>
#include <QStringList>

#include <libpq-fe.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <variant>
#include <vector>

namespace norvane::bench {

inline double timed(const std::function<void()> &work)
{
    QElapsedTimer t;
    t.start();
    work();
    return t.nsecsElapsed() / 1e6;
}

// The rounds a benchmark runs: NORVANE_BENCH_ROUNDS when set to a positive number, else its own.
inline int rounds(int byDefault)
{
    bool ok = false;
    const int n = qEnvironmentVariableIntValue("NORVANE_BENCH_ROUNDS", &ok);
    return ok && n > 0 ? n : byDefault;
}

inline double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

inline double best(const std::vector<double> &v)
{
    return *std::min_element(v.begin(), v.end());
}

// A libpq connection to the test database.
inline PGconn *connectPg(const test::TestDatabase &db)
{
    const db::ConnectParams &p = db.params();
    const QString info = QStringLiteral("host=%1 port=%2 dbname=%3 user=%4 passfile=%5")
                             .arg(p.host)
                             .arg(p.port)
                             .arg(p.database, p.user, qEnvironmentVariable("PGPASSFILE"));
    return PQconnectdb(info.toUtf8().constData());
}

// Runs `units` transactions of the statements `unit(i)` answers, on the test database's engine;
// the milliseconds it took.
inline double rawRun(const test::TestDatabase &db, int units,
                     const std::function<QStringList(int)> &unit)
{
    if (db.params().engine == db::Engine::SQLite) {
        sqlite3 *conn = nullptr;
        sqlite3_open(db.params().path.toUtf8().constData(), &conn);
        sqlite3_busy_timeout(conn, 10000);
        // The settings our driver opens SQLite with.
        sqlite3_exec(conn, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL", nullptr, nullptr,
                     nullptr);
        const auto run = [&](const QString &text) {
            sqlite3_exec(conn, text.toUtf8().constData(), nullptr, nullptr, nullptr);
        };
        const double ms = timed([&] {
            for (int i = 0; i < units; ++i) {
                run(QStringLiteral("BEGIN IMMEDIATE"));
                for (const QString &s : unit(i))
                    run(s);
                run(QStringLiteral("COMMIT"));
            }
        });
        sqlite3_close(conn);
        return ms;
    }
    PGconn *conn = connectPg(db);
    const auto run = [&](const QString &text) {
        PQclear(PQexec(conn, text.toUtf8().constData()));
    };
    const double ms = timed([&] {
        for (int i = 0; i < units; ++i) {
            run(QStringLiteral("BEGIN"));
            for (const QString &s : unit(i))
                run(s);
            run(QStringLiteral("COMMIT"));
        }
    });
    PQfinish(conn);
    return ms;
}

// One value as the raw side keeps it: what a reader of the rows has to make at least.
using RawCell = std::variant<std::monostate, qint64, double, std::string>;

// Steps the statement and keeps every value of every row (room made for `cells` values).
inline std::vector<RawCell> readAll(sqlite3 *conn, const QString &sql, size_t cells = 0)
{
    std::vector<RawCell> values;
    values.reserve(cells);
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(conn, sql.toUtf8().constData(), -1, &st, nullptr);
    const int n = sqlite3_column_count(st);
    while (sqlite3_step(st) == SQLITE_ROW) {
        for (int i = 0; i < n; ++i) {
            switch (sqlite3_column_type(st, i)) {
            case SQLITE_INTEGER:
                values.emplace_back(qint64(sqlite3_column_int64(st, i)));
                break;
            case SQLITE_FLOAT:
                values.emplace_back(sqlite3_column_double(st, i));
                break;
            case SQLITE_NULL:
                values.emplace_back(std::monostate());
                break;
            default:
                values.emplace_back(
                    std::string(reinterpret_cast<const char *>(sqlite3_column_text(st, i)),
                                size_t(sqlite3_column_bytes(st, i))));
            }
        }
    }
    sqlite3_finalize(st);
    return values;
}

// Runs the statement and keeps every value of every row, numbers parsed.
inline std::vector<RawCell> readAll(PGconn *conn, const QString &sql)
{
    PGresult *r =
        PQexecParams(conn, sql.toUtf8().constData(), 0, nullptr, nullptr, nullptr, nullptr, 0);
    std::vector<RawCell> cells;
    const int rows = PQntuples(r), n = PQnfields(r);
    cells.reserve(size_t(rows) * size_t(n));
    for (int row = 0; row < rows; ++row) {
        for (int i = 0; i < n; ++i) {
            if (PQgetisnull(r, row, i)) {
                cells.emplace_back(std::monostate());
                continue;
            }
            const char *v = PQgetvalue(r, row, i);
            const Oid type = PQftype(r, i);
            if (type == 20 || type == 21 || type == 23)
                cells.emplace_back(qint64(std::strtoll(v, nullptr, 10)));
            else if (type == 1700 || type == 701)
                cells.emplace_back(std::strtod(v, nullptr));
            else
                cells.emplace_back(std::string(v, size_t(PQgetlength(r, row, i))));
        }
    }
    PQclear(r);
    return cells;
}

// A read-only connection to the test database, made before any clock starts; reads every value
// of a statement's rows.
class RawReader
{
public:
    explicit RawReader(const test::TestDatabase &db)
    {
        if (db.params().engine == db::Engine::SQLite)
            sqlite3_open_v2(db.params().path.toUtf8().constData(), &m_lite, SQLITE_OPEN_READONLY,
                            nullptr);
        else
            m_pg = connectPg(db);
    }
    ~RawReader()
    {
        if (m_lite)
            sqlite3_close(m_lite);
        if (m_pg)
            PQfinish(m_pg);
    }
    RawReader(const RawReader &) = delete;
    RawReader &operator=(const RawReader &) = delete;

    // Every value of every row (on SQLite room made for `cells` values first).
    std::vector<RawCell> read(const QString &sql, size_t cells = 0) const
    {
        return m_lite ? readAll(m_lite, sql, cells) : readAll(m_pg, sql);
    }

private:
    sqlite3 *m_lite = nullptr;
    PGconn *m_pg = nullptr;
};

// The milliseconds reading every value of the statement's rows takes on the test database's
// engine (the connection made before the clock starts).
inline double rawRead(const test::TestDatabase &db, const QString &sql, size_t cells = 0)
{
    const RawReader reader(db);
    std::vector<RawCell> kept; // freed after the clock stops
    return timed([&] { kept = reader.read(sql, cells); });
}

} // namespace norvane::bench
