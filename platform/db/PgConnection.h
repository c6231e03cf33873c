#pragma once
// The PostgreSQL driver (the multi-user engine): written directly on libpq.
#include "Connection.h"

#include <QHash>
#include <QList>

#include <functional>
#include <optional>

typedef struct pg_conn PGconn;
typedef struct pg_result PGresult;
typedef unsigned int Oid;

namespace norvane::db {

class PgConnection final : public Connection
{
public:
    explicit PgConnection(const ConnectParams &params);
    ~PgConnection() override;

    Result query(const QString &sql, const QVariantList &params = {}) override;
    // Answered from the reads sent ahead when it is one of them.
    Result queryKeptPlan(const QString &sql, const QVariantList &params = {}) override;
    // The server's own reads (no client rules in force), in one round trip with the session
    // statements waiting, each prepared as queryKeptPlan() would prepare it.
    void readAhead(const QList<KeptRead> &reads) override;
    // In a read-only transaction (or savepoint) that is always undone.
    Result readOnlyQuery(const QString &sql, const QVariantList &params = {}) override;
    qint64 exec(const QString &sql, const QVariantList &params = {}) override;
    // In a transaction the statements go in one round trip, each by the extended protocol
    // under its own rules and role, as exec() would send it.
    void execAll(const QStringList &statements, qsizetype *failed = nullptr) override;
    qint64 lastInsertId() override;
    QStringList tables() override;
    QStringList columnNames(const QString &table) override;
    std::unique_ptr<BulkWriter> bulkWriter(const QString &table,
                                           const QStringList &columns) override;
    QStringList writtenTables(const QString &sql, bool *writesTemporary = nullptr) override;
    // Kept by the watch triggers in a setting of the transaction ("nv.touched_<table>").
    QList<qint64> touchedKeys(const QString &table) override;
    // Kept by the movement triggers in the transaction's setting "nv.moved".
    QHash<qint64, Currency> movedSums() override;
    QHash<QString, Currency> movedTextSums() override;
    MovedSums movedAllSums() override;

    // Runs a read under the connection's client rules, as query() does, and hands the result
    // with its described columns to `rows`, which reads the values (readPgRows). Throws Error.
    // `keepPlan`: a SELECT whose columns its text fixes is prepared when reused, as a write is.
    void read(const QString &sql, const QVariantList &params,
              const std::function<void(PGresult *r, QList<Column> &columns)> &rows,
              bool keepPlan = false);

    PGconn *handle() const { return m_conn; }
    // Throws Error with the text of a failed result (and frees it).
    [[noreturn]] void fail(PGresult *result);

protected:
    QString beginStatement() const override;
    void commitTop() override;
    // BEGIN, SAVEPOINT and RELEASE wait for the next statement and go with it in one round trip;
    // a savepoint still waiting when it is released or rolled back is dropped unsent.
    void beginTop() override;
    void rollbackTop() override;
    void savepoint(const QString &name) override;
    void releaseSavepoint(const QString &name) override;
    void rollbackToSavepoint(const QString &name) override;
    void commitChecksStart() override;

private:
    // `reusable`: a data statement that may run again with other values (prepared on its
    // second run and kept).
    PGresult *run(const QString &sql, const QVariantList &params, bool reusable = false);
    // query() and queryKeptPlan(): every row of a read.
    Result readAll(const QString &sql, const QVariantList &params, bool keepPlan);
    // A read's rows and its described columns as a Result.
    static Result resultOf(PGresult *r, QList<Column> columns);
    // The name a text is prepared under is kept by the role and search path in force with it,
    // which are part of what it means. Texts are prepared on their second run (so a text run
    // once costs no extra round trip), at most MaxPrepared of them.
    QByteArray preparedKey(const QByteArray &utf8) const;
    static constexpr qsizetype MaxPrepared = 200;
    static constexpr qsizetype MaxSeen = 1000;
    // The most reads of the last commit that the next one sends with its notes.
    static constexpr qsizetype MaxGuessedReads = 64;
    // The columns of a result, with their base tables and keys.
    QList<Column> describe(PGresult *r);
    PGresult *runPrepared(const QByteArray &key, const QByteArray &text, int n, const Oid *types,
                          const char *const *values, const int *lengths, const int *formats);
    // A statement by the extended protocol: `text` with numbered placeholders, prepared first
    // under the name `prepare` when given; run as the prepared statement `prepared` when that
    // is given, else as the text.
    struct Statement {
        QByteArray text;
        QByteArray prepare;
        QByteArray prepared;
    };
    // Runs it after the waiting session statements, all in one round trip; `prepared` learns
    // whether the preparation succeeded. The statement's result, or the first failure.
    PGresult *send(const Statement &statement, int n, const Oid *types, const char *const *values,
                   const int *lengths, const int *formats, bool *prepared = nullptr);
    // Makes a dropped connection again (outside a transaction) and forgets its session state.
    void reconnectIfDropped();
    // Runs a client statement under its rules' role and the server's own under the login's.
    void statementStarts(const QString &sql);
    // The SET text a statement needs: the rules' role and search path, or empty for the login.
    static QString roleText(const ClientRules *rules, bool schemaStatement, bool read = false);
    void enterRole(const QString &text);

