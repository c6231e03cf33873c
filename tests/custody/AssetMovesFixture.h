#pragma once
// The assets after the card on the custody screens' server, today 2025-06-01: locations 1 and
// 2; employee 12 "Ali" / "علي"; customer 5; asset 1 "Laptop" (Qty 10, straight line 1000 / 100
// / 4 a year from 20240101: rows of 225 dated 20250101 ... 20280101); assets 2 "Printer" and
// 4 "Desk" (Qty 1) available; asset 3 "Car" sold.
#include "platform/core/Currency.h"
#include "tests/custody/CustodyScreenFixture.h"

namespace norvane::test {

inline void seedAssetMoves(db::Connection &c)
{
    c.exec(QStringLiteral("INSERT INTO L04 (Item_id, Name_a, Name_e, Parent_id) VALUES"
                          " (1, 'الإدارة', 'Head office', 0), (2, 'المخزن', 'Store', 0)"));
    c.exec(QStringLiteral("INSERT INTO Employees (Emp_id, Emp_Code, Name_a, Name_e)"
                          " VALUES (12, '12', 'علي', 'Ali')"));
    c.exec(QStringLiteral("INSERT INTO Customers (Cust_id, Cust_Code, Cust_name, Cust_nameE)"
                          " VALUES (5, '5', 'عميل', 'Client')"));
    c.exec(QStringLiteral(
        "INSERT INTO Assets (Asset_id, Asset_name, Location_id, Qty, Value_start, Value_salvage,"
        " Life_count, Life_unit, Dep_method, Dep_date, Status_id, Locked) VALUES"
        " (1, 'Laptop', 1, 10, 1000, 100, 4, 3, 1, 20240101, 0, 0),"
        " (2, 'Printer', 1, 1, 500, 0, 1, 3, 1, 20240101, 0, 0),"
        " (3, 'Car', 2, 1, 500, 0, 1, 3, 1, 20240101, 2, 0),"
        " (4, 'Desk', 2, 1, 500, 0, 1, 3, 1, 20240101, 0, 0)"));
    for (int k = 1; k <= 4; ++k)
        c.exec(QStringLiteral("INSERT INTO Trans_1 (Asset_id, Trans_id, Trans_date, Amount, Total,"
                              " Cur_Val, Posted) VALUES (1, %1, %2, 225, %3, %4, 0)")
                   .arg(k)
                   .arg(20240101 + k * 10000)
                   .arg(225 * k)
                   .arg(1000 - 225 * k));
}

// The tables the asset move cases fill or change, children before parents.
inline QStringList assetMovesTables()
{
    return QStringList{QStringLiteral("Trans_1"),   QStringLiteral("Trans_2"),
                       QStringLiteral("Trans_3"),   QStringLiteral("Trans_4"),
                       QStringLiteral("Assets"),    QStringLiteral("Customers"),
                       QStringLiteral("Employees"), QStringLiteral("L04")}
           + custodyScreenTables();
}
using AssetMovesServers = CustodyScreenServers;

// The first column of each row of the query as text (amounts without trailing zeros).
inline QStringList column(db::Connection &c, const QString &sql)
{
    const auto rows = c.query(sql);
    QStringList list;
    for (qsizetype r = 0; r < rows.rowCount(); ++r) {
        const QVariant v = rows.value(r, 0);
        list << (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong
                     ? v.toString()
                     : currencyFromVariant(v).toString());
    }
    return list;
}

struct AssetMovesSession : CustodyScreenSession {
    explicit AssetMovesSession(StockScreenServer &s) : CustodyScreenSession(s)
    {
        seedAssetMoves(s.db.connection());
    }
    const clock::FixedClock moveDay{QDateTime(QDate(2025, 6, 1), QTime(9, 0))};
};

} // namespace norvane::test

#define NV_ASSET_MOVES(server, session)                                                           \
    NV_STOCK_SCREEN_SERVER(server);                                                               \
    norvane::test::AssetMovesSession session(server)

// The same on the class's shared server of the current engine row (an AssetMovesServers).
#define NV_SHARED_ASSET_MOVES(servers, server, session)                                           \
    NV_SHARED_SERVER(server, servers);                                                            \
    norvane::test::AssetMovesSession session(server)
