/*
 * Builds on the sales invoice fixture by rewriting part of what it seeded: constructing the server
 * runs the base seeding first, then replaces some settings and the stock of one item. A test then
 * stores the offers it needs with the two add methods, which write straight to the tables. It
 * takes the written text before and after a conversion to see whether anything changed. Settings
 * live both in the database and in the shared setup record, so the seeding sets both to the same
 * values.
 */
#pragma once
// The server of the sales offer tests: the sales invoice's server (SalesInvoiceServer.h) with
//   offer_start_Serial 100, Valid_days 15 and UseExpireDate on;
//   item 1001 in store 1 kept by batch only (batch, expiry, Qty_in/Qty_out):
//     30 (20240201, 5/8), 10 (20240301, 10/0), 20 (20240601, 50/0),
//   in place of the shared fixture's 100 pieces, and its ledger month 2024/1 to match;
//   the sales invoices 1 and 2 (type 7, book numbers 1 and 2) and the postponed invoice 3.
//
//   NV_SALES_OFFER_SERVER(server);
//   auto session = server.adminSession();
#include "tests/support/SalesInvoiceServer.h"

namespace norvane::test {

class SalesOfferServer : public SalesInvoiceServer
{
public:
    explicit SalesOfferServer(TestDatabase &database) : SalesInvoiceServer(database)
    {
        // Must follow the base constructor: the deletes and updates in here work on rows that it
        // inserted.
        seedOffers();
    }

    // A stored offer of store 1 dated 2024-01-10, and a line of it (unit size unitQty).
    void addOffer(int id, int custId, bool deleted = false, bool posted = false)
    {
        db.connection().exec(
            QStringLiteral("INSERT INTO Offers_a (Store_id, Trans_id, Trans_date, Cust_id,"
                           " User_id, Deleted, Posted) VALUES (1, ?, 20240110, ?, 2, ?, ?)"),
            {id, custId, deleted ? 1 : 0, posted ? 1 : 0});
    }
    // Nothing is looked up or totalled: the caller passes the unit size itself (a box of 1001 is
    // unit 2 with unitQty 12), and the offer's header stays as it was.
    void addOfferLine(int id, int row, const QString &item, int unit, int unitQty, int qty,
                      int price, int discA = 0)
    {
        db.connection().exec(
            QStringLiteral("INSERT INTO Offers_b (Store_id, Trans_id, Row_id, Item_id, Unit_id,"
                           " Unit_qty, Qty, Price, Disc_a) VALUES (1, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {id, row, item, unit, unitQty, qty, price, discA});
    }

    // Everything a conversion may write, as text, to compare before and after.
    QString writtenText()
    {
        QString all;
        // Each query has a fixed order, so equal data gives equal text. A change in a column not
        // selected here, such as Qty_end, does not show.
        for (const char *sql :
             {"SELECT Trans_type, Trans_ID, Book_Id, Net_cost FROM Trans_a ORDER BY Trans_type,"
              " Trans_ID",
              "SELECT Trans_type, Trans_id, Row_id, Batch_id, Qty FROM Trans_b ORDER BY"
              " Trans_type, Trans_id, Row_id",
              "SELECT Store_id, Item_id, Batch_id, Qty_in, Qty_out FROM Items_stock ORDER BY"
              " Store_id, Item_id, Batch_id",
              "SELECT Store_id, Item_id, Qty_in, Qty_out FROM Items_ledger ORDER BY Store_id,"
              " Item_id, Year_id, Month_id",
              "SELECT Cust_id, Trans_debits FROM Cust_ledger ORDER BY Cust_id, Year_id, Month_id",
              "SELECT Trans_id, Posted, Invoice_id FROM Offers_a ORDER BY Trans_id",
              "SELECT Trans_id, Row_id, Posted FROM Offers_b ORDER BY Trans_id, Row_id"})
            all += tableText(*this, QString::fromLatin1(sql)) + u'|';
        return all;
    }

private:
    void seedOffers()
    {
        db::Connection &c = db.connection();
        // Clears these keys for every user first, so no earlier row with another value stays
        // beside the new ones.
        c.exec(QStringLiteral("DELETE FROM Settings WHERE Setting_name IN ('OFFER_START_SERIAL',"
                              " 'VALID_DAYS', 'USEEXPIREDATE')"));
        const QString setting = QStringLiteral("INSERT INTO Settings (Setting_id, Setting_name,"
                                               " Setting_value, Dept_ID, User_ID) VALUES"
                                               " (?, ?, ?, 0, ?)");
        c.exec(setting, {9130, QStringLiteral("OFFER_START_SERIAL"), QStringLiteral("100"), -1});
        c.exec(setting, {9131, QStringLiteral("USEEXPIREDATE"), QStringLiteral("True"), -1});
        // Valid_days is stored per user, for Admin (2) and the screen user (7), under ids 9134 and
        // 9139.
        for (const int user : {2, 7})
            c.exec(setting,
                   {9132 + user, QStringLiteral("VALID_DAYS"), QStringLiteral("15"), user});
        shared::TAppSetupDataRec &s = shared::SetupData();
        s.offer_start_Serial = 100;
        s.Valid_days = 15;
        s.UseExpireDate = true;

        c.exec(QStringLiteral("DELETE FROM Items_stock WHERE Store_id = 1 AND Item_id = '1001'"));
        const QString batch = QStringLiteral(
            "INSERT INTO Items_stock (Store_id, Item_id, Batch_id, Exp_date, Qty_in, Qty_out,"
            " Qty_book) VALUES (1, '1001', ?, ?, ?, ?, 0)");
        // Batch numbers do not follow expiry: by date the order is 30, 10, 20, by number 10, 20,
        // 30. Batch 30 is overdrawn, 5 - 8 = -3.
        for (const auto &[id, exp, in, out] :
             {std::tuple{30, 20240201, 5, 8}, std::tuple{10, 20240301, 10, 0},
              std::tuple{20, 20240601, 50, 0}})
            c.exec(batch, {id, exp, in, out});
        // Sums of the three batches: 5 + 10 + 50 = 65 in, 8 out, 57 left.
        c.exec(QStringLiteral("UPDATE Items_ledger SET Qty_in = 65, Qty_out = 8, Qty_end = 57"
                              " WHERE Store_id = 1 AND Item_id = '1001'"));

        const QString invoice = QStringLiteral(
            "INSERT INTO Trans_a (Store_id, Trans_type, Trans_ID, Book_Id, Trans_date, Cust_id,"
            " Deleted, Posted, Postponed, User_id) VALUES (1, ?, ?, ?, 20240112, 5, 0, 0, ?, 2)");
        c.exec(invoice, {7, 1, 1, 0});
        c.exec(invoice, {7, 2, 2, 0});
        // Number 3, because the base fixture already holds postponed invoice 1 of type 11.
        c.exec(invoice, {11, 3, 3, 1});
    }
};

} // namespace norvane::test

// Expands to several statements, and QVERIFY returns from the enclosing function on failure, so
// use it directly in the body of a void test function.
#define NV_SALES_OFFER_SERVER(var)                                                                \
    NV_SERVER_DATABASE(var##Db);                                                                  \
    norvane::test::SalesOfferServer var(var##Db);                                                 \
    QVERIFY(var.started)
