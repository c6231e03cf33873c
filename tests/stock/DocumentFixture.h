#pragma once
// Saved stock documents on the stock server: headers and lines written as the screens write
// them, with their stock, item-ledger and party postings made through the services, and a
// snapshot of everything a deletion or store change may touch. Customer 4 and vendor 3 exist.
#include "server/services/ledgers/LedgerServices.h"
#include "tests/stock/StockFixture.h"

namespace norvane::test {

class DocumentServer : public StockServer
{
public:
    explicit DocumentServer(TestDatabase &database) : StockServer(database)
    {
        services::registerLedgerServices(container.registry());
        db::Connection &conn = db.connection();
        conn.exec(QStringLiteral("INSERT INTO Customers (Cust_id, Cust_Code, Cust_name,"
                                 " Cust_nameE) VALUES (4, 'C4', 'C4', 'C4')"));
        conn.exec(QStringLiteral("INSERT INTO Vendors (Vendor_id, Vendor_Code, Vendor_name,"
                                 " Vendor_nameE) VALUES (3, 'V3', 'V3', 'V3')"));
    }

    void exec(const QString &sql, const QVariantList &params = {}) const
    {
        db.connection().exec(sql, params);
    }

    // Every row of the tables a document operation may touch, as sorted text.
    QStringList snapshot() const
    {
        QStringList rows;
        for (const char *table : {"Items_stock", "Items_ledger", "Trans_a", "Trans_b",
                                  "Cust_ledger", "Vendors_ledger", "Customers", "Vendors"}) {
            const db::Result r = db.connection().query(QStringLiteral("SELECT * FROM ")
                                                       + QString::fromLatin1(table));
            for (qsizetype row = 0; row < r.rowCount(); ++row) {
                QStringList cells{QString::fromLatin1(table)};
                for (int c = 0; c < r.columnCount(); ++c)
                    cells << r.text(row, c);
                rows << cells.join(u'|');
            }
        }
        rows.sort();
        return rows;
    }

    // Runs a call that must answer `answer` and checks that it left every row as it was.
    template <class F>
    void expectUnchanged(F &&call, bool answer) const
    {
        const QStringList before = snapshot();
        QCOMPARE(call(), answer);
        QCOMPARE(snapshot(), before);
    }

    // "in/out/book" of a position; "-" without a row.
    QString position(int store, const QString &item) const
    {
        const db::Result r = db.connection().query(
            QStringLiteral("SELECT Qty_in, Qty_out, Qty_book FROM Items_stock WHERE Store_id = ?"
                           " AND Item_id = ?"),
            {store, item});
        if (r.isEmpty())
            return QStringLiteral("-");
        return r.money(0, 0).toString() + u'/' + r.money(0, 1).toString() + u'/'
               + r.money(0, 2).toString();
    }
    // "start/in/out/end" of an item's month in a store; "-" without a row.
    QString month(int store, const QString &item, int yyyymm) const
    {
        const db::Result r = db.connection().query(
            QStringLiteral("SELECT Qty_start, Qty_in, Qty_out, Qty_end FROM Items_ledger"
                           " WHERE Store_id = ? AND Item_id = ? AND Year_id = ? AND Month_id = ?"),
            {store, item, yyyymm / 100, yyyymm % 100});
        if (r.isEmpty())
            return QStringLiteral("-");
        QStringList parts;
        for (int c = 0; c < 4; ++c)
            parts << r.money(0, c).toString();
        return parts.join(u'/');
    }
    // "header:lines" Deleted flags of a document, e.g. "1:1,1".
    QString deleted(int store, int type, int id) const
    {
        const QVariantList key{store, type, id};
        const db::Result h = db.connection().query(
            QStringLiteral("SELECT Deleted FROM Trans_a WHERE Store_id = ? AND Trans_type = ?"
                           " AND Trans_id = ?"),
            key);
        const db::Result l = db.connection().query(
            QStringLiteral("SELECT Deleted FROM Trans_b WHERE Store_id = ? AND Trans_type = ?"
                           " AND Trans_id = ? ORDER BY Row_id"),
            key);
        return (h.isEmpty() ? QStringLiteral("-") : h.text(0, 0)) + u':' + l.texts(0).join(u',');
    }
    // "debits/credits" of a party's month (Trans pair) and of its master record.
    QString party(bool customer, int id, int yyyymm) const
    {
        const QString ledger =
            customer ? QStringLiteral("Cust_ledger") : QStringLiteral("Vendors_ledger");
        const QString key = customer ? QStringLiteral("Cust_id") : QStringLiteral("Vendor_id");
        const QString master = customer ? QStringLiteral("Customers") : QStringLiteral("Vendors");
        const db::Result m =
            db.connection().query(QStringLiteral("SELECT Trans_debits, Trans_credits FROM ")
                                      + ledger + QStringLiteral(" WHERE ") + key
                                      + QStringLiteral(" = ? AND Year_id = ? AND Month_id = ?"),
                                  {id, yyyymm / 100, yyyymm % 100});
        const db::Result r =
            db.connection().query(QStringLiteral("SELECT Debits, Credits FROM ") + master
                                      + QStringLiteral(" WHERE ") + key + QStringLiteral(" = ?"),
                                  {id});
        return m.money(0, 0).toString() + u'/' + m.money(0, 1).toString() + u' '
               + r.money(0, 0).toString() + u'/' + r.money(0, 1).toString();
    }
};

// Writes documents as a screen saves them: header, lines, and each line's stock and ledger
// postings through the stock service.
class DocumentWriter
{
public:
    DocumentWriter(const DocumentServer &server, Stock &client) : s(server), c(client) {}

