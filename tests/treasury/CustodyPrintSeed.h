#pragma once
// The custody prints' rows on top of the report seed, and the custody amount methods on its
// server. Today is 2024-01-15 10:30 while a case holds CustodyPrintDay.
//
//   employee 7 "Employee Seven" / "الموظف السابع"; list 10 item 1 "Card type A"; list 11
//   item 2 "Meals";
//   cVouchers of user 2 on 20240115 (Hijri 14450703) at 1030 (type, number, amount):
//     collects 0/1 100 cash, 0/2 50 cheque "CH-9" of 20240120, 0/3 30 card type 1;
//     outlays 1/1 80 cash, 1/2 40 cash with expense 2, 1/3 10 deleted, 1/4 15 card;
//     adjustment 2/1 debit 150; deposit 3/1 500; draw 4/1 20 with expense 2; cheque draw 9/1
//     70 (Pay_method 1); card draw 10/1 25 (Pay_method 2);
//     insurance 5/1 60 cash, 5/2 60 card, 6/1 30 card, 7/1 10, 8/1 5.
// The settings a case starts from (applyCustodyPrintSettings): Audit_1[1..5] "C1".."C5",
// Audit_2[1..5] "D1".."D5", ShowHijriInReport on, the preview for every print.
#include "server/services/ledgers/CustodyServices.h"
#include "tests/reports/ReportSeed.h"

#include <set>

namespace norvane::test {

inline void seedCustodyPrints(db::Connection &c)
{
    c.exec(QStringLiteral("INSERT INTO Employees (Emp_id, Emp_Code, Name_a, Name_e) VALUES"
                          " (7, 'E7', 'الموظف السابع', 'Employee Seven')"));
    c.exec(QStringLiteral("DELETE FROM Lists WHERE (List_Id = 10 AND Item_Id = 1)"
                          " OR (List_Id = 11 AND Item_Id = 2)"));
    c.exec(QStringLiteral("INSERT INTO Lists (List_Id, Item_Id, Name_a, Name_e) VALUES"
                          " (10, 1, 'بطاقة أ', 'Card type A'), (11, 2, 'وجبات', 'Meals')"));
    const QString voucher = QStringLiteral(
        "INSERT INTO cVouchers (Voucher_type, Voucher_id, Voucher_date, Voucher_dateH,"
        " Voucher_time, Cust_id, Debits, Credits, Pay_method, Card_type, Check_id, Check_date,"
        " Check_bank, ExpenseType, Remarks, User_id, Deleted) VALUES"
        " (?, ?, 20240115, 14450703, 1030, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 2, ?)");
    const QVariant none;
    struct Voucher {
        int type, id;
        QVariant employee;
        int debit, credit, method;
        QVariant card, cheque, chequeDate, bank;
        int expense;
        const char *remarks;
        int deleted;
    };
    const Voucher vouchers[] = {
        {0, 1, 7, 0, 100, 0, none, none, none, none, 0, "first collect", 0},
        {0, 2, 7, 0, 50, 1, none, "CH-9", 20240120, "National bank", 0, "", 0},
        {0, 3, 7, 0, 30, 2, 1, "4111", none, none, 0, "", 0},
        {1, 1, 7, 80, 0, 0, none, none, none, none, 0, "", 0},
        {1, 2, 7, 40, 0, 0, none, none, none, none, 2, "", 0},
        {1, 3, 7, 10, 0, 0, none, none, none, none, 0, "", 1},
        {1, 4, 7, 15, 0, 2, 1, "4111", none, none, 0, "", 0},
        {2, 1, 7, 150, 0, 0, none, none, none, none, 0, "", 0},
        {3, 1, none, 0, 500, 0, none, none, none, none, 0, "", 0},
        {4, 1, none, 20, 0, 0, none, none, none, none, 2, "", 0},
        {9, 1, 7, 70, 0, 1, none, "CH-10", 20240115, "National bank", 0, "", 0},
        {10, 1, 7, 25, 0, 2, 1, "4111", none, none, 0, "", 0},
        {5, 1, 7, 0, 60, 0, none, none, none, none, 0, "", 0},
        {5, 2, 7, 0, 60, 2, 1, "4111", none, none, 0, "", 0},
        {6, 1, 7, 30, 0, 2, none, none, none, none, 0, "", 0},
        {7, 1, none, 0, 10, 0, none, none, none, none, 0, "", 0},
        {8, 1, none, 5, 0, 0, none, none, none, none, 0, "", 0}};
    for (const Voucher &v : vouchers)
        c.exec(voucher,
               {v.type, v.id, v.employee, v.debit, v.credit, v.method, v.card, v.cheque,
                v.chequeDate, v.bank, v.expense, QString::fromUtf8(v.remarks), v.deleted});
}

// Seeds the rows and binds the custody amount methods on the server of the row's engine, once.
inline void seedCustodyPrintsOnce(ReportSeedServer &server)
{
    static std::set<db::Engine> seeded;
    if (!seeded.insert(currentEngine()).second)
        return;
    seedCustodyPrints(server.database->connection());
    services::registerCustodyLedgers(server.server->container.registry());
}

inline void applyCustodyPrintSettings()
{
    shared::TAppSetupDataRec &s = shared::SetupData();
    for (int i = 0; i < 5; ++i) {
        s.Audit_1[size_t(i)] = QStringLiteral("C") + QString::number(i + 1);
        s.Audit_2[size_t(i)] = QStringLiteral("D") + QString::number(i + 1);
    }
    s.ShowHijriInReport = true;
    s.PreviewReceipt = true;
}

// The fixed day of the custody prints.
struct CustodyPrintDay {
    clock::FixedClock today{QDateTime(QDate(2024, 1, 15), QTime(10, 30))};
};

} // namespace norvane::test

// NV_REPORT_SERVER with the custody prints' rows, its settings and its day (`var`Day).
#define NV_CUSTODY_PRINT_SERVER(var)                                                              \
    NV_REPORT_SERVER(var);                                                                        \
    norvane::test::seedCustodyPrintsOnce(var);                                                    \
    norvane::test::applyCustodyPrintSettings();                                                   \
    norvane::test::CustodyPrintDay var##Day
