#pragma once
// A provider packet written while SQLite steps the rows (see readPacketBinary).
#include "platform/data/DataPacket.h"
#include "platform/db/SqliteConnection.h"

namespace norvane::db {

QByteArray sqlitePacketBinary(SqliteConnection &conn, const QString &sql,
                              QList<data::FieldDef> &fields);

} // namespace norvane::db
