#pragma once
// The invoice prints' rows on top of the report seed: an item, a customer with a VAT number and
// an area, two sales invoices, a sales return, and two stations' point-of-sale sales of the same
// number with a return linked to one of them.
//
//   group 5 "Drinks"; F600 "Tea" (cost 8, price 50); area 1 "Riyadh";
//   customer 10 "Hilal Co" (VAT "300000000000009", area 1, address in Riyadh);
//   store 1: sales invoice 70 (20240309, customer 10, items 100, VAT 15, net 115; F600 2 at 50
//     less 5, F600 1 at 10), invoice 71 (20240309, no customer; F600 1 at 10), sales return 72
//     (20240311, of invoice 70; F600 1 at 45);
//   point-of-sale sales 5 of store 1 (20240309) at cashier 1 (net 40: F600 4 at 10) and at
//     cashier 2 (net 90: F600 9 at 10); return 73 at cashier 2 linked to cashier 2's sale 5
//     (F600 1 at 10).
#include "tests/reports/ReportSeed.h"

#include <set>

namespace norvane::test {

inline void seedInvoicePrints(db::Connection &c)
{
    c.exec(QStringLiteral("INSERT INTO IGroups (Group_id, Group_name, Group_name_e, Parent_id)"
                          " VALUES (5, 'مشروبات', 'Drinks', 0)"));
    c.exec(QStringLiteral("INSERT INTO Items (Item_id, Name_a, Name_e, Group_id, Unit_id)"
                          " VALUES ('F600', 'شاي', 'Tea', 5, 1)"));
    c.exec(QStringLiteral("INSERT INTO Items_units (Item_id, Unit_id, Qty, Cost, Price) VALUES"
                          " ('F600', 1, 1, 8, 50)"));
    c.exec(QStringLiteral("INSERT INTO Areas (Area_id, Area_name, Parent_id) VALUES"
                          " (1, 'Riyadh', 0)"));
    c.exec(QStringLiteral(
        "INSERT INTO Customers (Cust_id, Cust_Code, Cust_name, Cust_nameE, Area_id, VAT_NO,"
        " Build_No, street_Name, District, City, Country, Postal_code, Aditional_No) VALUES"
        " (10, 'C10', 'شركة هلال', 'Hilal Co', 1, '300000000000009', '7410', 'King Fahd Road',"
        " 'Olaya', 'Riyadh', 'SA', '12211', '3322')"));
    const QString header = QStringLiteral(
        "INSERT INTO Trans_a (Store_id, Trans_type, Trans_ID, Trans_date, TStore_id, Cust_id,"
        " Serial_id, Items_cost, Disc_a, Extra_cost, TaxAmount, TaxPercent, Net_cost, User_id,"
        " TransTime) VALUES (1, ?, ?, ?, 0, ?, ?, ?, 0, 0, ?, 15, ?, 2, 1000)");
    const QVariant none;
    c.exec(header, {7, 70, 20240309, 10, none, 100, 15, 115});
    c.exec(header, {7, 71, 20240309, none, none, 10, 1.5, 11.5});
    c.exec(header, {8, 72, 20240311, 10, 70, 45, 6.75, 51.75});
    const QString line = QStringLiteral(
        "INSERT INTO Trans_b (Store_id, Trans_type, Trans_id, Row_id, Item_id, Trans_date,"
        " Unit_id, Unit_qty, Qty, Qty_in, Qty_out, Cost, Price, Disc_a, TaxAmount, TaxPercent)"
        " VALUES (1, ?, ?, ?, 'F600', ?, 1, 1, ?, 0, ?, 8, ?, ?, ?, 15)");
    struct Line {
        int type, id, row, date, qty;
        double price, disc, tax;
    };
    const Line lines[] = {{7, 70, 1, 20240309, 2, 50, 5, 6.75},
                          {7, 70, 2, 20240309, 1, 10, 0, 1.5},
                          {7, 71, 1, 20240309, 1, 10, 0, 1.5},
                          {8, 72, 1, 20240311, 1, 45, 0, 6.75}};
    for (const Line &l : lines)
        c.exec(line, {l.type, l.id, l.row, l.date, l.qty, l.type == 7 ? l.qty : 0, l.price, l.disc,
                      l.tax});
    const QString ticket = QStringLiteral(
        "INSERT INTO Trans_pos_a (Store_id, Trans_type, Cashier_id, Trans_id, Trans_date,"
        " Items_cost, TaxAmount, TaxPercent, Net_cost, User_id, TransTime, Rej_Store_id,"
        " Rej_Trans_type, Rej_Cashier_id, Rej_Trans_id) VALUES (1, ?, ?, ?, ?, ?, 0, 15, ?, 2,"
        " 1000, ?, ?, ?, ?)");
    c.exec(ticket, {7, 1, 5, 20240309, 40, 40, none, none, none, none});
    c.exec(ticket, {7, 2, 5, 20240309, 90, 90, none, none, none, none});
    c.exec(ticket, {8, 2, 73, 20240312, 10, 10, 1, 7, 2, 5});
    const QString ticketLine = QStringLiteral(
        "INSERT INTO Trans_pos_b (Store_id, Trans_type, Cashier_id, Trans_id, Row_id, Item_id,"
        " Trans_date, Unit_id, Unit_qty, Qty, Price, Disc_a, TaxAmount, TaxPercent) VALUES (1, ?,"
        " ?, ?, 1, 'F600', ?, 1, 1, ?, 10, 0, 0, 15)");
    c.exec(ticketLine, {7, 1, 5, 20240309, 4});
    c.exec(ticketLine, {7, 2, 5, 20240309, 9});
    c.exec(ticketLine, {8, 2, 73, 20240312, 1});
}

// Seeds the invoice prints' rows into the server of the row's engine, once.
inline void seedInvoicePrintsOnce(ReportSeedServer &server)
{
    static std::set<db::Engine> seeded;
    if (seeded.insert(currentEngine()).second)
        seedInvoicePrints(server.database->connection());
}

} // namespace norvane::test

// NV_REPORT_SERVER with the invoice prints' rows.
#define NV_INVOICE_SERVER(var)                                                                    \
    NV_REPORT_SERVER(var);                                                                        \
    norvane::test::seedInvoicePrintsOnce(var)
