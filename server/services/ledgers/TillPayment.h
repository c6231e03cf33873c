#pragma once
// A till ticket paid in one call: the cash and card receipts of its station (POS_Vouchers type
// 0, Source_type 7, the sale: Pay_mode 0 cash, 2 card), the cash they bring into the
// station's box and the ticket's paid figures and voucher references, written together in the
// call's transaction.
//
//   PayPOSTicket(1, 1, 5, 100, 100, 30, 1, ...)  // net 100, cash 100, card 30
//   // -> Cash_kept 70, Change -30; cash receipt N (70, box +70), card receipt N+1 (30)
//
// A receipt whose amount changes keeps its number. Money taken stays taken: a till's session
// raises a part payment but never lowers a receipt (the return gives money back); the back
// office may, and a receipt it sets to 0 is marked deleted (its number is never handed out
// again) and the ticket's reference to it is cleared. No other path of a till's session
// changes a recorded payment: at commit the kept rows (server/foundation/guards/KeptRows.cpp)
// refuse a client's write of a paid ticket's paid figures or of a live receipt. The change and
// the cash kept are worked out on the net the till sent, which must be the ticket's stored net
// when the save commits.
#include "common/remote/PosRecords.h"
#include "platform/core/Currency.h"
#include "platform/rpc/Value.h"
#include "server/foundation/container/ServerClasses.h"

namespace norvane::services {

// Pays sale ticket (Store_id, 7, Cashier_id, Trans_id) of net Net_cost with the amounts the
// cashier typed. POS_id is the till taking the money: its box takes the cash and its number
// goes on a card receipt (the ticket's station when 0). Refuses (Msg_id: remote::
// TillPaymentRefusal) a negative amount or a card amount above the ticket, a box that would
// hold less than nothing, another station than the session's till, and a ticket that is not
// there, deleted, posted, returned or already paid in full; a till's session lowering a receipt;
// and, at the commit, a net that is not the ticket's as saved. Answers the cash kept (what is left
// of the ticket after the card), the change (negative: handed back) and the receipts the ticket
// now names (0 for none).
bool PayPOSTicket(TCashLedger &self, qint16 Store_id, qint16 Cashier_id, qint32 Trans_id,
                  Currency Net_cost, Currency Amount_Cash, Currency Amount_Credit, qint16 POS_id,
                  rpc::Out<Currency> &Cash_kept, rpc::Out<Currency> &Change,
                  rpc::Out<qint32> &V_Cash_Id, rpc::Out<qint32> &V_Credit_ID,
                  rpc::Out<qint16> &Msg_id);

} // namespace norvane::services
