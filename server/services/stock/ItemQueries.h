#pragma once
// The questions the screens ask the stock service about items: existence, permissions, units,
// the group tree, quantities on hand, the last month's consumption and bonus quantities. Each
// answers its neutral value (false, 0, "") when its statement fails; the failure is logged.
#include "platform/core/Currency.h"
#include "common/shared/ItemFactFlags.h"
#include "platform/rpc/Value.h"
#include "server/foundation/container/ServerClasses.h"

#include <QString>

namespace norvane::services {

// The ids of every group below Parent_id, depth first, each followed by its own groups,
// separated by ", ". A group already listed is not followed again.
QString SubGroups(TTStock &self, qint16 Parent_id);
bool ItemExists(TTStock &self, const QString &Item_id);
bool IsItemUnit(TTStock &self, const QString &Item_id, qint16 Unit_id);
bool CanBuyItem(TTStock &self, const QString &Item_id);
bool CanSellItem(TTStock &self, const QString &Item_id);
// What a document line needs of the text typed as its item in one call: whether an item of
// that number exists (the answer); Flags (common/shared/ItemFactFlags.h): may be bought, is
// assembled, carries VAT, is kept by date, and of its default unit (Default_Unit_id, else
// Unit_id) whether it is in the unit list and defined for the item; the default unit with its
// size, cost, price and highest sold price as GetUnitFacts answers them (a typed item takes its
// default unit); how many barcodes the text is; and with a Store_id other than 0 the item's
// stock there as GetCurrentQuantity answers it for Batch_id and Exp_date (a line that shows
// its stock needs no second call). An unknown item answers false, flags 0.
bool GetItemFacts(TTStock &self, const QString &Item_id, qint32 Store_id, qint32 Batch_id,
                  qint32 Exp_date, rpc::Out<qint32> &Flags, rpc::Out<qint16> &DefaultUnit,
                  rpc::Out<qint32> &Barcodes, rpc::Out<Currency> &UnitQty,
                  rpc::Out<Currency> &UnitCost, rpc::Out<Currency> &UnitPrice,
                  rpc::Out<Currency> &UnitSoldPrice, rpc::Out<Currency> &StoreQty);
// What a document line needs of its unit in one call: whether the unit is in the unit list
// and defined for the item, its size, cost and price (0 without a row), and the highest price
// of a sales invoice line of the item in that unit (0 without one).
void GetUnitFacts(TTStock &self, const QString &Item_id, qint16 Unit_id, rpc::Out<bool> &InList,
                  rpc::Out<bool> &OfItem, rpc::Out<Currency> &UnitQty, rpc::Out<Currency> &Cost,
                  rpc::Out<Currency> &Price, rpc::Out<Currency> &SoldPrice);

// The balance of the item over all its batches and expiries in the store.
Currency GetCurItemQty(TTStock &self, const QString &Item_id, qint32 Store_id);
// The balance of the item in the store; with UseExpireDate on and the item tracked by date, of
// its batch and expiry when they are above 0.
Currency GetCurrentQuantity(TTStock &self, qint32 Store_id, const QString &Item_id,
                            qint32 Batch_id, qint32 Exp_date);
// Sold minus returned on sales invoices and point-of-sale tickets of the store from today
// minus 30 days to today, both included.
Currency GetLastMonthItemConsumedQty(TTStock &self, const QString &Item_id, qint32 Store_id);
// Bonus received on purchases and sales returns minus bonus given back on purchase returns and
// given on sales, over all stores, each sum taken as a whole number.
qint32 GetLastItemBonus(TTStock &self, const QString &Item_id, qint32 Batch_id, qint32 Exp_date);

} // namespace norvane::services
