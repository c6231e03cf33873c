#pragma once
// The statements of the stock service, and the tables its engines work on. Every value is bound.
#include "server/services/engines/MonthlyLedger.h"
#include "server/services/engines/PositionBook.h"

#include <QString>

namespace norvane::services::stock::sql {

// Items_stock by store, item, batch and expiry.
engines::PositionTable itemsStock();
// Items_ledger by store and item.
engines::LedgerTable itemsLedger();

// Is_asm of an item.                                     (Item_id)
extern const QString ItemIsAssembled;
// The components of an assembled item: Asm_id, Qty.      (Item_id)
extern const QString Components;
// Name_a, Name_e of an item.                             (Item_id)
extern const QString ItemNames;
// The unit cost of a receipt.                            (Cost, Item_id, Unit_id)
extern const QString UpdateUnitCost;
// Qty_in and Qty_out of a position.                      (Store_id, Item_id, Batch_id, Exp_date)
extern const QString PositionRow;

} // namespace norvane::services::stock::sql
