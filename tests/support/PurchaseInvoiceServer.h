#pragma once
// The server of the purchase documents' tests (invoice, return, vendor vouchers): the stock
// screens' server (rights and settings loaded at login, TaxPercent 15) with "today" fixed at
// 2024-01-15 09:00, seeded as the invoice's checks expect:
//   store 1; vendor 1 with code "1", active;
//   AB-12X with unit 1 (size 1, cost 4.5) and unit 2 (size 12, cost 50, price 70), Has_VAT 1;
//   its stock 29 in / 22 out in store 1, from a receipt of 29 and an issue of 22 on 2024-01-10,
//   so the ledger month 2024/1 holds 0/29/22/7 and a rebuild finds the same;
// and the readers of its tables as values or text, to compare before and after.
//
//   NV_PURCHASE_INVOICE_SERVER(server);
//   auto session = server.adminSession();
#include "tests/stockscreens/StockScreenFixture.h"
#include "tests/support/SharedServers.h"

namespace norvane::test {

// The tables the purchase documents fill or change (with the change logs their triggers write,
// the rights and settings of a session, the keys issued), children before parents: a server
// shared by a class's cases has them put back before each case.
inline QStringList purchaseDocumentTables()
{
    return {QStringLiteral("Items_Stock_Log"), QStringLiteral("Items_Log"),
            QStringLiteral("Trans_b"),         QStringLiteral("Trans_a"),
            QStringLiteral("Purchase_b"),      QStringLiteral("Purchase_a"),
            QStringLiteral("Items_ledger"),    QStringLiteral("Items_stock"),
            QStringLiteral("Items_Barcode"),   QStringLiteral("Items_units"),
            QStringLiteral("Items"),           QStringLiteral("Stores"),
            QStringLiteral("Vouchers"),        QStringLiteral("Vendors_ledger"),
            QStringLiteral("Vendors"),         QStringLiteral("secUsersList"),
            QStringLiteral("Settings"),        QStringLiteral("Issued_Ids")};
}

class PurchaseInvoiceServer : public StockScreenServer
{
public:
    explicit PurchaseInvoiceServer(TestDatabase &database)
        : StockScreenServer(database), today(QDateTime(QDate(2024, 1, 15), QTime(9, 0)))
    {
        seed();
    }

    clock::FixedClock today;

private:
    void seed()
    {
        db::Connection &c = db.connection();
        c.exec(QStringLiteral("INSERT INTO Stores (Store_id, Store_name, Store_nameE) VALUES"
                              " (1, 'المخزن الرئيسي', 'Main store')"));
        c.exec(QStringLiteral("INSERT INTO Vendors (Vendor_id, Vendor_Code, Vendor_name,"
                              " Vendor_nameE, Is_active, Debits, Credits) VALUES"
                              " (1, '1', 'مورد الأدوات', 'Tools vendor', 1, 0, 0)"));
        c.exec(QStringLiteral("INSERT INTO LUnit (Item_id, Name_a, Name_e) VALUES"
                              " (1, 'حبة', 'Piece'), (2, 'كرتون', 'Box')"));
        c.exec(
            QStringLiteral("INSERT INTO Items (Item_id, Name_a, Name_e, Unit_id, Can_buy,"
                           " Can_sell, Has_VAT) VALUES ('AB-12X', 'ودجت', 'Widget', 1, 1, 1, 1)"));
        c.exec(QStringLiteral("INSERT INTO Items_units (Item_id, Unit_id, Qty, Cost, Price) VALUES"
                              " ('AB-12X', 1, 1, 4.5, 0), ('AB-12X', 2, 12, 50, 70)"));
        const QString header = QStringLiteral(
            "INSERT INTO Trans_a (Store_id, Trans_type, Trans_ID, Trans_date, Deleted, Posted,"
            " User_id) VALUES (1, ?, 1, 20240110, 0, 0, 2)");
        const QString line = QStringLiteral(
            "INSERT INTO Trans_b (Store_id, Trans_type, Trans_id, Row_id, Item_id, Batch_id,"
            " Trans_date, Exp_date, Unit_id, Unit_qty, Qty, Qty_in, Qty_out, Cost, Price, Deleted)"
            " VALUES (1, ?, 1, 1, 'AB-12X', 0, 20240110, 0, 1, 1, ?, ?, ?, 0, 0, 0)");
        c.exec(header, {1});
        c.exec(line, {1, 29, 29, 0});
        c.exec(header, {2});
        c.exec(line, {2, 22, 0, 22});
        c.exec(
            QStringLiteral("INSERT INTO Items_stock (Store_id, Item_id, Batch_id, Exp_date,"
                           " Qty_in, Qty_out, Qty_book) VALUES (1, 'AB-12X', 0, 0, 29, 22, 0)"));
        c.exec(QStringLiteral("INSERT INTO Items_ledger (Store_id, Item_id, Year_id, Month_id,"
                              " Qty_start, Qty_in, Qty_out, Qty_end) VALUES"
                              " (1, 'AB-12X', 2024, 1, 0, 29, 22, 7)"));
    }
};

// The rows of a query as text, one line per row, to compare tables before and after.
inline QString tableText(StockScreenServer &server, const QString &sql)
{
    const db::Result r = server.db.connection().query(sql);
    QString out;
    for (int i = 0; i < r.rowCount(); ++i) {
        for (int col = 0; col < r.columnCount(); ++col)
            out += r.value(i, col).toString() + u' ';
        out += u'\n';
    }
    return out;
}

// The first row of a query as values.
inline QVariantList firstRow(StockScreenServer &server, const QString &sql)
{
    const db::Result r = server.db.connection().query(sql);
    QVariantList values;
    if (r.isEmpty())
        return values;
    for (int col = 0; col < r.columnCount(); ++col)
        values << r.value(0, col);
    return values;
}

inline Currency moneyOf(StockScreenServer &server, const QString &sql)
{
    const db::Result r = server.db.connection().query(sql);
    return r.isEmpty() ? Currency() : r.money(0, 0);
}

// Stock, item ledger and vendor ledger of the samples, as text.
inline QString postingsText(StockScreenServer &server)
{
    return tableText(server, QStringLiteral("SELECT Store_id, Item_id, Qty_in, Qty_out FROM"
                                            " Items_stock ORDER BY Store_id, Item_id"))
           + tableText(server, QStringLiteral("SELECT Item_id, Year_id, Month_id, Qty_start,"
                                              " Qty_in, Qty_out, Qty_end FROM Items_ledger"
                                              " ORDER BY Item_id, Year_id, Month_id"))
           + tableText(server, QStringLiteral("SELECT Vendor_id, Year_id, Month_id, Trans_debits,"
                                              " Trans_credits FROM Vendors_ledger ORDER BY"
                                              " Vendor_id, Year_id, Month_id"))
           + tableText(server, QStringLiteral("SELECT Vendor_id, Debits, Credits FROM Vendors"
                                              " ORDER BY Vendor_id"));
}

using PurchaseInvoiceServers = SharedServers<PurchaseInvoiceServer>;

} // namespace norvane::test

#define NV_PURCHASE_INVOICE_SERVER(var)                                                           \
    NV_SERVER_DATABASE(var##Db);                                                                  \
    norvane::test::PurchaseInvoiceServer var(var##Db);                                            \
    QVERIFY(var.started)
