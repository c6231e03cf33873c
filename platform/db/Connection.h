#pragma once
// The database driver interface: one Connection class with an SQLite and a PostgreSQL
// implementation. Everything above this layer reaches a database through it.
// Threads: a connection is used by one thread at a time (a server session's worker thread owns
// its session's); open one per thread, never share one without a lock.
//
//   auto conn = norvane::db::Connection::open(params);          // throws norvane::db::Error
//   conn->exec("UPDATE Items SET Price = ? WHERE Item_id = ?", {price, id});
//   norvane::db::Result r = conn->query("SELECT * FROM Items WHERE Name_a = ?", {name});
//   for (qsizetype row = 0; row < r.rowCount(); ++row)
//       r.value(row, "item_id");                             // names ignore case
//
// Placeholders are '?' in order or '?N' by number, on both engines. Values come back typed:
//   INTEGER/SMALLINT/BIGINT (and integer dates, flags 0/1)  -> int, or qlonglong beyond 32 bits
//   money (PostgreSQL NUMERIC with at most 4 decimals, SQLite REAL/MONEY/NUMERIC)
//                                                          -> norvane::Currency (exact)
//   FLOAT / DOUBLE                                          -> double
//   text of any kind                                        -> QString
//   BLOB / bytea                                            -> QByteArray
//   NULL                                                    -> an invalid QVariant
// Parameters: QString, int/qlonglong, bool (bound as 0/1), double, Currency, QByteArray, or an
// invalid/null QVariant for NULL.
#include "platform/core/Currency.h"
#include "platform/db/CellColumn.h"
#include "platform/db/ClientRules.h"
#include "platform/db/TypedParam.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <exception>
#include <functional>
#include <memory>
#include <vector>

namespace norvane::db {

// The database engine; the numbers are the program's DBType values.
enum class Engine { SQLite = 1, PostgreSQL = 2 };

// A failed database operation. The message is the engine's own text.
class Error : public std::exception
{
public:
    explicit Error(QString message, QByteArray sqlState = {});
    const QString &message() const { return m_message; }
    // The five-character SQLSTATE on PostgreSQL; empty on SQLite.
    const QByteArray &sqlState() const { return m_sqlState; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_sqlState;
    QByteArray m_utf8;
};

// How a column's values come back (see the table at the top of this file).
enum class Type { Null, Integer, Money, Real, Text, Blob };

// One column of a result: its name as the engine reports it and where it comes from.
struct Column {
    QString name; // PostgreSQL reports unquoted names in lower case
    Type type = Type::Null;
    QString baseTable;  // table the column is read from; empty for an expression
    QString baseColumn; // column of that table; empty for an expression
    int size = 0;       // characters of a VARCHAR(n)/CHAR(n), bytes of a number, 0 when unknown
    int scale = 0;      // decimals of a fixed-point column
    bool nullable = true;
    bool key = false; // part of the base table's primary key
};

// Where to connect. SQLite needs only `path`; PostgreSQL needs database and user, and takes
// its password from a pgpass-format file (mode 0600): `passFile`, or env PGPASSFILE, or the
// user's ~/.pgpass. An empty host means the local socket.
struct ConnectParams {
    Engine engine = Engine::SQLite;
    QString path; // SQLite: the database file; created with mode 0600 when missing
    QString host; // PostgreSQL: name, address, or a socket folder (starts with '/')
    int port = 0; // 0: the default 5432
    QString database;
    QString user;
    QString passFile;
    // A password held in memory only (a wizard trying a new server before it saves the secrets
    // file); never written anywhere.
    QString password;
    // SQLite: create the file when it is missing; otherwise a missing file is an error.
    bool create = true;
    // How long a statement waits for another session's lock: SQLite's busy timeout (a writer
    // waiting for another writer), PostgreSQL's lock_timeout. 0: as long as it takes.
    int busyTimeoutMs = 10000;
};

// A fully read result: column metadata and rows of typed values.
class Result
{
public:
    int columnCount() const { return int(m_columns.size()); }
    const QList<Column> &columns() const { return m_columns; }
    const Column &column(int index) const { return m_columns.at(index); }
    // The index of a column by name, ignoring case; -1 when there is none.
    int indexOf(QStringView name) const;

