#pragma once
// A till return (Trans_pos_a type 8) deleted whole by one call, in one transaction: with live
// lines, the sale lines they gave back are released (their Qty_in lowered by what the return's
// live lines took), the stock service's deletion takes the goods back out of stock and the item
// ledger and marks the return and its lines deleted, and the refund goes back as
// TCashLedger.SettlePOSReturn gives it back (the sale's cash and returned amounts, the refund
// voucher deleted with its box movement); without lines, the refund is dropped the same way and
// the header removed. A return deleted before answers true, changing nothing.
//
// Refusals, alone in ErrorMessage and in the session's language: no such return ("The return
// was not found."), a posted one, another station's return (TillStation.h), and whatever the
// stock service's deletion or the refund's settling refuses. Nothing of a refused call stays.
#include "server/foundation/container/ServerClasses.h"

namespace norvane::services {

bool DeletePOSReturn(TTStock &self, qint32 Trans_id);

} // namespace norvane::services
