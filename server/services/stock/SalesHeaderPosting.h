#pragma once
// The header of a sales invoice (Trans_a type 7, or 11 postponed) saved by one call that owns its
// money, in one transaction: what the clerk typed is checked as the invoice screen checks it, a
// new invoice takes the next number of its type (past the numbers the other of the two types
// holds), the header is stored, a changed date moves the lines' item-ledger months and dates, the
// invoice's total moves off a former customer or month to the current ones, the totals are worked
// out again from the stored lines (as the line calls do), and the paid amount keeps its receipt:
// a first payment writes the receipt (a cash Vouchers row of type 0 naming the invoice, posted to
// the customer's credits and the box's debits), a changed amount changes it on its own customer
// and date, an amount set back to 0 marks it deleted. The header's Voucher_Id names the receipt.
//
// Refusals, in the invoice screen's words: an invoice that is not found, deleted (4), posted
// (17), paid or returned through another voucher (18) or with a returned line (16); no such
// store (19); another store while it has lines (120); a book number another invoice of its
// type holds (127); no valid date (6); a new invoice's VAT percent out of 0 to 100; a suspended
// commissary (9); a discount without items or out of 0 to 100 % (10); a negative extra cost (121);
// no customer (128) or one that does not exist (7); a postponed invoice without a customer (125)
// or with a payment (130); a payment without lines (119), on another customer than the stored one
// (133), below zero, or above the total (132); a box that would fall below nothing (131). Nothing
// of a refused call stays.
#include "platform/core/Currency.h"
#include "platform/rpc/Value.h"
#include "server/foundation/container/ServerClasses.h"

#include <QJsonValue>

namespace norvane::services {

// Header: a list of one remote::SalesHeader; Trans_id 0 adds an invoice. Answers the invoice's
// number and book number, its totals as stored and its receipt's number (0 for none).
bool SaveSalesHeader(TTStock &self, const QJsonValue &Header, rpc::Out<qint32> &Trans_id,
                     rpc::Out<Currency> &Book_Id, rpc::Out<Currency> &Items_cost,
                     rpc::Out<Currency> &Disc_a, rpc::Out<Currency> &Disc_b,
                     rpc::Out<Currency> &TaxAmount, rpc::Out<Currency> &Net_cost,
                     rpc::Out<qint32> &Voucher_id);
// The same for the cash sale screen: type 7 invoices of the settings' cash customer (none named:
// refused with that screen's 200, another customer's invoice is not found), stored without a book
// number or VAT, a negative extra cost as none, the net left unrounded; the paid amount is 0 or
// the whole net ("Invalid paid amount." otherwise), and a paid invoice takes no change (18).
bool SaveCashSalesHeader(TTStock &self, const QJsonValue &Header, rpc::Out<qint32> &Trans_id,
                         rpc::Out<Currency> &Book_Id, rpc::Out<Currency> &Items_cost,
                         rpc::Out<Currency> &Disc_a, rpc::Out<Currency> &Disc_b,
                         rpc::Out<Currency> &TaxAmount, rpc::Out<Currency> &Net_cost,
                         rpc::Out<qint32> &Voucher_id);
// Removes a stored invoice's header that has no lines and no payment, its total taken off the
// customer's month it was posted to. Refused as a header save is (not found, 4, 17, 18, 16),
// and with 18 while it has lines or a paid amount.
bool DropSalesHeader(TTStock &self, qint16 Store_id, qint16 Trans_type, qint32 Trans_id);
// The same for the cash sale screen's invoices.
bool DropCashSalesHeader(TTStock &self, qint16 Store_id, qint16 Trans_type, qint32 Trans_id);

} // namespace norvane::services
