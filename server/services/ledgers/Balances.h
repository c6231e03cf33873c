#pragma once
// Read-only questions about money: an account's balance at a month or at its latest month, a
// party's balance before a date from its documents and vouchers, the cash in the box up to a
// date, whether a voucher change keeps the box from going negative, and the credit a customer
// has left. Sums over no rows are 0.
#include "platform/core/Currency.h"
#include "server/foundation/container/ServerClasses.h"

namespace norvane::services {

// Year and month both 0: the latest month; both given: that month (0 without a row); exactly
// one of them 0 is refused with 0 and the period text in ErrorMsg, in the language Isright
// chooses. Vendors: what is owed to the vendor; customers and the box: debits minus credits.
Currency VendorBalance(TCashLedger &self, qint16 Vendor_id, bool Isright, qint16 Year_id,
                       qint16 Month_id);
Currency CustBalance(TCashLedger &self, Currency Cust_id, bool isright, qint16 Year_id,
                     qint16 Month_id);
Currency CashBalance(TCashLedger &self, bool IsRight, qint16 Year_id, qint16 Month_id);
// From the documents and vouchers dated before ADate, ignoring the ledgers.
Currency VendorBalanceBefore(TCashLedger &self, qint32 Vendor_id, qint32 ADate);
Currency CustBalanceBefore(TCashLedger &self, Currency Cust_id, qint32 ADate);
// Cash vouchers up to ADate: cash in minus cash out; vendor vouchers count when purchases pass
// through the box (PurchaseAffectCashBox, read again from its row first).
Currency CashAmount(TCashLedger &self, qint32 ADate);
// Whether the box's latest month up to the voucher's month still holds the voucher: its
// credits come in, its debits go out; with UseOld the old amounts are taken back first.
bool ValidateCashLedger(TCashLedger &self, Currency Credits, Currency Debits, Currency Cold,
                        Currency DOld, qint32 Trans_date, bool UseOld, qint32 Transtype);
// The credit limit less the balance, never below 0; -1 when the customer has no limit.
Currency CreditsAvail(TCashLedger &self, Currency Cust_id, bool IsRight);

namespace ledgers {

// The box check shared with the stations' boxes: `closing` is End_debits, End_credits of the
// latest month up to the voucher's, or empty without one. Money leaving the box (`leaving`)
// needs a month.
bool cashHolds(const db::Result &closing, bool leaving, Currency credits, Currency debits,
               Currency cold, Currency dold, bool useOld);
// Whether vendor vouchers pass through the box, as last stored.
bool purchaseAffectsCash();

} // namespace ledgers

} // namespace norvane::services
