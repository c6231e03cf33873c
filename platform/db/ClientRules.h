#pragma once
// The narrower authority under which SQL that comes from a client runs.
//
//   db::ClientRules rules = ...;                  // what the application protects
//   {
//       db::ClientSqlScope scope(conn, rules);    // client text from here on
//       conn.query(clientText);                   // hidden columns read as NULL (SQLite) or
//   }                                             // are refused (PostgreSQL)
//
// While rules are set on a connection, every statement passes the statement filter (one
// statement at a time, only data statements and temporary tables, nothing that changes the
// engine's settings or the session's authority). SQLite adds its authorizer callback: hidden
// columns read as NULL, protected tables and schema objects cannot be written. PostgreSQL
// runs each statement under the rules' role (set once, and again after anything that may have
// undone it), whose table and column privileges do the same. The connection's own transaction
// statements are not filtered.
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

namespace norvane::db {

class Connection;

struct ClientRules {
    // An administrator may write the protected tables and change the schema; no one reads the
    // hidden columns.
    bool administrator = false;
    // PostgreSQL role the statements run under, and the schemas their names resolve in.
    QString role;
    QString searchPath;
    // Tables a client may read but not write (lower-case names).
    QSet<QString> protectedTables;
    // Columns no client reads: lower-case table name -> lower-case column names.
    QHash<QString, QSet<QString>> hiddenColumns;
    // Set when the protected tables may have been written under these rules: by an
    // administrator's statement that names one or changes the schema, or by the server for the
    // client. The owner resets it.
    mutable bool wroteProtected = false;
    // Rows only an administrator writes, by their integer key: lower-case table -> the
    // lower-case key column and the keys. An insert, update or delete that touches one of them
    // is refused to anyone else (a trigger on either engine: privileges cannot name rows).
    struct AdminRows {
        QString keyColumn;
        QList<qint64> keys;
    };
    QHash<QString, AdminRows> adminRows;
    // Rows whose writes under these rules (not an administrator's) are noted by the value of
    // one integer column, old row and new: lower-case table -> lower-case column. The owner
    // reads them with Connection::touchedKeys() (a trigger on either engine notes them).
    QHash<QString, QString> watchedRows;
    // Columns of a watched table whose change alone is not noted (an update that changes
    // nothing else): lower-case table -> lower-case columns.
    QHash<QString, QSet<QString>> unwatchedColumns;
    // Rows kept from writes under these rules (not an administrator's): an update that changes
    // one of `columns` (empty: any column but `quiet`), or a delete, of a row of `table` that
    // meets `test` (SQL over the old row, "OLD.<column>", on both engines) notes the value of
    // `key` (SQL over the old row) under the name GuardedNote, for Connection::touchedKeys().
    // `lookup`: the test reads other tables (PostgreSQL judges it in the trigger's function,
    // not in its WHEN clause).
    // `newRow`: the rule judges rows as written instead: an insert, or an update that changes
    // one of `columns`, of a row that meets `test` over the new row ("NEW.<column>") notes
    // `key` over the new row; a delete is not noted.
    // `note`: the name the key is noted under (empty: GuardedNote), so that a guard of its own
    // reads only its own notes.
    struct GuardedRows {
        QString test;
        QString key;
        QStringList columns;
        QSet<QString> quiet;
        bool lookup = false;
        bool newRow = false;
        QString note;
        QString noteName() const
        {
            return note.isEmpty() ? QString::fromLatin1(GuardedNote) : note;
        }
    };
    // Lower-case table -> its guarded rows.
    QHash<QString, QList<GuardedRows>> guardedRows;
    static constexpr const char *GuardedNote = "guarded_rows";
    // Money that rows of a table move on an account, summed per account as rows are written
    // under these rules (not an administrator's): an insert adds the new row's amount, a delete
    // takes the old row's off, an update does both when the row's amount or account changes.
    // `key` and `amount` are SQL over the row written as "ROW.<column>" (a whole number, and
    // money), counted only where `test` (SQL over the row, empty: always) holds. The owner
    // reads the sums with Connection::movedSums() (a trigger on either engine notes them).
    struct Movement {
        QString key;
        QString amount;
        QString test;
        // `key` is text (Connection::movedTextSums), not a whole number.
        bool textKey = false;
        // Other rows the written row moves, each noted apart: "<table> <alias> WHERE ..." over
        // "ROW.<column>" of the written row, with `key` and `amount` read from the alias's
        // columns too (a header moving its lines). Empty: the written row alone. An update is
        // then noted when it changes a column of the written row that the movement reads.
        QString over;
        // Whether every column it reads is among `columns` (a table of an older schema may
        // lack one: its triggers are then left out).
        bool readsOnly(const QStringList &columns) const;
        // The key, and the amount counted (0 where `test` fails), over a trigger's row ("OLD"
        // or "NEW").
        QString keyOf(const char *row) const;
        QString countedOf(const char *row) const;
        // `test` over the row; empty when it always holds.
        QString testOf(const char *row) const;
        // `over` over the row.
        QString overOf(const char *row) const;
        // The written row's columns the movement reads, in order, each once.
        QStringList rowColumns() const;
    };
    // Lower-case table -> its movements.
    QHash<QString, QList<Movement>> movements;
    // Whether writes of the table are noted (watched or guarded rows, or movements).
    bool notesWrites(const QString &lowerTable) const
    {
        return watchedRows.contains(lowerTable) || guardedRows.contains(lowerTable)
               || movements.contains(lowerTable);
    }
    // Run when a transaction in which a statement under these rules (not an administrator's)
    // may have written a watched table (it names one) commits; one that throws refuses the
    // commit.
    std::function<void(Connection &)> atClientCommit;
    // Likewise for a statement that may have written a table with guarded rows or movements;
    // runs after atClientCommit when one statement adds both.
    std::function<void(Connection &)> atGuardedCommit;
    // The text of a refusal, in the client's language.
    QString refusal = QStringLiteral("The statement is not allowed for this user");
    // How long one statement of a client that is not an administrator may run (PostgreSQL's
    // statement_timeout, SQLite's progress handler); 0: no limit. The text ends it.
    int statementTimeoutMs = 0;
    QString timeLimitText =
        QStringLiteral("The statement ran longer than its time limit and was stopped");
    // PostgreSQL: the role a non-administrator's reads (plain SELECT and VALUES) run under,
    // which may read and nothing else: no writes through functions, no row locks. Empty: his
    // reads run under `role` (the server sets it for calls that only read).
    QString readRole;

