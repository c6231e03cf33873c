#pragma once
// A provider packet written straight from a PostgreSQL result (see readPacketBinary).
#include "platform/data/DataPacket.h"
#include "platform/db/PgConnection.h"

namespace norvane::db {

QByteArray pgPacketBinary(PgConnection &conn, const QString &sql, QList<data::FieldDef> &fields);

} // namespace norvane::db