    qsizetype rowCount() const { return m_columns.isEmpty() ? 0 : m_rowCount; }
    bool isEmpty() const { return rowCount() == 0; }
    // A value in the form listed at the top of this file.
    QVariant value(qsizetype row, int column) const { return m_cells[column].value(size_t(row)); }
    // By name, ignoring case; an invalid QVariant when the column does not exist.
    QVariant value(qsizetype row, QStringView name) const;
    bool isNull(qsizetype row, int column) const { return m_cells[column].isNull(size_t(row)); }
    // Typed reads that make no QVariant (the fast path for many rows); NULL gives 0 or "".
    qint64 integer(qsizetype row, int column) const
    {
        return m_cells[column].integerAt(size_t(row));
    }
    Currency money(qsizetype row, int column) const
    {
        return m_cells[column].moneyAt(size_t(row));
    }
    QString text(qsizetype row, int column) const { return m_cells[column].textAt(size_t(row)); }
    // Replaces one value (data sets editing their rows).
    void setValue(qsizetype row, int column, const QVariant &value)
    {
        m_cells[column].setValue(size_t(row), value);
    }
    // The values of one column as text, top to bottom.
    QStringList texts(int column) const;
    // Rows changed by an INSERT, UPDATE or DELETE.
    qint64 rowsAffected() const { return m_rowsAffected; }

    // For drivers: the columns first, then per row one add... per column and finishRow().
    void setColumns(QList<Column> columns);
    QList<Column> &columnsRef() { return m_columns; }
    void reserveRows(qsizetype rows);
    CellColumn &cells(int column) { return m_cells[column]; }
    const CellColumn &cellColumn(int column) const { return m_cells[column]; }
    void finishRow() { ++m_rowCount; }
    void setRowsAffected(qint64 n) { m_rowsAffected = n; }

private:
    QList<Column> m_columns;
    std::vector<CellColumn> m_cells;
    qsizetype m_rowCount = 0;
    qint64 m_rowsAffected = 0;
};

// Fast copy of many rows into one table: COPY on PostgreSQL, one prepared INSERT inside one
// transaction on SQLite. finish() makes the rows permanent; destroying an unfinished writer
// discards them.
class BulkWriter
{
public:
    virtual ~BulkWriter() = default;
    // One value per column named when the writer was made.
    virtual void addRow(const QVariantList &values) = 0;
    virtual void finish() = 0;
};

class Connection
{
public:
    virtual ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    // Opens a connection; throws Error when the database cannot be reached.
    static std::unique_ptr<Connection> open(const ConnectParams &params);

    Engine engine() const { return m_params.engine; }
    const ConnectParams &params() const { return m_params; }

    // Runs a statement and reads all its rows. Throws Error.
    virtual Result query(const QString &sql, const QVariantList &params = {}) = 0;
    // query() for a read of the server's own that runs again and again (the commit checks'
    // reads), whose text names every column it answers (no "*"), so that the columns cannot
    // change under a kept plan: an engine that keeps plans prepares it once it runs again.
    virtual Result queryKeptPlan(const QString &sql, const QVariantList &params = {})
    {
        return query(sql, params);
    }
    // Reads that the caller makes next through queryKeptPlan(), given ahead: an engine that
    // pays a round trip per statement (PostgreSQL) sends them all at once and answers those
    // calls from what came back, until another statement runs. A read given ahead that fails,
    // or one not made, costs nothing but its share of the round trip.
    struct KeptRead {
        QString sql;
        QVariantList params;
    };
    virtual void readAhead(const QList<KeptRead> &reads) { Q_UNUSED(reads); }
    // query() under a savepoint when a transaction is open, so that a failing statement leaves
    // the transaction usable (PostgreSQL refuses every further statement of a failed one).
    Result guardedQuery(const QString &sql, const QVariantList &params = {});
    // A statement from outside that must not change anything: run so that the engine itself
    // refuses every write (on PostgreSQL a SELECT can still write through SELECT ... INTO or a
    // function). Leaves an open transaction as it was. Throws Error.
    virtual Result readOnlyQuery(const QString &sql, const QVariantList &params = {});
    // Runs a statement and answers the rows it changed. Without parameters the text may hold
    // several statements separated by ';'. Throws Error.
    virtual qint64 exec(const QString &sql, const QVariantList &params = {}) = 0;
    // Runs the statements of a script in order, each as exec() would, reading no results. In a
    // transaction an engine may send them all at once (PostgreSQL: one round trip), so when
    // one fails the others may have run or not: the caller takes back the transaction or
    // savepoint it holds them in. `failed`, when given, learns the index of the statement that
    // failed (-1 when none is known). Throws Error.
    virtual void execAll(const QStringList &statements, qsizetype *failed = nullptr);
    // exec() and query() with typed parameters (see TypedParam), under the same rules and with
    // the same statement reuse; a driver without a binding of its own takes them as QVariants.
    virtual qint64 execTyped(const QString &sql, TypedParams params)
    {
        return exec(sql, toVariants(params));
    }
    virtual Result queryTyped(const QString &sql, TypedParams params)
    {
        return query(sql, toVariants(params));
    }
    // The key of the row last inserted through this connection (SQLite rowid, PostgreSQL
    // lastval()). An INSERT ... RETURNING through query() works on both engines.
    virtual qint64 lastInsertId() = 0;

