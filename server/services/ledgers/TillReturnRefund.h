#pragma once
// The money of a till return (Trans_pos_a type 8), worked out from its stored rows in one call:
// the sale it names (Rej_Store_id, 7, Rej_Cashier_id, Rej_Trans_id) counts the return's net as
// returned (AmountRejected) instead of paid in cash (Amount_Cash), and one cash refund voucher
// of the return's station (POS_Vouchers type 1, Source_type 8, Source_id the return) holds that
// net, paid out of the station's box.
//
//   SettlePOSReturn(4, 0, 0, 0, false, ...)   // after return 4's header is written
//   // -> sale 10: Amount_Cash 113.85 -> 93.85, AmountRejected 0 -> 20;
//   //    refund voucher N of 20, the box 20 lower; the return names voucher N
//
// What the sale and the voucher already hold of the return is its live refund voucher's amount:
// the call moves only the difference, so it may run after every header save. A return that is
// deleted (or Dropping: about to go) gives its whole refund back: the sale's amounts return and
// the voucher is deleted with its box movement. An emptied return (net 0) keeps its voucher as
// deleted with no amount and no longer names it.
#include "platform/core/Currency.h"
#include "platform/rpc/Value.h"
#include "server/foundation/container/ServerClasses.h"

namespace norvane::services {

// Settles return Trans_id. Earlier_store/Earlier_cashier/Earlier_sale: the sale the return
// named before this save (0: the one it names now); what that sale held of the return goes back
// to it. Refuses (ErrorMessage) a posted return or sale, a sale that is not a live paid one of
// the session's till, a refund above what the sale's receipts took (for a till), and another
// station than the session's till; Msg_id 127 when the box cannot pay the refund. Answers the
// live refund voucher and its station (0: none).
bool SettlePOSReturn(TCashLedger &self, qint32 Trans_id, qint16 Earlier_store,
                     qint16 Earlier_cashier, qint32 Earlier_sale, bool Dropping,
                     rpc::Out<qint32> &V_Cash_Id, rpc::Out<qint16> &V_Cash_POS,
                     rpc::Out<qint16> &Msg_id);

namespace tillreturn {
// "The return was not found." and the refusal of a posted return or sale, in the session's
// language; the till return's deletion refuses with them too.
QString noReturnText(bool arabic);
QString postedText(bool arabic);
} // namespace tillreturn

} // namespace norvane::services
