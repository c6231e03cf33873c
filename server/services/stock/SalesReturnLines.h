#pragma once
// The lines of a sales return (Trans_b type 8) saved and deleted by calls that own their
// figures, and the return deleted whole, each in one transaction. A line gives back goods of one
// line of the return's invoice (its Return_id): the store, batch and expiry are that line's, the
// unit one the item has at its stored size, Qty_in (Qty + Bonus_Qty) x that size. The goods come
// back into stock and the item ledger's month (at cost 0) by the difference against the line as
// stored, the invoice line's Qty_in follows, never above its Qty_out nor above what all the
// invoice line's live returns leave, and the return's totals, the customer's credit and the
// invoice's settled amount follow its stored lines (as its header call works them out).
//
// Refusals, in the return screen's words: the return not found (1), deleted (12) or posted (17);
// less than one piece (8); no such line of the invoice (9), another item than the invoice line's
// (2); more bonus (120) or quantity (121) than the invoice line sold; more than is left of it
// (9); a unit the item lacks; a negative price. Nothing of a refused call stays.
#include "platform/core/Currency.h"
#include "platform/rpc/Value.h"
#include "server/foundation/container/ServerClasses.h"

#include <QJsonValue>

namespace norvane::services {

// Line: a list of one remote::SalesReturnLine; Row_id 0 adds a line. Answers the line's number,
// its unit's size, its quantity in, its VAT percent and amount, and the return's totals.
bool SaveSalesReturnLine(TTStock &self, const QJsonValue &Line, rpc::Out<qint32> &Row_id,
                         rpc::Out<Currency> &Unit_qty, rpc::Out<Currency> &Qty_in,
                         rpc::Out<Currency> &LineTaxPercent, rpc::Out<Currency> &LineTaxAmount,
                         rpc::Out<Currency> &Items_cost, rpc::Out<Currency> &TaxAmount,
                         rpc::Out<Currency> &Net_cost);
// The stored line removed: its goods out of stock and the month again, its quantity off the
// invoice line, the return's totals and postings following.
bool DeleteSalesReturnLine(TTStock &self, qint32 Trans_id, qint32 Row_id,
                           rpc::Out<Currency> &Items_cost, rpc::Out<Currency> &TaxAmount,
                           rpc::Out<Currency> &Net_cost);
// The stored return deleted: with lines, their quantities given back to the invoice lines, the
// stock service's deletion (stock, months, lines marked deleted and the customer's credit) and
// its net off the invoice's settled amount; without lines, its header dropped with its net.
bool DeleteSalesReturn(TTStock &self, qint32 Trans_id);

} // namespace norvane::services
