#pragma once
// The stock screens on a real server: the server runs in the test process on a fresh database of
// the row's engine with the administration, security, stock and ledger services, reached over
// loopback TCP (or HTTP); the client's proxies are made on a session logged in as Admin (User_id
// 2; 1 is the Administrators group), with its rights and settings loaded as the login dialog loads
// them. "Today" is fixed on both sides (one clock in one process); the settings UseExpireDate 0,
// UseDefaultStore 0, ShowDeletedDocument 0 and TaxPercent 15 are stored and loaded; every box
// is answered and recorded (ScopedAnswerer, or a PromptRecorder); screens are rendered offscreen
// in English and Arabic into build/screenshots.
//
//   void initTestCase_data() { norvane::test::addEngineRows(); }
//   void save() {
//       NV_STOCK_SCREEN_SERVER(server);              // database, server, fixed clock
//       server.seedStockSamples();                    // stores 1 and 2, units, item AB-12X
//       auto session = server.adminSession();         // or adminSession("http")
//       norvane::ui::ScopedAnswerer answers;          // boxes answered with their default
//       ... the screen's model or view ...
//       norvane::test::saveScreenshots(&screen, "StockIn");   // StockIn_en.png, StockIn_ar.png
//   }
#include "client/foundation/access/Registries.h"
#include "client/foundation/access/ServerProxies.h"
#include "client/foundation/dataaccess/ClientSettings.h"
#include "common/settings/SetupRecord.h"
#include "library/components/core/BiDi.h"
#include "library/components/widgets/Tk47Form.h"
#include "platform/core/Clock.h"
#include "server/services/ledgers/LedgerServices.h"
#include "server/services/stock/StockServices.h"
#include "tests/dataaccess/DataPathFixture.h"
#include "tests/security/SecurityFixture.h"
#include "tests/security/TableScreens.h"
#include "tests/support/PromptRecorder.h"
#include "tests/support/ScopedGlobal.h"
#include "tests/ui/UiTestSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QLineEdit>
#include <QWidget>

#include <memory>

namespace norvane::test {

// The fixed "today" of the stock screen tests (and its time of day).
inline QDateTime stockToday()
{
    return QDateTime(QDate(2024, 3, 15), QTime(10, 30));
}

// A client session of the program: the proxies on a logged-in client, the user and rights read
// as at login, the settings loaded; the proxies are released at the end.
struct StockSession : ProgramSession {
    StockSession(std::unique_ptr<rpc::Client> c, const QString &userName)
        : ProgramSession(std::move(c)), user(userName)
    {
        reloadRights();
        dataaccess::LoadSettings(access::CurrentUser().User_ID, 0);
    }
    // Reads the user's account and screen rights from the server again (after seeding rights).
    void reloadRights()
    {
        QString userText, screenText;
        access::UserSecurityClient().GetAccountInfo(user, userText, screenText);
        access::CurrentUser() = {};
        access::ParseUserRights(userText, screenText, access::CurrentUser());
    }
    QString user;
};

// The engine rows, each twice: as Admin ("sqlite") and as the user who holds only one screen's
// rights ("sqlite screen user"). A program whose every case must work for both declares them
// once (initTestCase_data) and opens its sessions with StockScreenServer::rowSession().
inline void addEngineAndScreenUserRows()
{
    QTest::addColumn<db::Engine>("engine");
    QTest::addColumn<bool>("screenUser");
    for (const auto &[tag, engine] : engines()) {
        QTest::addRow("%s", tag) << engine << false;
        QTest::addRow("%s screen user", tag) << engine << true;
    }
}
// Whether the current row runs as the screen's user rather than as Admin.
inline bool screenUserRow()
{
    QFETCH_GLOBAL(bool, screenUser);
    return screenUser;
}
// The User_id of the current row's user: 7 ("Seller") or 2 (Admin).
inline int rowUserId()
{
    return screenUserRow() ? 7 : 2;
}

class StockScreenServer : public SecurityServer
{
public:
    explicit StockScreenServer(TestDatabase &database)
        : SecurityServer(database, {}, [](rpc::Registry &r) { registerAllButSecurity(r); }),
          clock(stockToday())
    {
        seedSettings();
    }

