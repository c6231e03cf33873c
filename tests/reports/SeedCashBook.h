#pragma once
// The money reports' rows on top of the report seed: vouchers of 5-7 January, customers 6-9
// and store 1's invoices 50-64; customer 1 "C1" and vendor 1 "V1" are added when the seed lacks
// them.
//
//   customers 6 "Debtor", 7 "Quiet", 8 "Later", 9 "Cash" (the cash customer);
//   vouchers (type/number): 0/40 (0105, C1, cash, credit 100, for sales invoice 20),
//     5/40 (0105, V1, cash, credit 30), 6/40 (0105, V1, cash, debit 50, for purchase invoice
//     11), 2/40 (0105, C1, credit 10), 1/40 (0106, C1, cash, debit 20), 0/41 (0106, C1,
//     cheque, credit 70), 3/40 (0106, cash, credit 200, deleted), 4/40 (0107, cash, debit 40),
//     3/41 (0108, no payment mode, credit 500);
//   sales invoices of customer 6 (net, paid): 50 (20240214, 100, 0), 51 (20240213, 200, 50),
//     52 (20240101, 100, 120), 53 (20231017, 300), 54 (20231016, 400), 55 (20240316, 999),
//     56 (20240301, 500, deleted), postponed 57 (type 11, 60, payment method 0); of customer 9
//     58 (20240310, 70);
//   postponed bills of store 1 on 20240220 (type, party, payment method, net, paid): 60 (11,
//     customer 8, 1, 80, 0), 61 (7, 0, 50), 62 (11, 1, 40, 40), 63 (7, 1, 90, 30, deleted),
//     64 (10, V1, 1, 90, 40).
#include "tests/reports/ReportSeed.h"

#include <set>

namespace norvane::test {

inline void seedCashBook(db::Connection &c)
{
    if (c.query(QStringLiteral("SELECT COUNT(*) FROM Customers WHERE Cust_id = 1")).integer(0, 0)
        == 0)
        c.exec(QStringLiteral("INSERT INTO Customers (Cust_id, Cust_Code, Cust_name, Cust_nameE)"
                              " VALUES (1, 'C1', 'عميل 1', 'C1')"));
    if (c.query(QStringLiteral("SELECT COUNT(*) FROM Vendors WHERE Vendor_id = 1")).integer(0, 0)
        == 0)
        c.exec(QStringLiteral("INSERT INTO Vendors (Vendor_id, Vendor_Code, Vendor_name,"
                              " Vendor_nameE) VALUES (1, 'V1', 'الخليج للأغذية', 'Gulf Foods')"));
    c.exec(QStringLiteral("INSERT INTO Customers (Cust_id, Cust_Code, Cust_name, Cust_nameE)"
                          " VALUES (6, 'C6', 'مدين', 'Debtor'), (7, 'C7', 'هادئ', 'Quiet'),"
                          " (8, 'C8', 'لاحق', 'Later'), (9, 'C9', 'نقدي', 'Cash')"));
    const QString voucher = QStringLiteral(
        "INSERT INTO Vouchers (Trans_type, Trans_id, Trans_date, Cust_id, Vendor_id, Debits,"
        " Credits, Pay_mode, Source_type, Source_id, Deleted) VALUES"
        " (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    const QVariant none;
    struct Voucher {
        int type, id, date;
        QVariant cust, vendor;
        int debit, credit;
        QVariant payMode, sourceType, sourceId;
        int deleted;
    };
    const Voucher vouchers[] = {{0, 40, 20240105, 1, none, 0, 100, 0, 7, 20, 0},
                                {5, 40, 20240105, none, 1, 0, 30, 0, none, none, 0},
                                {6, 40, 20240105, none, 1, 50, 0, 0, 5, 11, 0},
                                {2, 40, 20240105, 1, none, 0, 10, none, none, none, 0},
                                {1, 40, 20240106, 1, none, 20, 0, 0, none, none, 0},
                                {0, 41, 20240106, 1, none, 0, 70, 1, none, none, 0},
                                {3, 40, 20240106, none, none, 0, 200, 0, none, none, 1},
                                {4, 40, 20240107, none, none, 40, 0, 0, none, none, 0},
                                {3, 41, 20240108, none, none, 0, 500, none, none, none, 0}};
    for (const Voucher &v : vouchers)
        c.exec(voucher, {v.type, v.id, v.date, v.cust, v.vendor, v.debit, v.credit, v.payMode,
                         v.sourceType, v.sourceId, v.deleted});

    const QString invoice = QStringLiteral(
        "INSERT INTO Trans_a (Store_id, Trans_type, Trans_ID, Trans_date, TStore_id, Cust_id,"
        " Vendor_id, Net_cost, Amount, Pay_Method_no, Postponed, Deleted) VALUES"
        " (1, ?, ?, ?, 0, ?, ?, ?, ?, ?, ?, ?)");
    struct Invoice {
        int type, id, date;
        QVariant cust, vendor;
        int net, paid, payMethod, postponed, deleted;
    };
    const Invoice invoices[] = {{7, 50, 20240214, 6, none, 100, 0, 0, 0, 0},
                                {7, 51, 20240213, 6, none, 200, 50, 0, 0, 0},
                                {7, 52, 20240101, 6, none, 100, 120, 0, 0, 0},
                                {7, 53, 20231017, 6, none, 300, 0, 0, 0, 0},
                                {7, 54, 20231016, 6, none, 400, 0, 0, 0, 0},
                                {7, 55, 20240316, 6, none, 999, 0, 0, 0, 0},
                                {7, 56, 20240301, 6, none, 500, 0, 0, 0, 1},
                                {11, 57, 20240301, 6, none, 60, 0, 0, 1, 0},
                                {7, 58, 20240310, 9, none, 70, 0, 0, 0, 0},
                                {11, 60, 20240220, 8, none, 80, 0, 1, 1, 0},
                                {7, 61, 20240220, none, none, 50, 0, 0, 1, 0},
                                {11, 62, 20240220, none, none, 40, 40, 1, 1, 0},
                                {7, 63, 20240220, none, none, 90, 30, 1, 1, 1},
                                {10, 64, 20240220, none, 1, 90, 40, 1, 1, 0}};
    for (const Invoice &i : invoices)
        c.exec(invoice, {i.type, i.id, i.date, i.cust, i.vendor, i.net, i.paid, i.payMethod,
                         i.postponed, i.deleted});
}

// Seeds the money reports' rows into the server of the row's engine, once.
inline void seedCashBookOnce(ReportSeedServer &server)
{
    static std::set<db::Engine> seeded;
    if (seeded.insert(currentEngine()).second)
        seedCashBook(server.database->connection());
}

} // namespace norvane::test

// NV_REPORT_SERVER with the money reports' rows.
#define NV_CASHBOOK_SERVER(var)                                                                   \
    NV_REPORT_SERVER(var);                                                                        \
    norvane::test::seedCashBookOnce(var)
