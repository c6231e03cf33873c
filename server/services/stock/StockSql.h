#pragma once
// The statements of the stock service, and the tables its engines work on. Every value is bound.
#include "server/services/engines/DocumentWalker.h"
#include "server/services/engines/MonthlyLedger.h"
#include "server/services/engines/PositionBook.h"

#include "platform/db/Dialect.h"

#include <QString>
#include <QStringList>

namespace norvane::services::stock::sql {

// Items_stock by store, item, batch and expiry.
engines::PositionTable itemsStock();
// Items_ledger by store and item.
engines::LedgerTable itemsLedger();

// Stock documents: headers Trans_a, lines Trans_b by store, type and number, posted to
// Items_stock and Items_ledger; the holder is the store.
engines::DocumentTables transDocuments();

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

// Item questions and prices.
extern const QString AllGroups;     // Group_id, Parent_id of every group
extern const QString ItemCount;     // (Item_id)
extern const QString ItemUnitCount; // (Item_id, Unit_id)
extern const QString ItemUnitSize;  // (Item_id, Unit_id): Items_units.Qty
extern const QString ItemFlags;     // Can_buy, Can_sell, Use_date          (Item_id)
// Can_buy, Is_Asm, Has_VAT, Use_date, Default_Unit_id, Unit_id, Can_sell  (Item_id)
extern const QString LineItemFacts;
extern const QString BarcodeCount; // rows of Items_Barcode with that BarCode   (BarCode)
// In the unit list, rows of the item's unit, its Qty, Cost and Price, and the highest price
// of a sales invoice line of the item in that unit (one row).
//                        (Unit_id, then Item_id and Unit_id three times)
extern const QString LineUnitFacts;
// The balance of an item in a store; `batch` and `expiry` add their conditions, bound after
// (Store_id, Item_id) in that order. The custody stock names its table and item column.
QString storeItemBalance(bool batch, bool expiry,
                         const QString &stock = QStringLiteral("Items_stock"),
                         const QString &item = QStringLiteral("Item_id"));
// The counted quantity of a sheet's lines in main units; `exact` adds the batch and expiry.
//                                         (Trans_id, Store_id, Item_id[, Batch_id, Exp_date])
// A custody sheet names its own line table.
QString countedQuantity(const db::Dialect &sql, bool exact,
                        const QString &sheetLines = QStringLiteral("Stock_b"));
// Sold minus returned on sales lines (type 7) of a line table, not deleted, in a date range.
//                                         (Store_id, Item_id, from, to)
QString consumed(const QString &lineTable);
// Bonus_Qty sums of Trans_b per type 5 to 8, not deleted.  (Item_id, Batch_id, Exp_date)
extern const QString BonusByType;
extern const QString UnitPrices; // Cost, Price                           (Item_id, Unit_id)
// Purch_Price, Sales_Price of a batch.    (Item_id, Unit_id, Batch_ID, Exp_Date)
extern const QString BatchPrices;
// Inserts the price row of a batch or sets the named prices of the row there is; `columns`
// are Purch_Price and/or Sales_Price.
//      (Item_id, Unit_id, Batch_ID, Exp_Date, Purch_Price, Sales_Price)
QString savePrices(const QStringList &columns);

// The line tables whose Unit_qty follows an item unit's size; the first two also hold main-unit
// quantities.
QStringList unitSizeTables();
// Rescales Qty_in and Qty_out by new / old and sets Unit_qty.
//                                         (new, old, new, old, new, Unit_id, Item_id)
QString rescaleLines(const db::Dialect &sql, const QString &table);
// Sets Unit_qty.                          (new, Unit_id, Item_id)
QString setUnitQty(const QString &table);

} // namespace norvane::services::stock::sql
