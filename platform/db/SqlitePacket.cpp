/*
 * Encodes a query's rows into a binary packet while SQLite steps them, so no Result is built in
 * between.
 */
#include "platform/db/SqlitePacket.h"

#include "platform/db/PacketRows.h"
#include "platform/db/SqliteRows.h"

namespace norvane::db {

QByteArray sqlitePacketBinary(SqliteConnection &conn, const QString &sql,
                              QList<data::FieldDef> &fields)
{
    QByteArray bytes;
    conn.read(sql, {}, [&](SqliteConnection::Prepared &p, bool row) {
        // A copy, since reading fills in the types of expression columns, while the statement's
        // own list is kept for reuse.
        QList<Column> columns = p.columns;
        data::PacketWriter w(int(columns.size()), headerRoom(columns));
        PacketRows out(w, columns);
        readSqliteRows(conn, p, row, columns, out);
        QList<data::FieldDef> defs = out.fields();
        bytes = w.finish(defs);
        fields = std::move(defs);
    });
    return bytes;
}

} // namespace norvane::db
