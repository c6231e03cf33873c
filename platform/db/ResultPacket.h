#pragma once
// Data packets from database results: the one routine that turns the rows of a query into the
// packet a data set loads, with one mapping of column types to field types. Providers send it to
// their clients; the library's lookups and browsers load it into their own data sets.
#include "platform/data/DataPacket.h"
#include "platform/db/Connection.h"

namespace norvane::db {

// How the fields of a packet are marked beyond their type.
enum class PacketFields {
    // What the resolver writes: a column that may not be null is required unless it is part of
    // the key (keys may come from the server); a column without a base column is read-only.
    Resolved,
    // A data set read for the program's own use: every field optional and editable.
    Local,
};

// The field definitions of a result's columns: integers by their width (SMALLINT flags Int16,
// INTEGER and integer dates Int32, BIGINT Int64), money as Currency, text with its size, and
// each column's base table, base column and key flag.
QList<data::FieldDef> fieldDefsOf(const QList<Column> &columns,
                                  PacketFields marks = PacketFields::Resolved);
// The same for a read result: an integer expression of unknown width (SQLite reports none)
// becomes Int64 when one of its values does not fit 32 bits.
QList<data::FieldDef> fieldDefsOf(const Result &result,
                                  PacketFields marks = PacketFields::Resolved);

// The whole result as a packet; fields are fieldDefsOf(result, marks).
data::DataPacket packetOf(const Result &result, PacketFields marks = PacketFields::Resolved);
// The same packet in its compact binary form, written straight from the result's columns.
QByteArray packetBinaryOf(const Result &result, const QList<data::FieldDef> &fields);

// Runs a read and answers its packet in compact binary form, with the packet's field
// definitions in `fields`: the bytes of packetBinaryOf(result, fieldDefsOf(result)), written
// straight from the driver's cells (on SQLite while the rows are stepped), without a column
// store. Throws Error.
QByteArray readPacketBinary(Connection &conn, const QString &sql, QList<data::FieldDef> &fields);

// The field type of one column (see fieldDefsOf).
data::FieldType fieldTypeOf(const Column &column);
// One value in the representation its field's type declares (the engine may hand back another
// one: SQLite keeps what was stored).
QVariant packetValue(data::FieldType type, const QVariant &v);

} // namespace norvane::db
