#pragma once
// The agent, bonus, expired-item, purchase-offer and user daily rows on top of the report seed;
// the rows marked shared are added only when another seed has not added them.
//
//   shared: group 5 "Drinks"; G700 "Juice" (group 5; main unit 1 Piece, default unit 2 Box);
//     agents 1 "Agent one", 2 "Agent two"; customer 1 "C1"; vendors 1 "V1", 2 "V2"; user 3;
//   H800 "Milk" (group 3, under Food; main unit Piece);
//   vouchers collected by agent 1: 0/50 (20240125, credit 80), 0/51 (20240126, credit 30,
//     deleted), 1/50 (20240127, debit 5); by agent 2: 0/52 (20240125, credit 99);
//   store 1's sales invoices of agent 2: 100 (20240125, 500), 101 (postponed, 70), 102
//     (deleted, 40), and return 100 (20240126);
//   store 1 on 20240125: purchase 110 (V1: G700 10 with bonus 2, a line with bonus 0), purchase
//     return 110 (V1: bonus 1), sale 110 (C1: bonus 3, a deleted line with bonus 5); store 2's
//     purchase header 110 (V2) without lines;
//   store 2's stock of H800: batch 1 expiring 20240310 (10 in, 4 out, its main-unit price row
//     sells at 3.5), batch 2 expiring 20240320 (5 in), batch 3 expiring 20240301 (5 in, 5 out),
//     batch 0 (7 in);
//   price request 1 of store 1 (A100 5; asked V1 and V2), request 2 of store 0; offers 1 (V1:
//     A100 10 at 4.5 less 0.5, item cost 4.0) and 2 (V2: A100 10 at 4.2, item cost 4.2);
//     collection 1 of both offers' lines;
//   vouchers of 20240108: 0/60 (user 2, credit 15), 6/60 (user 3, V1, debit 25), 0/61 (user 2,
//     deleted), 2/60 (user 2, credit 1).
#include "tests/reports/ReportSeed.h"

#include <set>

