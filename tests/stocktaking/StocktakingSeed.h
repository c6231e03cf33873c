#pragma once
// What the stocktaking and adjustment tests share: the samples (store 1 received 103
// of AB-12X at a cost of 4.5 on 2024-01-15) and reading rows back.
#include "client/stock/docscreen/DocModel.h"
#include "client/stock/vouchers/StockIn.h"
#include "tests/stockscreens/StockScreenFixture.h"

#include <QtTest>

namespace norvane::test {

inline Currency money(double v)
{
    return Currency::fromDouble(v);
}

inline QVariant moneyValue(double v)
{
    return QVariant::fromValue(money(v));
}

inline QList<Currency> moneys(std::initializer_list<double> values)
{
    QList<Currency> list;
    for (double v : values)
        list << money(v);
    return list;
}

// The first row of a query, column by column.
inline QVariantList firstRow(StockScreenServer &server, const QString &sql)
{
    const db::Result r = server.db.connection().query(sql);
    QVariantList values;
    if (r.isEmpty())
        return values;
    for (int c = 0; c < r.columnCount(); ++c)
        values << r.value(0, c);
    return values;
}

inline QList<Currency> ledgerMonth(StockScreenServer &server, int store, const QString &item,
                                   int year, int month)
{
    const db::Result r = server.db.connection().query(
        QStringLiteral("SELECT Qty_start, Qty_in, Qty_out, Qty_end FROM Items_ledger WHERE"
                       " Store_id = ? AND Item_id = ? AND Year_id = ? AND Month_id = ?"),
        {store, item, year, month});
    if (r.isEmpty())
        return {};
    return {r.money(0, 0), r.money(0, 1), r.money(0, 2), r.money(0, 3)};
}

// Stock and ledger tables as text, to compare before and after.
inline QString stockState(StockScreenServer &server)
{
    QString out;
    for (const char *sql :
         {"SELECT Store_id, Item_id, Batch_id, Exp_date, Qty_in, Qty_out FROM Items_stock"
          " ORDER BY Store_id, Item_id, Batch_id, Exp_date",
          "SELECT Store_id, Item_id, Year_id, Month_id, Qty_start, Qty_in, Qty_out, Qty_end"
          " FROM Items_ledger ORDER BY Store_id, Item_id, Year_id, Month_id"}) {
        const db::Result r = server.db.connection().query(QString::fromLatin1(sql));
        for (int i = 0; i < r.rowCount(); ++i) {
            for (int c = 0; c < r.columnCount(); ++c)
                out += r.value(i, c).toString() + u' ';
            out += u'\n';
        }
    }
    return out;
}

// The fixture's samples, then 103 pieces of AB-12X received into store 1 at a cost of 4.5
// through the receiving voucher (its prices go to the item's unit).
inline void seedReceived(StockScreenServer &server)
{
    server.seedStockSamples();
    stock::DocModel doc(stock::StockInType(), 0);
    QVERIFY(doc.open());
    doc.db1.fieldByName(u"Store_id")->setAsInteger(1);
    doc.db1.post();
    doc.db2.append();
    doc.db2.fieldByName(u"Item_id")->setAsString(QStringLiteral("AB-12X"));
    doc.db2.fieldByName(u"Unit_id")->setAsInteger(1);
    doc.db2.fieldByName(u"Qty")->setAsCurrency(money(103));
    doc.db2.fieldByName(u"Cost")->setAsCurrency(money(4.5));
    doc.db2.post();
    QCOMPARE(server.stockRow(1, QStringLiteral("AB-12X")), moneys({103, 0}));
}

} // namespace norvane::test
