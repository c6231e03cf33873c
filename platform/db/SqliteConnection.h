#pragma once
// The SQLite driver (the embedded engine): written directly on libsqlite3.
#include "Connection.h"

#include <QHash>
#include <QSet>

#include <functional>

struct sqlite3;
struct sqlite3_stmt;

namespace norvane::db {

class SqliteConnection final : public Connection
{
public:
    explicit SqliteConnection(const ConnectParams &params);
    ~SqliteConnection() override;

    Result query(const QString &sql, const QVariantList &params = {}) override;
    qint64 exec(const QString &sql, const QVariantList &params = {}) override;
    qint64 execTyped(const QString &sql, TypedParams params) override;
    Result queryTyped(const QString &sql, TypedParams params) override;
    qint64 lastInsertId() override;
    QStringList tables() override;
    QStringList columnNames(const QString &table) override;
    std::unique_ptr<BulkWriter> bulkWriter(const QString &table,
                                           const QStringList &columns) override;
    QStringList writtenTables(const QString &sql, bool *writesTemporary = nullptr) override;

    // A prepared statement with the metadata of its columns, kept for reuse.
    struct Prepared {
        sqlite3_stmt *stmt = nullptr;
        QList<Column> columns;
        std::vector<char> declared; // per column: whether the type came from a declaration
        // The statement's count of schema re-preparations when it was described; -1 before.
        int describedAt = -1;
    };
    Prepared &prepare(const QString &sql);
    void bind(Prepared &p, const QVariantList &params);
    // Texts and bytes are bound in place: they must outlive the statement's run.
    void bind(Prepared &p, TypedParams params);
    // Steps once; true while a row is available. Throws Error on failure (and resets).
    bool step(Prepared &p);
    // Runs a read under the connection's client rules, as query() does: prepares, binds, steps
    // once, describes the columns and hands the statement to `rows` (row: it stands on a row),
    // which reads on (readSqliteRows); resets the statement afterwards. Throws Error.
    void read(const QString &sql, const QVariantList &params,
              const std::function<void(Prepared &p, bool row)> &rows);
    [[noreturn]] void fail(const QString &context = {});

protected:
    QString beginStatement() const override;
    void commitTop() override;
    // A deferred BEGIN, and the savepoints set after it, wait in m_pending for the next
    // statement; the ends of what never ran drop them.
    void beginTop() override;
    void rollbackTop() override;
    void savepoint(const QString &name) override;
    void releaseSavepoint(const QString &name) override;
    void rollbackToSavepoint(const QString &name) override;

private:
    void describe(Prepared &p);
    // exec(), query() and read() for either kind of parameters.
    template <class Params>
    qint64 execWith(const QString &sql, const Params &params);
    template <class Params>
    Result queryWith(const QString &sql, const Params &params);
    template <class Params>
    void readWith(const QString &sql, const Params &params,
                  const std::function<void(Prepared &p, bool row)> &rows);
    static int authorize(void *self, int action, const char *a, const char *b, const char *db,
                         const char *trigger);
    // The rules for a client statement, after making sure the triggers that keep the
    // administrators' rows exist on this connection.
    const ClientRules *clientRulesFor(const QString &sql);
    void guardAdminRows(const ClientRules &rules);
    bool hasMainTable(const QString &table);
    // Runs a script of temporary triggers for the table, noting the table among those made.
    void makeTriggers(const QString &table, const QString &script, QSet<QString> &made,
                      QSet<QString> &madeInTransaction);
    // sqlite3_prepare_v3(); a statement refused for writing a table whose triggers were not
    // made is prepared again after guardAdminRows().
    int prepareGuarded(const char *sql, int bytes, unsigned flags, sqlite3_stmt **stmt,
                       const char **tail);
    // The temporary triggers that note the watched rows a restricted statement writes.
    void watchRows(const ClientRules &rules);
    QSet<QString> m_watchedTables;
    // The watch triggers made inside the open transaction, made again after a rollback.
    QSet<QString> m_watchedInTransaction;
    // Tables whose administrators' rows this connection's temporary triggers guard.
    QSet<QString> m_guardedTables;
    // Whether the next client statement looks for the guarded tables not found yet: at first,
    // and after the authorizer refused a write of one.
    bool m_guardPending = true;
    bool m_unguardedWrite = false; // such a refusal in the preparation at hand
    // The guards made inside the open transaction: a rollback undoes them with it, and they
    // are made again.
    QSet<QString> m_guardedInTransaction;
    void forgetGuardsOfTransaction();
    // Sets the rules the authorizer applies while one statement is prepared and run.
    // A non-administrator's statement also runs under his time limit, counted from the progress
    // handler's first look (a few thousand engine steps after it starts) to its last row.
    struct Authorizing {
        Authorizing(SqliteConnection &c, const ClientRules *rules) : c(c), previous(c.m_authRules)
        {
            c.m_authRules = rules;
            if (rules && !rules->administrator && rules->statementTimeoutMs > 0 && !c.m_timing) {
                c.startTimeLimit(rules->statementTimeoutMs);
                timing = true;
            }
        }
        ~Authorizing()
        {
            c.m_authRules = previous;
            if (timing)
                c.endTimeLimit();
        }
        SqliteConnection &c;
        const ClientRules *previous;
        bool timing = false;
    };
    const ClientRules *m_authRules = nullptr;
    // The time limit of the client statement that runs: SQLite's progress handler interrupts
    // it once the deadline has passed.
    void startTimeLimit(int milliseconds);
    void endTimeLimit();
    static int progress(void *self);
    // The refusal of a statement stopped at its limit, in the language of its rules.
    QString timeLimitText() const;
    bool m_timing = false;
    bool m_timedOut = false;
    qint64 m_limitNs = 0;
    qint64 m_deadlineNs = 0; // 0 until the handler first looks
    const ClientRules *m_limitRules = nullptr;
    // While writtenTables() prepares a statement: the tables the authorizer sees it write.
    struct Written {
        QStringList tables;
        bool temporary = false;
    };
    Written *m_written = nullptr;
    qint64 execScript(const QString &sql);
    // Runs a long statement without parameters once, past the statement cache.
    qint64 execOnce(const QString &sql);

    void remember(const QString &sql, int authority, Prepared &p);

    // Sends the transaction statements waiting for a statement; throws Error when one fails.
    void sendPending();

    sqlite3 *m_db = nullptr;
    QList<QByteArray> m_pending;
    QHash<QString, Prepared> m_cache;
    // The statement prepare() answered last, by its text and authority.
    Prepared *m_last = nullptr;
    QString m_lastSql;
    int m_lastAuthority = -1;
};

} // namespace norvane::db