namespace norvane::test {

inline void seedAgentsBonus(db::Connection &c)
{
    // The shared rows: each added unless a row of its key is there already.
    addSharedRows(
        c,
        {{"IGroups", "Group_id = 5",
          "INSERT INTO IGroups (Group_id, Group_name, Group_name_e, Parent_id) VALUES"
          " (5, 'مشروبات', 'Drinks', 0)"},
         {"Items", "Item_id = 'G700'",
          "INSERT INTO Items (Item_id, Name_a, Name_e, Group_id, Unit_id, Default_Unit_id) VALUES"
          " ('G700', 'عصير', 'Juice', 5, 1, 2)"},
         {"Commissary", "Comm_id = 1",
          "INSERT INTO Commissary (Comm_id, Comm_name) VALUES (1, 'Agent one')"},
         {"Commissary", "Comm_id = 2",
          "INSERT INTO Commissary (Comm_id, Comm_name) VALUES (2, 'Agent two')"},
         {"Customers", "Cust_id = 1",
          "INSERT INTO Customers (Cust_id, Cust_Code, Cust_name, Cust_nameE) VALUES"
          " (1, 'C1', 'عميل 1', 'C1')"},
         {"Vendors", "Vendor_id = 1",
          "INSERT INTO Vendors (Vendor_id, Vendor_Code, Vendor_name, Vendor_nameE) VALUES"
          " (1, 'V1', 'الخليج للأغذية', 'Gulf Foods')"},
         {"Vendors", "Vendor_id = 2",
          "INSERT INTO Vendors (Vendor_id, Vendor_Code, Vendor_name, Vendor_nameE) VALUES"
          " (2, 'V2', 'شركة العدد', 'Tools Co')"},
         {"secUsers", "User_id = 3",
          "INSERT INTO secUsers (User_id, User_name) VALUES (3, 'Cashier')"}});
    c.exec(QStringLiteral("INSERT INTO Items (Item_id, Name_a, Name_e, Group_id, Unit_id)"
                          " VALUES ('H800', 'حليب', 'Milk', 3, 1)"));

    const QString voucher = QStringLiteral(
        "INSERT INTO Vouchers (Trans_type, Trans_id, Trans_date, Cust_id, Vendor_id, Debits,"
        " Credits, Pay_mode, Collect_id, User_id, Deleted) VALUES (?, ?, ?, ?, ?, ?, ?, 0, ?,"
        " ?, ?)");
    const QVariant none;
    struct Voucher {
        int type, id, date;
        QVariant cust, vendor;
        int debit, credit;
        QVariant collector, user;
        int deleted;
    };
    const Voucher vouchers[] = {{0, 50, 20240125, 1, none, 0, 80, 1, 2, 0},
                                {0, 51, 20240126, 1, none, 0, 30, 1, 2, 1},
                                {1, 50, 20240127, 1, none, 5, 0, 1, 2, 0},
                                {0, 52, 20240125, 1, none, 0, 99, 2, 2, 0},
                                {0, 60, 20240108, 1, none, 0, 15, none, 2, 0},
                                {6, 60, 20240108, none, 1, 25, 0, none, 3, 0},
                                {0, 61, 20240108, 1, none, 0, 7, none, 2, 1},
                                {2, 60, 20240108, 1, none, 0, 1, none, 2, 0}};
    for (const Voucher &v : vouchers)
        c.exec(voucher, {v.type, v.id, v.date, v.cust, v.vendor, v.debit, v.credit, v.collector,
                         v.user, v.deleted});

    const QString header = QStringLiteral(
        "INSERT INTO Trans_a (Store_id, Trans_type, Trans_ID, Trans_date, Cust_id, Vendor_id,"
        " Comm_id, Net_cost, Postponed, Deleted) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    struct Header {
        int store, type, id, date;
        QVariant cust, vendor, agent;
        int net, postponed, deleted;
    };
    const Header headers[] = {{1, 7, 100, 20240125, 1, none, 2, 500, 0, 0},
                              {1, 7, 101, 20240125, 1, none, 2, 70, 1, 0},
                              {1, 7, 102, 20240125, 1, none, 2, 40, 0, 1},
                              {1, 8, 100, 20240126, 1, none, 2, 20, 0, 0},
                              {1, 5, 110, 20240125, none, 1, none, 100, 0, 0},
                              {1, 6, 110, 20240125, none, 1, none, 10, 0, 0},
                              {1, 7, 110, 20240125, 1, none, none, 60, 0, 0},
                              {2, 5, 110, 20240125, none, 2, none, 0, 0, 0}};
    for (const Header &h : headers)
        c.exec(header, {h.store, h.type, h.id, h.date, h.cust, h.vendor, h.agent, h.net,
                        h.postponed, h.deleted});
    const QString line = QStringLiteral(
        "INSERT INTO Trans_b (Store_id, Trans_type, Trans_id, Row_id, Item_id, Trans_date,"
        " Unit_id, Unit_qty, Qty, Bonus_Qty, Cost, Price, Deleted) VALUES"
        " (1, ?, 110, ?, ?, 20240125, 2, 12, ?, ?, 5, 7, ?)");
    struct Line {
        int type, row;
        const char *item;
        int qty, bonus, deleted;
    };
    const Line lines[] = {{5, 1, "G700", 10, 2, 0},
                          {5, 2, "A100", 4, 0, 0},
                          {6, 1, "G700", 3, 1, 0},
                          {7, 1, "G700", 6, 3, 0},
                          {7, 2, "G700", 2, 5, 1}};
    for (const Line &l : lines)
        c.exec(line, {l.type, l.row, QString::fromLatin1(l.item), l.qty, l.bonus, l.deleted});

    c.exec(QStringLiteral("INSERT INTO Items_stock (Store_id, Item_id, Batch_id, Exp_date, Qty_in,"
                          " Qty_out, Qty_book) VALUES (2, 'H800', 1, 20240310, 10, 4, 0),"
                          " (2, 'H800', 2, 20240320, 5, 0, 0), (2, 'H800', 3, 20240301, 5, 5, 0),"
                          " (2, 'H800', 0, 0, 7, 0, 0)"));
    c.exec(
        QStringLiteral("INSERT INTO Items_prices (Item_id, Unit_id, Batch_ID, Exp_Date,"
                       " Purch_Price, Sales_Price) VALUES ('H800', 1, 1, 20240310, 2.5, 3.5),"
                       " ('H800', 1, 2, 20240320, 2.5, 3.5), ('H800', 1, 3, 20240301, 2.5, 3.5),"
                       " ('H800', 1, 0, 0, 2.5, 3.5)"));

    c.exec(QStringLiteral("INSERT INTO Purchase_a_REQ (Store_id, Trans_id, Trans_date, User_id)"
                          " VALUES (1, 1, 20240301, 2), (0, 2, 20240302, 2)"));
    c.exec(QStringLiteral("INSERT INTO Purchase_b_REQ (Store_id, Trans_id, Row_id, Item_id, Qty,"
                          " Unit_id, Unit_qty) VALUES (1, 1, 1, 'A100', 5, 1, 1),"
                          " (0, 2, 1, 'B200', 3, 1, 1)"));
    c.exec(QStringLiteral("INSERT INTO Purchase_Offers_Vend_Req (Trans_id, Vendor_id, Store_id)"
                          " VALUES (1, 1, 1), (1, 2, 1)"));
    c.exec(QStringLiteral("INSERT INTO Purchase_Offers_a (Trans_id, Trans_date, Vendor_ID,"
                          " Items_cost, Net_cost, User_id) VALUES (1, 20240303, 1, 40, 40, 2),"
                          " (2, 20240303, 2, 42, 42, 2)"));
    c.exec(QStringLiteral("INSERT INTO Purchase_Offers_b (Trans_id, Row_id, Item_id, Trans_date,"
                          " Unit_id, Unit_qty, Qty, Cost, Disc_a, Item_Cost) VALUES"
                          " (1, 1, 'A100', 20240303, 1, 1, 10, 4.5, 0.5, 4.0),"
                          " (2, 1, 'A100', 20240303, 1, 1, 10, 4.2, 0, 4.2)"));
    c.exec(QStringLiteral("INSERT INTO Purchase_Offer_Collect_a (Trans_id, Trans_date, User_id)"
                          " VALUES (1, 20240304, 2)"));
    // The dearer offer is collected first: the print orders by the item's cost.
    c.exec(QStringLiteral("INSERT INTO Purchase_Offer_Collect_b (Trans_id, Row_id,"
                          " Source_Trans_ID, SourceRow_ID, Vendor_id) VALUES (1, 1, 2, 1, 2),"
                          " (1, 2, 1, 1, 1)"));
}

// Seeds these rows into the server of the row's engine, once.
inline void seedAgentsBonusOnce(ReportSeedServer &server)
{
    static std::set<db::Engine> seeded;
    if (seeded.insert(currentEngine()).second)
        seedAgentsBonus(server.database->connection());
}

} // namespace norvane::test

// NV_REPORT_SERVER with these rows.
#define NV_AGENTS_BONUS_SERVER(var)                                                               \
    NV_REPORT_SERVER(var);                                                                        \
    norvane::test::seedAgentsBonusOnce(var)