    // A session logged in as Admin over "tcp" or "http".
    std::unique_ptr<StockSession> adminSession(const QString &transport = QStringLiteral("tcp"))
    {
        return std::make_unique<StockSession>(
            loggedIn(QStringLiteral("admin"), AdminPassword, transport), QStringLiteral("admin"));
    }
    std::unique_ptr<StockSession> clerkSession(const QString &transport = QStringLiteral("tcp"))
    {
        return std::make_unique<StockSession>(
            loggedIn(QStringLiteral("Clerk"), ClerkPassword, transport), QStringLiteral("Clerk"));
    }

    // A session of "Seller" (user 7 of the "Sellers" group) holding Open, Add, Edit and Delete
    // on one screen and no right on every other screen the server's rights table names:
    // whatever that screen does must pass the table for him.
    std::unique_ptr<StockSession>
    screenUserSession(const QString &screenKey, const QString &transport = QStringLiteral("tcp"))
    {
        return screensUserSession(QStringList{screenKey}, transport);
    }
    // The same holding every right on each of several screens.
    std::unique_ptr<StockSession>
    screensUserSession(const QStringList &screenKeys,
                       const QString &transport = QStringLiteral("tcp"))
    {
        for (const QString &key : tableScreens())
            grantScreen(7, key, false, false, false, false);
        for (const QString &key : screenKeys)
            grantScreen(7, key, true, true, true, true);
        return std::make_unique<StockSession>(
            loggedIn(QStringLiteral("Seller"), QStringLiteral("seller"), transport),
            QStringLiteral("Seller"));
    }

    // The session of the current row (addEngineAndScreenUserRows): Admin, or the user holding
    // exactly the rights of `screenKey`.
    std::unique_ptr<StockSession> rowSession(const QString &screenKey,
                                             const QString &transport = QStringLiteral("tcp"))
    {
        return screenUserRow() ? screenUserSession(screenKey, transport) : adminSession(transport);
    }

    // Gives a user one screen's rights (replacing what it had on that screen); a session reads
    // them with reloadRights(). Admin (2) holds every right unless a screen is seeded for it.
    void grantScreen(int userId, const QString &screenKey, bool open, bool add, bool edit,
                     bool del)
    {
        db::Connection &c = db.connection();
        c.exec(QStringLiteral("DELETE FROM secUsersList WHERE User_id = ? AND Sec_name = ?"),
               {userId, screenKey});
        const qint64 next = c.query(QStringLiteral("SELECT COALESCE(MAX(Sec_ID), 0) + 1 FROM"
                                                   " secUsersList WHERE User_id = ?"),
                                    {userId})
                                .integer(0, 0);
        const int features = (open ? 1 : 0) | (add ? 2 : 0) | (edit ? 4 : 0) | (del ? 8 : 0);
        c.exec(QStringLiteral("INSERT INTO secUsersList (User_id, Sec_ID, Sec_name, Features)"
                              " VALUES (?, ?, ?, ?)"),
               {userId, next, screenKey, features});
    }

    // Stores 1 to 3, the units 1 "Piece" and 2 "Box" (12 pieces), and the item AB-12X
    // "Widget" with both units (main unit 1), buyable and sellable.
    void seedStockSamples()
    {
        db::Connection &c = db.connection();
        c.exec(QStringLiteral("INSERT INTO Stores (Store_id, Store_name, Store_nameE) VALUES"
                              " (1, 'المخزن الرئيسي', 'Main store'),"
                              " (2, 'مخزن الفرع', 'Branch store'),"
                              " (3, 'المعرض', 'Showroom')"));
        c.exec(QStringLiteral("INSERT INTO LUnit (Item_id, Name_a, Name_e) VALUES"
                              " (1, 'حبة', 'Piece'), (2, 'كرتون', 'Box')"));
        c.exec(QStringLiteral("INSERT INTO Items (Item_id, Name_a, Name_e, Unit_id, Can_buy,"
                              " Can_sell) VALUES ('AB-12X', 'ودجت', 'Widget', 1, 1, 1)"));
        c.exec(QStringLiteral("INSERT INTO Items_units (Item_id, Unit_id, Qty, Cost, Price)"
                              " VALUES ('AB-12X', 1, 1, 0, 0), ('AB-12X', 2, 12, 0, 0)"));
    }

