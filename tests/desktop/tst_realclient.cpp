// The real norvane-client on a desktop, driven as a user drives it: norvane-server started
// headless on a test database (SQLite and PostgreSQL) holding a store, an item and three assets,
// then for each case and language the client on an X display of its own (Xvfb at 1366x768 with
// openbox): the login typed into its login box, screens opened from the side menu and driven
// with the keyboard: a receiving voucher's line, the cash book's days and a cash deposit, the
// asset card, its assets preview and its Documents page. What was saved must be in the database.
// Screenshots of each step go to build/screenshots/desktop/.
//
// The client is a separate program: each step waits for what the next one needs (the window,
// its keyboard focus, the screen changed and settled, the row in the database) for as long as
// a loaded machine may take, so load makes the test slower, never wrong.
// Without Xvfb, openbox, xdotool and ImageMagick's import the program is skipped (exit 77).
#include "tests/desktop/RealDesktop.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>
#include <map>
#include <memory>

using namespace norvane;

// The test's own helpers, named so that the test class's lambdas may hold them.
namespace realclient {

using namespace norvane::test::realdesktop;

// The server program on a test database of one engine, with the store, the item and the assets.
struct Backend {
    std::unique_ptr<test::TestDatabase> database;
    std::unique_ptr<test::ServerRun> server;
    quint16 tcp = 0;
    QString problem;   // why there is no server
    bool skip = false; // the engine is not configured here
};

// The rows the query counts (a single COUNT(*)).
qint64 count(db::Connection &conn, const QString &sql)
{
    return conn.query(sql).integer(0, 0);
}

const QString VoucherCount = QStringLiteral("SELECT COUNT(*) FROM Trans_a WHERE Store_id = 1");
const QString LineCount = QStringLiteral(
    "SELECT COUNT(*) FROM Trans_b WHERE Item_id = 'AB-12X' AND Unit_id = 1 AND Qty = 1");
const QString DepositCount = QStringLiteral(
    "SELECT COUNT(*) FROM Vouchers WHERE Trans_type = 3 AND Credits = 250 AND Deleted = 0");

// The side menu's groups and the places of their items, counted from the top.
enum MenuGroup { Accounting = 2, Items = 6, Custody = 7 };
namespace menu {
constexpr int CashDeposit = 1, CashBook = 2;
constexpr int Receiving = 0, Stocktaking = 2;
constexpr int AssetDetails = 9;
} // namespace menu

// The real client of one language on a desktop of its own, logged in against the engine's
// server; it ends with the session.
using Session = RealClient;

// Waits until the statement counts more than `before` rows.
bool rowsGrow(const Session &session, db::Connection &conn, const QString &sql, qint64 before)
{
    return session.waitFor([&] { return count(conn, sql) > before; });
}

} // namespace realclient

using namespace realclient;

// A step that did not come about fails the case with what the user would have seen.
#define STEP(ok, what)                                                                            \
    do {                                                                                          \
        if (!(ok))                                                                                \
            QFAIL(qPrintable(session.failure(QStringLiteral(what))));                             \
    } while (false)

