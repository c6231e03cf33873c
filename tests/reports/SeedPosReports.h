#pragma once
// The sales documents, point-of-sale tickets and box vouchers of store 3 on 12 March 2024, on
// top of the report seed; the rows marked shared are added only when another seed has not
// added them.
//
//   shared: agents 1 "Agent one", 2 "Agent two"; customer 1 "C1";
//   store 3 "Outlet"; terminals 1 "Till 1", 2 "Till 2";
//   offers of store 3: 6 (C1, agent 1, deleted), 7 (C1, agent 2);
//   sales documents of store 3: invoice 80 (C1, net 200, items 180, user 2, cash), invoice 81
//     (postponed, 50, items 0, user 5 "Clerk", credit), return 80 (30, items 0, user 2, cash);
//     of store 2: invoice 82 (60, items 60, credit);
//   tickets of store 3 at terminal 1: sale 90 (100; C300 2 at 50), sale 91 (50; C300 1 at 50;
//     header and line deleted), return 90 of sale 90 (20; C300 1 at 20); at terminal 2: sale 92
//     (70, items 0; C300 1 at 70);
//   box vouchers of terminal 1: 0/90 cash credit 100, 0/91 cheque credit 50 out of the box, 0/92
//     card credit 40, 3/90 cash credit 500 deleted, 4/90 cash debit 30, 1/90 cash debit 10; of
//     terminal 2: 0/93 cash credit 60.
#include "tests/reports/ReportSeed.h"

#include <set>

namespace norvane::test {

inline void seedPosReports(db::Connection &c)
{
    addSharedRows(c, {{"Commissary", "Comm_id = 1",
                       "INSERT INTO Commissary (Comm_id, Comm_name) VALUES (1, 'Agent one')"},
                      {"Commissary", "Comm_id = 2",
                       "INSERT INTO Commissary (Comm_id, Comm_name) VALUES (2, 'Agent two')"},
                      {"Customers", "Cust_id = 1",
                       "INSERT INTO Customers (Cust_id, Cust_Code, Cust_name, Cust_nameE) VALUES"
                       " (1, 'C1', 'عميل 1', 'C1')"}});
    c.exec(QStringLiteral("INSERT INTO Stores (Store_id, Store_name, Store_nameE) VALUES"
                          " (3, 'المنفذ', 'Outlet')"));
    c.exec(
        QStringLiteral("INSERT INTO POS (POS_id, POS_name) VALUES (1, 'Till 1'), (2, 'Till 2')"));
    c.exec(QStringLiteral("INSERT INTO Offers_a (Store_id, Trans_id, Trans_date, Cust_id, Comm_id,"
                          " Net_cost, User_id, Deleted) VALUES (3, 6, 20240312, 1, 1, 15, 2, 1),"
                          " (3, 7, 20240312, 1, 2, 25, 2, 0)"));

    const QVariant none;
    const QString document = QStringLiteral(
        "INSERT INTO Trans_a (Store_id, Trans_type, Trans_ID, Trans_date, Cust_id, Net_cost,"
        " Items_cost, User_id, Pay_Method_no, Postponed) VALUES (?, ?, ?, 20240312, ?, ?, ?, ?,"
        " ?, ?)");
    struct Document {
        int store, type, id;
        QVariant cust;
        int net, items, user, pay, postponed;
    };
    const Document documents[] = {{3, 7, 80, 1, 200, 180, 2, 1, 0},
                                  {3, 7, 81, none, 50, 0, 5, 0, 1},
                                  {3, 8, 80, none, 30, 0, 2, 1, 0},
                                  {2, 7, 82, none, 60, 60, 2, 0, 0}};
    for (const Document &d : documents)
        c.exec(document,
               {d.store, d.type, d.id, d.cust, d.net, d.items, d.user, d.pay, d.postponed});

    const QString ticket = QStringLiteral(
        "INSERT INTO Trans_pos_a (Store_id, Trans_type, Cashier_id, Trans_id, Trans_date,"
        " Net_cost, Items_cost, User_id, Deleted, Rej_Store_id, Rej_Cashier_id, Rej_Trans_id)"
        " VALUES (3, ?, ?, ?, 20240312, ?, ?, 2, ?, ?, ?, ?)");
    const QString line = QStringLiteral(
        "INSERT INTO Trans_pos_b (Store_id, Trans_type, Cashier_id, Trans_id, Row_id, Item_id,"
        " Trans_date, Unit_id, Unit_qty, Qty, Price, Cost, Deleted) VALUES (3, ?, ?, ?, 1,"
        " 'C300', 20240312, 1, 1, ?, ?, 1, ?)");
    struct Ticket {
        int type, station, id, net, items, qty, price, deleted;
        QVariant rejStore, rejStation, rejId;
    };
    const Ticket tickets[] = {{7, 1, 90, 100, 100, 2, 50, 0, none, none, none},
                              {7, 1, 91, 50, 50, 1, 50, 1, none, none, none},
                              {8, 1, 90, 20, 20, 1, 20, 0, 3, 1, 90},
                              {7, 2, 92, 70, 0, 1, 70, 0, none, none, none}};
    for (const Ticket &t : tickets) {
        c.exec(ticket, {t.type, t.station, t.id, t.net, t.items, t.deleted, t.rejStore,
                        t.rejStation, t.rejId});
        c.exec(line, {t.type, t.station, t.id, t.qty, t.price, t.deleted});
    }

    const QString voucher = QStringLiteral(
        "INSERT INTO POS_Vouchers (POS_id, Trans_type, Trans_id, Store_id, Trans_date, Debits,"
        " Credits, Pay_mode, Remarks, User_id, Deleted, Out_Of_Box) VALUES (?, ?, ?, 3, 20240312,"
        " ?, ?, ?, ?, 2, ?, ?)");
    struct Voucher {
        int station, type, id, debit, credit, payMode;
        const char *remarks;
        int deleted, outOfBox;
    };
    const Voucher vouchers[] = {
        {1, 0, 90, 0, 100, 0, "Cash in", 0, 0},    {1, 0, 91, 0, 50, 1, "Cheque", 0, 1},
        {1, 0, 92, 0, 40, 2, "Card", 0, 0},        {1, 3, 90, 0, 500, 0, "Float", 1, 0},
        {1, 4, 90, 30, 0, 0, "To the safe", 0, 0}, {1, 1, 90, 10, 0, 0, "Refund", 0, 0},
        {2, 0, 93, 0, 60, 0, "Cash in", 0, 0}};
    for (const Voucher &v : vouchers)
        c.exec(voucher, {v.station, v.type, v.id, v.debit, v.credit, v.payMode,
                         QString::fromLatin1(v.remarks), v.deleted, v.outOfBox});
}

// Seeds these rows into the server of the row's engine, once.
inline void seedPosReportsOnce(ReportSeedServer &server)
{
    static std::set<db::Engine> seeded;
    if (seeded.insert(currentEngine()).second)
        seedPosReports(server.database->connection());
}

} // namespace norvane::test

// NV_REPORT_SERVER with these rows.
#define NV_POS_REPORTS_SERVER(var)                                                                \
    NV_REPORT_SERVER(var);                                                                        \
    norvane::test::seedPosReportsOnce(var)
