#pragma once
// The custody vouchers' server: the stock screens' server with the custody ledgers of the
// administration class, today 2024-01-15 at 10:30, the custody templates in its home, and the
// day user 2 (Admin) starts from:
//   employees 7, 8, 9, 10; bank 1 "Bank A"; card type 1 (list 10); expense types (list 11)
//   1 "Fuel", 2 "Meals", 3 "Stationery";
//   cVouchers: deposit (3,1) 1000 cash; outlays (1,1) 250 cash to 7, (1,3) 300 cash to 10,
//   (1,2) 80 to 8 deleted; collects (0,4) 50 cash from 9, (0,5) 40 from 7 deleted;
//   cCash_ledger(2024,1) Trans 1050/550, End 500/0; cCust_ledger 7 End 250/0, 9 End 0/50,
//   10 End 300/0 (mirrored in Employees).
//
//   NV_SHARED_SERVER(server, m_servers);
//   QCOMPARE(test::employeeMonth(server, 7), QStringLiteral("250 0"));
#include "client/reports/templates/TemplateInstall.h"
#include "library/components/core/ProgramPaths.h"
#include "server/services/ledgers/CustodyServices.h"
#include "tests/stockscreens/StockScreenFixture.h"
#include "tests/support/SharedServers.h"

namespace norvane::test {

inline QStringList custodyVoucherTables()
{
    return {QStringLiteral("cVouchers"),    QStringLiteral("cCust_ledger"),
            QStringLiteral("cCash_ledger"), QStringLiteral("Employees"),
            QStringLiteral("Banks"),        QStringLiteral("Lists"),
            QStringLiteral("secUsersList"), QStringLiteral("Settings"),
            QStringLiteral("Issued_Ids")};
}

// The employee cash screens' server: the stock screens' server with the custody ledgers, today
// 2024-01-15 at 10:30 and the custody templates in its home; a fixture seeds its own rows.
class EmployeeCashServer : public StockScreenServer
{
public:
    explicit EmployeeCashServer(TestDatabase &database)
        : StockScreenServer(database), today(QDateTime(QDate(2024, 1, 15), QTime(10, 30)))
    {
        services::registerCustodyLedgers(container.registry());
        reports::installTemplates(n47::ReportPath());
    }
    clock::FixedClock today;
};

class CustodyVoucherServer : public EmployeeCashServer
{
public:
    explicit CustodyVoucherServer(TestDatabase &database) : EmployeeCashServer(database)
    {
        seed();
    }

private:
    void seed()
    {
        db::Connection &c = db.connection();
        c.exec(QStringLiteral(
            "INSERT INTO Employees (Emp_id, Emp_Code, Name_a, Name_e, Debits, Credits) VALUES"
            " (7, 'E7', 'الموظف السابع', 'Employee Seven', 250, 0),"
            " (8, 'E8', 'الموظف الثامن', 'Employee Eight', 0, 0),"
            " (9, 'E9', 'الموظف التاسع', 'Employee Nine', 0, 50),"
            " (10, 'E10', 'الموظف العاشر', 'Employee Ten', 300, 0)"));
        c.exec(QStringLiteral("INSERT INTO Banks (Bank_id, Bank_Code, Bank_name, Bank_nameE,"
                              " Is_active) VALUES (1, 'BA', 'بنك أ', 'Bank A', 1)"));
        c.exec(QStringLiteral("DELETE FROM Lists WHERE List_Id = 10"));
        c.exec(QStringLiteral("INSERT INTO Lists (List_Id, Item_Id, Name_a, Name_e) VALUES"
                              " (10, 1, 'بطاقة أ', 'Card type A')"));
        c.exec(QStringLiteral("DELETE FROM Lists WHERE List_Id = 11"));
        c.exec(QStringLiteral("INSERT INTO Lists (List_Id, Item_Id, Name_a, Name_e) VALUES"
                              " (11, 1, 'وقود', 'Fuel'), (11, 2, 'وجبات', 'Meals'),"
                              " (11, 3, 'أدوات مكتبية', 'Stationery')"));
        const QString voucher = QStringLiteral(
            "INSERT INTO cVouchers (Voucher_type, Voucher_id, Voucher_date, Voucher_dateH,"
            " Voucher_time, Cust_id, Debits, Credits, Pay_method, User_id, Deleted, Posted,"
            " Is_Transfer, Is_insTransfer) VALUES (?, ?, 20240110, 14450628, 900, ?, ?, ?, 0, 2,"
            " ?, 0, 0, 0)");
        const QVariant none;
        c.exec(voucher, {3, 1, none, 0, 1000, 0});
        c.exec(voucher, {1, 1, 7, 250, 0, 0});
        c.exec(voucher, {1, 3, 10, 300, 0, 0});
        c.exec(voucher, {1, 2, 8, 80, 0, 1});
        c.exec(voucher, {0, 4, 9, 0, 50, 0});
        c.exec(voucher, {0, 5, 7, 0, 40, 1});
        c.exec(QStringLiteral("INSERT INTO cCash_ledger (Year_id, Month_id, Start_debits,"
                              " Start_credits, Trans_debits, Trans_credits, End_debits,"
                              " End_credits) VALUES (2024, 1, 0, 0, 1050, 550, 500, 0)"));
        const QString month = QStringLiteral(
            "INSERT INTO cCust_ledger (Cust_id, Year_id, Month_id, Start_debits, Start_credits,"
            " Trans_debits, Trans_credits, End_debits, End_credits) VALUES (?, 2024, 1, 0, 0,"
            " ?, ?, ?, ?)");
        c.exec(month, {7, 250, 0, 250, 0});
        c.exec(month, {9, 0, 50, 0, 50});
        c.exec(month, {10, 300, 0, 300, 0});
    }
};

using CustodyVoucherServers = SharedServers<CustodyVoucherServer>;

inline QString rowText(StockScreenServer &s, const QString &sql, const QVariantList &params)
{
    const db::Result r = s.db.connection().query(sql, params);
    if (r.isEmpty())
        return QStringLiteral("none");
    QStringList values;
    for (int col = 0; col < r.columnCount(); ++col)
        values << r.money(0, col).toString();
    return values.join(u' ');
}

// January 2024 of an employee's custody ledger as "End_debits End_credits", or "none".
inline QString employeeMonth(StockScreenServer &s, int employee)
{
    return rowText(s,
                   QStringLiteral("SELECT End_debits, End_credits FROM cCust_ledger WHERE"
                                  " Cust_id = ? AND Year_id = 2024 AND Month_id = 1"),
                   {employee});
}

// January 2024 of the custody cash ledger as "Trans_debits Trans_credits End_debits
// End_credits".
inline QString custodyCashMonth(StockScreenServer &s)
{
    return rowText(s,
                   QStringLiteral("SELECT Trans_debits, Trans_credits, End_debits, End_credits"
                                  " FROM cCash_ledger WHERE Year_id = 2024 AND Month_id = 1"),
                   {});
}

// Everything a collect moves, to compare before and after a refusal.
inline QString custodyState(StockScreenServer &s)
{
    QString out = custodyCashMonth(s);
    for (int employee : {7, 8, 9, 10})
        out += u'|' + employeeMonth(s, employee);
    out += u'|' + rowText(s, QStringLiteral("SELECT COUNT(*), SUM(Credits) FROM cVouchers"), {});
    return out;
}

} // namespace norvane::test
