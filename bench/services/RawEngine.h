#pragma once
// The raw side of the service benchmarks: statements run straight through libsqlite3 or libpq on
// the test database, one transaction per unit of work, timed.
#include "platform/db/Dialect.h"
#include "tests/support/TestDatabase.h"

#include <QElapsedTimer>
#include <QStringList>

#include <libpq-fe.h>
#include <sqlite3.h>

#include <functional>

namespace norvane::bench {

inline double timed(const std::function<void()> &work)
{
    QElapsedTimer t;
    t.start();
    work();
    return t.nsecsElapsed() / 1e6;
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
    const db::ConnectParams &p = db.params();
    const QString info = QStringLiteral("host=%1 port=%2 dbname=%3 user=%4 passfile=%5")
                             .arg(p.host)
                             .arg(p.port)
                             .arg(p.database, p.user, qEnvironmentVariable("PGPASSFILE"));
    PGconn *conn = PQconnectdb(info.toUtf8().constData());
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

} // namespace norvane::bench
