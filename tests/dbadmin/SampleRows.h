#pragma once
// Rows for the tables of the schema description, for tests that fill whole databases: every
// column gets a value of its type (Arabic texts, money with four decimals, valid dates), and
// row n differs from row m in every column, so keys and unique indexes hold.
#include "platform/db/Connection.h"
#include "server/foundation/schema/Schema.h"

#include <QString>
#include <QVariant>

namespace norvane::test {

QVariant sampleValue(const schema::Column &column, schema::Stage stage, int row);
// Inserts rows 0..count-1 into the table, every column of the stage filled.
void insertSampleRows(db::Connection &conn, const schema::Table &table, schema::Stage stage,
                      int count);
// A checksum of a table's data: its rows as normalised text (numbers compared as numbers,
// whatever type the engine reports), sorted, hashed. Columns in `skip` are left out.
QByteArray tableChecksum(db::Connection &conn, const QString &table, const QStringList &skip = {});
qint64 rowCount(db::Connection &conn, const QString &table);
// The first table or column of the stage that the database lacks, as "Table" or
// "Table.Column"; empty when nothing is missing.
QString firstMissing(db::Connection &conn, schema::Stage stage);
// The dated daily log beside the program, as text.
QString dailyLogText();

} // namespace norvane::test
