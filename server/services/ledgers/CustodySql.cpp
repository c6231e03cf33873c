/*
 * Builds the SQL text and ledger descriptions with which the custody ledgers are posted, summed,
 * rebuilt and repaired. Nothing is executed here: callers take a statement, bind its placeholders
 * in textual order and run it. The functions exist where the text varies, by day, user or
 * employee; the fixed statements are constants. In a rebuild the movements feed the monthly ledger
 * first, and the employee balances are then copied from its latest month.
 */
#include "server/services/ledgers/CustodySql.h"

namespace norvane::services::custody::sql {

namespace {

// Must stay above the constants that append it: globals of one source file are initialised in
// order of definition, so a later position would have them read an unconstructed string. Year
// sorts before month, so 2024/1 wins over 2023/12.
const QString Latest = QStringLiteral(" ORDER BY Year_id DESC, Month_id DESC LIMIT 1");

// Year and month of a voucher's date, as the posting takes them.
const QString VoucherMonth = QStringLiteral("COALESCE(Voucher_date, 0) / 10000 AS y,"
                                            " COALESCE(Voucher_date, 0) / 100 % 100 AS m, ");

} // namespace

engines::LedgerTable cashLedger()
{
    // The empty key list makes this a single ledger, with one row per month for all custody cash.
    return engines::LedgerTable::netted(QStringLiteral("cCash_ledger"), {});
}

engines::LedgerTable custLedger()
{
    // Cust_id is the key, so each employee has a separate run of months. It holds the same number
    // as Employees.Emp_id.
    return engines::LedgerTable::netted(QStringLiteral("cCust_ledger"),
                                        {QStringLiteral("Cust_id")});
}

// Placeholders come in the order date, pay method, user. The type list is spliced in as text, so
// it must come from constants in the code and never from a caller's input. For Day::UpTo, types
// "0, 1" and Users::One the filter reads Voucher_date <= ?, Pay_method = ?, Voucher_type IN (0,
// 1), User_id = ?.
QString amountSql(const AmountQuery &q)
{
    // Indexed by the value of Day, so the order here must follow the enum: Before, UpTo, On.
    static const char *const compare[] = {" < ", " <= ", " = "};
    QString sql = QStringLiteral("SELECT COALESCE(SUM(Credits), 0), COALESCE(SUM(Debits), 0)"
                                 " FROM cVouchers WHERE Voucher_date")
                  + QLatin1String(compare[int(q.day)])
                  + QStringLiteral("? AND Pay_method = ? AND Deleted = 0 AND Voucher_type IN (")
                  + QLatin1String(q.types) + u')';
    // Users::All adds no condition and therefore no third placeholder; binding a user then would
    // not match the statement.
    if (q.users == Users::One)
        sql += QStringLiteral(" AND User_id = ?");
    else if (q.users == Users::Others)
        sql += QStringLiteral(" AND User_id <> ?");
    return sql;
}

// The given day itself is excluded, and a day without matching vouchers yields no row rather than
// a zero one. Type 2 is left out, as in CashMovements.
QString laterCashDays(bool oneUser)
{
    QString sql = QStringLiteral("SELECT Voucher_date, COALESCE(SUM(Credits), 0),"
                                 " COALESCE(SUM(Debits), 0) FROM cVouchers WHERE Pay_method = 0"
                                 " AND Deleted = 0 AND Voucher_type IN (0, 1, 3, 4)"
                                 " AND Voucher_date > ?");
    if (oneUser)
        sql += QStringLiteral(" AND User_id = ?");
    return sql + QStringLiteral(" GROUP BY Voucher_date ORDER BY Voucher_date");
}

// An empty ledger gives no row, so the reader must treat that case apart from a balance of zero.
// The WHERE 1 = 1 is a neutral condition, as this ledger has no key to filter by.
const QString CashLatest =
    QStringLiteral("SELECT COALESCE(End_debits, 0) - COALESCE(End_credits, 0) FROM"
                   " cCash_ledger WHERE 1 = 1")
    + Latest;

// Has to be read before MarkDeleted runs, because a voucher already marked no longer matches.
const QString VoucherRow = QStringLiteral(
    "SELECT Voucher_date, COALESCE(Cust_id, 0), COALESCE(Debits, 0), COALESCE(Credits, 0),"
    " COALESCE(Pay_method, 0), COALESCE(User_ID, 0) FROM cVouchers WHERE Voucher_type = ?"
    " AND Voucher_id = ? AND COALESCE(Deleted, 0) = 0");
// The test on Deleted makes a second deletion of the same voucher change no row.
const QString MarkDeleted =
    QStringLiteral("UPDATE cVouchers SET Deleted = 1 WHERE Voucher_type = ? AND Voucher_id = ?"
                   " AND COALESCE(Deleted, 0) = 0");

// The sides are swapped on purpose: a voucher with credits 50 and debits 0 gives d = 50 and c = 0
// for the box. A date of 20240315 gives y = 2024 and m = 3, while a null date falls into year 0,
// month 0.
const QString CashMovements =
    QStringLiteral("SELECT ") + VoucherMonth
    + QStringLiteral("COALESCE(Credits, 0) AS d, COALESCE(Debits, 0) AS c FROM cVouchers"
                     " WHERE Voucher_type <> 2 AND Pay_method = 0 AND Deleted = 0");

// Unlike the cash movements, these keep the voucher's own sides, include type 2 and take every pay
// method. Cust_id leads the columns because it is the ledger's key; vouchers with a null or zero
// employee are dropped.
QString custMovements(bool oneEmployee)
{
    QString sql = QStringLiteral("SELECT Cust_id AS Cust_id, ") + VoucherMonth
                  + QStringLiteral("COALESCE(Debits, 0) AS d, COALESCE(Credits, 0) AS c FROM"
                                   " cVouchers WHERE COALESCE(Deleted, 0) = 0 AND Cust_id > 0"
                                   " AND Voucher_type IN (0, 1, 2, 3, 4)");
    if (oneEmployee)
        sql += QStringLiteral(" AND Cust_id = ?");
    return sql;
}

QString employeeBalances(bool oneEmployee)
{
    // The outer COALESCE covers an employee without any ledger row, whose balance becomes 0
    // instead of null. The LIMIT in the shared ending keeps the subquery to one value.
    const auto latest = [](const char *column) -> QString {
        return QStringLiteral("COALESCE((SELECT ") + QLatin1String(column)
               + QStringLiteral(" FROM cCust_ledger l WHERE l.Cust_id = Employees.Emp_id") + Latest
               + QStringLiteral("), 0)");
    };
    QString sql = QStringLiteral("UPDATE Employees SET Debits = ") + latest("End_debits")
                  + QStringLiteral(", Credits = ") + latest("End_credits");
    // Without this condition the update rewrites the balances of all employees, so the ledger must
    // be up to date for all of them beforehand.
    if (oneEmployee)
        sql += QStringLiteral(" WHERE Emp_id = ?");
    return sql;
}

// Deleted vouchers count towards the maximum, so their numbers are not handed out again. A highest
// number of 41 gives 42, and no type-0 voucher at all gives 1.
const QString NextCollectId = QStringLiteral(
    "SELECT COALESCE(MAX(Voucher_id), 0) + 1 FROM cVouchers WHERE Voucher_type = 0");
// Compares the amount alone, whatever the employee or date. Rebuilt vouchers are stored with
// Bill_id 0, so this test finds them when the same log line is replayed.
const QString CountSameCredits =
    QStringLiteral("SELECT COUNT(*) FROM cVouchers WHERE Credits = ? AND Bill_id = 0");
// A rebuilt voucher: no bank, bill, card or cheque, not posted, not deleted, no remark.
const QString InsertRebuiltVoucher = QStringLiteral(
    "INSERT INTO cVouchers (Bank_id, Bill_id, Card_type, Check_bank, Check_date, Check_dateH,"
    " Check_id, Credits, Cust_id, Debits, Deleted, ExpenseType, Is_insTransfer, Is_Transfer,"
    " Parent_Voucher_id, Pay_method, Posted, Remarks, User_id, Voucher_date, Voucher_dateH,"
    " Voucher_id, Voucher_time, Voucher_type) VALUES (0, 0, 0, '0', 0, 0, '0', ?, ?, ?, 0, 0,"
    " 0, 0, 0, 0, 0, '', ?, ?, ?, ?, ?, ?)");

} // namespace norvane::services::custody::sql
