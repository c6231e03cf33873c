#pragma once
// Deleting a money voucher and deliveries against purchase orders. A deletion takes the
// voucher's amounts back out of the party's ledger and, for cash, out of the box, corrects the
// invoice it paid and marks it deleted: all of it or, when any step fails or the box lacks the
// money, nothing.
#include "platform/core/Currency.h"
#include "platform/data/Field.h"
#include "server/foundation/container/ServerClasses.h"

namespace norvane::services {

// A voucher already deleted counts as not found.
bool DeleteVoucher(TCashLedger &self, qint32 Voucher_type, qint32 Trans_id, bool Isright);
// Adds a received quantity to the delivered quantity of the purchase-order line of the fields'
// store, order and item (their values as loaded with UseOldValues). In-process only.
bool UpdatePurchaseOrder(TCashLedger &self, const data::Field &Store_id,
                         const data::Field &Trans_id, const data::Field &Item_id, Currency Qty,
                         bool Isright, bool UseOldValues);

} // namespace norvane::services
