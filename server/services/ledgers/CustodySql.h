#pragma once
// The tables and statements of the employee custody cash ledgers kept by TMethodAdmin. Every
// value is bound.
#include "server/services/engines/MonthlyLedger.h"

#include <QString>

namespace norvane::services::custody::sql {

// cCash_ledger, one ledger of all custody cash (never refused), and cCust_ledger by employee.
engines::LedgerTable cashLedger();
engines::LedgerTable custLedger();

// Which day a custody sum takes, against the date argument.
enum class Day { Before, UpTo, On };
// Which user's vouchers it takes.
enum class Users { All, One, Others };
// One custody sum: credits and debits of the undeleted vouchers of a pay method and of a
// list of types. The query binds the date, the pay method and, unless Users::All, the user.
struct AmountQuery {
    Day day;
    int payMethod; // 0 cash, 1 cheque, 2 card
    const char *types;
    Users users;
};
// "SELECT credits, debits FROM cVouchers WHERE ...".
QString amountSql(const AmountQuery &q);

// The box's cash vouchers after a day, per day in date order:
// Voucher_date, credits, debits.                             (date[, User_id])
QString laterCashDays(bool oneUser);
// End_debits - End_credits of the latest month of cCash_ledger.  ()
extern const QString CashLatest;

// A custody voucher not deleted yet: Voucher_date, Cust_id, Debits, Credits, Pay_method,
// User_ID.                                                   (Voucher_type, Voucher_id)
extern const QString VoucherRow;
extern const QString MarkDeleted; // (Voucher_type, Voucher_id)

// Movements for MonthlyLedger::rebuild: cash vouchers on the box's side (a voucher's credits
// are the box's debits), adjustments left out.               ()
extern const QString CashMovements;
// Employee vouchers on their own sides, of all employees or of one.  ([Cust_id])
QString custMovements(bool oneEmployee);
// Employees.Debits and Credits from the latest month of their ledger, all or one.
// ([Emp_id])
QString employeeBalances(bool oneEmployee);

// The repair: the next type-0 voucher number, the duplicate test and the voucher's insert.
extern const QString NextCollectId;    // ()
extern const QString CountSameCredits; // (Credits)
// (Credits, Cust_id, Debits, User_id, Voucher_date, Voucher_dateH, Voucher_id, Voucher_time,
//  Voucher_type)
extern const QString InsertRebuiltVoucher;

} // namespace norvane::services::custody::sql
