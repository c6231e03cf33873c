#pragma once
// The PostgreSQL driver (the multi-user engine): written directly on libpq.
#include "Connection.h"

#include <QHash>

typedef struct pg_conn PGconn;
typedef struct pg_result PGresult;
typedef unsigned int Oid;

namespace norvane::db {

class PgConnection final : public Connection {
public:
    explicit PgConnection(const ConnectParams &params);
    ~PgConnection() override;

    Result query(const QString &sql, const QVariantList &params = {}) override;
    // In a read-only transaction (or savepoint) that is always undone.
    Result readOnlyQuery(const QString &sql, const QVariantList &params = {}) override;
    qint64 exec(const QString &sql, const QVariantList &params = {}) override;
    qint64 lastInsertId() override;
    QStringList tables() override;
    QStringList columnNames(const QString &table) override;
    std::unique_ptr<BulkWriter> bulkWriter(const QString &table,
                                           const QStringList &columns) override;

    PGconn *handle() const { return m_conn; }
    // Throws Error with the text of a failed result (and frees it).
    [[noreturn]] void fail(PGresult *result);

protected:
    QString beginStatement() const override;
    void commitTop() override;

private:
    PGresult *run(const QString &sql, const QVariantList &params);
    // Runs a client statement under its rules' role and the server's own under the login's.
    void enterRole(const ClientRules *rules, bool schemaStatement = false);
    void clientRulesChanged() override;
    void statementStarts(const QString &sql);
    bool m_roleSet = false;
    bool m_roleUsed = false;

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
