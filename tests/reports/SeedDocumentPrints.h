#pragma once
// The document and card prints' rows on top of the report seed (store 4 and everything dated
// 2024-02-10 are theirs):
//
//   store 4 "Warehouse"; customer 1 "C1" "Ali Stores"; vendors 1 "V1" "Gulf Foods" and 2 "V2"
//   "Tools Co" (shared with the list reports); bank 1 "National Bank";
//   store 4: receipt 5 (deleted; A100 2), issue 5 (A100 1 at 6), adjustment 5 adapted from
//     stocktaking sheet 7 and hand-made adjustment 6; sheet 7: A100 3/3/0, B200 10/8/2,
//     C300 1/4/-3 (counted, stock, difference); store 2's adjustment 5 (A100 1 in);
//   vouchers (type/number) 0/5 C1 cash 1,250.50; 0/6 card "VISA" 40; 0/7 pay mode 5;
//     5/5 V1 cheque "CH-77" of 20240320, 300; 6/5 V1 cheque, debit 80; 3/5 500; 4/5 200;
//   purchase invoice 3 of store 1 (V1, no lines) and of store 4 (V2: B200 10 at cost 20 with
//     tax 3, C300 2 at cost 1 without tax); offer 5 of store 1 (C1: A100 2 boxes at 70 less 5);
//     booking 5 of store 4 (A100 3 at 6 less 1); transfer 5 from store 4 to 2 (B200 2 at
//     20/30; C300 3 at 1/2 with unit 0).
#include "tests/reports/ReportSeed.h"

#include <set>

