#pragma once
// The monthly money ledgers of vendors, customers and the cash box. A movement of debits and
// credits goes to the month of its date and moves every later month of the account; a vendor's
// or customer's master record then mirrors the account's latest month. The box refuses a
// movement that would leave its month with less than nothing (later months are not checked).
// Failures answer false with the reason in ErrorMsg.
#include "platform/core/Currency.h"
#include "server/foundation/container/ServerClasses.h"

#include <QString>

namespace norvane::db {
class Connection;
}

namespace norvane::services {

namespace ledgers {
// A customer's debits and credits into the month of date within the caller's transaction, as
// UpdateCustLedger posts them: the customer checked, the month and every later one moved, the
// customer's record following his latest month. rpc::Error for a customer that does not exist
// or a date that is no day; db::Error for a failed statement.
void postCustomerMonth(db::Connection &conn, bool arabic, qint32 customer, qint32 date,
                       Currency debits, Currency credits);
// The cash box's debits and credits into the month of date within the caller's transaction, as
// UpdateCashLedger posts them; false (nothing posted) when the box's month would fall below
// nothing. rpc::Error for a date that is no day.
bool postCashMonth(db::Connection &conn, bool arabic, qint32 date, Currency debits,
                   Currency credits);
} // namespace ledgers

QString ErrorMessage(TCashLedger &self);
qint32 ErrorMessageCode(TCashLedger &self);

// Acc_type 0 posts to a vendor, 1 to a customer; the master record is not refreshed.
bool UpdateAccLedger(TCashLedger &self, qint16 Acc_type, Currency Acc_id, qint16 Year_id,
                     qint16 Month_id, Currency Debits, Currency Credits);
// UseOldValues posts to the old account and date instead of the new ones.
bool UpdateVendorLedger(TCashLedger &self, qint32 Vendor_id, qint32 Vendor_idOldValue,
                        qint32 Trans_date, qint32 Trans_dateoldVale, Currency Debits,
                        Currency Credits, bool UseOldValues);
bool UpdateCustLedger(TCashLedger &self, Currency Cust_id, Currency Cust_idoldvalue,
                      qint32 Trans_date, qint32 Trans_dateOldValue, Currency Debits,
                      Currency Credits, bool UseOldValues);
// IsRight chooses the language of the negative-cash refusal.
bool UpdateCashLedger(TCashLedger &self, qint32 Trans_date, qint32 Trans_dateOldValue,
                      Currency Debits, Currency Credits, bool IsRight, bool UseOldValues);
// Give the month a row for every vendor (customer) with an earlier month: start and end the
// latest earlier end. Accounts that have the month keep it.
void UpdateVendorLedgerRep(TCashLedger &self, qint16 Year_id, qint16 Month_id);
void UpdateCustLedgerRep(TCashLedger &self, qint16 Year_id, qint16 Month_id);

} // namespace norvane::services