    // Qty_in, Qty_out of a stock row (batch and expiry 0); empty when there is none.
    QList<Currency> stockRow(int store, const QString &item) const
    {
        const db::Result r = db.connection().query(
            QStringLiteral("SELECT Qty_in, Qty_out FROM Items_stock WHERE Store_id = ? AND"
                           " Item_id = ? AND Batch_id = 0 AND Exp_date = 0"),
            {store, item});
        if (r.isEmpty())
            return {};
        return {r.money(0, 0), r.money(0, 1)};
    }
    // Qty_in, Qty_out of an item ledger month; empty when there is none.
    QList<Currency> ledgerRow(int store, const QString &item, int year, int month) const
    {
        const db::Result r = db.connection().query(
            QStringLiteral("SELECT Qty_in, Qty_out FROM Items_ledger WHERE Store_id = ? AND"
                           " Item_id = ? AND Year_id = ? AND Month_id = ?"),
            {store, item, year, month});
        if (r.isEmpty())
            return {};
        return {r.money(0, 0), r.money(0, 1)};
    }
    qint64 count(const QString &table, const QString &where = QStringLiteral("1 = 1")) const
    {
        return db.connection()
            .query(QStringLiteral("SELECT COUNT(*) FROM ") + table + QStringLiteral(" WHERE ")
                   + where)
            .integer(0, 0);
    }

    clock::FixedClock clock;

private:
    // The stock and ledger services of the real server; the administration and security ones
    // are registered by the base.
    static void registerAllButSecurity(rpc::Registry &r)
    {
        services::registerStockServices(r);
        services::registerLedgerServices(r);
    }

