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

// The seeded invoices of both lists.
inline void addListInvoices(db::Connection &c)
{
    // Postponed cash invoices: listed by the postponed list only.
    addInvoice(c, {.type = 5,
                   .id = 1,
                   .netCost = "300",
                   .amount = "100",
                   .payMethod = 1,
                   .postponed = 1,
                   .date = 20240105});
    addInvoice(c, {.type = 10,
                   .id = 2,
                   .vendor = 4,
                   .netCost = "80",
                   .payMethod = 1,
                   .postponed = 1,
                   .date = 20240106});
    // Postponed but credit, fully paid, deleted: in neither list.
    addInvoice(c, {.type = 5, .id = 3, .netCost = "50", .payMethod = 0, .postponed = 1});
    addInvoice(
        c, {.type = 5, .id = 4, .netCost = "50", .amount = "50", .payMethod = 1, .postponed = 1});
    addInvoice(
        c, {.type = 5, .id = 5, .netCost = "50", .payMethod = 1, .postponed = 1, .deleted = 1});
    // Not postponed with an amount due, of any payment method: the unpaid list.
    addInvoice(c, {.type = 5, .id = 6, .netCost = "500", .amount = "200", .date = 20240107});
    addInvoice(
        c, {.type = 5, .id = 7, .vendor = 4, .netCost = "20", .payMethod = 1, .date = 20240107});
    addInvoice(c, {.type = 5, .id = 8, .netCost = "20", .amount = "20"});
    // A sales invoice is no purchase invoice.
    addInvoice(c, {.type = 7, .id = 9, .netCost = "20"});
}

// Postponed invoice 12 of vendor 3 in store 1 (net cost 172.5, cash): 3 x unit 2 (36 main
// units) at 50 and 5 x unit 1 at 4.5, its lines naming purchase order `order` (0: none).
inline void addPostponedInvoice12(db::Connection &c, int order)
{
    addInvoice(c, {.type = 10, .id = 12, .netCost = "172.5", .payMethod = 1, .postponed = 1});
    addLine(c, {.type = 10,
                .id = 12,
                .row = 1,
                .unit = 2,
                .unitQty = "12",
                .qty = "3",
                .qtyIn = "36",
                .cost = "50",
                .serial = order});
    addLine(c, {.type = 10,
                .id = 12,
                .row = 2,
                .qty = "5",
                .qtyIn = "5",
                .cost = "4.5",
                .serial = order});
}

} // namespace norvane::test
