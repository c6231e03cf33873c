#pragma once
// The stock movement reports' rows on top of the report seed (ReportSeed.h), added once per
// engine's shared server:
//
//   group 4 "Stationery"; E500 "Pen" (group 4, unit 1, cost 2, price 3);
//   store 1: receipt 4 on 20240311 (E500 20, and a line of quantity 0 and unit size 0),
//   transfer 2 to store 2 on 20240312 (E500 batch 1 expiring 20240310 6, batch 0 4, batch 2
//   expiring 20241231 5), transfer 3 to store 2 on 20240313, deleted (E500 4), issue 1 on
//   20240314 (E500 2); point-of-sale sale 1 of cashier 1 on 20240313 (E500 1);
//   store 3: transfer 1 to store 2 on 20240307 (A100 5), numbered as store 2's transfer to
//   store 1, so a transfer told by its number alone would be taken for it;
//   A100 ledger months of store 1: 2022/02, 2022/03, 2023/06, 2023/11, 2023/12, 2024/01,
//   2024/02, 2024/05, 2024/06, and of store 2: 2023/12;
//   F600 "Glue" (group 4, unit 1) in store 1, returns on both sides: receipt 5 on 20240402
//   (100), sale 2 on 20240403 (5, of which 2 returned: Qty_in 2), sales return 2 on 20240404
//   (2), point-of-sale sale 2 of cashier 1 on 20240405 (10, of which 3 returned), its return 3
//   on 20240406 (3); its stock row holds 105 in and 15 out.
#include "tests/reports/ReportSeed.h"

#include <set>

