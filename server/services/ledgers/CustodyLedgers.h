#pragma once
// The employee custody cash ledgers of TMethodAdmin: cCash_ledger (all custody cash, one
// ledger for every user) and cCust_ledger (per employee, whose latest month is copied into
// Employees.Debits and Credits), the check that a voucher change keeps a user's box at or
// above zero on every later day, and the deletion of a custody voucher. pUser_ID is accepted
// and not used. Failures answer false with the reason in ErrorMsg.
#include "platform/core/Currency.h"
#include "server/foundation/container/MethodAdmin.h"

namespace norvane::services::custody {

// Custody voucher types (CustodyVoucherType).
enum VoucherType : qint32 {
    Collect = 0,
    Outlay = 1,
    Adjustment = 2,
    Deposit = 3,
    Draw = 4,
    InsuranceCollect = 5,
    InsuranceDraw = 8,
    ChequeDraw = 9,
    CardDraw = 10,
};

// Posts to the month of the date as given and moves the later months; refuses nothing.
bool UpdateCashLedger(TMethodAdmin &self, qint32 pUser_ID, qint32 Trans_date, Currency Debits,
                      Currency Credits);
// The same on the employee's ledger, then the employee's balance columns.
bool UpdateCustLedger(TMethodAdmin &self, qint32 pUser_ID, Currency Cust_id, qint32 Trans_date,
                      Currency Debits, Currency Credits);
// True when the cash box of UserID (all custody cash when UserID <= 0) stays at or above zero
// from the changed voucher's earliest date on. New vouchers pass OldTransDate 0, deletions
// NewTransDate 0. Types 0, 1, 3 and 4 only. With AllowRaiseError a refusal leaves its text in
// ErrorMsg.
bool ValidateCashLedger(TMethodAdmin &self, qint32 UserID, qint32 NewTransDate, Currency NewValue,
                        qint32 OldTransDate, Currency OldValue, qint32 Trans_Type,
                        bool AllowRaiseError);
// Takes a custody voucher of types 0 to 4 back out of the employee's ledger and, when paid in
// cash, out of the box, and marks it deleted: all of it or nothing.
bool DeleteVoucher(TMethodAdmin &self, qint32 pUser_ID, qint32 Voucher_type, qint32 Voucher_id);

} // namespace norvane::services::custody
