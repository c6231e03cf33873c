#pragma once
// The custody days of the cash book and the voucher preview on the custody ledgers' server
// (today 2024-01-15 10:30, Admin user 2), with the ledgers posted to agree:
//   employee 7 "Employee Seven"; user 2: deposit (3,2) 1000 cash on 2024-01-14; on 2024-01-15
//   collect (0,1) 100 cash ("Van 1_2"), outlay (1,1) 80 cash ("Van 112"), collect (0,2) 70 by
//   cheque, cheque draw (9,1) 70, adjustment (2,1) crediting 40, draw (4,1) 20 cash made by a
//   transfer, outlay (1,2) 10 deleted; user 3 on 2024-01-15: collect (0,3) 30 by card, card
//   draw (10,1) 25. The box's January: 1100 in, 100 out; employee 7: 80 out, 240 in.
//
//   NV_SHARED_SERVER(server, m_servers);     // test::CustodyDayServers
//   QCOMPARE(test::employeeSevenLedger(server), QStringLiteral("80 240 0 160"));
#include "library/components/dates/IntDates.h"
#include "tests/treasury/CustodyVoucherFixture.h"

namespace norvane::test {

class CustodyDayServer : public EmployeeCashServer
{
public:
    explicit CustodyDayServer(TestDatabase &database) : EmployeeCashServer(database) { seed(); }

private:
    void seed()
    {
        db::Connection &c = db.connection();
        c.exec(QStringLiteral(
            "INSERT INTO Employees (Emp_id, Emp_Code, Name_a, Name_e, Debits, Credits) VALUES"
            " (7, 'E7', 'الموظف السابع', 'Employee Seven', 0, 160)"));
        const QString voucher = QStringLiteral(
            "INSERT INTO cVouchers (Voucher_type, Voucher_id, Voucher_date, Voucher_dateH,"
            " Voucher_time, Cust_id, Asset_name, Debits, Credits, Pay_method, Card_type,"
            " Check_id, Check_date, Bank_id, Remarks, User_id, Deleted, Posted, Is_Transfer,"
            " Is_insTransfer, ExpenseType) VALUES (?, ?, ?, ?, 900, ?, ?, ?, ?, ?, ?, ?, ?, ?,"
            " ?, ?, ?, 0, ?, 0, 0)");
        const QVariant none;
        struct Row {
            int type, id, date;
            QVariant employee;
            const char *custody;
            int debit, credit, method, user, deleted, transfer;
        };
        const Row rows[] = {
            {3, 2, 20240114, none, "", 0, 1000, 0, 2, 0, 0},
            {0, 1, 20240115, 7, "Van 1_2", 0, 100, 0, 2, 0, 0},
            {1, 1, 20240115, 7, "Van 112", 80, 0, 0, 2, 0, 0},
            {0, 2, 20240115, 7, "", 0, 70, 1, 2, 0, 0},
            {9, 1, 20240115, none, "", 70, 0, 1, 2, 0, 0},
            {2, 1, 20240115, 7, "", 0, 40, 0, 2, 0, 0},
            {4, 1, 20240115, none, "", 20, 0, 0, 2, 0, 1},
            {1, 2, 20240115, 7, "", 10, 0, 0, 2, 1, 0},
            {0, 3, 20240115, 7, "", 0, 30, 2, 3, 0, 0},
            {10, 1, 20240115, none, "", 25, 0, 2, 3, 0, 0},
        };
        for (const Row &r : rows) {
            const bool cheque = r.method == 1;
            const bool card = r.method == 2;
            c.exec(voucher,
                   {r.type, r.id, r.date, n47::ConvertDate(r.date), r.employee,
                    QString::fromUtf8(r.custody), r.debit, r.credit, r.method,
                    card ? QVariant(1) : none, cheque ? QVariant(QStringLiteral("CH-1")) : none,
                    cheque ? QVariant(20240120) : none, cheque ? QVariant(1) : none, QString(),
                    r.user, r.deleted, r.transfer});
        }
        c.exec(QStringLiteral("INSERT INTO cCash_ledger (Year_id, Month_id, Start_debits,"
                              " Start_credits, Trans_debits, Trans_credits, End_debits,"
                              " End_credits) VALUES (2024, 1, 0, 0, 1100, 100, 1000, 0)"));
        c.exec(QStringLiteral("INSERT INTO cCust_ledger (Cust_id, Year_id, Month_id,"
                              " Start_debits, Start_credits, Trans_debits, Trans_credits,"
                              " End_debits, End_credits) VALUES (7, 2024, 1, 0, 0, 80, 240, 0,"
                              " 160)"));
    }
};

using CustodyDayServers = SharedServers<CustodyDayServer>;

// Employee 7's January as "Trans_debits Trans_credits End_debits End_credits".
inline QString employeeSevenLedger(StockScreenServer &s)
{
    return rowText(s,
                   QStringLiteral("SELECT Trans_debits, Trans_credits, End_debits, End_credits"
                                  " FROM cCust_ledger WHERE Cust_id = 7 AND Year_id = 2024 AND"
                                  " Month_id = 1"),
                   {});
}

// A voucher's Deleted mark.
inline int deletedMark(StockScreenServer &s, int type, int id)
{
    return int(s.db.connection()
                   .query(QStringLiteral("SELECT Deleted FROM cVouchers WHERE Voucher_type = ?"
                                         " AND Voucher_id = ?"),
                          {type, id})
                   .integer(0, 0));
}

} // namespace norvane::test
