/*
 * Builds a till server whose goods documents, stock and item ledger agree with one another, and
 * turns that state into text a test can compare. The base constructor runs first, then the goods
 * are added on top of it. A test opens a ticket, works on it, and compares stockText or ticketText
 * from before and after; rebuildChanges makes the same comparison around a rebuild. The seed
 * writes each quantity by hand into documents, stock and ledger, so a changed amount must be
 * changed in all three or a rebuild will report differences.
 */
#pragma once
// The till's server with goods on the shelf, for the ticket's lines: the till seed plus
//   unit 2 "Box"; item 1002 named "Bolt"; item 1003 (unit price 12, no VAT) sold on two sales
//   invoices at 9.50 and 10.00; item 1004 (no VAT) whose default unit is 2 (12 pieces, price
//   120; a piece 10);
//   in store 1, received on one document of 2024-01-10: 1001 100, 1002 50, 1003 10, 1004 60,
//   and 1001 batch 7 expiring 2025-12-31 5; the two sales of 1003 (one each) in February;
// stock and item ledger as those documents give them, so a rebuild changes no row.
//
//   test::SharedServers<test::PosLineServer> m_servers{test::securityDatabase(),
//                                                      test::posLineTables()};
#include "tests/pos/PosSeed.h"

namespace norvane::test {

// Extends the base list instead of replacing it. Ticket-independent tables follow in
// dependent-first order: document lines before their headers, and stock, ledger, prices, units and
// barcodes before Items.
inline QStringList posLineTables()
{
    QStringList tables = posTables();
    tables << QStringLiteral("Items_stock") << QStringLiteral("Items_ledger")
           << QStringLiteral("Items_prices") << QStringLiteral("Items_units")
           << QStringLiteral("Trans_b") << QStringLiteral("Trans_a")
           << QStringLiteral("Items_Barcode") << QStringLiteral("Items")
           << QStringLiteral("Customers") << QStringLiteral("Cust_class");
    return tables;
}

class PosLineServer : public PosServer
{
public:
    // The base must be built first: seedGoods renames item 1002 with an UPDATE and receives stock
    // of 1001, and it inserts neither item itself.
    explicit PosLineServer(TestDatabase &database) : PosServer(database) { seedGoods(); }

    // A ticket of station `station` of today with VAT at 15 and no lines.
    void openTicket(int station, int transId)
    {
        // The row has to exist before the UPDATE below, which would otherwise match nothing and
        // leave no ticket with the 15 percent. The station number is the ticket's Cashier_id.
        addTicket(station, transId);
        db.connection().exec(QStringLiteral("UPDATE Trans_pos_a SET TaxPercent = 15 WHERE"
                                            " Cashier_id = ? AND Trans_id = ?"),
                             {station, transId});
    }

    // Stock and ledger rows of store 1, one line each, to compare before and after.
    QString stockText() const
    {
        // Both queries are fully ordered, so equal rows give equal text whatever order the
        // database stores them in. An added or missing row shows up as well as a changed quantity.
        QStringList rows;
        const db::Result s = db.connection().query(QStringLiteral(
            "SELECT Item_id, Batch_id, Exp_date, Qty_in, Qty_out FROM Items_stock WHERE"
            " Store_id = 1 ORDER BY Item_id, Batch_id, Exp_date"));
        for (qsizetype r = 0; r < s.rowCount(); ++r)
            rows << QStringLiteral("stock %1 %2 %3 %4 %5")
                        .arg(s.text(r, 0))
                        .arg(s.integer(r, 1))
                        .arg(s.integer(r, 2))
                        .arg(s.money(r, 3).toString(), s.money(r, 4).toString());
        // The ledger has no batch or expiry, so the two stock rows of 1001 (100 and 5) appear here
        // as one January row of 105.
        const db::Result l = db.connection().query(QStringLiteral(
            "SELECT Item_id, Year_id, Month_id, Qty_start, Qty_in, Qty_out, Qty_end FROM"
            " Items_ledger WHERE Store_id = 1 ORDER BY Item_id, Year_id, Month_id"));
        for (qsizetype r = 0; r < l.rowCount(); ++r)
            rows << QStringLiteral("ledger %1 %2/%3 %4 %5 %6 %7")
                        .arg(l.text(r, 0))
                        .arg(l.integer(r, 1))
                        .arg(l.integer(r, 2))
                        .arg(l.money(r, 3).toString(), l.money(r, 4).toString(),
                             l.money(r, 5).toString(), l.money(r, 6).toString());
        return rows.join(u'\n');
    }