    // Transactions nest: the outermost begin() starts the transaction, inner ones set a
    // savepoint; commit() and rollback() close the innermost level.
    void begin();
    // begin(), where the outermost transaction's locks come with its first statement instead
    // (PostgreSQL's BEGIN always goes with it): work before that statement holds none.
    void beginDeferred();
    void commit();
    void rollback();
    int transactionDepth() const { return m_depth; }
    bool inTransaction() const { return m_depth > 0; }

    // Checks that wait for the end of the transaction: each runs when the outermost transaction
    // commits, just before COMMIT, in the order added. One that throws refuses the commit: the
    // transaction is rolled back and the exception goes on. A check is kept once per name;
    // the transaction's end, either way, forgets them all.
    bool hasCommitCheck(const QString &name) const { return m_commitCheckNames.contains(name); }
    void addCommitCheck(const QString &name, std::function<void()> check);
    // Whether the outermost transaction is a save that spans several calls, whose balance
    // checks are made at its commit on its net effect rather than at each posting.
    void setChecksAtCommit(bool atCommit) { m_checksAtCommit = atCommit; }
    bool checksAtCommit() const { return m_checksAtCommit; }

    // The values of a watched column (ClientRules::watchedRows, lower-case table name) of the
    // rows that statements under a non-administrator's rules wrote in the open transaction,
    // old rows and new, each once, in no order. Forgotten when the outermost transaction ends.
    virtual QList<qint64> touchedKeys(const QString &table);
    // The sums of the movements (ClientRules::movements) that statements under a
    // non-administrator's rules wrote in the open transaction, by account key; a key whose
    // rows moved nothing in sum is there with 0. Forgotten when the outermost transaction ends;
    // a savepoint rolled back takes its own back.
    virtual QHash<qint64, Currency> movedSums();
    // The same for movements keyed by text (ClientRules::Movement::textKey).
    virtual QHash<QString, Currency> movedTextSums();
    // Both, read at once.
    struct MovedSums {
        QHash<qint64, Currency> numbered;
        QHash<QString, Currency> text;
    };
    virtual MovedSums movedAllSums();

    // Names of the user tables, as the engine reports them.
    virtual QStringList tables() = 0;
    // Names of the columns of a table (the name is matched without regard to case); empty when
    // the table does not exist.
    virtual QStringList columnNames(const QString &table) = 0;
    // The columns of a table with their types and keys, as a query on it would report them.
    QList<Column> tableColumns(const QString &table);

    virtual std::unique_ptr<BulkWriter> bulkWriter(const QString &table,
                                                   const QStringList &columns) = 0;

    // The tables (lower case) one statement writes as the engine resolves its names, without
    // running it: SQLite's authorizer while it prepares the statement, PostgreSQL's plan of it.
    // A quoted, escaped or qualified name counts for the table it names, a view for its base
    // table. Writes of a session's temporary tables are left out and reported in
    // `writesTemporary`. The statement passes the filter of the client rules in force first.
    // Throws Error when the filter refuses it or the engine cannot prepare it.
    virtual QStringList writtenTables(const QString &sql, bool *writesTemporary = nullptr) = 0;

