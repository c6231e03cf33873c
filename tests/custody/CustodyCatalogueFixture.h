#pragma once
// The custody catalogue, its pickers and the custody posting routines on one server per engine
// for a test class (the stock screens' server), logged in as Admin (user 2), English texts,
// every box recorded, today 2024-03-10. Every case starts from the same rows:
//   units 1 "Piece" and 2 "Carton"; custody item type 1 "Financial";
//   C1 "Chair" (unit 1, barcodes "C1" and "555"), C2 "Desk" (unit 1, barcodes "555" and "D2"),
//   C3 "Pen" (unit 9, not in the units list); a receipt line of C1 (receipt no. 1 of store 1);
//   employees 12 "Ali", 13 "Omar" and 14 "Mona"; stores 1 and 2.
#include "client/custody/CustodyScreens.h"
#include "library/components/core/BiDi.h"
#include "platform/core/Clock.h"
#include "server/services/custody/CustodyStockServices.h"
#include "tests/stockscreens/StockScreenFixture.h"
#include "tests/support/PromptRecorder.h"
#include "tests/support/ScopedGlobal.h"
#include "tests/support/SharedServers.h"

namespace norvane::test {

// The tables the cases fill or change, children before parents.
inline QStringList custodyCatalogueTables()
{
    return {QStringLiteral("Custody_ledger"),  QStringLiteral("Custody_stock"),
            QStringLiteral("Custody_Trans_b"), QStringLiteral("Custody_Trans_a"),
            QStringLiteral("Custody_b_REQ"),   QStringLiteral("Custody_Barcode"),
            QStringLiteral("Custody_List"),    QStringLiteral("Custody_Type"),
            QStringLiteral("Employees"),       QStringLiteral("LUnit"),
            QStringLiteral("Stores")};
}

inline void seedCustodyCatalogue(db::Connection &c)
{
    for (const char *table : {"Custody_Barcode", "Custody_List", "LUnit", "Employees", "Stores"})
        c.exec(QStringLiteral("DELETE FROM ") + QLatin1String(table));
    c.exec(QStringLiteral("INSERT INTO Stores (Store_id, Store_name, Store_nameE) VALUES"
                          " (1, 'مخزن 1', 'Store 1'), (2, 'مخزن 2', 'Store 2')"));
    c.exec(QStringLiteral("INSERT INTO LUnit (Item_id, Name_a, Name_e) VALUES (1, 'حبة', 'Piece'),"
                          " (2, 'كرتون', 'Carton')"));
    c.exec(QStringLiteral("INSERT INTO Custody_Type (Custody_Type_id, Name_a, Name_e)"
                          " VALUES (1, 'مالية', 'Financial')"));
    const QString item = QStringLiteral("INSERT INTO Custody_List (Custody_id, Custody_Type_id,"
                                        " Unit_id, Name_a, Name_e) VALUES (?, 1, ?, ?, ?)");
    c.exec(item, {"C1", 1, QStringLiteral("كرسي"), "Chair"});
    c.exec(item, {"C2", 1, QStringLiteral("مكتب"), "Desk"});
    c.exec(item, {"C3", 9, QStringLiteral("قلم"), "Pen"});
    const QString barcode =
        QStringLiteral("INSERT INTO Custody_Barcode (Custody_id, BarCode) VALUES (?, ?)");
    for (const auto &[id, code] : {std::pair("C1", "C1"), std::pair("C1", "555"),
                                   std::pair("C2", "555"), std::pair("C2", "D2")})
        c.exec(barcode, {QLatin1String(id), QLatin1String(code)});
    c.exec(QStringLiteral("INSERT INTO Custody_Trans_b (Store_id, Firm_id, Emp_id, Trans_type,"
                          " Trans_id, Row_id, Custody_id, Trans_date, Unit_id, Unit_qty, Qty_in,"
                          " Qty_out) VALUES (1, 0, 0, 1, 1, 1, 'C1', 20240305, 1, 1, 1, 0)"));
    const QString employee = QStringLiteral("INSERT INTO Employees (Emp_id, Emp_Code, Name_a,"
                                            " Name_e, Password) VALUES (?, ?, ?, ?, 'secret')");
    c.exec(employee, {12, "E12", QStringLiteral("علي"), "Ali"});
    c.exec(employee, {13, "E13", QStringLiteral("عمر"), "Omar"});
    c.exec(employee, {14, "E14", QStringLiteral("منى"), "Mona"});
}

// The stock screens' server with the custody service as well.
struct CustodyCatalogueServer : StockScreenServer {
    explicit CustodyCatalogueServer(TestDatabase &database) : StockScreenServer(database)
    {
        services::registerCustodyServices(container.registry());
    }
};
using CustodyCatalogueServers = SharedServers<CustodyCatalogueServer>;

// One case's session on the class's server: the rows above, Admin logged in, the custody
// module registered (its employee picker on the program's hook).
struct CustodyCatalogueSession {
    explicit CustodyCatalogueSession(CustodyCatalogueServer &s) : server(s)
    {
        seedCustodyCatalogue(s.db.connection());
        session = s.adminSession();
        custody::registerCustodyScreens();
    }
    db::Connection &db() const { return server.db.connection(); }
    qint64 count(const QString &sql) const { return db().query(sql).integer(0, 0); }

    const clock::FixedClock today{QDateTime(QDate(2024, 3, 10), QTime(9, 0))};
    const ScopedGlobal<bool> english{n47::IsRightToLeft, n47::SetRightToLeft, false};
    CustodyCatalogueServer &server;
    std::unique_ptr<StockSession> session;
    PromptRecorder prompts;
};

} // namespace norvane::test

#define NV_CUSTODY_CATALOGUE(servers, session)                                                    \
    NV_SHARED_SERVER(session##Server, servers);                                                   \
    norvane::test::CustodyCatalogueSession session(session##Server)
