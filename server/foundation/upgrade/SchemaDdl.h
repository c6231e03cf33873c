#pragma once
// The statements of the upgrade, generated from the schema description for one engine.
#include "platform/db/Connection.h"
#include "server/foundation/schema/Schema.h"

#include <QString>
#include <QStringList>

namespace norvane::upgrade::SchemaDdl {

// The engine's type of a column type ("NUMERIC(19,4)" for MONEY on PostgreSQL).
QString columnType(const schema::ColumnType &type, db::Engine engine);
// What must exist before a column of that type can be made (a PostgreSQL text domain); empty
// when nothing is needed.
QString ensureType(const schema::ColumnType &type, db::Engine engine);
// "name TYPE [NOT NULL] [DEFAULT d]" of a column at the current stage, for ALTER TABLE ... ADD.
QString columnDefinition(const schema::Column &column, db::Engine engine);
// A column that a versioned step adds and the description does not know: a type in the
// schema's notation ("MONEY") and an optional default.
QString stepColumnDefinition(const QString &name, const QString &type, const QString &defaultValue,
                             db::Engine engine);
// The table at the current stage with its indexes and seed rows (not the rows that only an
// upgrade inserts).
QStringList createTable(const schema::Table &table, db::Engine engine);
// The table alone at the current stage under another name, with extra columns (name and
// declared type) after the described ones.
QStringList rebuildTable(const schema::Table &table, db::Engine engine, const QString &tempName,
                         const QList<QPair<QString, QString>> &extraColumns);
// The indexes that a table made by createTableSql lacks (its unique constraints are in it).
QStringList createIndexes(const schema::Table &table, db::Engine engine);
// One index or unique constraint of the current stage, added to an existing table.
QString createIndex(const schema::Table &table, const schema::Index &index, db::Engine engine);
QString dropIndex(const schema::Table &table, const schema::Index &index, db::Engine engine);
// Inserts those seed rows whose key is not present yet, with bound values (flags that say -1
// store 1). Answers the number of rows inserted. Throws norvane::db::Error.
int insertMissingSeedRows(db::Connection &conn, const schema::SeedRows &seed);

} // namespace norvane::upgrade::SchemaDdl
