#pragma once
// Prices of an item's units and batches, and the change of a unit's size. A batch's prices live
// in Items_prices; a batch without its own prices takes the unit's cost and price from
// Items_units. Price writes insert the batch's row or change the one there is; a failed write is
// logged and undone. The size change rescales the unit's lines in one transaction.
#include "platform/core/Currency.h"
#include "server/foundation/container/ServerClasses.h"

#include <QString>

namespace norvane::services {

// The unit's cost and price (0 and 0 without a row); a failure leaves both as they were.
void GetUnitPrices(TTStock &self, const QString &Item_id, qint16 Unit_id, Currency &PurchPrice,
                   Currency &SalesPrice);
// The batch's prices, or the unit's when the batch has none (both 0).
void GetItemPrices(TTStock &self, const QString &Item_id, qint16 Unit_id, qint32 Batch_id,
                   qint32 Exp_date, Currency &PurchPrice, Currency &SalesPrice);
// A new row takes 0 for the price not given.
void UpdateItemSalesPrice(TTStock &self, const QString &Item_id, qint16 Unit_id, qint32 Batch_id,
                          qint32 Exp_date, Currency Price);
void UpdateItemCost(TTStock &self, const QString &Item_id, qint16 Unit_id, qint32 Batch_id,
                    qint32 Exp_date, Currency Cost);
void UpdateItemPrices(TTStock &self, const QString &Item_id, qint16 Unit_id, qint32 Batch_id,
                      qint32 Exp_date, Currency PurchPrice, Currency SalesPrice);
// Sets the unit's size in every line table and rescales the main-unit quantities of its lines
// in Trans_b and Trans_POS_b by new / old. False, changing nothing, when a size is 0 or below
// or a statement fails. Items_stock and Items_ledger are left to the recalculation.
bool UpdateItemUnitQty(TTStock &self, const QString &Item_id, qint16 IUunit_ID,
                       Currency OldUnitQty, Currency NewUnitQty);

} // namespace norvane::services
