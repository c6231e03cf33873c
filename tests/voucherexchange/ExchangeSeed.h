#pragma once
// What the voucher package and count file tests share: the stock samples with store 3 and the
// item "AB'1", voucher rows written straight into the database, file dialogs answered, and the
// tables of the documents, stock and ledgers as text to compare before and after.
#include "client/foundation/dialogs/AskFor.h"
#include "tests/dialogs/DialogDriver.h"

#include <QApplication>
#include <QTimer>
#include "tests/stockscreens/StockScreenFixture.h"

#include <QFileDialog>
#include <QtTest>

namespace norvane::test {

inline const QString QuoteItem = QStringLiteral("AB'1");

inline QList<Currency> units(std::initializer_list<int> values)
{
    QList<Currency> list;
    for (int v : values)
        list << Currency::fromUnits(v);
    return list;
}

// What the exchange cases fill or change, children before parents: a class sharing one server
// (SharedServers) has them put back before each case.
inline QStringList exchangeTables()
{
    return {QStringLiteral("Trans_b_serials"), QStringLiteral("Trans_b"),
            QStringLiteral("Trans_a"),         QStringLiteral("Items_Stock_Log"),
            QStringLiteral("Items_Log"),       QStringLiteral("Items_ledger"),
            QStringLiteral("Items_stock"),     QStringLiteral("Items_units"),
            QStringLiteral("Items"),           QStringLiteral("LUnit"),
            QStringLiteral("Stores"),          QStringLiteral("secUsersList"),
            QStringLiteral("Settings"),        QStringLiteral("Issued_Ids")};
}

// Stores 1 to 3, units 1 "Piece" and 2 "Box" (12), AB-12X with both units and AB'1 with
// pieces only.
inline void seedExchange(StockScreenServer &server)
{
    server.seedStockSamples();
    db::Connection &c = server.db.connection();
    c.exec(QStringLiteral("INSERT INTO Stores (Store_id, Store_name, Store_nameE) VALUES"
                          " (3, 'مخزن ٣', 'Store 3')"
                          " ON CONFLICT (Store_id) DO UPDATE SET Store_name = "
                          "excluded.Store_name, Store_nameE = excluded.Store_nameE"));
    c.exec(QStringLiteral("INSERT INTO Items (Item_id, Name_a, Name_e, Unit_id, Can_buy, Can_sell)"
                          " VALUES (?, 'صنف', 'Quoted', 1, 1, 1)"),
           {QuoteItem});
    c.exec(QStringLiteral("INSERT INTO Items_units (Item_id, Unit_id, Qty, Cost, Price) VALUES"
                          " (?, 1, 1, 0, 0)"),
           {QuoteItem});
}

// A voucher header of that type, store and number (not posted unless said), dated 2024-01-15.
inline void addHeader(StockScreenServer &server, int type, int store, int id,
                      const QString &remarks = QString(), bool posted = false)
{
    server.db.connection().exec(
        QStringLiteral("INSERT INTO Trans_a (Store_id, Trans_type, Trans_id, Trans_date, Remarks,"
                       " Posted, Deleted, User_id) VALUES (?, ?, ?, 20240115, ?, ?, 0, 2)"),
        {store, type, id, remarks, posted ? 1 : 0});
}

// A line of the voucher: item, unit of unitQty pieces, quantity, cost and price.
inline void addLine(StockScreenServer &server, int type, int store, int id, int row,
                    const QString &item, int unit, int unitQty, const QString &qty,
                    const QString &cost = QStringLiteral("0"),
                    const QString &price = QStringLiteral("0"))
{
    const Currency q = Currency::fromString(qty);
    server.db.connection().exec(
        QStringLiteral("INSERT INTO Trans_b (Store_id, Trans_type, Trans_id, Row_id, Item_id,"
                       " Batch_id, Exp_date, Unit_id, Unit_qty, Qty, Qty_in, Qty_out, Cost,"
                       " Price, Trans_date, Deleted) VALUES (?, ?, ?, ?, ?, 0, 0, ?, ?, ?, ?, ?,"
                       " ?, ?, 20240115, 0)"),
        {store, type, id, row, item, unit, unitQty, QVariant::fromValue(q),
         QVariant::fromValue(type == 1 ? q * Currency::fromUnits(unitQty) : Currency()),
         QVariant::fromValue(type == 2 ? q * Currency::fromUnits(unitQty) : Currency()),
         QVariant::fromValue(Currency::fromString(cost)),
         QVariant::fromValue(Currency::fromString(price))});
}

// One value as the same text on both engines: money and reals in their shortest decimal form.
inline QString cellText(const QVariant &v)
{
    if (v.metaType() == QMetaType::fromType<Currency>())
        return v.value<Currency>().toString();
    if (v.metaType().id() == QMetaType::Double)
        return Currency::fromDouble(v.toDouble()).toString();
    return v.toString();
}

// Rows of a query as text, one line per row.
inline QString rowsText(StockScreenServer &server, const QString &sql)
{
    QString out;
    const db::Result r = server.db.connection().query(sql);
    for (int i = 0; i < r.rowCount(); ++i) {
        for (int c = 0; c < r.columnCount(); ++c)
            out += cellText(r.value(i, c)) + u' ';
        out += u'\n';
    }
    return out;
}

// Every document, line, serial, stock and ledger row as text.
inline QString everything(StockScreenServer &server)
{
    QString out;
    for (const char *sql :
         {"SELECT Store_id, Trans_type, Trans_id, Trans_date, TStore_id, Posted FROM Trans_a"
          " ORDER BY Trans_type, Trans_id, Store_id",
          "SELECT Store_id, Trans_type, Trans_id, Row_id, Item_id, Qty, Qty_in, Unit_qty FROM"
          " Trans_b ORDER BY Trans_type, Trans_id, Store_id, Row_id",
          "SELECT Store_id, Trans_type, Trans_id, Row_id, SerialN0 FROM Trans_b_serials"
          " ORDER BY Trans_type, Trans_id, Row_id",
          "SELECT Store_id, Item_id, Batch_id, Exp_date, Qty_in, Qty_out FROM Items_stock"
          " ORDER BY Store_id, Item_id, Batch_id, Exp_date",
          "SELECT Store_id, Item_id, Year_id, Month_id, Qty_in, Qty_out FROM Items_ledger"
          " ORDER BY Store_id, Item_id, Year_id, Month_id"})
        out += rowsText(server, QString::fromLatin1(sql)) + u'|';
    return out;
}

// Answers the next file dialog that shows with its file, or cancels it for an empty name.
class FileDialogAnswer
{
public:
    explicit FileDialogAnswer(const QString &file) : m_file(file)
    {
        m_timer.setInterval(10);
        // Answers again while the dialog stays open: on a busy machine the dialog may not have
        // read its folder yet and keep itself open on the first accept.
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            auto *d = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            if (!d || !d->isVisible())
                return;
            m_answered = true;
            if (m_file.isEmpty()) {
                d->reject();
                return;
            }
            // The dialog types the name into its box only while the box has no focus, and it
            // may have emptied the box reading its folder late: the focus goes first.
            if (QWidget *focused = d->focusWidget())
                focused->clearFocus();
            d->selectFile(m_file);
            QMetaObject::invokeMethod(d, "accept");
        });
        m_timer.start();
    }
    bool answered() const { return m_answered; }

private:
    QString m_file;
    QTimer m_timer;
    bool m_answered = false;
};

} // namespace norvane::test
