/*
 * Runs a query and encodes its rows straight into packet bytes, with no Result in between.
 */
#include "platform/db/PgPacket.h"

#include "platform/db/PacketRows.h"
#include "platform/db/PgRows.h"

namespace norvane::db {

QByteArray pgPacketBinary(PgConnection &conn, const QString &sql, QList<data::FieldDef> &fields)
{
    QByteArray bytes;
    conn.read(sql, {}, [&](PGresult *r, QList<Column> &columns) {
        data::PacketWriter w(int(columns.size()), headerRoom(columns));
        PacketRows out(w, columns);
        pg::readPgRows(r, columns, out);
        QList<data::FieldDef> defs = out.fields();
        bytes = w.finish(defs);
        // Set last, so an amount no Currency holds, which throws in readPgRows, leaves the
        // caller's fields unchanged.
        fields = std::move(defs);
    });
    return bytes;
}

} // namespace norvane::db
