#pragma once
// Purchase invoices, their lines and purchase orders seeded as rows.
#include "platform/db/Connection.h"

#include <QString>

namespace norvane::test {

struct InvoiceRow {
    int type = 5;
    int id = 1;
    int vendor = 3;
    const char *netCost = "0";
    const char *amount = "0";
    int payMethod = 0;
    int postponed = 0;
    int deleted = 0;
    int date = 20240110;
    int store = 1;
};

inline void addInvoice(db::Connection &c, const InvoiceRow &r)
{
    c.exec(QStringLiteral("INSERT INTO Trans_a (Trans_type, Store_id, Trans_ID, Trans_date,"
                          " Vendor_id, Net_cost, Amount, Pay_Method_no, Postponed, Deleted,"
                          " Cust_id) VALUES (?, ?, ?, ?, ?, %1, %2, ?, ?, ?, -1)")
               .arg(QLatin1String(r.netCost), QLatin1String(r.amount)),
           {r.type, r.store, r.id, r.date, r.vendor, r.payMethod, r.postponed, r.deleted});
}

struct LineRow {
    int type = 5;
    int id = 1;
    int row = 1;
    const char *item = "AB-12X";
    int unit = 1;
    const char *unitQty = "1";
    const char *qty = "1";
    const char *qtyIn = "1";
    const char *qtyOut = "0";
    const char *cost = "0";
    const char *price = "0";
    const char *discount = "0";
    int serial = 0;
    int date = 20240110;
    int store = 1;
};

inline void addLine(db::Connection &c, const LineRow &r)
{
    c.exec(QStringLiteral("INSERT INTO Trans_b (Trans_type, Store_id, Trans_id, Row_id, Item_id,"
                          " Unit_id, Unit_qty, Qty, Qty_in, Qty_out, Cost, Price, Disc_a,"
                          " Serial_id, Trans_date) VALUES (?, ?, ?, ?, ?, ?, %1, %2, %3, %4, %5,"
                          " %6, %7, ?, ?)")
               .arg(QLatin1String(r.unitQty), QLatin1String(r.qty), QLatin1String(r.qtyIn),
                    QLatin1String(r.qtyOut), QLatin1String(r.cost), QLatin1String(r.price),
                    QLatin1String(r.discount)),
           {r.type, r.store, r.id, r.row, QString::fromLatin1(r.item), r.unit, r.serial, r.date});
}

// Purchase order 7 of vendor 3 in store 1: 3 of unit 2 (12 main units, typed price 99, one
// already delivered) and 5 of unit 1 (typed price 1).
inline void addOrder7(db::Connection &c)
{
    c.exec(QStringLiteral("INSERT INTO Purchase_a (Store_id, Trans_Type, Trans_id, Trans_date,"
                          " Vendor_id, Deleted, Posted) VALUES (1, 1, 7, 20231220, 3, 0, 0)"));
    c.exec(QStringLiteral("INSERT INTO Purchase_b (Store_id, Trans_id, Trans_Type, Row_id,"
                          " Item_id, Qty, Delivered, Unit_id, Unit_qty, Posted, Cost) VALUES"
                          " (1, 7, 1, 1, 'AB-12X', 3, 1, 2, 12, 0, 99),"
                          " (1, 7, 1, 2, 'AB-12X', 5, 0, 1, 1, 0, 1)"));
}

} // namespace norvane::test
