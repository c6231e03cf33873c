#pragma once
// What the stock document tests share on the stock screens' real server: quantities as
// Currency lists, headers and lines typed through a document model, goods received into a
// store through the receiving voucher, the samples of the issue, transfer, stocktaking and
// adjustment tests, and stock, ledger and line rows read back.
#include "client/frames/document/DocModel.h"
#include "client/stock/vouchers/StockIn.h"
#include "tests/stockscreens/StockScreenFixture.h"

#include <QtTest>

#include <optional>

namespace norvane::test {

inline const QString VoucherItem = QStringLiteral("AB-12X");
inline const QString ShortItem = QStringLiteral("CD-34Y");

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

// Qty_start, Qty_in, Qty_out, Qty_end of a ledger month; empty when there is none.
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

// Every stock and ledger row as text, to compare before and after.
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

// Saves a new header of the store (and receiving store) on the model.
inline void saveHeader(frames::document::DocModel &doc, int store, int toStore = 0)
{
    if (doc.db1.state() != data::DataSetState::Insert)
        doc.db1.append();
    doc.db1.fieldByName(u"Store_id")->setAsInteger(store);
    if (toStore != 0)
        doc.db1.fieldByName(u"TStore_id")->setAsInteger(toStore);
    doc.db1.post();
}

// Types item, unit, quantity (and cost and price when given) into a new line, or into the
// current one with edit, and saves it; answers whether it was saved. A refused line stays in
// its edit state.
inline bool saveLine(frames::document::DocModel &doc, const QString &item, int unit, double qty,
                     bool edit = false, std::optional<double> cost = {},
                     std::optional<double> price = {})
{
    try {
        if (edit)
            doc.db2.edit();
        else
            doc.db2.append();
        doc.db2.fieldByName(u"Item_id")->setAsString(item);
        doc.db2.fieldByName(u"Unit_id")->setAsInteger(unit);
        doc.db2.fieldByName(u"Qty")->setAsCurrency(money(qty));
        if (cost)
            doc.db2.fieldByName(u"Cost")->setAsCurrency(money(*cost));
        if (price)
            doc.db2.fieldByName(u"Price")->setAsCurrency(money(*price));
        doc.db2.post();
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

// CD-34Y "Part" in unit 1 with its stored cost and price; no store holds it.
inline void addPart(StockScreenServer &server, int cost, int price)
{
    server.db.connection().exec(
        QStringLiteral("INSERT INTO Items (Item_id, Name_a, Name_e, Unit_id, Can_buy, Can_sell)"
                       " VALUES ('CD-34Y', 'قطعة', 'Part', 1, 1, 1)"));
    server.db.connection().exec(QStringLiteral("INSERT INTO Items_units (Item_id, Unit_id, Qty,"
                                               " Cost, Price) VALUES ('CD-34Y', 1, 1, ?, ?)"),
                                {cost, price});
}

struct ReceivedLine {
    int unit;
    double qty;
    std::optional<double> cost = {}; // untyped: what the voucher proposes
};

// A receiving voucher of AB-12X into the store, one line per entry.
inline void receive(int store, std::initializer_list<ReceivedLine> lines)
{
    frames::document::DocModel in(stock::StockInType(), 0);
    QVERIFY(in.open());
    saveHeader(in, store);
    for (const ReceivedLine &l : lines)
        QVERIFY(saveLine(in, VoucherItem, l.unit, l.qty, false, l.cost));
}

// The issue and transfer samples: stores 1 and 2, AB-12X "Widget" (unit 2 of 12; stored cost
// and price 4 and 6, a box 45 and 70) and CD-34Y "Part" that no store holds.
inline void seedVoucherSamples(StockScreenServer &server)
{
    server.seedStockSamples();
    addPart(server, 2, 3);
    server.db.connection().exec(QStringLiteral(
        "UPDATE Items_units SET Cost = 4, Price = 6 WHERE Item_id = 'AB-12X' AND Unit_id = 1"));
    server.db.connection().exec(QStringLiteral(
        "UPDATE Items_units SET Cost = 45, Price = 70 WHERE Item_id = 'AB-12X' AND Unit_id = 2"));
}

// 29 of AB-12X into store 1: 2 boxes and 5 pieces.
inline void receive29(StockScreenServer &server)
{
    ui::ScopedAnswerer answers;
    receive(1, {{2, 2}, {1, 5}});
    QCOMPARE(server.stockRow(1, VoucherItem), moneys({29, 0}));
}

// The start of the issue and transfer walks, in this order: the voucher samples, the day fixed
// at 2024-01-15 09:00, Admin's session, and 29 pieces of AB-12X received into store 1.
struct VoucherDay {
    explicit VoucherDay(StockScreenServer &server)
        : today((seedVoucherSamples(server), QDateTime(QDate(2024, 1, 15), QTime(9, 0)))),
          session(server.adminSession())
    {
        receive29(server);
    }

    clock::FixedClock today;
    std::unique_ptr<StockSession> session;
};

// The stocktaking and adjustment samples: the fixture's, then 103 pieces of AB-12X received
// into store 1 at a cost of 4.5 (its prices go to the item's unit).
inline void seedReceived(StockScreenServer &server)
{
    server.seedStockSamples();
    receive(1, {{1, 103, 4.5}});
    QCOMPARE(server.stockRow(1, VoucherItem), moneys({103, 0}));
}

} // namespace norvane::test
