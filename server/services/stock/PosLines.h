#pragma once
// The lines of a point-of-sale ticket (Trans_pos_a type 7, lines in Trans_pos_b), each saved or
// deleted by one call that does the whole of it in one transaction: the ticket's stored state
// checked, the line numbered, stock and the item ledger moved by the difference against the
// line as stored (assembled items through their components), the row written or removed and
// the ticket's totals worked out again. A refusal answers false with its text in ErrorMsg and
// leaves stock, ledger, line and ticket as they were.
//
// Refusals: a ticket of another station than the session's till (TillStation.h), a ticket
// that is paid, has returns or is deleted ("Some payments or some items has been rejected.
// ..."), one posted to the accounts, a line with a returned quantity ("Some quantity has been
// rejected. ..."), a unit the item does not have in Items_units (the line takes the unit's
// stored size, never the caller's), a quantity not above 0, a discount above the price or above
// 100 percent, a tax percent outside 0 to 100, and what the stock service refuses (the balance
// of the item). The answer: the line's number, the ticket's totals and what the store holds of
// the line's item, batch and expiry afterwards.
#include "platform/core/Currency.h"
#include "platform/rpc/Value.h"
#include "server/foundation/container/ServerClasses.h"

#include <QJsonValue>

namespace norvane::services {

// Line: a list of one remote::PosLine; Row_id 0 adds a line.
bool SavePOSLine(TTStock &self, const QJsonValue &Line, rpc::Out<qint16> &Row_id,
                 rpc::Out<Currency> &Items_cost, rpc::Out<Currency> &Disc_a,
                 rpc::Out<Currency> &Disc_b, rpc::Out<Currency> &TaxAmount,
                 rpc::Out<Currency> &Net_cost, rpc::Out<Currency> &StockLeft);
// Gives the line's stored quantity back and removes the line.
bool DeletePOSLine(TTStock &self, qint16 Store_id, qint16 Trans_type, qint16 Cashier_id,
                   qint32 Trans_id, qint16 Row_id, rpc::Out<Currency> &Items_cost,
                   rpc::Out<Currency> &Disc_a, rpc::Out<Currency> &Disc_b,
                   rpc::Out<Currency> &TaxAmount, rpc::Out<Currency> &Net_cost,
                   rpc::Out<Currency> &StockLeft);
// Deletes a whole ticket: every line's quantity back to stock and out of the item ledger, the
// lines and the header marked Deleted. A ticket deleted before answers true, changing nothing.
// A return (type 8) takes its goods back out of stock; its sale's returned quantities, the
// sale's amounts and its refund are left to the caller's transaction.
bool DelPOSTransaction(TTStock &self, qint16 Store_id, qint16 Trans_type, qint16 Cashier_id,
                       qint32 Trans_id);

// A return's main-unit quantity (negative: given back) onto the sale line's Qty_in; refused
// ("Returned quantity greater than selled quantity.") when the line is gone or the returned
// quantity would pass what was sold or fall below 0, and when the sale was never paid.
bool ReturnPOSLine(TTStock &self, qint16 Store_id, qint16 Cashier_id, qint32 Trans_id,
                   qint16 Row_id, Currency Qty);
// ReturnPOSLine and, in the same call, the quantity back into stock at the sale line's item,
// batch and expiry and into the item ledger of Trans_date's month (a negative quantity takes
// it out again). Returns come from paid sales of the session's station only.
bool ReturnPOSLineToStock(TTStock &self, qint16 Store_id, qint16 Cashier_id, qint32 Trans_id,
                          qint16 Row_id, Currency Qty, qint32 Trans_date);

} // namespace norvane::services
