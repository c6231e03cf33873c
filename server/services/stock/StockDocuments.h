#pragma once
// Whole saved documents of the stock service: moving a document's stock to another store when
// its store changes, and deleting a document (every line's stock and monthly ledger effect
// taken back, lines and header marked Deleted, and for purchase and sales invoices the vendor
// or customer movement of Net_cost reversed).
//
// Each call is all or nothing: a refused line answers false with its refusal in ErrorMsg and
// the call's writes are rolled back, so the document, stock and ledgers stay as they were.
#include "server/foundation/container/ServerClasses.h"

namespace norvane::services {

// Moves a receiving document (lines in Qty_in) of Store_id to TStore_id in stock and ledger;
// refused when Store_id cannot give a line's quantity back. The lines are not changed.
bool StockTransferTrans(TTStock &self, qint32 Store_id, qint32 TStore_id, qint32 Trans_Type,
                        qint32 Trans_id);
// Moves an issue document (lines in Qty_out) of Store_id: issues the lines from TStore_id and
// gives them back to Store_id; refused when TStore_id cannot issue a line.
bool OStockTransferTrans(TTStock &self, qint32 Store_id, qint32 TStore_id, qint32 Trans_Type,
                         qint32 Trans_id);
// Deletes a document of type 1, 2, 3, 5, 6, 7, 8 or 9; other types answer false with
// "Not Supported Yet.". A document already deleted answers true and changes nothing.
bool DelTransaction(TTStock &self, qint32 Store_id, qint32 Trans_Type, qint32 Trans_id);
// Deletes a transfer (type 4) from Store_id to TStore_id: the quantities go back from the
// receiving store to the sending one, both line sets and the headers are marked. Another type
// answers false with ErrorMsg unchanged.
bool DelTransaction4(TTStock &self, qint32 Store_id, qint32 TStore_id, qint32 Trans_Type,
                     qint32 Trans_id);

} // namespace norvane::services
