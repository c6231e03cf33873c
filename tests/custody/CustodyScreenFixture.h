#pragma once
// The custody screens on the stock screens' real server (tests/stockscreens), logged in as Admin
// (user 2), English texts, every box recorded, today 2024-03-10. The fixture rows: custody
// item type 2 "Fixed", item C1 "Chair" of type 2, state 1 "New" named by a request line.
#include "client/frames/card/MasterCardModel.h"
#include "library/components/core/Exceptions.h"
#include "tests/mastercards/CardFixture.h"
#include "tests/stockscreens/StockScreenFixture.h"
#include "tests/support/ScopedGlobal.h"
#include "tests/support/SharedServers.h"

namespace norvane::test {

// The tables a session below fills or changes (its rows, the rights and settings it writes,
// the keys it is issued), children before parents; a class's shared server has them and the
// class's own tables put back before each case.
inline QStringList custodyScreenTables()
{
    return {QStringLiteral("Custody_b_REQ"),  QStringLiteral("Custody_List"),
            QStringLiteral("Custody_status"), QStringLiteral("Custody_Type"),
            QStringLiteral("secUsersList"),   QStringLiteral("Settings"),
            QStringLiteral("Issued_Ids")};
}
using CustodyScreenServers = SharedServers<StockScreenServer>;

// The master tables the custody screens' cases fill or change, and the session's tables.
inline QStringList custodyMasterTables()
{
    return QStringList{QStringLiteral("Emp_Docs"),
                       QStringLiteral("Custody_Trans_b"),
                       QStringLiteral("Custody_Trans_a"),
                       QStringLiteral("Assets"),
                       QStringLiteral("Makers"),
                       QStringLiteral("Dealers"),
                       QStringLiteral("Employees"),
                       QStringLiteral("Table_02"),
                       QStringLiteral("Firms"),
                       QStringLiteral("Lists"),
                       QStringLiteral("LNational"),
                       QStringLiteral("L02"),
                       QStringLiteral("L04"),
                       QStringLiteral("L05")}
           + custodyScreenTables();
}

struct CustodyScreenSession {
    explicit CustodyScreenSession(StockScreenServer &s) : server(s)
    {
        db::Connection &c = s.db.connection();
        c.exec(QStringLiteral("INSERT INTO Custody_Type (Custody_Type_id, Name_a, Name_e)"
                              " VALUES (2, 'ثابتة', 'Fixed')"));
        c.exec(QStringLiteral("INSERT INTO Custody_List (Custody_id, Custody_Type_id, Unit_id,"
                              " Name_a, Name_e) VALUES ('C1', 2, 1, 'كرسي', 'Chair')"));
        c.exec(QStringLiteral("INSERT INTO Custody_status (Custody_status_id, Name_a, Name_e)"
                              " VALUES (1, 'جديدة', 'New')"));
        c.exec(QStringLiteral("INSERT INTO Custody_b_REQ (Store_id, Trans_id, Row_id, Custody_id,"
                              " Custody_status_id, Unit_id) VALUES (1, 1, 1, 'C1', 1, 1)"));
        session = s.adminSession();
    }

    // Gives Admin these rights on the screen key and reads the rights again.
    void rights(const QString &key, bool open, bool add, bool edit, bool del)
    {
        server.grantScreen(2, key, open, add, edit, del);
        session->reloadRights();
    }

    const clock::FixedClock today{QDateTime(QDate(2024, 3, 10), QTime(9, 0))};
    const ScopedGlobal<bool> english{n47::IsRightToLeft, n47::SetRightToLeft, false};
    StockScreenServer &server;
    std::unique_ptr<StockSession> session;
    PromptRecorder prompts;
};

} // namespace norvane::test

#define NV_CUSTODY_SCREENS(server, session)                                                       \
    NV_STOCK_SCREEN_SERVER(server);                                                               \
    norvane::test::CustodyScreenSession session(server)

// The same on the class's shared server of the current engine row (a CustodyScreenServers).
#define NV_SHARED_CUSTODY_SCREENS(servers, server, session)                                       \
    NV_SHARED_SERVER(server, servers);                                                            \
    norvane::test::CustodyScreenSession session(server)
