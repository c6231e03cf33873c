#pragma once
// One server per engine for a whole test class: the database (a copy of a template) and the
// server are made the first time a case of that engine needs them, and every later case gets
// them back with the tables the class's cases change at the rows they held when the server
// started. A case about start-up or a broken server keeps a server of its own.
//
//   test::SharedServers<test::SecurityServer> m_servers{test::securityDatabase(),
//                                                       {"secUsersList", "secUsers"}};
//   void cleanupTestCase() { m_servers.clear(); }
//   void aCase() { NV_SHARED_SERVER(server, m_servers); ... }
//
// With NORVANE_CHECK_SHARED_ROWS=1 in the environment every case also checks that the whole
// database is back at what it held when the server started, and fails naming the tables that
// are not: a table missing from `tables` shows up there (slow; for writing a class's list).
#include "library/components/core/ProgramPaths.h"
#include "tests/support/TableRows.h"
#include "tests/support/TestDatabase.h"

#include <QtGlobal>

#include <array>
#include <map>
#include <memory>

namespace norvane::test {

// Server: made from a TestDatabase &, with a `started` flag.
template <class Server>
class SharedServers
{
public:
    // `tables`: what the cases change, children before parents.
    SharedServers(const DatabaseTemplate *from, QStringList tables)
        : m_from(from), m_tables(std::move(tables))
    {}
    ~SharedServers() { clear(); }

    // The server of the current engine row, ready for a case; null with the reason in
    // `problem` when that engine is not available here (`skip`) or the server did not start.
    Server *take(QString &problem, bool &skip)
    {
        Entry &e = m_entries[int(currentEngine()) - 1];
        if (e.server) {
            e.rows->restore(e.db->connection());
            if (!e.whole.empty()) {
                const QStringList changed = changedTables(e.db->connection(), e.whole);
                if (!changed.isEmpty()) {
                    problem = QStringLiteral("not put back between cases: ") + changed.join(u", ");
                    return nullptr;
                }
            }
        } else {
            e.db = std::make_unique<TestDatabase>(currentEngine(), m_from);
            if (!e.db->isOpen()) {
                skip = e.db->shouldSkip();
                problem = e.db->problem();
                e.clear();
                return nullptr;
            }
            e.server = std::make_unique<Server>(*e.db);
            if (!e.server->started) {
                problem = QStringLiteral("the server did not start");
                e.clear();
                return nullptr;
            }
            e.rows = std::make_unique<TableRows>(e.db->connection(), m_tables);
            if (qEnvironmentVariableIntValue("NORVANE_CHECK_SHARED_ROWS") == 1)
                e.whole = contents(e.db->connection());
        }
        n47::SetProgramHome(e.db->home().path());
        return e.server.get();
    }

    // Ends every server (the class's cleanupTestCase()).
    void clear()
    {
        for (Entry &e : m_entries)
            e.clear();
    }

private:
    // Every table's rows as sorted lines of text, by table name.
    using Contents = std::map<QString, QStringList>;
    static Contents contents(db::Connection &conn)
    {
        Contents all;
        for (const QString &table : conn.tables()) {
            const db::Result r = conn.query(QStringLiteral("SELECT * FROM ") + table);
            QStringList rows;
            for (qsizetype row = 0; row < r.rowCount(); ++row) {
                QStringList cells;
                for (int column = 0; column < r.columnCount(); ++column)
                    cells << r.text(row, column);
                rows << cells.join(QChar(0x1f));
            }
            rows.sort();
            all[table.toLower()] = rows;
        }
        return all;
    }
    static QStringList changedTables(db::Connection &conn, const Contents &kept)
    {
        const Contents now = contents(conn);
        QStringList changed;
        for (const auto &[table, rows] : now) {
            const auto was = kept.find(table);
            if (was == kept.end() ? !rows.isEmpty() : was->second != rows)
                changed << table;
        }
        for (const auto &[table, rows] : kept) {
            if (!now.count(table))
                changed << table;
        }
        return changed;
    }

    struct Entry {
        std::unique_ptr<TestDatabase> db;
        std::unique_ptr<Server> server;
        std::unique_ptr<TableRows> rows;
        Contents whole; // NORVANE_CHECK_SHARED_ROWS: the database at the server's start
        // The server goes before its database.
        void clear()
        {
            whole.clear();
            rows.reset();
            server.reset();
            db.reset();
        }
    };
    const DatabaseTemplate *m_from;
    QStringList m_tables;
    std::array<Entry, 2> m_entries; // by db::Engine, from 1
};

} // namespace norvane::test

// The class's shared server of the current engine row as `var`; skips or fails the case when the
// engine is not available or the server did not start.
#define NV_SHARED_SERVER(var, shared)                                                             \
    QString var##Problem;                                                                         \
    bool var##Skip = false;                                                                       \
    auto *var##Shared = (shared).take(var##Problem, var##Skip);                                   \
    do {                                                                                          \
        if (!var##Shared && var##Skip)                                                            \
            QSKIP(qPrintable(var##Problem));                                                      \
        if (!var##Shared)                                                                         \
            QFAIL(qPrintable(var##Problem));                                                      \
    } while (false);                                                                              \
    auto &var = *var##Shared
