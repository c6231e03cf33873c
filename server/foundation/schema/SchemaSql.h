#pragma once
// The SQL of each engine, generated from the schema description (Schema.h).
//
// Types: MONEY is NUMERIC(19,4) on PostgreSQL and REAL on SQLite; BIT and TINYINT are SMALLINT;
// FLOAT is DOUBLE PRECISION / FLOAT. Text compares without regard to case: COLLATE NOCASE on
// SQLite; on PostgreSQL the citext type, with a domain per length (ci_varchar_50 is citext of at
// most 50 characters) so that widths hold and stay visible. Names are written unquoted, so
// PostgreSQL folds them to lower case.
#include "server/foundation/schema/Schema.h"

#include <QStringList>
#include <QVariant>

namespace norvane::schema {

enum class Engine { Sqlite, Postgres };

// The engine's type of a column type, without nullability or default ("NUMERIC(19,4)",
// "ci_varchar_15", "VARCHAR(15) COLLATE NOCASE").
QString sqlType(Engine engine, const ColumnType &type);
// PostgreSQL: the domain behind a text type ("ci_varchar_50"; "citext" for TEXT). Empty for
// other types.
QString pgTextDomain(const ColumnType &type);
// "Points INTEGER DEFAULT 0": a column as CREATE TABLE or ALTER TABLE ... ADD writes it. The
// identity and key clauses are left to createTableSql.
QString columnDefinition(Engine engine, const Column &column, Stage stage);
// A value as an SQL literal: NULL, a number, or a quoted text (quotes doubled).
QString sqlLiteral(const QVariant &value);

QString createTableSql(Engine engine, const Table &table, Stage stage);
QString createIndexSql(Engine engine, const Table &table, const Index &index);
QStringList createIndexesSql(Engine engine, const Table &table, Stage stage);
// One INSERT of all rows; flags that say -1 store 1.
QString insertSeedSql(Engine engine, const SeedRows &seed);

// What must exist before the tables: on PostgreSQL the citext extension, the text domains of
// every length the description uses and the schema dbo. Nothing on SQLite.
QStringList preludeSql(Engine engine);
// PostgreSQL: CREATE DOMAIN for a text type of a length the prelude may not have made; does
// nothing when the domain exists. Empty for SQLite and for non-text types.
QString ensureTypeSql(Engine engine, const ColumnType &type);

// The triggers that write a change log (and on PostgreSQL their trigger function).
QStringList changeLogSql(Engine engine, const ChangeLog &log);
// The scalar functions of the schema dbo (PostgreSQL only; empty for SQLite).
QStringList functionsSql(Engine engine);

// Everything a new database needs at a stage, in order: prelude, tables with their indexes,
// triggers and functions, log tables, seed rows.
QStringList creationScript(Engine engine, Stage stage);

} // namespace norvane::schema
