#pragma once
// One day of money vouchers (2024-01-15) for the cash book and the daily vouchers screen, on the
// treasury server (Admin user 2), purchases kept out of the cash box:
//   (3,1) deposit 500 on 2024-01-14, user 2;
//   on 2024-01-15: receipts (0,1) 100 cash and (0,2) 50 by cheque from customer 5
//   "Customer Five" (user 2), outlay (1,5) 30 cash (user 3), draw (4,3) 20 deleted (user 2),
//   vendor outlay (6,1) 40 (user 2);
//   the cash box's January: 600 in, 30 out, 570 at its end.
#include "tests/treasury/CashBoxFixture.h"

namespace norvane::test {

inline QStringList dayTables()
{
    return QStringList{QStringLiteral("Customers")} + treasuryTables();
}

inline void seedDay(StockScreenServer &s)
{
    db::Connection &c = s.db.connection();
    c.exec(
        QStringLiteral("INSERT INTO Settings (Setting_id, Setting_name, Setting_value,"
                       " Dept_ID, User_ID) VALUES (9140, 'PurchaseAffectCashBox', '0', 0, -1)"));
    c.exec(QStringLiteral("INSERT INTO Customers (Cust_id, Cust_Code, Cust_name, Cust_nameE,"
                          " Is_active) VALUES (5, 'C5', 'العميل الخامس', 'Customer Five', 1)"));
    const QString voucher = QStringLiteral(
        "INSERT INTO Vouchers (Trans_type, Trans_id, Trans_date, Cust_id, Vendor_id, Debits,"
        " Credits, Pay_mode, User_id, Deleted, Posted) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0)");
    const QVariant none;
    c.exec(voucher, {3, 1, 20240114, none, none, 0, 500, none, 2, 0});
    c.exec(voucher, {0, 1, 20240115, 5, none, 0, 100, 0, 2, 0});
    c.exec(voucher, {0, 2, 20240115, 5, none, 0, 50, 1, 2, 0});
    c.exec(voucher, {1, 5, 20240115, 5, none, 30, 0, 0, 3, 0});
    c.exec(voucher, {4, 3, 20240115, none, none, 20, 0, none, 2, 1});
    c.exec(voucher, {6, 1, 20240115, none, 1, 40, 0, 0, 2, 0});
    c.exec(QStringLiteral("INSERT INTO Cash_ledger (Year_id, Month_id, Start_debits,"
                          " Start_credits, Trans_debits, Trans_credits, End_debits, End_credits)"
                          " VALUES (2024, 1, 0, 0, 600, 30, 570, 0)"));
}

} // namespace norvane::test
