#pragma once
// The server of the sales documents' tests: the stock screens' server (rights and settings
// loaded at login, TaxPercent 15) with "today" fixed at 2024-01-15 09:00, seeded as the sales
// invoice's rules expect:
//   UseDefaultStore on (DStoreNo "1"); UseExpireDate, UseCashCustomer, AutomaticInvoicePayment
//   and ShowDeletedDocument off;
//   stores 1 and 2; units 1 "Piece" and 2 "Box";
//   item 1001 (Has_VAT 1; unit 1 of size 1, cost 12, price 20; unit 2 of size 12, cost 140,
//   price 200), 100 in store 1 and 10 in store 2;
//   item 1002 (Has_VAT 0; unit 1, price 10), 50 in store 1;
//   the stock received by receiving vouchers of 2024-01-10, so that a rebuild finds the same;
//   customers 0 (code '', the only empty code, the cash customer), 5 "C5" and 6 "C6";
//   the postponed sales invoice Trans_a(1, 11, 1).
//
//   NV_SALES_INVOICE_SERVER(server);
//   auto session = server.adminSession();
#include "tests/support/PurchaseInvoiceServer.h"
#include "tests/support/QueryRows.h"
#include "tests/support/SharedServers.h"

namespace norvane::test {

// What the sales documents' cases fill or change, children before parents: a class sharing one
// of these servers (SharedServers) has them put back before each case.
inline QStringList salesDocumentTables()
{
    return {QStringLiteral("Items_Stock_Log"), QStringLiteral("Items_Log"),
            QStringLiteral("Offers_b"),        QStringLiteral("Offers_a"),
            QStringLiteral("Vouchers"),        QStringLiteral("Cash_ledger"),
            QStringLiteral("Trans_b"),         QStringLiteral("Trans_a"),
            QStringLiteral("Items_ledger"),    QStringLiteral("Items_stock"),
            QStringLiteral("Cust_ledger"),     QStringLiteral("Customers"),
            QStringLiteral("Cust_class"),      QStringLiteral("Commissary"),
            QStringLiteral("Items_Barcode"),   QStringLiteral("Items_units"),
            QStringLiteral("Items"),           QStringLiteral("secUsersList"),
            QStringLiteral("Settings"),        QStringLiteral("Issued_Ids")};
}

// Every row of those tables, sorted, as one text: to compare before and after a refusal.
inline QString salesTablesText(db::Connection &conn)
{
    QStringList out;
    for (const QString &table : salesDocumentTables()) {
        const db::Result r = conn.query(QStringLiteral("SELECT * FROM ") + table);
        QStringList rows = rowTexts(r);
        rows.sort();
        out << table + u':' + rows.join(u'\n');
    }
    return out.join(QStringLiteral("\n\n"));
}

class SalesInvoiceServer : public StockScreenServer
{
public:
    explicit SalesInvoiceServer(TestDatabase &database)
        : StockScreenServer(database), today(QDateTime(QDate(2024, 1, 15), QTime(9, 0)))
    {
        seed();
    }

    clock::FixedClock today;

