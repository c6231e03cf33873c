#pragma once
// The sales returns' repair ("Fix Data" of the return screen) in one call and one transaction,
// through the return's own line and header calls, so that stock, the item ledger, the invoice
// lines, the totals and the customer's credit follow what the repair changes:
//   1. return lines numbered 0 (of no return) are dropped;
//   2. each sales-invoice line whose returned quantity is negative or above what it sold takes
//      what the live lines of its invoice's live returns give back of it (by its row);
//   3. a live return line whose invoice has no live line of its Return_id and item is deleted
//      as the line deletion deletes it;
//   4. an invoice line returned beyond what it sold takes the excess off its latest returns:
//      a return line that would keep less than one piece, or that holds no more than the
//      excess, is deleted; otherwise its quantity is lowered by the excess (in its unit);
//   5. every live return not posted is saved again with its stored header, its totals and
//      postings worked out from its stored lines.
// Progress goes to the callback pass by pass: "Reset:<steps of the pass>", then "Update:1" per
// step. A step the line or header calls refuse (a posted return, a gone invoice line, ...)
// refuses the whole repair with that call's message; nothing of it stays.
#include "platform/rpc/Value.h"
#include "server/foundation/container/ServerClasses.h"

namespace norvane::services {

bool FixSalesReturns(TTStock &self, const rpc::Callback &pCallBack);

// Every line of a return carries its return's invoice number (Serial_id): the lines that do
// not are set to it. Run when the return screen opens.
bool NumberSalesReturnLines(TTStock &self);

} // namespace norvane::services
