#pragma once
// The purchasing front's sample rows on top of the stock screen fixture's (stores 1 and 2,
// units 1 "Piece" and 2 "Box", item AB-12X with both units; today 2024-03-15):
//   store 3; vendors 3 "V3", 4 "V4" (active) and 5 "V5" (suspended);
//   items CD-34Y and EF-56Z (unit 1) and the assembled ASM-1;
//   127 pieces of AB-12X in store 1, 5 of them sold on a sales invoice (type 7) on 2024-03-10.
#include "tests/stockscreens/StockScreenFixture.h"

namespace norvane::test {

inline void seedPurchasingFront(StockScreenServer &server)
{
    server.seedStockSamples();
    db::Connection &c = server.db.connection();
    c.exec(QStringLiteral("INSERT INTO Stores (Store_id, Store_name, Store_nameE) VALUES"
                          " (3, 'مخزن المشتريات', 'Purchase store')"
                          " ON CONFLICT (Store_id) DO UPDATE SET Store_name = "
                          "excluded.Store_name, Store_nameE = excluded.Store_nameE"));
    c.exec(QStringLiteral("INSERT INTO Vendors (Vendor_id, Vendor_Code, Vendor_name, Vendor_nameE,"
                          " Is_active) VALUES (3, 'V3', 'مورد ثلاثة', 'Vendor three', 1),"
                          " (4, 'V4', 'مورد أربعة', 'Vendor four', 1),"
                          " (5, 'V5', 'مورد موقوف', 'Suspended vendor', 0)"));
    c.exec(QStringLiteral("INSERT INTO Items (Item_id, Name_a, Name_e, Unit_id, Can_buy, Can_sell,"
                          " Is_Asm) VALUES ('CD-34Y', 'قطعة', 'Part', 1, 1, 1, 0),"
                          " ('EF-56Z', 'مسمار', 'Nail', 1, 1, 1, 0),"
                          " ('ASM-1', 'طقم', 'Kit', 1, 1, 1, 1)"));
    c.exec(
        QStringLiteral("INSERT INTO Items_units (Item_id, Unit_id, Qty, Cost, Price) VALUES"
                       " ('CD-34Y', 1, 1, 0, 0), ('EF-56Z', 1, 1, 0, 0), ('ASM-1', 1, 1, 0, 0)"));
    c.exec(QStringLiteral("INSERT INTO Items_stock (Store_id, Item_id, Batch_id, Exp_date, Qty_in,"
                          " Qty_out) VALUES (1, 'AB-12X', 0, 0, 132, 5)"));
    c.exec(
        QStringLiteral("INSERT INTO Trans_b (Store_id, Trans_type, Trans_id, Row_id, Item_id,"
                       " Batch_id, Exp_date, Trans_date, Unit_id, Unit_qty, Qty, Qty_in, Qty_out,"
                       " Deleted) VALUES (1, 7, 1, 1, 'AB-12X', 0, 0, 20240310, 1, 1, 5, 0, 5,"
                       " 0)"));
}

// The first column of the first row of a query, as text ("" when there is none).
inline QString firstValue(StockScreenServer &server, const QString &sql)
{
    const db::Result r = server.db.connection().query(sql);
    return r.isEmpty() ? QString() : r.value(0, 0).toString();
}

inline qint64 rowCount(StockScreenServer &server, const QString &table,
                       const QString &where = QStringLiteral("1 = 1"))
{
    return server.db.connection()
        .query(QStringLiteral("SELECT COUNT(*) FROM ") + table + QStringLiteral(" WHERE ") + where)
        .integer(0, 0);
}

inline Currency amountOf(StockScreenServer &server, const QString &sql)
{
    const db::Result r = server.db.connection().query(sql);
    return r.isEmpty() ? Currency() : r.money(0, 0);
}

} // namespace norvane::test