namespace norvane::test {

inline void seedStockMovement(db::Connection &c)
{
    c.exec(QStringLiteral("INSERT INTO IGroups (Group_id, Group_name, Group_name_e, Parent_id)"
                          " VALUES (4, 'قرطاسية', 'Stationery', 0)"));
    c.exec(QStringLiteral("INSERT INTO Items (Item_id, Name_a, Name_e, Group_id, Unit_id,"
                          " Qty_order) VALUES ('E500', 'قلم', 'Pen', 4, 1, 0)"));
    c.exec(QStringLiteral("INSERT INTO Items_units (Item_id, Unit_id, Qty, Cost, Price)"
                          " VALUES ('E500', 1, 1, 2, 3)"));
    c.exec(QStringLiteral("INSERT INTO Trans_a (Store_id, Trans_type, Trans_ID, Trans_date,"
                          " TStore_id, Deleted, User_id) VALUES (1, 1, 4, 20240311, 0, 0, 2),"
                          " (1, 4, 2, 20240312, 2, 0, 2), (1, 4, 3, 20240313, 2, 1, 2),"
                          " (1, 2, 1, 20240314, 0, 0, 2)"));
    const QString line = QStringLiteral(
        "INSERT INTO Trans_b (Store_id, Trans_type, Trans_id, Row_id, Item_id, Trans_date,"
        " Batch_id, Exp_date, Unit_id, Unit_qty, Qty, Qty_in, Qty_out, Cost, Price, Deleted)"
        " VALUES (1, ?, ?, ?, 'E500', ?, ?, ?, 1, ?, ?, ?, ?, 2, 3, ?)");
    struct Line {
        int type, id, row, date, batch, expiry, unitQty, in, out, deleted;
    };
    const Line lines[] = {
        {1, 4, 1, 20240311, 0, 0, 1, 20, 0, 0},       {1, 4, 2, 20240311, 0, 0, 0, 0, 0, 0},
        {4, 2, 1, 20240312, 1, 20240310, 1, 0, 6, 0}, {4, 2, 2, 20240312, 0, 0, 1, 0, 4, 0},
        {4, 2, 3, 20240312, 2, 20241231, 1, 0, 5, 0}, {4, 3, 1, 20240313, 0, 0, 1, 0, 4, 1},
        {2, 1, 1, 20240314, 0, 0, 1, 0, 2, 0}};
    for (const Line &l : lines)
        c.exec(line, {l.type, l.id, l.row, l.date, l.batch, l.expiry, l.unitQty, l.in + l.out,
                      l.in, l.out, l.deleted});
    c.exec(QStringLiteral("INSERT INTO Trans_a (Store_id, Trans_type, Trans_ID, Trans_date,"
                          " TStore_id) VALUES (3, 4, 1, 20240307, 2)"));
    c.exec(QStringLiteral("INSERT INTO Trans_b (Store_id, Trans_type, Trans_id, Row_id, Item_id,"
                          " Trans_date, Unit_id, Unit_qty, Qty, Qty_in, Qty_out, Cost, Price)"
                          " VALUES (3, 4, 1, 1, 'A100', 20240307, 1, 1, 5, 0, 5, 4.5, 6)"));
    c.exec(QStringLiteral("INSERT INTO Trans_pos_a (Cashier_id, Store_id, Trans_type, Trans_id,"
                          " Trans_date) VALUES (1, 1, 7, 1, 20240313)"));
    c.exec(QStringLiteral(
        "INSERT INTO Trans_pos_b (Store_id, Trans_type, Trans_id, Cashier_id, Row_id, Item_id,"
        " Trans_date, Unit_id, Unit_qty, Qty, Qty_in, Qty_out, Cost, Price)"
        " VALUES (1, 7, 1, 1, 1, 'E500', 20240313, 1, 1, 1, 0, 1, 2, 3)"));
    // F600: every sale line records what its returns gave back, as the screens store them;
    // only the lines, so that no voucher list of store 1 names them.
    c.exec(QStringLiteral("INSERT INTO Items (Item_id, Name_a, Name_e, Group_id, Unit_id,"
                          " Qty_order) VALUES ('F600', 'غراء', 'Glue', 4, 1, 0)"));
    c.exec(QStringLiteral("INSERT INTO Items_units (Item_id, Unit_id, Qty, Cost, Price)"
                          " VALUES ('F600', 1, 1, 2, 3)"));
    const QString glue = QStringLiteral(
        "INSERT INTO Trans_b (Store_id, Trans_type, Trans_id, Row_id, Item_id, Trans_date,"
        " Batch_id, Exp_date, Unit_id, Unit_qty, Qty, Qty_in, Qty_out, Cost, Price, Deleted)"
        " VALUES (1, ?, ?, 1, 'F600', ?, 0, 0, 1, 1, ?, ?, ?, 2, 3, 0)");
    c.exec(glue, {1, 5, 20240402, 100, 100, 0});
    c.exec(glue, {7, 2, 20240403, 5, 2, 5});
    c.exec(glue, {8, 2, 20240404, 2, 2, 0});
    c.exec(QStringLiteral("INSERT INTO Trans_pos_a (Cashier_id, Store_id, Trans_type, Trans_id,"
                          " Trans_date) VALUES (1, 1, 7, 2, 20240405), (1, 1, 8, 3, 20240406)"));
    const QString tillGlue = QStringLiteral(
        "INSERT INTO Trans_pos_b (Store_id, Trans_type, Trans_id, Cashier_id, Row_id, Item_id,"
        " Trans_date, Unit_id, Unit_qty, Qty, Qty_in, Qty_out, Cost, Price)"
        " VALUES (1, ?, ?, 1, 1, 'F600', ?, 1, 1, ?, ?, ?, 2, 3)");
    c.exec(tillGlue, {7, 2, 20240405, 10, 3, 10});
    c.exec(tillGlue, {8, 3, 20240406, 3, 3, 0});
    c.exec(QStringLiteral("INSERT INTO Items_stock (Store_id, Item_id, Batch_id, Exp_date,"
                          " Qty_in, Qty_out, Qty_book) VALUES (1, 'F600', 0, 0, 105, 15, 0)"));
    const QString ledger = QStringLiteral(
        "INSERT INTO Items_ledger (Store_id, Item_id, Year_id, Month_id, Qty_start, Qty_in,"
        " Qty_out, Qty_end) VALUES (?, 'A100', ?, ?, 0, 1, 0, 1)");
    const int months[][3] = {{1, 2022, 2},  {1, 2022, 3}, {1, 2023, 6}, {1, 2023, 11},
                             {1, 2023, 12}, {1, 2024, 1}, {1, 2024, 2}, {1, 2024, 5},
                             {1, 2024, 6},  {2, 2023, 12}};
    for (const auto &m : months)
        c.exec(ledger, {m[0], m[1], m[2]});
}

// The report server of the row's engine with these rows added (once per server).
inline ReportSeedServer &stockMovementServer()
{
    static std::set<const ReportSeedServer *> seeded;
    ReportSeedServer &server = reportServer();
    if (server.ready() && seeded.insert(&server).second)
        seedStockMovement(server.database->connection());
    return server;
}

} // namespace norvane::test

// The shared report server with the stock movement rows as `var`, its session open.
#define NV_STOCK_MOVEMENT_SERVER(var)                                                             \
    norvane::test::stockMovementServer();                                                         \
    NV_REPORT_SERVER(var)