    // The rules client SQL runs under, or null for the server's own statements (see
    // ClientSqlScope). The rules must outlive their time on the connection.
    void setClientRules(const ClientRules *rules);
    const ClientRules *clientRules() const { return m_rules; }

protected:
    explicit Connection(const ConnectParams &params) : m_params(params) {}
    // The rules that apply to the statement about to run: null for the server's own and for
    // the connection's transaction statements. Throws Error when the filter refuses it.
    const ClientRules *rulesFor(const QString &sql);
    // A watched row's value, noted for touchedKeys().
    void noteTouchedKey(const QString &table, qint64 key) { m_touched[table].insert(key); }
    // A movement's amount, noted for movedSums().
    void noteMovement(qint64 key, Currency amount) { m_moved[key] += amount; }
    void noteMovement(const QString &key, Currency amount) { m_movedText[key] += amount; }
    bool ownStatement() const { return m_own > 0; }
    // Whether the client statement rulesFor() let through last only reads (a plain SELECT or
    // VALUES).
    bool clientRead() const { return m_clientRead; }
    // True while beginDeferred() asks beginTop() to begin with the next statement.
    bool beginIsDeferred() const { return m_deferBegin; }
    // Marks the connection's own statements (transactions, savepoints) while it lives.
    class OwnStatements
    {
    public:
        explicit OwnStatements(Connection &c) : m_c(c) { ++m_c.m_own; }
        ~OwnStatements() { --m_c.m_own; }

    private:
        Connection &m_c;
    };
    virtual QString beginStatement() const = 0;
    // Runs COMMIT; throws when the engine rolled back instead.
    virtual void commitTop() = 0;
    // The transaction statements; an engine may send them with the next statement.
    virtual void beginTop() { exec(beginStatement()); }
    virtual void rollbackTop() { exec(QStringLiteral("ROLLBACK")); }
    virtual void savepoint(const QString &name) { exec(QStringLiteral("SAVEPOINT ") + name); }
    virtual void releaseSavepoint(const QString &name)
    {
        exec(QStringLiteral("RELEASE SAVEPOINT ") + name);
    }
    virtual void rollbackToSavepoint(const QString &name)
    {
        exec(QStringLiteral("ROLLBACK TO SAVEPOINT ") + name);
        exec(QStringLiteral("RELEASE SAVEPOINT ") + name);
    }
    // Before the commit checks run: an engine that keeps the transaction's notes on the
    // server may read them all at once here.
    virtual void commitChecksStart() {}

private:
    // Runs the commit checks of the outermost transaction; rolls it back when one throws.
    void runCommitChecks();

    ConnectParams m_params;
    int m_depth = 0;
    bool m_deferBegin = false;
    std::vector<std::function<void()>> m_commitChecks;
    QSet<QString> m_commitCheckNames;
    bool m_checksAtCommit = false;
    const ClientRules *m_rules = nullptr;
    int m_own = 0;
    bool m_clientRead = false;
    QHash<QString, QSet<qint64>> m_touched;
    QHash<qint64, Currency> m_moved;
    QHash<QString, Currency> m_movedText;
    // The sums as each open savepoint found them, innermost last.
    QList<std::pair<QHash<qint64, Currency>, QHash<QString, Currency>>> m_movedAtSavepoint;
    // Client texts the filter let through, by authority (0 user, 1 administrator), with
    // whether each may write and whether it may write a protected table (StatementEffect
    // bits): a text run for every row of a delta is read once.
    mutable QHash<QString, int> m_allowed[2];
    // The text let through last, compared before any hashing.
    mutable QString m_lastAllowed;
    mutable int m_lastAllowedAuthority = -1;
    mutable int m_lastAllowedEffect = 0;
};

// Lets QVariant convert a Currency to text (its exact decimal form) and to double; done by
// Connection::open, callable any time before.
void registerValueTypes();

// Rolls back on destruction unless committed; for code that may throw between begin and commit.
class Transaction
{
public:
    explicit Transaction(Connection &conn) : m_conn(conn) { m_conn.begin(); }
    ~Transaction();
    void commit();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

private:
    Connection &m_conn;
    bool m_open = true;
};

} // namespace norvane::db

Q_DECLARE_METATYPE(norvane::db::Engine)
