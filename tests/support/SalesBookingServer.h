#pragma once
// The server of the items booking tests: the sales pricing server (SalesPricingServer.h) with
//   UseExpireDate on and item 1001 kept by date (Use_Date 1);
//   unit 3 "Pack" of 6 pieces for 1001 (price 110);
//   1001 in store 1 kept by batch only, received by the receiving voucher of 2024-01-10 as
//     batch 10 (20240301, 10) and batch 20 (20240601, 50), in place of the 100 pieces without
//     a batch, and its ledger month 2024/1 to match;
//   the sales invoices 1 and 2 (type 7, book numbers 1 and 2) and the postponed invoice 3.
//
//   NV_SALES_BOOKING_SERVER(server);
//   auto session = server.adminSession();
#include "tests/support/SalesPricingServer.h"

namespace norvane::test {

class SalesBookingServer : public SalesPricingServer
{
public:
    explicit SalesBookingServer(TestDatabase &database) : SalesPricingServer(database)
    {
        seedBookings();
    }

    // Qty_in, Qty_out and Qty_book of a batch of 1001 in store 1, as "in/out/book".
    QString batchText(int batch) const
    {
        const db::Result r = db.connection().query(
            QStringLiteral("SELECT Qty_in, Qty_out, Qty_book FROM Items_stock WHERE Store_id = 1"
                           " AND Item_id = '1001' AND Batch_id = ?"),
            {batch});
        if (r.isEmpty())
            return QString();
        return r.money(0, 0).toString() + u'/' + r.money(0, 1).toString() + u'/'
               + r.money(0, 2).toString();
    }

    // Everything a booking or its conversion may write, as text, to compare before and after.
    QString writtenText()
    {
        QString all;
        for (const char *sql :
             {"SELECT Trans_type, Trans_ID, Book_Id, Net_cost, Posted, Serial_id, Deleted FROM"
              " Trans_a ORDER BY Trans_type, Trans_ID",
              "SELECT Trans_type, Trans_id, Row_id, Batch_id, Qty, Qty_out, Deleted FROM Trans_b"
              " ORDER BY Trans_type, Trans_id, Row_id",
              "SELECT Store_id, Item_id, Batch_id, Qty_in, Qty_out, Qty_book FROM Items_stock"
              " ORDER BY Store_id, Item_id, Batch_id",
              "SELECT Store_id, Item_id, Qty_in, Qty_out, Qty_end FROM Items_ledger ORDER BY"
              " Store_id, Item_id, Year_id, Month_id",
              "SELECT Cust_id, Trans_debits FROM Cust_ledger ORDER BY Cust_id, Year_id, Month_id"})
            all += tableText(*this, QString::fromLatin1(sql)) + u'|';
        return all;
    }

private:
    void seedBookings()
    {
        db::Connection &c = db.connection();
        c.exec(QStringLiteral("DELETE FROM Settings WHERE Setting_name = 'USEEXPIREDATE'"));
        c.exec(QStringLiteral("INSERT INTO Settings (Setting_id, Setting_name, Setting_value,"
                              " Dept_ID, User_ID) VALUES (9140, 'USEEXPIREDATE', 'True', 0, -1)"));
        shared::SetupData().UseExpireDate = true;
        c.exec(QStringLiteral("UPDATE Items SET Use_Date = 1 WHERE Item_id = '1001'"));
        c.exec(QStringLiteral("INSERT INTO LUnit (Item_id, Name_a, Name_e) VALUES"
                              " (3, 'علبة', 'Pack')"));
        c.exec(QStringLiteral("INSERT INTO Items_units (Item_id, Unit_id, Qty, Cost, Price) VALUES"
                              " ('1001', 3, 6, 70, 110)"));

        // The receiving voucher brought 1001 in by batch.
        c.exec(QStringLiteral("DELETE FROM Trans_b WHERE Trans_type = 1 AND Store_id = 1 AND"
                              " Item_id = '1001'"));
        c.exec(QStringLiteral("DELETE FROM Items_stock WHERE Store_id = 1 AND Item_id = '1001'"));
        const QString line = QStringLiteral(
            "INSERT INTO Trans_b (Store_id, Trans_type, Trans_id, Row_id, Item_id, Batch_id,"
            " Trans_date, Exp_date, Unit_id, Unit_qty, Qty, Qty_in, Qty_out, Cost, Price, Deleted)"
            " VALUES (1, 1, 1, ?, '1001', ?, 20240110, ?, 1, 1, ?, ?, 0, 0, 0, 0)");
        const QString stock = QStringLiteral(
            "INSERT INTO Items_stock (Store_id, Item_id, Batch_id, Exp_date, Qty_in, Qty_out,"
            " Qty_book) VALUES (1, '1001', ?, ?, ?, 0, 0)");
        for (const auto &[row, batch, exp, qty] :
             {std::tuple{3, 10, 20240301, 10}, std::tuple{4, 20, 20240601, 50}}) {
            c.exec(line, {row, batch, exp, qty, qty});
            c.exec(stock, {batch, exp, qty});
        }
        c.exec(QStringLiteral("UPDATE Items_ledger SET Qty_in = 60, Qty_out = 0, Qty_end = 60"
                              " WHERE Store_id = 1 AND Item_id = '1001'"));

        const QString invoice = QStringLiteral(
            "INSERT INTO Trans_a (Store_id, Trans_type, Trans_ID, Book_Id, Trans_date, Cust_id,"
            " Deleted, Posted, Postponed, User_id) VALUES (1, ?, ?, ?, 20240112, 5, 0, 0, ?, 2)");
        c.exec(invoice, {7, 1, 1, 0});
        c.exec(invoice, {7, 2, 2, 0});
        c.exec(invoice, {11, 3, 3, 1});
    }
};

} // namespace norvane::test

#define NV_SALES_BOOKING_SERVER(var)                                                              \
    NV_SERVER_DATABASE(var##Db);                                                                  \
    norvane::test::SalesBookingServer var(var##Db);                                               \
    QVERIFY(var.started)