namespace norvane::test {

inline void seedDocumentPrints(db::Connection &c)
{
    addSharedRows(
        c, {{"Vendors", "Vendor_id = 1",
             "INSERT INTO Vendors (Vendor_id, Vendor_Code, Vendor_name, Vendor_nameE) VALUES"
             " (1, 'V1', 'أغذية الخليج', 'Gulf Foods')"},
            {"Vendors", "Vendor_id = 2",
             "INSERT INTO Vendors (Vendor_id, Vendor_Code, Vendor_name, Vendor_nameE) VALUES"
             " (2, 'V2', 'شركة العدد', 'Tools Co')"},
            {"Customers", "Cust_id = 1",
             "INSERT INTO Customers (Cust_id, Cust_Code, Cust_name, Cust_nameE) VALUES"
             " (1, 'C1', 'محلات علي', 'Ali Stores')"}});
    c.exec(QStringLiteral("INSERT INTO Stores (Store_id, Store_name, Store_nameE, Address, Phone,"
                          " Contact, Is_Main_store) VALUES (4, 'المخزن', 'Warehouse',"
                          " 'Industrial Area', '011-555', 'Fahd', 0)"));
    c.exec(QStringLiteral("INSERT INTO Banks (Bank_id, Bank_Code, Bank_name, Bank_nameE, Phone_1)"
                          " VALUES (1, 'NB', 'البنك الوطني', 'National Bank', '920000')"));
    const QString header = QStringLiteral(
        "INSERT INTO Trans_a (Store_id, Trans_type, Trans_ID, Trans_date, TStore_id, Vendor_id,"
        " Cust_id, Deleted, User_id, Items_cost, Disc_a, Net_cost, Remarks) VALUES"
        " (?, ?, ?, 20240210, ?, ?, ?, ?, 2, ?, 0, ?, ?)");
    const QVariant none;
    struct Header {
        int store, type, id, toStore;
        QVariant vendor, customer;
        int deleted;
        double items, net;
    };
    const Header headers[] = {
        {4, 1, 5, 0, none, none, 1, 0, 0}, {4, 2, 5, 0, none, none, 0, 6, 6},
        {4, 3, 5, 0, none, none, 0, 0, 0}, {4, 3, 6, 0, none, none, 0, 0, 0},
        {1, 5, 3, 0, 1, none, 0, 0, 0},    {4, 5, 3, 0, 2, none, 0, 232, 232},
        {4, 9, 5, 0, none, 1, 0, 18, 15},  {4, 4, 5, 2, none, none, 0, 0, 0},
        {2, 3, 5, 0, none, none, 0, 0, 0}};
    for (const Header &h : headers)
        c.exec(header, {h.store, h.type, h.id, h.toStore, h.vendor, h.customer, h.deleted, h.items,
                        h.net, QStringLiteral("Doc %1/%2").arg(h.type).arg(h.id)});
    const QString line = QStringLiteral(
        "INSERT INTO Trans_b (Store_id, Trans_type, Trans_id, Row_id, Item_id, Trans_date,"
        " Unit_id, Unit_qty, Qty, Qty_in, Qty_out, Cost, Price, Disc_a, TaxAmount) VALUES"
        " (4, ?, 5, ?, ?, 20240210, ?, 1, ?, ?, ?, ?, ?, ?, ?)");
    struct Line {
        int type, row;
        const char *item;
        int unit;
        double qty, in, out, cost, price, disc;
        QVariant tax;
    };
    const Line lines[] = {
        {1, 1, "A100", 1, 2, 2, 0, 4.5, 6, 0, none}, {2, 1, "A100", 1, 1, 0, 1, 4.5, 6, 0, none},
        {3, 1, "B200", 1, 2, 2, 0, 20, 30, 0, none}, {3, 2, "C300", 1, 3, 0, 3, 1, 2, 0, none},
        {9, 1, "A100", 1, 3, 0, 0, 4.5, 6, 1, none}, {4, 1, "B200", 1, 2, 0, 2, 20, 30, 0, none},
        {4, 2, "C300", 0, 3, 0, 3, 1, 2, 0, none},
    };
    for (const Line &l : lines)
        c.exec(line, {l.type, l.row, QString::fromLatin1(l.item), l.unit, l.qty, l.in, l.out,
                      l.cost, l.price, l.disc, l.tax});
    // Purchase invoice 3 of store 4 is numbered like store 1's, adjustment 5 of store 2 like
    // store 4's.
    c.exec(QStringLiteral("INSERT INTO Trans_b (Store_id, Trans_type, Trans_id, Row_id, Item_id, "
                          "Trans_date, Unit_id,"
                          " Unit_qty, Qty, Qty_in, Qty_out, Cost, Price, TaxAmount) VALUES"
                          " (4, 5, 3, 1, 'B200', 20240210, 1, 1, 10, 10, 0, 20, 30, 3),"
                          " (4, 5, 3, 2, 'C300', 20240210, 1, 1, 2, 2, 0, 1, 2, NULL),"
                          " (2, 3, 5, 1, 'A100', 20240210, 1, 1, 1, 1, 0, 4.5, 6, NULL)"));
    c.exec(QStringLiteral("INSERT INTO Stock_a (Store_id, Trans_id, V_Store_id, V_Trans_type,"
                          " V_Serial_id, Trans_date, Posted, Remarks, User_id) VALUES"
                          " (4, 7, 4, 3, 5, 20240210, 1, 'Sheet 7', 2)"));
    c.exec(QStringLiteral(
        "INSERT INTO Stock_b (Store_id, Trans_id, Item_id, Batch_id, Exp_date, Unit_id, Unit_qty,"
        " Qty, Qty_Stock, Difference, cost, Price) VALUES"
        " (4, 7, 'A100', 0, 0, 1, 1, 3, 3, 0, 4.5, 6), (4, 7, 'B200', 0, 0, 1, 1, 10, 8, 2, 20, "
        "30),"
        " (4, 7, 'C300', 0, 0, 1, 1, 1, 4, -3, 1, 2)"));
    const QString voucher = QStringLiteral(
        "INSERT INTO Vouchers (Trans_type, Trans_id, Trans_date, Cust_id, Vendor_id, Debits,"
        " Credits, Check_id, Check_date, Card_type, Pay_mode, User_id, Remarks) VALUES"
        " (?, ?, 20240210, ?, ?, ?, ?, ?, ?, ?, ?, 2, 'Voucher')");
    struct Voucher {
        int type, id;
        QVariant customer, vendor;
        double debits, credits;
        QVariant check, checkDate, card;
        int mode;
    };
    const Voucher vouchers[] = {
        {0, 5, 1, none, 0, 1250.50, none, none, none, 0},
        {0, 6, 1, none, 0, 40, none, none, 1, 2},
        {0, 7, 1, none, 0, 10, none, none, none, 5},
        {5, 5, none, 1, 0, 300, QStringLiteral("CH-77"), 20240320, none, 1},
        {6, 5, none, 1, 80, 0, QStringLiteral("CH-78"), 20240321, none, 1},
        {3, 5, none, none, 0, 500, none, none, none, 0},
        {4, 5, none, none, 200, 0, none, none, none, 0},
    };
    for (const Voucher &v : vouchers)
        c.exec(voucher, {v.type, v.id, v.customer, v.vendor, v.debits, v.credits, v.check,
                         v.checkDate, v.card, v.mode});
    c.exec(QStringLiteral("INSERT INTO Offers_a (Store_id, Trans_id, Trans_date, Valid_end,"
                          " Cust_id, Items_cost, Disc_a, Net_cost, User_id) VALUES"
                          " (1, 5, 20240210, 20240310, 1, 140, 10, 130, 2)"));
    c.exec(QStringLiteral("INSERT INTO Offers_b (Store_id, Trans_id, Row_id, Item_id, Qty,"
                          " Unit_id, Unit_qty, Price, Disc_a) VALUES"
                          " (1, 5, 1, 'A100', 2, 2, 12, 70, 5)"));
}

// Seeds the prints' rows into the server of the row's engine, once.
inline void seedDocumentPrintsOnce(ReportSeedServer &server)
{
    static std::set<const ReportSeedServer *> seeded;
    if (seeded.insert(&server).second)
        seedDocumentPrints(server.database->connection());
}

} // namespace norvane::test

// NV_REPORT_SERVER with the document prints' rows.
#define NV_DOCUMENT_SERVER(var)                                                                   \
    NV_REPORT_SERVER(var);                                                                        \
    norvane::test::seedDocumentPrintsOnce(var)
