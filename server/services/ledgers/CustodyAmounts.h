#pragma once
// The custody cash, cheque and card amounts of TMethodAdmin: credits less debits of the
// undeleted custody vouchers before a date ("Previous"), on it ("Current", both sums in out
// values) or up to it, for all users or one; and the balance of the custody cash ledger's
// latest month. A failure answers 0 (the out values too) with the reason in ErrorMsg.
#include "platform/core/Currency.h"
#include "platform/db/Connection.h"
#include "platform/rpc/Registry.h"
#include "server/foundation/container/MethodAdmin.h"

namespace norvane::services::custody {

// Cash of collects, outlays, deposits and draws up to ADate, of one user when UserID > 0.
Currency CashAmount(TMethodAdmin &self, qint32 UserID, qint32 ADate);
Currency UntilDayCashAmount(TMethodAdmin &self, qint32 UserID, qint32 ADate);
// The insurance types 5 to 8 in cash up to ADate.
Currency UntilDayCashInsuranceAmount(TMethodAdmin &self, qint32 UserID, qint32 ADate);
// Cash on ADate of every user but vUser_ID.
Currency DayCashAmountForOthers(TMethodAdmin &self, qint32 vUser_ID, qint32 ADate);

Currency PreviousCashAmount(TMethodAdmin &self, qint32 ADate);
Currency PreviousCashAmountUser(TMethodAdmin &self, qint32 ADate, qint32 vUser_ID);
void CurrentCashAmount(TMethodAdmin &self, qint32 ADate, rpc::Out<Currency> &C,
                       rpc::Out<Currency> &D);
void CurrentCashAmountUser(TMethodAdmin &self, qint32 ADate, qint32 vUser_ID,
                           rpc::Out<Currency> &C, rpc::Out<Currency> &D);

// Cheques: the cash types and cheque draws (9), pay method 1.
Currency PreviousCheckAmount(TMethodAdmin &self, qint32 ADate);
Currency PreviousCheckAmountUser(TMethodAdmin &self, qint32 ADate, qint32 vUser_ID);
Currency CheckAmount(TMethodAdmin &self, qint32 ADate, qint32 vUser_ID);
void CurrentCheckAmount(TMethodAdmin &self, qint32 ADate, rpc::Out<Currency> &C,
                        rpc::Out<Currency> &D);
void CurrentCheckAmountUser(TMethodAdmin &self, qint32 ADate, qint32 vUser_ID,
                            rpc::Out<Currency> &C, rpc::Out<Currency> &D);

// Cards: the cash types and card draws (10), pay method 2.
Currency PreviousCreditCardAmount(TMethodAdmin &self, qint32 ADate);
Currency PreviousCreditCardAmountUser(TMethodAdmin &self, qint32 ADate, qint32 vUser_ID);
Currency CreditCardAmount(TMethodAdmin &self, qint32 ADate, qint32 vUser_ID);
void CurrentCreditCardAmount(TMethodAdmin &self, qint32 ADate, rpc::Out<Currency> &C,
                             rpc::Out<Currency> &D);
void CurrentCreditCardAmountUser(TMethodAdmin &self, qint32 ADate, qint32 vUser_ID,
                                 rpc::Out<Currency> &C, rpc::Out<Currency> &D);

// End_debits - End_credits of the latest month of cCash_ledger (0 without one).
Currency CashAmountAll(TMethodAdmin &self);

// UntilDayCashAmount on a connection; database errors propagate.
Currency untilDayCash(db::Connection &conn, qint32 user, qint32 date);

} // namespace norvane::services::custody