class tst_realclient : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase_data() { test::addEngineRows(); }
    void initTestCase()
    {
        m_shots = QDir(qEnvironmentVariable("NORVANE_BIN_DIR") + QStringLiteral("/.."))
                      .absoluteFilePath(QStringLiteral("screenshots/desktop"));
        QVERIFY(QDir().mkpath(m_shots));
    }
    void cleanupTestCase() { m_backends.clear(); }

    // The receiving voucher: a line entered with the keyboard (the store, F12, a click into
    // the grid, F4, the item, Enter, F12), Esc, Esc, then the stocktaking sheet opened.
    void receivingLineFromTheKeyboard_data() { addLanguageRows(); }
    void receivingLineFromTheKeyboard()
    {
        const std::unique_ptr<Session> run = loggedIn();
        if (!run)
            return;
        Session &session = *run;
        const Desktop &desktop = session.desktop();
        db::Connection *conn = &m_backend->database->connection();
        const qint64 vouchers = count(*conn, VoucherCount);
        const qint64 lines = count(*conn, LineCount);
        session.shot(QStringLiteral("MainWindow"));

        STEP(session.then([&] { desktop.click(session.at(83, 439)); }), "no items menu");
        session.shot(QStringLiteral("ItemsMenu"));
        STEP(session.then([&] { desktop.click(session.at(269, 107)); }), "no receiving voucher");
        session.shot(QStringLiteral("ReceivingVoucher"));

        // The header: store 1 typed where the focus stands, saved with F12.
        desktop.type(QStringLiteral("1"));
        desktop.key(QStringLiteral("F12"));
        STEP(rowsGrow(session, *conn, VoucherCount, vouchers),
             "the voucher's header was not saved");

        // The line: a click into the grid, F4, the item typed, Enter, F12.
        desktop.click(session.at(540, 440));
        STEP(session.keyThen(QStringLiteral("F4")), "F4 brought no new line");
        STEP(session.then([&] {
            desktop.type(QStringLiteral("AB-12X"));
            desktop.key(QStringLiteral("Return"));
        }),
             "the item typed was not taken");
        desktop.key(QStringLiteral("F12"));
        STEP(rowsGrow(session, *conn, LineCount, lines), "the line was not saved");
        session.shot(QStringLiteral("ReceivingLine"));

        // Esc, Esc: the voucher closes and the client goes on.
        STEP(session.keyThen(QStringLiteral("Escape Escape")), "Esc did not close the voucher");
        session.shot(QStringLiteral("AfterEsc"));

        // The stocktaking sheet from the same group, for its picture.
        STEP(session.openFromMenu(Items, menu::Stocktaking), "no stocktaking sheet");
        session.shot(QStringLiteral("StocktakingSheet"));

        // One voucher and one line more, as typed.
        QCOMPARE(count(*conn, VoucherCount), vouchers + 1);
        QCOMPARE(count(*conn, LineCount), lines + 1);
    }

    // The cash book from the Accounting group: a day back with "-" and forward again with
    // "+"; then, with the book open, a cash deposit from the same group typed and saved with
    // F12; Esc closes it and the book, active again, reads the day again.
    void cashBookAndDeposit_data() { addLanguageRows(); }
    void cashBookAndDeposit()
    {
        const std::unique_ptr<Session> run = loggedIn();
        if (!run)
            return;
        Session &session = *run;
        const Desktop &desktop = session.desktop();
        db::Connection *conn = &m_backend->database->connection();
        const qint64 deposits = count(*conn, DepositCount);

        STEP(session.openFromMenu(Accounting, menu::CashBook), "no cash book");
        session.shot(QStringLiteral("CashBook"));
        STEP(session.keyThen(QStringLiteral("minus")), "\"-\" did not move to the day before");
        session.shot(QStringLiteral("CashBookPriorDay"));
        STEP(session.keyThen(QStringLiteral("plus")), "\"+\" did not move to the day after");

        STEP(session.openFromMenu(Accounting, menu::CashDeposit), "no cash deposit");
        session.shot(QStringLiteral("CashDeposit"));
        // The new voucher opens at its number: Tab passes the date and its button to the amount.
        desktop.key(QStringLiteral("Tab Tab Tab"));
        desktop.type(QStringLiteral("250"));
        desktop.key(QStringLiteral("F12"));
        STEP(rowsGrow(session, *conn, DepositCount, deposits), "the deposit was not saved");
        session.shot(QStringLiteral("CashDepositSaved"));
        STEP(session.keyThen(QStringLiteral("Escape")), "Esc did not close the deposit");
        session.shot(QStringLiteral("CashBookWithDeposit"));
        QCOMPARE(count(*conn, DepositCount), deposits + 1);
    }

    // The asset card from the Custody group; F3 opens the assets preview, where a part of a
    // name typed and F3 find the assets; Esc closes the preview, and Ctrl+Tab goes through the
    // card's pages to its Documents.
    void assetsPreviewAndDocuments_data() { addLanguageRows(); }
    void assetsPreviewAndDocuments()
    {
        const std::unique_ptr<Session> run = loggedIn();
        if (!run)
            return;
        Session &session = *run;
        const Desktop &desktop = session.desktop();

        STEP(session.openFromMenu(Custody, menu::AssetDetails), "no asset card");
        session.shot(QStringLiteral("AssetCard"));
        STEP(session.keyThen(QStringLiteral("F3")), "F3 did not open the assets preview");
        session.shot(QStringLiteral("AssetsPreview"));
        desktop.key(QStringLiteral("Tab"));
        desktop.type(QStringLiteral("Lap"));
        STEP(session.keyThen(QStringLiteral("F3")), "F3 found nothing");
        session.shot(QStringLiteral("AssetsPreviewFound"));
        STEP(session.keyThen(QStringLiteral("Escape")), "Esc did not close the preview");
        // From the purchase page: Depreciation, then Documents.
        STEP(session.keyThen(QStringLiteral("ctrl+Tab")), "Ctrl+Tab did not turn the page");
        STEP(session.keyThen(QStringLiteral("ctrl+Tab")), "Ctrl+Tab did not turn the page");
        session.shot(QStringLiteral("AssetDocuments"));
    }

