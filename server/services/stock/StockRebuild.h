#pragma once
// Stock recalculation and repair of the stock service: missing stock rows, the items whose
// stock disagrees with their lines, and the rebuild of Items_stock and Items_ledger from the
// lines with progress through the client's callback.
//
// The rebuild is one transaction, its preparation included (on SQLite it holds off every other
// writer while it runs): missing rows, the lines' unit sizes, lines without a header deleted,
// then the rows in scope zeroed and NULL quantities fixed ("Reset:21" and 20 x "Update:1"),
// then the set-based passes of RebuildPasses, each reported as "Reset:<groups>" and updates
// adding up to the groups. A failure answers false with "Failed to fix" in ErrorMsg, logged,
// and nothing of the call stays.
#include "platform/rpc/Value.h"
#include "server/foundation/container/ServerClasses.h"

#include <QString>

namespace norvane::services {

void FixMissedITemInItemsStock(TTStock &self);
// " 'A' , 'B' " for the problem items A and B (each code quoted as an SQL literal); "" for none.
QString GetItemsStockProblem(TTStock &self);
// With ItemsWithProbOnly, only the problem items and the items joined to them through assembly
// are rebuilt; with no problem item the call answers true and rebuilds nothing.
bool RecalcItemsStock(TTStock &self, bool ItemsWithProbOnly, const rpc::Callback &pCallBack);
bool RecalcItemStockAndLedger(TTStock &self, bool OnlyWithProb, const rpc::Callback &pCallBack);

} // namespace norvane::services