    void seedSettings()
    {
        db::Connection &c = db.connection();
        const QString row = QStringLiteral("INSERT INTO Settings (Setting_id, Setting_name,"
                                           " Setting_value, Dept_ID, User_ID) VALUES"
                                           " (?, ?, ?, 0, ?)");
        // Keys shared by all users are stored under User_ID -1, per-user keys under the user.
        c.exec(row, {9001, QStringLiteral("USEEXPIREDATE"), QStringLiteral("False"), -1});
        c.exec(row, {9002, QStringLiteral("USEDEFAULTSTORE"), QStringLiteral("False"), 2});
        c.exec(row, {9003, QStringLiteral("SHOWDELETEDDOCUMENT"), QStringLiteral("False"), -1});
        c.exec(row, {9004, QStringLiteral("TAXPERCENT"), QStringLiteral("15"), -1});
        // The server and the client share the settings record in this process.
        shared::TAppSetupDataRec &s = shared::SetupData();
        s.UseExpireDate = false;
        s.UseDefaultStore = false;
        s.Show_Del_Document = false;
        s.TaxPercent = Currency::fromUnits(15);
    }
};

// Shows the window in Arabic (right to left) or in English, as a language switch does; the
// caller's guard puts the program's language back.
inline void showInLanguage(const ScopedGlobal<bool> &language, QWidget *window, bool arabic)
{
    language.set(arabic);
    const Qt::LayoutDirection dir = arabic ? Qt::RightToLeft : Qt::LeftToRight;
    if (n47::Tk47Form *fx = n47::Tk47Form::Find(window))
        fx->SetLang(dir);
    else
        window->setLayoutDirection(dir);
    window->show();
    QCoreApplication::processEvents();
}

// Renders the window in English, then in Arabic (right to left), into
// build/screenshots/<name>_en.png and <name>_ar.png, and leaves it in English. Answers the two
// paths (empty when a file could not be written).
inline QStringList saveScreenshots(QWidget *window, const QString &name)
{
    QStringList files;
    const bool wasRtl = n47::IsRightToLeft();
    {
        const ScopedGlobal<bool> language(n47::IsRightToLeft, n47::SetRightToLeft, wasRtl);
        for (const bool arabic : {false, true}) {
            showInLanguage(language, window, arabic);
            const QString file =
                screenshotDir() + u'/' + name
                + (arabic ? QStringLiteral("_ar.png") : QStringLiteral("_en.png"));
            files << (window->grab().save(file) ? file : QString());
        }
    }
    if (n47::Tk47Form *fx = n47::Tk47Form::Find(window))
        fx->SetLang(wasRtl ? Qt::RightToLeft : Qt::LeftToRight);
    else
        window->setLayoutDirection(wasRtl ? Qt::RightToLeft : Qt::LeftToRight);
    return files;
}

// The shown edit boxes of the window that a shown control of their parent drawn after them
// (over them) overlaps, hiding part of their text: "box under other" by object or class name.
inline QStringList coveredBoxes(QWidget *window)
{
    const auto name = [](const QWidget *w) {
        return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                         : w->objectName();
    };
    QStringList covered;
    for (QLineEdit *box : window->findChildren<QLineEdit *>()) {
        QWidget *parent = box->parentWidget();
        if (!box->isVisible() || !parent || qobject_cast<QComboBox *>(parent))
            continue;
        // Siblings are drawn in the order of the parent's children.
        const QObjectList &siblings = parent->children();
        for (qsizetype i = siblings.indexOf(box) + 1; i < siblings.size(); ++i) {
            auto *other = qobject_cast<QWidget *>(siblings.at(i));
            if (other && other->isVisible() && !other->isWindow()
                && other->geometry().intersects(box->geometry()))
                covered << name(box) + QStringLiteral(" under ") + name(other);
        }
    }
    return covered;
}

// What the stock screens' cases write, for a class's shared server: the documents and their
// postings (with the logs the database keeps of them), the stock counts, the purchase requests
// and offers, the samples, and the rights, settings and keys a session writes; children before
// parents.
inline QStringList stockScreenTables()
{
    return {QStringLiteral("Stock_b"),
            QStringLiteral("Stock_a"),
            QStringLiteral("Cash_ledger"),
            QStringLiteral("Items_stock_log"),
            QStringLiteral("Items_log"),
            QStringLiteral("Items_ledger"),
            QStringLiteral("Items_stock"),
            QStringLiteral("Items_prices"),
            QStringLiteral("Items_Barcode"),
            QStringLiteral("Purchase_offers_vend_req"),
            QStringLiteral("Purchase_offer_collect_b"),
            QStringLiteral("Purchase_offer_collect_a"),
            QStringLiteral("Purchase_b_req"),
            QStringLiteral("Purchase_a_req"),
            QStringLiteral("Purchase_offers_b"),
            QStringLiteral("Purchase_offers_a"),
            QStringLiteral("Purchase_b"),
            QStringLiteral("Purchase_a"),
            QStringLiteral("Trans_b"),
            QStringLiteral("Trans_a"),
            QStringLiteral("Items_units"),
            QStringLiteral("Items"),
            QStringLiteral("IGroups"),
            QStringLiteral("LUnit"),
            QStringLiteral("Stores"),
            QStringLiteral("Vendors"),
            QStringLiteral("secUsersList"),
            QStringLiteral("Settings"),
            QStringLiteral("Issued_Ids")};
}

// Transport rows "tcp" and "http" (a column "transport").
inline void addStockTransportRows()
{
    QTest::addColumn<QString>("transport");
    QTest::newRow("tcp") << QStringLiteral("tcp");
    QTest::newRow("http") << QStringLiteral("http");
}

} // namespace norvane::test

#define NV_STOCK_SCREEN_SERVER(var)                                                               \
    NV_SERVER_DATABASE(var##Db);                                                                  \
    norvane::test::StockScreenServer var(var##Db);                                                \
    QVERIFY(var.started)