    // A header; `partyColumn` is Cust_id or Vendor_id (or empty).
    void header(int store, int type, int id, int date, const QString &partyColumn = {},
                int party = 0, Currency net = {})
    {
        if (partyColumn.isEmpty()) {
            s.exec(QStringLiteral("INSERT INTO Trans_a (Store_id, Trans_type, Trans_ID,"
                                  " Trans_date) VALUES (?, ?, ?, ?)"),
                   {store, type, id, date});
            return;
        }
        s.exec(QStringLiteral("INSERT INTO Trans_a (Store_id, Trans_type, Trans_ID, Trans_date,")
                   + partyColumn + QStringLiteral(", Net_cost) VALUES (?, ?, ?, ?, ?, ?)"),
               {store, type, id, date, party, QVariant::fromValue(net)});
    }
    // A line; its stock posting is made only when `post` is set.
    void line(int store, int type, int id, int row, const QString &item, int date, Currency in,
              Currency out, bool post = true)
    {
        s.exec(QStringLiteral("INSERT INTO Trans_b (Store_id, Trans_type, Trans_id, Row_id,"
                              " Item_id, Trans_date, Unit_id, Unit_qty, Qty, Qty_in, Qty_out)"
                              " VALUES (?, ?, ?, ?, ?, ?, 1, 1, ?, ?, ?)"),
               {store, type, id, row, item, date, QVariant::fromValue(in + out),
                QVariant::fromValue(in), QVariant::fromValue(out)});
        if (!post)
            return;
        const QString st = QString::number(store);
        if (in > Currency())
            QVERIFY(c.add(item, in, {}, st));
        if (out > Currency()) {
            if (type == 9)
                QVERIFY(c.call("DoReserveStock",
                               {st, item, qint32(0), qint32(0), qint16(1), units(1), out})
                            .last()
                            .toBool());
            else
                QVERIFY(c.remove(item, out, st));
        }
        ledger(store, item, date, in, out);
    }
    // Stock received outside any document, with its month.
    void opening(int store, const QString &item, Currency qty, int date)
    {
        QVERIFY(c.add(item, qty, {}, QString::number(store)));
        ledger(store, item, date, qty, {});
    }
    void ledger(int store, const QString &item, int date, Currency in, Currency out)
    {
        c.call("DoUpdateItemLedger", {QString::number(store), item, qint16(date / 10000),
                                      qint16(date / 100 % 100), in, out});
    }
    // A party movement as the invoice screen posts it.
    void party(bool customer, int id, int date, Currency debits, Currency credits)
    {
        const QList<rpc::Value> args =
            customer ? QList<rpc::Value>{units(id), units(id), qint32(date), qint32(date),
                                         debits,    credits,   false}
                     : QList<rpc::Value>{qint32(id), qint32(id), qint32(date), qint32(date),
                                         debits,     credits,    false};
        QVERIFY(
            c.client
                ->call("TCashLedger", customer ? "UpdateCustLedger" : "UpdateVendorLedger", args)
                .last()
                .toBool());
    }

    const DocumentServer &s;
    Stock &c;
};

// What the document operations (and the cases around them) change, for a class's shared server:
// the documents, stock counts and their keys, the ledgers, the parties and the items.
inline QStringList documentTables()
{
    return QStringList{QStringLiteral("Stock_b"),        QStringLiteral("Stock_a"),
                       QStringLiteral("Issued_Ids"),     QStringLiteral("Trans_b"),
                       QStringLiteral("Trans_a"),        QStringLiteral("Cust_ledger"),
                       QStringLiteral("Vendors_ledger"), QStringLiteral("Customers"),
                       QStringLiteral("Vendors")}
           + stockTables() + QStringList{QStringLiteral("Items")};
}

} // namespace norvane::test

#define NV_DOCUMENT_SERVER(var)                                                                   \
    NV_SERVER_DATABASE(var##Db);                                                                  \
    norvane::test::DocumentServer var(var##Db);                                                   \
    QVERIFY(var.started)