    // Rebuilds stock and ledger from the documents (RecalcItemStockAndLedger) through the
    // client; answers the rows that changed ("" when none did), or why the rebuild failed.
    QString rebuildChanges(rpc::Client &client) const
    {
        // Taken before the call, since the rebuild rewrites the very rows being compared.
        const QString before = stockText();
        const bool rebuilt =
            client
                .call(
                    "TTStock", "RecalcItemStockAndLedger",
                    {false, rpc::Value::callback([](const QJsonValue &) { return QJsonValue(); })})
                .last()
                .toBool();
        // A failed rebuild is reported before any comparison, so unchanged rows can't pass for
        // success. A test need only check for an empty answer.
        if (!rebuilt)
            return QStringLiteral("the rebuild failed");
        // On a difference the answer holds both complete snapshots, the earlier one first, not
        // just the rows that differ.
        const QString after = stockText();
        return after == before ? QString() : before + QStringLiteral("\n=>\n") + after;
    }

    // Lines and headers of the tickets, one line each.
    QString ticketText() const
    {
        // Covers every station and includes the Deleted flag, so a line or ticket marked as
        // deleted changes the text although its row remains.
        QStringList rows;
        const db::Result b = db.connection().query(QStringLiteral(
            "SELECT Cashier_id, Trans_id, Row_id, Item_id, Unit_id, Unit_qty, Qty, Qty_out,"
            " Price, Deleted FROM Trans_pos_b ORDER BY Cashier_id, Trans_id, Row_id"));
        for (qsizetype r = 0; r < b.rowCount(); ++r) {
            QStringList cells;
            // Takes whatever columns the SELECT names, in its order; the header loop further down
            // uses fixed indexes and must be kept in step with its own query.
            for (int c = 0; c < b.columnCount(); ++c)
                cells << b.value(r, c).toString();
            rows << cells.join(u' ');
        }
        const db::Result a = db.connection().query(QStringLiteral(
            "SELECT Cashier_id, Trans_id, Items_cost, Disc_a, TaxAmount, Net_cost, Deleted FROM"
            " Trans_pos_a ORDER BY Cashier_id, Trans_id"));
        for (qsizetype r = 0; r < a.rowCount(); ++r)
            rows << QStringLiteral("ticket %1 %2 %3 %4 %5 %6 %7")
                        .arg(a.integer(r, 0))
                        .arg(a.integer(r, 1))
                        .arg(a.money(r, 2).toString(), a.money(r, 3).toString(),
                             a.money(r, 4).toString(), a.money(r, 5).toString())
                        .arg(a.integer(r, 6));
        return rows.join(u'\n');
    }

private:
    void seedGoods()
    {
        db::Connection &c = db.connection();
        // LUnit keys a unit by its Item_id column; this 2 is the Unit_id that Items and
        // Items_units refer to.
        c.exec(QStringLiteral("INSERT INTO LUnit (Item_id, Name_a, Name_e) VALUES"
                              " (2, 'كرتون', 'Box')"));
        c.exec(QStringLiteral("UPDATE Items SET Name_e = 'Bolt' WHERE Item_id = '1002'"));
        c.exec(QStringLiteral("INSERT INTO Items (Item_id, Name_a, Name_e, Unit_id,"
                              " Default_Unit_id, Can_buy, Can_sell, Has_VAT) VALUES"
                              " ('1003', 'سكر', 'Sugar', 1, 1, 1, 1, 0),"
                              " ('1004', 'ماء', 'Water', 1, 2, 1, 1, 0)"));
        // Qty is the number of pieces in the unit. For 1004 the box price is exactly 12 x 10 =
        // 120, but its cost of 90 is not 12 x 8 = 96, so the two costs can be told apart.
        c.exec(QStringLiteral("INSERT INTO Items_units (Item_id, Unit_id, Qty, Cost, Price) VALUES"
                              " ('1003', 1, 1, 7, 12), ('1004', 1, 1, 8, 10),"
                              " ('1004', 2, 12, 90, 120)"));
        const QString header = QStringLiteral(
            "INSERT INTO Trans_a (Store_id, Trans_type, Trans_ID, Trans_date, Deleted, Posted,"
            " User_id) VALUES (1, ?, ?, ?, 0, 0, 2)");
        // Unit 1 with Unit_qty 1 is fixed here, so every quantity passed in counts pieces, even
        // for 1004, whose default unit is the box.
        const QString line = QStringLiteral(
            "INSERT INTO Trans_b (Store_id, Trans_type, Trans_id, Row_id, Item_id, Batch_id,"
            " Trans_date, Exp_date, Unit_id, Unit_qty, Qty, Qty_in, Qty_out, Cost, Price, Deleted)"
            " VALUES (1, ?, ?, ?, ?, ?, ?, ?, 1, 1, ?, ?, ?, 0, ?, 0)");
        c.exec(header, {1, 1, 20240110});
        // Each entry is item, batch, expiry date and quantity, with 0 for no batch or no expiry.
        const QList<QVariantList> received = {{QStringLiteral("1001"), 0, 0, 100},
                                              {QStringLiteral("1002"), 0, 0, 50},
                                              {QStringLiteral("1003"), 0, 0, 10},
                                              {QStringLiteral("1004"), 0, 0, 60},
                                              {QStringLiteral("1001"), 7, 20251231, 5}};
        // Numbers the lines within the single receipt, 1 to 5, which keeps the two lines of 1001
        // apart.
        int row = 0;
        for (const QVariantList &r : received) {
            // The quantity goes in twice, as Qty and as Qty_in; the closing zeros are Qty_out and
            // Price.
            c.exec(line, {1, 1, ++row, r[0], r[1], 20240110, r[2], r[3], r[3], 0, 0});
            c.exec(QStringLiteral("INSERT INTO Items_stock (Store_id, Item_id, Batch_id, Exp_date,"
                                  " Qty_in, Qty_out, Qty_book) VALUES (1, ?, ?, ?, ?, 0, 0)"),
                   {r[0], r[1], r[2], r[3]});
        }
        // 1003 is left out because its sales need a second month; its rows are written at the end.
        // The first pair spells out the type that the braced ones after it take.
        for (const auto &[item, qty] : {std::pair{"1001", 105}, {"1002", 50}, {"1004", 60}})
            c.exec(QStringLiteral("INSERT INTO Items_ledger (Store_id, Item_id, Year_id,"
                                  " Month_id, Qty_start, Qty_in, Qty_out, Qty_end) VALUES"
                                  " (1, ?, 2024, 1, 0, ?, 0, ?)"),
                   {QString::fromLatin1(item), qty, qty});
        // Two sales of 1003 in February, one piece each.
        for (const auto &[id, price] : {std::pair{1, 9.5}, {2, 10.0}}) {
            // Sales are type 7 and the receipt is type 1, so sale number 1 does not clash with
            // receipt number 1.
            c.exec(header, {7, id, 20240210});
            c.exec(line, {7, id, 1, QStringLiteral("1003"), 0, 20240210, 0, 1, 0, 1, price});
        }
        // Matches the two sale lines of one piece each. 1003 has a single stock row, so the item
        // alone identifies it.
        c.exec(QStringLiteral("UPDATE Items_stock SET Qty_out = 2 WHERE Item_id = '1003'"));
        // February opens with January's closing 10, and 10 + 0 - 2 leaves 8, the same as the stock
        // row's 10 in less 2 out.
        c.exec(QStringLiteral("INSERT INTO Items_ledger (Store_id, Item_id, Year_id, Month_id,"
                              " Qty_start, Qty_in, Qty_out, Qty_end) VALUES"
                              " (1, '1003', 2024, 1, 0, 10, 0, 10),"
                              " (1, '1003', 2024, 2, 10, 0, 2, 8)"));
    }
};

} // namespace norvane::test
