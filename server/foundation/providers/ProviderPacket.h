#pragma once
// Data packets from database results: what a provider sends when a client opens a data set.
#include "platform/data/DataPacket.h"
#include "platform/db/Connection.h"

namespace norvane::providers {

// The field definitions of a result's columns: integers by their width (SMALLINT flags Int16,
// INTEGER and integer dates Int32, BIGINT Int64), money as Currency, text with its size, and
// each column's base table, base column and key flag. A column that may not be null is
// required unless it is part of the key (keys may come from the server).
QList<data::FieldDef> fieldDefsOf(const QList<db::Column> &columns);

// The whole result as a packet.
data::DataPacket packetOf(const db::Result &result);
// The same packet in its compact binary form, written straight from the result's columns;
// fields are fieldDefsOf(result.columns()).
QByteArray packetBinaryOf(const db::Result &result, const QList<data::FieldDef> &fields);

} // namespace norvane::providers
