#pragma once
// What document and voucher screens call to post to the customer, vendor and cash ledgers, to
// delete stock documents and vouchers, and to show balances: each wrapper reads the screen's
// fields (current and, where asked, old values) and makes one call through the proxies of the
// open connection. IsRight is the interface's direction (n47::IsRightToLeft()).
#include "platform/core/Currency.h"

#include <QString>

namespace norvane::data {
class Field;
}

namespace norvane::dataaccess {

using data::Field;

// TCashLedger.UpdateCustLedger(customer, old customer, date, old date, ...): old values are the
// fields' values before the edit (0 for a new row).
bool PostCustLedger(const Field *custField, const Field *dateField, bool useOldValues,
                    Currency debits, Currency credits);
// The opening balance of a customer card: no old customer and no old date.
bool PostCustLedgerEntry(qint32 transDate, bool useOldValues, Currency custId, Currency debits,
                         Currency credits);
bool PostVendorLedger(const Field *vendorField, const Field *dateField, bool useOldValues,
                      Currency debits, Currency credits);
bool PostCashLedger(const Field *dateField, bool useOldValues, Currency debits, Currency credits);
// The cash in hand at the field's date.
Currency CashAmountAt(const Field *dateField);
// Deletes a voucher; a refusal shows the service's text in an error box.
bool DeleteCashVoucher(const Field *typeField, const Field *idField);
Currency CustCreditsAvail(const Field *custField);
bool DeleteStockTrans(const Field *storeField, const Field *typeField, const Field *idField);
bool DeleteTransferTrans(const Field *storeField, const Field *toStoreField,
                         const Field *typeField, const Field *idField);

// The customer's balance: at the end of that month when year and month are given, the current
// one when both are 0. Only one of them given shows an error box and answers 0 without asking
// the server. A text the server answers that is not a number throws n47::Exception.
Currency CustBalance(qint16 yearId, qint16 monthId, Currency custId);
// "150 Debitor" / "150 مدين", "20 Creditor" / "20 دائن", empty for 0.
QString CustBalanceText(qint16 yearId, qint16 monthId, Currency custId);
// Credits - Debits of the employee's custody vouchers that are not deleted; 0 for employee 0.
Currency EmpCustodyBalance(Currency empId);
QString EmpCustodyBalanceText(Currency empId);

// The text of a balance in the interface's language, as the two *Text routines give it.
QString BalanceText(Currency balance);

} // namespace norvane::dataaccess
