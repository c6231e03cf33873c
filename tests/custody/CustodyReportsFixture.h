#pragma once
// The asset register's reports on the custody catalogue's server (one per engine for a test
// class), Admin (user 2), English texts, every box recorded, today 2026-03-01, the shipped
// templates in the home. Over the catalogue's employees 12 "Ali", 13 "Omar" and 14 "Mona":
//   location 1 "Head office" (Ali and Omar; Mona has none), class 1, maker 1 "Dell", dealer 1
//   "Tech House", customer 5 "Client", program list 1 item 1 "Accountant" (Ali's job);
//   asset 1 "Laptop": straight line 1000 / 100 / 4 yearly from 20240101 (installments of 225
//   dated 20250101 .. 20280101), information "i7" and "16 GB";
//   asset 2 "Printer": Qty 2, value 500, depreciation from 20260601, removal 1 of 1 on
//   20240115; asset 3 "Car" sold to customer 5 on 20240120;
//   hand-overs 1 (Laptop, Ali, out 20240105, in 20240110) and 2 (Printer, Omar, out 20240201);
//   custody vouchers: collect 1 of Ali on 20240305 (100) and outlay 2 of Omar on 20240306 (40).
#include "client/reports/custody/CustodyReports.h"
#include "client/reports/templates/TemplateInstall.h"
#include "library/components/core/ProgramPaths.h"
#include "tests/custody/CustodyCatalogueFixture.h"

namespace norvane::test {

inline QStringList custodyReportTables()
{
    return QStringList{QStringLiteral("secUsersList"), QStringLiteral("Trans_1"),
                       QStringLiteral("Trans_3"),      QStringLiteral("Trans_4"),
                       QStringLiteral("Assets_info"),  QStringLiteral("Assets"),
                       QStringLiteral("L02"),          QStringLiteral("L04"),
                       QStringLiteral("L05"),          QStringLiteral("Makers"),
                       QStringLiteral("Dealers"),      QStringLiteral("Customers"),
                       QStringLiteral("CVouchers"),    QStringLiteral("Lists")}
           + custodyCatalogueTables();
}

inline void seedCustodyReports(db::Connection &c)
{
    c.exec(QStringLiteral("INSERT INTO L04 (Item_id, Name_a, Name_e, Parent_id)"
                          " VALUES (1, 'الإدارة', 'Head office', 0)"));
    c.exec(QStringLiteral("INSERT INTO L05 (Item_id, Name_a, Name_e) VALUES (1, 'حواسيب',"
                          " 'Computers')"));
    c.exec(QStringLiteral("INSERT INTO L02 (Item_id, Name_a, Name_e, Class_id) VALUES"
                          " (1, 'المعالج', 'Processor', 1), (2, 'الذاكرة', 'Memory', 1)"));
    c.exec(QStringLiteral("INSERT INTO Makers (Maker_id, Maker_name, Contact_name, Phone)"
                          " VALUES (1, 'Dell', 'Sam', '555-1')"));
    c.exec(QStringLiteral("INSERT INTO Dealers (Dealer_id, Dealer_name, Contact_name, Phone)"
                          " VALUES (1, 'Tech House', 'Lina', '555-2')"));
    c.exec(QStringLiteral("INSERT INTO Customers (Cust_id, Cust_Code, Cust_name, Cust_nameE)"
                          " VALUES (5, '5', 'عميل', 'Client')"));
    c.exec(QStringLiteral("DELETE FROM Lists WHERE List_id = 1"));
    c.exec(QStringLiteral("INSERT INTO Lists (List_id, Item_id, Name_a, Name_e) VALUES"
                          " (1, 1, 'محاسب', 'Accountant')"));
    c.exec(QStringLiteral("UPDATE Employees SET Location_id = 1 WHERE Emp_id IN (12, 13)"));
    c.exec(QStringLiteral("UPDATE Employees SET Job_id = 1, Phone_No = '0501' WHERE Emp_id = 12"));
    c.exec(QStringLiteral(
        "INSERT INTO Assets (Asset_id, Asset_name, Location_id, Class_id, Maker_id, Dealer_id,"
        " Qty, Value_start, Value_salvage, Life_count, Life_unit, Dep_method, Dep_date,"
        " Status_id, Cust_id, Sell_date, Price, Invoice_2, Locked) VALUES"
        " (1, 'Laptop', 1, 1, 1, 1, 1, 1000, 100, 4, 3, 1, 20240101, 0, 0, 0, 0, 0, 0),"
        " (2, 'Printer', 1, 1, 0, 0, 2, 500, 0, 1, 3, 1, 20260601, 0, 0, 0, 0, 0, 0),"
        " (3, 'Car', 1, 1, 0, 0, 1, 800, 0, 1, 3, 1, 20240101, 2, 5, 20240120, 300, 77, 0)"));
    c.exec(QStringLiteral("INSERT INTO Assets_info (Asset_id, Item_id, Info) VALUES"
                          " (1, 1, 'i7'), (1, 2, '16 GB')"));
    for (int k = 1; k <= 4; ++k)
        c.exec(QStringLiteral("INSERT INTO Trans_1 (Asset_id, Trans_id, Trans_date, Amount, Total,"
                              " Cur_Val, Posted) VALUES (1, ?, ?, 225, ?, ?, 0)"),
               {k, 20240101 + k * 10000, 225 * k, 1000 - 225 * k});
    c.exec(QStringLiteral("INSERT INTO Trans_4 (Asset_id, Trans_id, Trans_Date, Removed_Qty,"
                          " Locked) VALUES (2, 1, 20240115, 1, 0)"));
    c.exec(QStringLiteral("INSERT INTO Trans_3 (Asset_id, Trans_id, Emp_id, Date_out, Date_in)"
                          " VALUES (1, 1, 12, 20240105, 20240110), (2, 2, 13, 20240201, 0)"));
    c.exec(QStringLiteral(
        "INSERT INTO CVouchers (Voucher_type, Voucher_id, Voucher_date, Voucher_dateH, Cust_id,"
        " Debits, Credits, Pay_method, User_id, Remarks, Deleted) VALUES"
        " (0, 1, 20240305, 0, 12, 100, 0, 1, 2, 'Fuel', 0),"
        " (1, 2, 20240306, 0, 13, 0, 40, 1, 2, 'Taxi', 0)"));
}

struct CustodyReportsSession : CustodyCatalogueSession {
    explicit CustodyReportsSession(CustodyCatalogueServer &s) : CustodyCatalogueSession(s)
    {
        seedCustodyReports(db());
        custody::registerCustodyReports();
        reports::installTemplates(n47::ProgPath() + QStringLiteral("Reports/"));
    }
    // Takes the Open right of a key from Admin (the class's tables bring it back).
    void refuseOpen(const QString &key)
    {
        server.grantScreen(2, key, false, true, true, true);
        session->reloadRights();
    }

    const clock::FixedClock reportDay{QDateTime(QDate(2026, 3, 1), QTime(9, 0))};
};

} // namespace norvane::test

#define NV_CUSTODY_REPORTS(servers, session)                                                      \
    NV_SHARED_SERVER(session##Server, servers);                                                   \
    norvane::test::CustodyReportsSession session(session##Server)