    bool isProtected(const QString &table) const
    {
        return protectedTables.contains(table.toLower());
    }
    bool isHidden(const QString &table, const QString &column) const;
};

// Throws Error when a client statement is refused by the filter; answers whether it may write
// (anything but a plain SELECT or VALUES).
bool checkClientStatement(const QString &sql, const ClientRules &rules);
// The same in one reading of the text, which also tells whether the statement changes the
// schema (isSchemaStatement).
bool checkClientStatement(const QString &sql, const ClientRules &rules, bool &schema);

// The SQL test that `row` ("OLD" or "NEW" in a trigger) is one of the administrators' rows.
QString adminRowTest(const QString &row, const ClientRules::AdminRows &rows);

// True for a statement that makes, changes or drops a schema object (its unqualified names
// then resolve in the base schema, not among the client views).
bool isSchemaStatement(const QString &sql);
// True for a statement that makes, changes or drops any object, a temporary one included
// (SELECT ... INTO makes a table), read past comments and quoted texts.
bool changesObjects(const QString &sql);
// True for a statement that locks the rows it reads (FOR UPDATE, FOR SHARE and their kin).
bool locksRows(const QString &sql);

// Sets the rules on a connection for its lifetime and puts back what was there before.
class ClientSqlScope
{
public:
    ClientSqlScope(Connection &conn, const ClientRules &rules);
    ~ClientSqlScope();
    ClientSqlScope(const ClientSqlScope &) = delete;
    ClientSqlScope &operator=(const ClientSqlScope &) = delete;

private:
    Connection &m_conn;
    const ClientRules *m_previous;
};

// Lifts the rules for the server's own statements inside a client call (after its own checks).
class ServerAuthorityScope
{
public:
    explicit ServerAuthorityScope(Connection &conn);
    ~ServerAuthorityScope();
    ServerAuthorityScope(const ServerAuthorityScope &) = delete;
    ServerAuthorityScope &operator=(const ServerAuthorityScope &) = delete;

private:
    Connection &m_conn;
    const ClientRules *m_previous;
};

} // namespace norvane::db
