#pragma once
// Shared steps of the issue and transfer voucher tests: the samples (store 1 holding
// 29 of AB-12X from a receiving voucher, a second item without stock), typing and saving a
// line through a document model, and reading stock and ledger rows back.
#include "client/stock/docscreen/DocModel.h"
#include "client/stock/vouchers/StockIn.h"
#include "tests/stockscreens/StockScreenFixture.h"

namespace norvane::test {

inline const QString VoucherItem = QStringLiteral("AB-12X");
inline const QString ShortItem = QStringLiteral("CD-34Y");

inline QList<Currency> units(std::initializer_list<int> values)
{
    QList<Currency> list;
    for (int v : values)
        list << Currency::fromUnits(v);
    return list;
}

// Saves a new header of the store (and receiving store) on the model.
inline void saveHeader(stock::DocModel &doc, int store, int toStore = 0)
{
    if (doc.db1.state() != data::DataSetState::Insert)
        doc.db1.append();
    doc.db1.fieldByName(u"Store_id")->setAsInteger(store);
    if (toStore != 0)
        doc.db1.fieldByName(u"TStore_id")->setAsInteger(toStore);
    doc.db1.post();
}

// Types item, unit and quantity into a new line (or the current one with edit) and saves it;
// answers whether it was saved. A refused line stays in its edit state.
inline bool saveLine(stock::DocModel &doc, const QString &item, int unit, int qty,
                     bool edit = false)
{
    try {
        if (edit)
            doc.db2.edit();
        else
            doc.db2.append();
        doc.db2.fieldByName(u"Item_id")->setAsString(item);
        doc.db2.fieldByName(u"Unit_id")->setAsInteger(unit);
        doc.db2.fieldByName(u"Qty")->setAsCurrency(Currency::fromUnits(qty));
        doc.db2.post();
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

// Stores 1 and 2, AB-12X "Widget" (unit 2 of 12) with 29 in store 1 from a receiving voucher
// of 2 boxes and 5 pieces, and CD-34Y "Part" that no store holds. Today is 2024-01-15.
inline void seedVoucherSamples(StockScreenServer &server)
{
    server.seedStockSamples();
    server.db.connection().exec(
        QStringLiteral("INSERT INTO Items (Item_id, Name_a, Name_e, Unit_id, Can_buy, Can_sell)"
                       " VALUES ('CD-34Y', 'قطعة', 'Part', 1, 1, 1)"));
    server.db.connection().exec(QStringLiteral("INSERT INTO Items_units (Item_id, Unit_id, Qty,"
                                               " Cost, Price) VALUES ('CD-34Y', 1, 1, 2, 3)"));
    server.db.connection().exec(QStringLiteral(
        "UPDATE Items_units SET Cost = 4, Price = 6 WHERE Item_id = 'AB-12X' AND Unit_id = 1"));
    server.db.connection().exec(QStringLiteral(
        "UPDATE Items_units SET Cost = 45, Price = 70 WHERE Item_id = 'AB-12X' AND Unit_id = 2"));
}

inline void receive29(StockScreenServer &server)
{
    ui::ScopedAnswerer answers;
    stock::DocModel in(stock::StockInType(), 0);
    QVERIFY(in.open());
    saveHeader(in, 1);
    QVERIFY(saveLine(in, VoucherItem, 2, 2));
    QVERIFY(saveLine(in, VoucherItem, 1, 5));
    QCOMPARE(server.stockRow(1, VoucherItem), units({29, 0}));
}

// Qty_start, Qty_in, Qty_out, Qty_end of a ledger month.
inline QList<Currency> ledgerMonth(StockScreenServer &server, int store, int year, int month)
{
    const db::Result r = server.db.connection().query(
        QStringLiteral("SELECT Qty_start, Qty_in, Qty_out, Qty_end FROM Items_ledger WHERE"
                       " Store_id = ? AND Item_id = 'AB-12X' AND Year_id = ? AND Month_id = ?"),
        {store, year, month});
    if (r.isEmpty())
        return {};
    return {r.money(0, 0), r.money(0, 1), r.money(0, 2), r.money(0, 3)};
}

// Every stock and ledger row as text, to compare before and after.
inline QString stockAndLedgers(StockScreenServer &server)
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

} // namespace norvane::test