    // Stock (Qty_in, Qty_out) of an item in a store, as text, and its ledger month.
    QString stockText(int store, const QString &item) const
    {
        const QList<Currency> row = stockRow(store, item);
        return row.isEmpty() ? QString() : row[0].toString() + u'/' + row[1].toString();
    }
    Currency ledgerOut(int store, const QString &item, int year, int month) const
    {
        const QList<Currency> row = ledgerRow(store, item, year, month);
        return row.isEmpty() ? Currency() : row[1];
    }
    // Trans_debits of a customer's ledger month (0 when there is no row).
    Currency custDebits(int custId, int year, int month) const
    {
        const db::Result r = db.connection().query(
            QStringLiteral("SELECT Trans_debits FROM Cust_ledger WHERE Cust_id = ? AND"
                           " Year_id = ? AND Month_id = ?"),
            {custId, year, month});
        return r.isEmpty() ? Currency() : r.money(0, 0);
    }

private:
    void seed()
    {
        db::Connection &c = db.connection();
        const QString setting = QStringLiteral("INSERT INTO Settings (Setting_id, Setting_name,"
                                               " Setting_value, Dept_ID, User_ID) VALUES"
                                               " (?, ?, ?, 0, ?)");
        c.exec(QStringLiteral("UPDATE Settings SET Setting_value = 'True' WHERE"
                              " Setting_name = 'USEDEFAULTSTORE'"));
        // Per-user keys for Admin (2) and the screen user (7) alike.
        for (const int user : {2, 7}) {
            c.exec(setting, {9100 + user, QStringLiteral("DSTORENO"), QStringLiteral("1"), user});
            c.exec(setting, {9110 + user, QStringLiteral("AUTOMATICINVOICEPAYMENT"),
                             QStringLiteral("False"), user});
        }
        c.exec(setting, {9120, QStringLiteral("USEDEFAULTSTORE"), QStringLiteral("True"), 7});
        c.exec(setting, {9121, QStringLiteral("USECASHCUSTOMER"), QStringLiteral("False"), -1});
        shared::TAppSetupDataRec &s = shared::SetupData();
        s.UseDefaultStore = true;
        s.DStoreNo = QStringLiteral("1");
        s.UseCashCustomer = false;
        s.AutomaticInvoicePayment = false;

        c.exec(
            QStringLiteral("INSERT INTO Stores (Store_id, Store_name, Store_nameE) VALUES"
                           " (1, 'المخزن الرئيسي', 'Main store'), (2, 'مخزن الفرع', 'Branch')"));
        c.exec(QStringLiteral("INSERT INTO LUnit (Item_id, Name_a, Name_e) VALUES"
                              " (1, 'حبة', 'Piece'), (2, 'كرتون', 'Box')"));
        c.exec(QStringLiteral(
            "INSERT INTO Items (Item_id, Name_a, Name_e, Unit_id, Can_buy, Can_sell, Has_VAT)"
            " VALUES ('1001', 'ودجت', 'Widget', 1, 1, 1, 1),"
            " ('1002', 'برغي', 'Bolt', 1, 1, 1, 0)"));
        c.exec(QStringLiteral("INSERT INTO Items_units (Item_id, Unit_id, Qty, Cost, Price) VALUES"
                              " ('1001', 1, 1, 12, 20), ('1001', 2, 12, 140, 200),"
                              " ('1002', 1, 1, 0, 10)"));
        c.exec(QStringLiteral(
            "INSERT INTO Customers (Cust_id, Cust_Code, Cust_name, Cust_nameE, Is_active) VALUES"
            " (0, '', 'عميل نقدي', 'Cash customer', 1),"
            " (5, 'C5', 'العميل خمسة', 'Customer five', 1),"
            " (6, 'C6', 'العميل ستة', 'Customer six', 1)"));
        // The stock came in by receiving vouchers of 2024-01-10.
        const QString header = QStringLiteral(
            "INSERT INTO Trans_a (Store_id, Trans_type, Trans_ID, Trans_date, Deleted, Posted,"
            " Postponed, User_id) VALUES (?, ?, ?, ?, 0, 0, ?, 2)");
        const QString line = QStringLiteral(
            "INSERT INTO Trans_b (Store_id, Trans_type, Trans_id, Row_id, Item_id, Batch_id,"
            " Trans_date, Exp_date, Unit_id, Unit_qty, Qty, Qty_in, Qty_out, Cost, Price, Deleted)"
            " VALUES (?, 1, ?, ?, ?, 0, 20240110, 0, 1, 1, ?, ?, 0, 0, 0, 0)");
        c.exec(header, {1, 1, 1, 20240110, 0});
        c.exec(line, {1, 1, 1, QStringLiteral("1001"), 100, 100});
        c.exec(line, {1, 1, 2, QStringLiteral("1002"), 50, 50});
        c.exec(header, {2, 1, 2, 20240110, 0});
        c.exec(line, {2, 2, 1, QStringLiteral("1001"), 10, 10});
        const QString stock = QStringLiteral(
            "INSERT INTO Items_stock (Store_id, Item_id, Batch_id, Exp_date, Qty_in, Qty_out,"
            " Qty_book) VALUES (?, ?, 0, 0, ?, 0, 0)");
        const QString ledger = QStringLiteral(
            "INSERT INTO Items_ledger (Store_id, Item_id, Year_id, Month_id, Qty_start, Qty_in,"
            " Qty_out, Qty_end) VALUES (?, ?, 2024, 1, 0, ?, 0, ?)");
        for (const auto &[store, item, qty] :
             {std::tuple{1, "1001", 100}, std::tuple{1, "1002", 50}, std::tuple{2, "1001", 10}}) {
            c.exec(stock, {store, QString::fromLatin1(item), qty});
            c.exec(ledger, {store, QString::fromLatin1(item), qty, qty});
        }
        // The postponed invoice holds number 1 of the sales invoices' range.
        c.exec(header, {1, 11, 1, 20240112, 1});
    }
};

} // namespace norvane::test

#define NV_SALES_INVOICE_SERVER(var)                                                              \
    NV_SERVER_DATABASE(var##Db);                                                                  \
    norvane::test::SalesInvoiceServer var(var##Db);                                               \
    QVERIFY(var.started)
