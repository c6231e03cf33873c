#pragma once
// What a database says about its own tables: columns with their declared types, indexes and
// the primary key. Every name is matched without regard to case (PostgreSQL folds unquoted
// names to lower case).
#include "platform/db/Connection.h"

#include <QHash>
#include <QString>
#include <QStringList>

namespace norvane::upgrade {

class Catalog
{
public:
    explicit Catalog(db::Connection &conn) : m_conn(conn) {}

    bool tableExists(const QString &table);
    bool columnExists(const QString &table, const QString &column);
    // The declared type of a column, normalised (see normaliseType); empty when it is missing.
    QString columnType(const QString &table, const QString &column);
    bool indexExists(const QString &table, const QString &index);
    // Name of the primary key constraint (PostgreSQL) or "primary" (SQLite, where the key has no
    // name of its own); empty when the table has no primary key.
    QString primaryKeyName(const QString &table);
    // Forget what was read about a table (after it changed), or about everything.
    void invalidate(const QString &table);
    void invalidateAll();

    // A type text in one spelling for comparison: lower case, single blanks, the engines'
    // synonyms mapped to one name ("character varying(254)" -> "varchar(254)"), and clauses
    // after the type itself (COLLATE, NOT NULL, DEFAULT...) removed.
    static QString normaliseType(const QString &type);

private:
    struct TableInfo {
        bool loaded = false;
        bool exists = false;
        QHash<QString, QString> columnTypes; // lower-case column -> normalised type
        QStringList indexes;                 // lower-case names
        QString primaryKey;
    };
    TableInfo &info(const QString &table);

    db::Connection &m_conn;
    QHash<QString, TableInfo> m_tables; // by lower-case table name
};

} // namespace norvane::upgrade
