#pragma once
// The header of a sales return (Trans_a type 8) saved by one call that owns its money, in one
// transaction: what the clerk typed is checked as the return screen checks it, the store, the
// customer and the VAT percent come from the sales invoice it gives back against (a live one,
// not postponed, while the return has no lines; afterwards the stored ones), a new return takes
// the next number of its type, the header is stored, a changed date moves the lines' item-ledger
// months and dates, and the totals are worked out from the stored lines the return's way: items
// Qty x Price, VAT at its percent on the items and the extra cost, the net rounded by the total
// rounding (no discount; a return without lines keeps its extra cost in its net). The net is the
// customer's credit and the invoice's settled amount: the stored net leaves the customer, month
// and invoice it was posted to and the new one is posted. No cash moves.
//
// Refusals, in the return screen's words: a return that is not found (1), deleted (12) or posted
// (17); no invoice or store (5), another invoice while it has lines (5); no such store (19); no
// valid date (6); a negative extra cost (7). Nothing of a refused call stays.
#include "platform/core/Currency.h"
#include "platform/rpc/Value.h"
#include "server/foundation/container/ServerClasses.h"

#include <QJsonValue>

namespace norvane::services {

// Header: a list of one remote::SalesReturnHeader; Trans_id 0 adds a return. Answers its
// number, its invoice's store and customer, its VAT percent and its totals as stored.
bool SaveSalesReturnHeader(TTStock &self, const QJsonValue &Header, rpc::Out<qint32> &Trans_id,
                           rpc::Out<qint16> &Store_id, rpc::Out<qint32> &Cust_id,
                           rpc::Out<Currency> &TaxPercent, rpc::Out<Currency> &Items_cost,
                           rpc::Out<Currency> &TaxAmount, rpc::Out<Currency> &Net_cost);
// Removes a stored return's header that has no live lines, its net taken off the customer's
// month and the invoice's settled amount it was posted to. Refused as a header save is (1, 12,
// 17), and while it has lines.
bool DropSalesReturnHeader(TTStock &self, qint32 Trans_id);

} // namespace norvane::services
