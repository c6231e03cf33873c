#pragma once
// The purchasing screens' models on a real server with the stock and cash-ledger services, on
// a fresh database of the test's engine, used through the program's own data path as the
// logged-in administrator, with today fixed at 2024-01-15. The database holds:
//   vendors 3 "V3" and 4 "V4", store 1,
//   item AB-12X with unit 1 (the main unit, stored cost 4.5) and unit 2 (12 main units, stored
//   cost 50), item CD with unit 1 at 2; units 1 "Piece" and 2 "Carton".
#include "client/foundation/access/ServerProxies.h"
#include "platform/core/Clock.h"
#include "server/services/ledgers/LedgerServices.h"
#include "server/services/stock/StockServices.h"
#include "tests/dataaccess/DataPathFixture.h"
#include "tests/security/SecurityFixture.h"
#include "tests/support/PromptRecorder.h"

#include <QDir>
#include <QTest>

namespace norvane::test {

inline Currency money(const char *text)
{
    return Currency::fromString(QString::fromLatin1(text));
}

inline void addPurchasingData(db::Connection &c)
{
    c.exec(QStringLiteral("INSERT INTO Vendors (Vendor_id, Vendor_Code, Vendor_name, Vendor_nameE)"
                          " VALUES (3, 'V3', 'مورد ثلاثة', 'Vendor three'),"
                          " (4, 'V4', 'مورد أربعة', 'Vendor four')"));
    c.exec(QStringLiteral("INSERT INTO Stores (Store_id, Store_name, Store_nameE)"
                          " VALUES (1, 'المخزن', 'Main store')"));
    const QString item = QStringLiteral("INSERT INTO Items (Item_id, Name_a, Name_e, Unit_id)"
                                        " VALUES (?, ?, ?, 1)");
    c.exec(item, {"AB-12X", QStringLiteral("صنف أ ب"), "Item AB"});
    c.exec(item, {"CD", QStringLiteral("صنف ج د"), "Item CD"});
    c.exec(QStringLiteral("INSERT INTO LUnit (Item_id, Name_a, Name_e) VALUES"
                          " (1, 'حبة', 'Piece'), (2, 'كرتونة', 'Carton')"));
    c.exec(QStringLiteral("INSERT INTO Items_units (Item_id, Unit_id, Qty, Cost) VALUES"
                          " ('AB-12X', 1, 1, 4.5), ('AB-12X', 2, 12, 50), ('CD', 1, 1, 2)"));
}

class PurchasingServer : public SecurityServer
{
public:
    explicit PurchasingServer(TestDatabase &database)
        : SecurityServer(database, {}, [](rpc::Registry &r) {
              services::registerStockServices(r);
              services::registerLedgerServices(r);
          })
    {
        addPurchasingData(db.connection());
    }

    db::Connection &sql() const { return db.connection(); }
    // The first column of the first row, as text ("" when there is none).
    QString text(const QString &query) const
    {
        const db::Result r = sql().query(query);
        return r.isEmpty() ? QString() : r.value(0, 0).toString();
    }
    Currency amount(const QString &query) const
    {
        const db::Result r = sql().query(query);
        return r.isEmpty() ? Currency() : r.money(0, 0);
    }
    qint64 count(const QString &table, const QString &where = QStringLiteral("1 = 1")) const
    {
        return sql()
            .query(QStringLiteral("SELECT COUNT(*) FROM ") + table + QStringLiteral(" WHERE ")
                   + where)
            .integer(0, 0);
    }
    // Qty_in of the item's stock in store 1 and of its item ledger in January 2024.
    Currency stockIn(const QString &item) const
    {
        return amount(QStringLiteral("SELECT Qty_in FROM Items_stock WHERE Store_id = 1 AND "
                                     "Item_id = '%1'")
                          .arg(item));
    }
    Currency ledgerIn(const QString &item) const
    {
        return amount(QStringLiteral("SELECT Qty_in FROM Items_ledger WHERE Store_id = 1 AND "
                                     "Item_id = '%1' AND Year_id = 2024 AND Month_id = 1")
                          .arg(item));
    }
    // The vendor's credits in its master row and in its January 2024 ledger month.
    Currency vendorCredits(int vendor) const
    {
        return amount(
            QStringLiteral("SELECT Credits FROM Vendors WHERE Vendor_id = %1").arg(vendor));
    }
    Currency vendorMonthCredits(int vendor) const
    {
        return amount(QStringLiteral("SELECT Trans_credits FROM Vendors_ledger WHERE Vendor_id"
                                     " = %1 AND Year_id = 2024 AND Month_id = 1")
                          .arg(vendor));
    }
};

// The server, the program's data path on it as admin, the prompts recorded and today fixed.
struct PurchasingSession {
    explicit PurchasingSession(PurchasingServer &s) : server(s), session(s.asAdmin()) {}
    PurchasingServer &server;
    ProgramSession session;
    PromptRecorder prompts;
    clock::FixedClock today{QDateTime(QDate(2024, 1, 15), QTime(10, 0))};
};

// Where the screenshots for review go.
inline QString screenshotFolder()
{
    const QString folder =
        qEnvironmentVariable("NORVANE_BIN_DIR") + QStringLiteral("/../screenshots");
    QDir().mkpath(folder);
    return folder;
}

} // namespace norvane::test

#define NV_PURCHASING(var)                                                                        \
    NV_SERVER_DATABASE(var##Db);                                                                  \
    norvane::test::PurchasingServer var##Server(var##Db);                                         \
    QVERIFY(var##Server.started);                                                                 \
    norvane::test::PurchasingSession var(var##Server)