private:
    static void addLanguageRows()
    {
        QTest::addColumn<bool>("arabic");
        QTest::newRow("en") << false;
        QTest::newRow("ar") << true;
    }
    // The client of the row's language logged in against the engine's server (m_backend);
    // null when the case is skipped (the engine is not configured here) or failed.
    std::unique_ptr<Session> loggedIn()
    {
        QFETCH(bool, arabic);
        Backend &b = backend(test::currentEngine());
        if (!b.server) {
            if (b.skip)
                QTest::qSkip(qPrintable(b.problem), __FILE__, __LINE__);
            else
                QTest::qFail(qPrintable(b.problem), __FILE__, __LINE__);
            return nullptr;
        }
        m_backend = &b;
        auto session = std::make_unique<Session>(b.tcp, arabic, m_shots,
                                                 test::currentEngine() == db::Engine::PostgreSQL
                                                     ? QStringLiteral("_postgres")
                                                     : QString());
        const QString problem = session->logIn(QStringLiteral("Admin"), QStringLiteral("807"),
                                               QStringLiteral("Login"));
        if (!problem.isEmpty()) {
            QTest::qFail(qPrintable(problem), __FILE__, __LINE__);
            return nullptr;
        }
        return session;
    }

    // The engine's server, started on the first case of the engine; without a server where the
    // engine is not configured here or the server cannot be had.
    Backend &backend(db::Engine engine)
    {
        if (const auto found = m_backends.find(engine); found != m_backends.end())
            return found->second;
        Backend &b = m_backends[engine];
        b.problem = QStringLiteral("the server did not start");
        b.database = std::make_unique<test::TestDatabase>(engine);
        test::TestDatabase &database = *b.database;
        if (!database.isOpen()) {
            b.problem = database.problem();
            b.skip = database.shouldSkip();
            return b;
        }
        b.tcp = test::freePort();
        test::writeFile(
            database.home().file(QStringLiteral("norvane-server.ini")),
            QStringLiteral("[Port]\nTCP=%1\nHTTP=%2\n").arg(b.tcp).arg(test::freePort())
                + test::writeDataSource(database));
        auto server = std::make_unique<test::ServerRun>(database.home().path());
        if (!server->waitForLog(QStringLiteral("Schema upgrade"), Patience)) {
            b.problem = server->log() + server->output();
            return b;
        }
        // A store and an item with two units, as the setup screens would have made them.
        db::Connection &conn = database.connection();
        conn.exec(QStringLiteral("INSERT INTO Stores (Store_id, Store_name, Store_nameE) "
                                 "VALUES (1, ?, 'Main store')"),
                  {QStringLiteral("المخزن الرئيسي")});
        conn.exec(QStringLiteral("INSERT INTO LUnit (Item_id, Name_a, Name_e) "
                                 "VALUES (1, ?, 'Piece'), (2, ?, 'Box')"),
                  {QStringLiteral("حبة"), QStringLiteral("كرتون")});
        conn.exec(QStringLiteral("INSERT INTO Items (Item_id, Name_a, Name_e, Unit_id, Can_buy, "
                                 "Can_sell) VALUES ('AB-12X', ?, 'Widget', 1, 1, 1)"),
                  {QStringLiteral("ودجت")});
        conn.exec(QStringLiteral("INSERT INTO Items_units (Item_id, Unit_id, Qty, Cost, Price) "
                                 "VALUES ('AB-12X', 1, 1, 0, 0), ('AB-12X', 2, 12, 0, 0)"));
        // A location holding two assets whose names share "Lap", and a third.
        conn.exec(QStringLiteral("INSERT INTO L04 (Item_id, Name_a, Name_e, Parent_id) "
                                 "VALUES (1, ?, 'Head office', 0)"),
                  {QStringLiteral("الإدارة")});
        conn.exec(QStringLiteral(
            "INSERT INTO Assets (Asset_id, Asset_name, Location_id, Class_id, Qty, Value_start, "
            "Value_salvage, Life_count, Life_unit, Dep_method, Dep_date, Status_id, Locked, "
            "Purchase_date, User_id, Serial_id, Remarks) VALUES "
            "(1, 'Laptop', 1, 0, 1, 1000, 100, 4, 3, 1, 20240101, 0, 0, 20240105, 2, 'SN-1', ''), "
            "(2, 'Printer', 1, 0, 1, 500, 0, 2, 3, 1, 20240101, 0, 0, 20240210, 2, 'SN-2', ''), "
            "(3, 'Laptop bag', 1, 0, 1, 50, 0, 1, 3, 1, 20240101, 0, 0, 20240301, 2, 'SN-3', "
            "'')"));
        b.server = std::move(server);
        return b;
    }

    QString m_shots;
    std::map<db::Engine, Backend> m_backends;
    Backend *m_backend = nullptr;
};

#undef STEP

// Skipped (exit 77) where the desktop tools are missing.
int main(int argc, char *argv[])
{
    if (const QString tool = missingTool(); !tool.isEmpty()) {
        std::printf("no %s here: skipped\n", qPrintable(tool));
        return 77;
    }
    // Each step waits as long as a loaded machine needs; a function's rows (two engines, two
    // languages) may together pass QtTest's five minutes.
    if (!qEnvironmentVariableIsSet("QTEST_FUNCTION_TIMEOUT"))
        qputenv("QTEST_FUNCTION_TIMEOUT", "1500000");
    QCoreApplication app(argc, argv);
    tst_realclient test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_realclient.moc"
