#pragma once
// Every database test runs on both engines. A test class declares the engine rows once, and each
// test opens a fresh, empty database with one macro:
//
//   void tst_x::initTestCase_data() { norvane::test::addEngineRows(); } // "sqlite", "postgres"
//   void tst_x::sums() {
//       NV_TEST_DATABASE(db);                        // the row's engine: opens, or skips
//       db.connection().exec("CREATE TABLE T (Id INTEGER PRIMARY KEY, Price REAL)");
//       ...
//   }                                                // the database is dropped here
//
// A test's own _data() table holds its cases only; each case runs on both engines.
//
// A test that needs a database already holding tables (a server's schema) names a template:
// NV_TEST_DATABASE_FROM(db, tmpl) gives a fresh copy of a database that tmpl.build made once in
// this process for that engine, rather than building it again for every test.
//
// SQLite: a new file `Data/test.db` inside a fresh temporary home (home()).
// PostgreSQL: a new uniquely named database on the server given by the environment
// NORVANE_PG_HOST, NORVANE_PG_PORT, NORVANE_PG_USER and PGPASSFILE (scripts/test.sh sets them),
// dropped at the end of the test. Without that environment the postgres row is skipped, unless
// NORVANE_REQUIRE_PG=1, where it fails. The home exists for both engines.
#include "platform/db/Connection.h"
#include "tests/support/TestHome.h"

#include <QtTest/QTest>

#include <functional>
#include <memory>
#include <utility>

namespace norvane::test {

// The column "engine" and the rows "sqlite" and "postgres": a test class's initTestCase_data().
void addEngineRows();
// The engine of the current row of the class's engine rows.
db::Engine currentEngine();
// {"sqlite", SQLite}, {"postgres", PostgreSQL}.
const QList<std::pair<const char *, db::Engine>> &engines();

// What a test database is copied from: `build` fills an empty database once per process and
// engine; each test database made from the template is a copy of that one (a file copy on
// SQLite, CREATE DATABASE ... TEMPLATE on PostgreSQL), as fresh as one built on its own.
struct DatabaseTemplate {
    QString name; // letters and digits: part of the template database's name
    std::function<void(db::Connection &)> build;
};

class TestDatabase
{
public:
    // An empty database, or a copy of the template's.
    explicit TestDatabase(db::Engine engine, const DatabaseTemplate *from = nullptr);
    ~TestDatabase();
    TestDatabase(const TestDatabase &) = delete;
    TestDatabase &operator=(const TestDatabase &) = delete;

    bool isOpen() const { return m_conn != nullptr; }
    // True when the engine is not configured here and the test should be skipped.
    bool shouldSkip() const { return m_skip; }
    // Why the database is not open.
    const QString &problem() const { return m_problem; }

    db::Engine engine() const { return m_params.engine; }
    // The test's own connection, open on the fresh database.
    db::Connection &connection() { return *m_conn; }
    // Where the database is: file path (SQLite) or server, database and user (PostgreSQL).
    const db::ConnectParams &params() const { return m_params; }
    // Another connection to the same database (several sessions, concurrency).
    std::unique_ptr<db::Connection> openConnection() const;
    // Database name: the PostgreSQL database, or "test" for the SQLite file Data/test.db.
    const QString &databaseName() const { return m_name; }
    // The test's program home.
    const TestHome &home() const { return m_home; }
    // The name of the template the database is a copy of; empty for an empty database.
    const QString &templateName() const { return m_template; }

private:
    TestHome m_home;
    db::ConnectParams m_params;
    QString m_name;
    QString m_problem;
    QString m_template;
    bool m_skip = false;
    std::unique_ptr<db::Connection> m_conn;
};

// The server parameters of the PostgreSQL test cluster from the environment, with database
// "postgres"; engine SQLite (and empty) when the environment does not name one.
db::ConnectParams postgresServerParams();

} // namespace norvane::test

// Opens a fresh database on the engine of the current engine row as `var`; skips or fails the
// test when that engine is not available.
#define NV_TEST_DATABASE(var) NV_TEST_DATABASE_FROM(var, nullptr)

// The same with the database a copy of the template's (a const DatabaseTemplate *).
#define NV_TEST_DATABASE_FROM(var, from)                                                          \
    [[maybe_unused]] const norvane::db::Engine engine = norvane::test::currentEngine();           \
    norvane::test::TestDatabase var(engine, from);                                                \
    do {                                                                                          \
        if (var.shouldSkip())                                                                     \
            QSKIP(qPrintable(var.problem()));                                                     \
        if (!var.isOpen())                                                                        \
            QFAIL(qPrintable(var.problem()));                                                     \
    } while (false)