    // Statements not sent yet, sent before the next statement in the same round trip: the
    // session's own (transaction, savepoints, role) and the leading statements of a script
    // (execAll). `savepoint` names a SAVEPOINT entry ("" for BEGIN). `scriptIndex` marks a
    // script's statement by its place there: a client's text, which goes as a statement of
    // its own and is never joined with others into one text.
    struct Pending {
        QByteArray text;
        std::optional<QString> savepoint;
        bool role = false;
        qsizetype scriptIndex = -1;
    };
    QList<Pending> m_pending;
    // Whether the waiting statements are all the session's own, which may be joined.
    bool pendingJoinable() const;
    // The script's statement whose failure answered the last send; -1 when none.
    qsizetype m_failedScriptIndex = -1;
    // The waiting statements joined, to go before another text; empty when none. Only when
    // pendingJoinable().
    QByteArray takePending();
    // Sends what waits on its own (before a statement that cannot share its round trip).
    void flushPending();
    // Drops the waiting statements from entry `from` on; a role change among them is unknown.
    void dropPending(qsizetype from);
    // After a failed send that carried waiting statements: whether a role change among them ran
    // is not known.
    bool m_rolePending = false;

    // The role and path in force on the session, as the SET text that made them (empty: the
    // login's own). Unknown after a rollback, which may undo a SET made inside the
    // transaction or savepoint: the next statement sets its role again.
    QString m_roleInForce;
    bool m_roleUnknown = false;
    // The statement about to run is a client's (statementStarts found rules for it).
    bool m_clientStatement = false;
    // The transaction's notes (settings "nv.*") as read at once for the commit checks, by
    // setting; forgotten when a statement that may write one starts.
    std::optional<QHash<QString, QString>> m_notes;
    // A note's text: from m_notes when held, else read.
    QString noteText(const QString &setting);
    bool m_roleChangedInTransaction = false;

    // Statements prepared on the session, by role text and statement text, and how often
    // texts not yet prepared have run.
    QHash<QByteArray, QByteArray> m_prepared;
    QHash<QByteArray, int> m_seen;
    // The results of the reads sent ahead, by text and values; forgotten when a statement
    // starts.
    QHash<QByteArray, Result> m_readAhead;
    // The reads the last commit's checks asked for: the next commit's checks send them with
    // the notes, in one round trip, since a session's saves mostly judge the same rows again.
    QList<KeptRead> m_lastReads;
    // Sends `reads` in one round trip, then `guesses` inside a savepoint: a guess that fails
    // leaves the transaction as it was and only costs its own answer.
    void sendAhead(const QList<KeptRead> &reads, const QList<KeptRead> &guesses);
    // After a pipeline's answers are read: its sync's result taken, and back to one statement
    // at a time.
    void leavePipeline();

    // Names, nullability and keys of one table's columns, by attribute number.
    struct TableInfo {
        QString name;
        QHash<int, Column> columns;
    };
    const TableInfo &tableInfo(Oid table);

    PGconn *m_conn = nullptr;
    QHash<Oid, TableInfo> m_tables;
};

} // namespace norvane::db
