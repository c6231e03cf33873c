#pragma once
// The party rows of the statement, ledger and balance reports, added once per engine to the
// report seed (ReportSeed.h); vendor 3 and customer 3 are theirs alone.
//
//   vendor 3 "V3" "Desert Trading" (Debits 100, Credits 0); customer 3 "C3" "Noor Market"
//   (Debits 0, Credits 100);
//   store 1: purchase invoices 10 (20240220, V3, 100), 11 (20240302, V3, 300, cash), 12
//   (20240303, V3, 70, postponed); sales invoice 20 (20240304, C3, 1,000), sales return 20
//   (20240312, C3, 100);
//   vouchers 6/10 (20240305, V3, debit 500, cash), 0/20 (20240201, C3, credit 250), 0/21
//   (20240310, C3, credit 750);
//   Vendors_ledger of V3: 2024/02 (start 0/0, movement 0/100, end 0/100), 2024/03 (start 0/100,
//   movement 500/300, end 100/0); Cust_ledger of C3: 2024/02 (movement 0/250, end 0/250),
//   2024/03 (start 0/250, movement 1,000/850, end 0/100).
#include "tests/reports/ReportSeed.h"

namespace norvane::test {

inline void seedParties(db::Connection &c)
{
    c.exec(QStringLiteral("INSERT INTO Vendors (Vendor_id, Vendor_Code, Vendor_name, Vendor_nameE,"
                          " Is_active, Debits, Credits) VALUES"
                          " (3, 'V3', 'الصحراء للتجارة', 'Desert Trading', 1, 100, 0)"));
    c.exec(QStringLiteral("INSERT INTO Customers (Cust_id, Cust_Code, Cust_name, Cust_nameE,"
                          " Is_active, Debits, Credits) VALUES"
                          " (3, 'C3', 'سوق النور', 'Noor Market', 1, 0, 100)"));
    c.exec(QStringLiteral(
        "INSERT INTO Trans_a (Store_id, Trans_type, Trans_ID, Trans_date, TStore_id, Vendor_id,"
        " Cust_id, Net_cost, Pay_Method_no, Postponed) VALUES"
        " (1, 5, 10, 20240220, 0, 3, NULL, 100, 0, 0), (1, 5, 11, 20240302, 0, 3, NULL, 300, 1, "
        "0),"
        " (1, 5, 12, 20240303, 0, 3, NULL, 70, 0, 1), (1, 7, 20, 20240304, 0, NULL, 3, 1000, 0, "
        "0),"
        " (1, 8, 20, 20240312, 0, NULL, 3, 100, 0, 0)"));
    c.exec(QStringLiteral(
        "INSERT INTO Vouchers (Trans_type, Trans_id, Trans_date, Vendor_id, Cust_id, Debits,"
        " Credits, Pay_mode) VALUES (6, 10, 20240305, 3, NULL, 500, 0, 0),"
        " (0, 20, 20240201, NULL, 3, 0, 250, 0), (0, 21, 20240310, NULL, 3, 0, 750, 0)"));
    c.exec(QStringLiteral(
        "INSERT INTO Vendors_ledger (Vendor_id, Year_id, Month_id, Start_debits, Start_credits,"
        " Trans_debits, Trans_credits, End_debits, End_credits) VALUES"
        " (3, 2024, 2, 0, 0, 0, 100, 0, 100), (3, 2024, 3, 0, 100, 500, 300, 100, 0)"));
    c.exec(QStringLiteral(
        "INSERT INTO Cust_ledger (Cust_id, Year_id, Month_id, Start_debits, Start_credits,"
        " Trans_debits, Trans_credits, End_debits, End_credits) VALUES"
        " (3, 2024, 2, 0, 0, 0, 250, 0, 250), (3, 2024, 3, 0, 250, 1000, 850, 0, 100)"));
}

// The report server of the row's engine with the party rows, seeded on first use.
inline void ensurePartySeed(ReportSeedServer &server)
{
    db::Connection &c = server.database->connection();
    if (c.query(QStringLiteral("SELECT COUNT(*) FROM Vendors WHERE Vendor_id = 3"))
            .value(0, 0)
            .toInt()
        == 0)
        seedParties(c);
}

} // namespace norvane::test

// The shared report server with the party rows as `var`, its session open.
#define NV_PARTY_SERVER(var)                                                                      \
    NV_REPORT_SERVER(var);                                                                        \
    norvane::test::ensurePartySeed(var)
