#pragma once
// The statements of the item stock rebuild and its repairs, and the tables its passes work on.
// No statement takes a value: the problem items go through a temporary table.
#include "platform/db/Dialect.h"
#include "server/services/stock/RebuildPasses.h"

#include <QString>
#include <QStringList>

namespace norvane::services::stock::sql {

// Items_stock and Items_ledger from Trans_b and Trans_POS_b: transfers (type 4) into the
// header's TStore_id, receipts (1, 3, 5, 8; point of sale 8), issues (2, 3, 4, 6, 7; point of
// sale 7) and bookings (9).
RebuildTables itemRebuild();

// Gives every position that a line names and Items_stock lacks a row of zeros.
extern const QString FixMissedItems;
// The items of the stock rows whose Qty_in or Qty_out differ from their lines' sums, in order.
QString problemItems(const db::Dialect &sql);
// Fills a temporary table (one column Item_id) with the problem items and every item joined to
// one of them through assembly, in either direction: the items whose rows a rebuild of the
// problem items touches.
QString problemScope(const db::Dialect &sql, const QString &table);

// Takes every line's unit size from Items_units where it differs; with `rescale` its main-unit
// quantities follow by new / old.
QString unitRefresh(const db::Dialect &sql, const QString &table, bool rescale);
// Lines without a header of the same number and type: counted, and deleted.
QString orphanCount(const QString &lines, const QString &header);
QString orphanDelete(const QString &lines, const QString &header);
// The seven statements that put 0 in place of NULL quantities, batches and expiries.
QStringList nullFixes();

} // namespace norvane::services::stock::sql
