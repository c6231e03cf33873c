#pragma once
// The stock service on a real server over TCP or HTTP, on a fresh database of the test's engine
// holding the items
//   A1 "Apples" / "تفاح", A "Part A", B "Part B", K assembled of 2 x A and 3 x B,
//   C and D assembled of each other (a cycle), and O'Q with a quote in its code.
#include "server/services/stock/StockServices.h"
#include "tests/security/SecurityFixture.h"

#include <QTest>

// Calls as rows of a test table.
Q_DECLARE_METATYPE(norvane::rpc::Value)

namespace norvane::test {

// Stores 1 to 3, which the postings of the tests use.
inline void addStores(db::Connection &conn)
{
    conn.exec(QStringLiteral("INSERT INTO Stores (Store_id, Store_name, Store_nameE) VALUES"
                             " (1, 'المخزن الرئيسي', 'Main store'), (2, 'الفرع', 'Branch'),"
                             " (3, 'المعرض', 'Showroom')"));
}

inline void addStockItems(db::Connection &conn)
{
    addStores(conn);
    const QString item = QStringLiteral("INSERT INTO Items (Item_id, Name_a, Name_e, Unit_id,"
                                        " Is_asm) VALUES (?, ?, ?, 1, ?)");
    conn.exec(item, {"A1", QStringLiteral("تفاح"), "Apples", 0});
    conn.exec(item, {"A", QStringLiteral("جزء أ"), "Part A", 0});
    conn.exec(item, {"B", QStringLiteral("جزء ب"), "Part B", 0});
    conn.exec(item, {"K", QStringLiteral("طقم"), "Kit", 1});
    conn.exec(item, {"C", "C", "C", 1});
    conn.exec(item, {"D", "D", "D", 1});
    conn.exec(item, {"O'Q", "O'Q", "O'Q", 0});
    const QString part = QStringLiteral("INSERT INTO Items_asm (Item_id, Asm_id, Qty)"
                                        " VALUES (?, ?, ?)");
    conn.exec(part, {"K", "A", QVariant::fromValue(Currency::fromUnits(2))});
    conn.exec(part, {"K", "B", QVariant::fromValue(Currency::fromUnits(3))});
    conn.exec(part, {"C", "D", QVariant::fromValue(Currency::fromUnits(1))});
    conn.exec(part, {"D", "C", QVariant::fromValue(Currency::fromUnits(1))});
    conn.exec(QStringLiteral("INSERT INTO Items_units (Item_id, Unit_id, Qty, Cost)"
                             " VALUES ('A1', 1, 1, 0)"));
}

// What the stock service's calls (and the cases around them) change, for a class's shared
// server: the postings and the logs the database's triggers keep of them, the units' costs, the
// purchase lines delivered and a store added.
inline QStringList stockTables()
{
    return {QStringLiteral("Items_stock_log"), QStringLiteral("Items_log"),
            QStringLiteral("Items_ledger"),    QStringLiteral("Items_stock"),
            QStringLiteral("Items_prices"),    QStringLiteral("Items_units"),
            QStringLiteral("Purchase_b"),      QStringLiteral("Stores")};
}

// The calls of the stock service as a client makes them.
class Stock
{
public:
    explicit Stock(std::unique_ptr<rpc::Client> c) : client(std::move(c)) {}

    QList<rpc::Value> call(const char *method, const QList<rpc::Value> &args = {})
    {
        return client->call("TTStock", method, args);
    }
    bool add(const QString &item, Currency qty, Currency cost = {}, const QString &store = "1")
    {
        return call("DoAddToStock", {store, item, qint32(0), qint32(0), qint16(1),
                                     Currency::fromUnits(1), qty, cost})
            .last()
            .toBool();
    }
    bool remove(const QString &item, Currency qty, const QString &store = "1")
    {
        return call("DoOuTfrxomStock",
                    {store, item, qint32(0), qint32(0), qint16(1), Currency::fromUnits(1), qty})
            .last()
            .toBool();
    }
    bool reserve(const QString &item, Currency qty)
    {
        return call("DoReserveStock",
                    {"1", item, qint32(0), qint32(0), qint16(1), Currency::fromUnits(1), qty})
            .last()
            .toBool();
    }
    Currency available(const QString &item)
    {
        return call("GetCurrentItemAmount", {item, qint32(1), qint32(0), qint32(0)})
            .last()
            .toCurrency();
    }
    void ledger(const QString &item, int year, int month, Currency in, Currency out)
    {
        call("DoUpdateItemLedger", {"1", item, qint16(year), qint16(month), in, out});
    }
    QString error() { return call("ErrorMessage").last().toString(); }
    void admin(const char *method, const QList<rpc::Value> &args = {})
    {
        client->call("TMethodAdmin", method, args);
    }

    std::unique_ptr<rpc::Client> client;
};

inline Currency units(qint64 n)
{
    return Currency::fromUnits(n);
}
inline Currency dec(const char *text)
{
    return Currency::fromString(QString::fromLatin1(text));
}

class StockServer : public SecurityServer
{
public:
    explicit StockServer(TestDatabase &database) : SecurityServer(database)
    {
        services::registerStockServices(container.registry());
        addStockItems(db.connection());
    }

    // A logged-in client over TCP, or over HTTP (logged in by its first call's credentials).
    Stock client(bool http = false) const
    {
        if (!http)
            return Stock(asAdmin());
        auto c = connectHttp();
        c->setBasicAuth(QStringLiteral("admin"), AdminPassword);
        return Stock(std::move(c));
    }

    // Qty_in, Qty_out and Qty_book of a position of store 1; empty when it has no row.
    QList<Currency> position(const QString &item) const
    {
        const db::Result r = db.connection().query(
            QStringLiteral("SELECT Qty_in, Qty_out, Qty_book FROM Items_stock"
                           " WHERE Store_id = 1 AND Item_id = ?"),
            {item});
        if (r.isEmpty())
            return {};
        return {r.money(0, 0), r.money(0, 1), r.money(0, 2)};
    }
    qint64 count(const QString &table) const
    {
        return db.connection()
            .query(QStringLiteral("SELECT COUNT(*) FROM ") + table)
            .integer(0, 0);
    }
};

} // namespace norvane::test

#define NV_STOCK_SERVER(var)                                                                      \
    NV_SERVER_DATABASE(var##Db);                                                                  \
    norvane::test::StockServer var(var##Db);                                                      \
    QVERIFY(var.started)

// Transport rows "tcp" and "http" (each runs on both engines).
inline void addTransportRows()
{
    QTest::addColumn<bool>("http");
    QTest::addRow("tcp") << false;
    QTest::addRow("http") << true;
}
