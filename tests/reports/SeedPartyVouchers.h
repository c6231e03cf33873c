#pragma once
// The party reports' rows on top of the report seed: parties 4-8, vouchers of 20-22 January,
// drivers and purchase orders.
//
//   vendors 4 "V4" "Sea Line", 5 "V5" "Al Noor" (contact "Mr Khan"), 6 "V6" "al",
//     7 "V7" "Dalal" (inactive), 8 "V8" "O'Hara" (phone 1 "0501");
//   customer class 1 "VIP"; customer 4 "C4" "Palm Traders" (class 1, no area);
//   drivers 1 "Fahad", 2 "Omar";
//   vouchers (type/number) of V4: 5/30 (20240120, source 12, cash, credit 40), 6/31 (0121,
//     source 15, cheque, debit 60, deleted), 7/32 (0122, debit 5); of C4: 0/30 (0120, credit
//     70), 1/30 (0121, debit 20, deleted), 2/32 (0122, credit 3);
//   purchase orders of store 1: 1 (20240120, V4, deleted), 2 (20240121, V4; line A100 2.5 at
//     cost 4); of store 2: 3 (20240121); of store 0: 4 (20240122).
#include "tests/reports/ReportSeed.h"

#include <set>

namespace norvane::test {

inline void seedPartyVouchers(db::Connection &c)
{
    c.exec(QStringLiteral(
        "INSERT INTO Vendors (Vendor_id, Vendor_Code, Vendor_name, Vendor_nameE, Contact,"
        " Phone_1, Is_active) VALUES (4, 'V4', 'Sea Line', 'Sea Line', NULL, NULL, 1),"
        " (5, 'V5', 'Al Noor', 'Al Noor', 'Mr Khan', NULL, 1), (6, 'V6', 'al', 'al', NULL,"
        " NULL, 1), (7, 'V7', 'Dalal', 'Dalal', NULL, NULL, 0), (8, 'V8', 'O''Hara',"
        " 'O''Hara', NULL, '0501', 1)"));
    c.exec(QStringLiteral(
        "INSERT INTO Cust_class (Class_id, Name_a, Name_e) VALUES (1, 'مميز', 'VIP')"));
    c.exec(QStringLiteral("INSERT INTO Customers (Cust_id, Cust_Code, Cust_name, Cust_nameE,"
                          " Class_id) VALUES (4, 'C4', 'Palm Traders', 'Palm Traders', 1)"));
    c.exec(QStringLiteral(
        "INSERT INTO Drivers (Driver_id, Driver_name) VALUES (1, 'Fahad'), (2, 'Omar')"));
    const QString voucher = QStringLiteral(
        "INSERT INTO Vouchers (Trans_type, Trans_id, Trans_date, Cust_id, Vendor_id, Debits,"
        " Credits, Pay_mode, Source_id, Deleted) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    const QVariant none;
    struct Voucher {
        int type, id, date;
        QVariant cust, vendor;
        int debit, credit;
        QVariant payMode, sourceId;
        int deleted;
    };
    const Voucher vouchers[] = {{5, 30, 20240120, none, 4, 0, 40, 0, 12, 0},
                                {6, 31, 20240121, none, 4, 60, 0, 1, 15, 1},
                                {7, 32, 20240122, none, 4, 5, 0, none, none, 0},
                                {0, 30, 20240120, 4, none, 0, 70, 0, none, 0},
                                {1, 30, 20240121, 4, none, 20, 0, 0, none, 1},
                                {2, 32, 20240122, 4, none, 0, 3, none, none, 0}};
    for (const Voucher &v : vouchers)
        c.exec(voucher, {v.type, v.id, v.date, v.cust, v.vendor, v.debit, v.credit, v.payMode,
                         v.sourceId, v.deleted});
    c.exec(QStringLiteral(
        "INSERT INTO Purchase_a (Store_id, Trans_type, Trans_id, Trans_date, Vendor_id, Deleted)"
        " VALUES (1, 1, 1, 20240120, 4, 1), (1, 1, 2, 20240121, 4, 0),"
        " (2, 1, 3, 20240121, 4, 0), (0, 1, 4, 20240122, 4, 0)"));
    c.exec(QStringLiteral(
        "INSERT INTO Purchase_b (Store_id, Trans_type, Trans_id, Row_id, Item_id, Unit_id, Qty,"
        " Cost) VALUES (1, 1, 2, 1, 'A100', 1, 2.5, 4)"));
}

// Seeds the party reports' rows into the server of the row's engine, once.
inline void seedPartyVouchersOnce(ReportSeedServer &server)
{
    static std::set<db::Engine> seeded;
    if (seeded.insert(currentEngine()).second)
        seedPartyVouchers(server.database->connection());
}

} // namespace norvane::test

// NV_REPORT_SERVER with the party reports' rows.
#define NV_PARTY_VOUCHER_SERVER(var)                                                              \
    NV_REPORT_SERVER(var);                                                                        \
    norvane::test::seedPartyVouchersOnce(var)
