#pragma once
// Receipts of many document lines in one call of the stock service: each line into stock as
// DoAddToStock posts it, then into its item-ledger month as DoUpdateItemLedger does. A document
// of hundreds of lines then costs one round trip instead of two per line.
#include "server/foundation/container/ServerClasses.h"

#include <QString>

namespace norvane::services {

// Lines: FormatStockLineReceipts text. Answers false with the first refusal in ErrorMsg; a text
// that is no such list, or a failed statement, fails the call. Registered as a posting, so a
// failure leaves nothing of the call.
bool DoAddLinesToStock(TTStock &self, const QString &Store_id, const QString &Lines);

} // namespace norvane::services
