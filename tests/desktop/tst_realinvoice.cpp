// The sales invoice typed in the real norvane-client on a desktop (Xvfb at 1366x768 with
// openbox, xdotool), against norvane-server on a test database of each engine with VAT 15 %:
// an invoice of two lines (10 pieces at 20 with a line discount of 2; one box of 12 pieces at
// 200) and an invoice discount of 5 %, saved with F12, must store Items_cost 380, Disc_a 19,
// TaxAmount 54.15 and Net_cost 415.15; then it is paid from the unpaid invoices list with the
// keyboard alone (Enter on the list, F12 on the receipt), and the receipt must be posted. In
// English and in Arabic; screenshots of each step go to build/screenshots/desktop/.
// Without Xvfb, openbox, xdotool and ImageMagick's import the program is skipped (exit 77).
#include "tests/desktop/RealDesktop.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>
#include <map>
#include <memory>

using namespace norvane;
using namespace norvane::test::realdesktop;

namespace realinvoice {

// The side menu's sales group and its items, counted from the top.
constexpr int SalesGroup = 4;
constexpr int UnpaidInvoices = 1, Invoices = 3;

// The server program on a test database of one engine, seeded for the invoice.
struct Backend {
    std::unique_ptr<test::TestDatabase> database;
    std::unique_ptr<test::ServerRun> server;
    quint16 tcp = 0;
    QString problem;   // why there is no server
    bool skip = false; // the engine is not configured here
};

// A setting row, changed when the schema made it, else added.
void setSetting(db::Connection &c, int id, const QString &name, const QString &value, int user)
{
    const QVariantList key{name, user};
    if (c.query(QStringLiteral("SELECT COUNT(*) FROM Settings WHERE Setting_name = ? AND"
                               " User_ID = ?"),
                key)
            .integer(0, 0)
        > 0)
        c.exec(QStringLiteral("UPDATE Settings SET Setting_value = ? WHERE Setting_name = ? AND"
                              " User_ID = ?"),
               {value, name, user});
    else
        c.exec(QStringLiteral("INSERT INTO Settings (Setting_id, Setting_name, Setting_value,"
                              " Dept_ID, User_ID) VALUES (?, ?, ?, 0, ?)"),
               {id, name, value, user});
}

// VAT 15 %, no expiry dates, no cash customer, no payment with the invoice; a store, the units
// piece and box, item 1001 with VAT (a piece at 20, a box of 12 at 200) in stock, customer C5.
void seed(db::Connection &c)
{
    setSetting(c, 9001, QStringLiteral("TAXPERCENT"), QStringLiteral("15"), -1);
    setSetting(c, 9002, QStringLiteral("USEEXPIREDATE"), QStringLiteral("False"), -1);
    setSetting(c, 9003, QStringLiteral("USECASHCUSTOMER"), QStringLiteral("False"), -1);
    setSetting(c, 9004, QStringLiteral("AUTOMATICINVOICEPAYMENT"), QStringLiteral("False"), 2);
    c.exec(QStringLiteral("INSERT INTO Stores (Store_id, Store_name, Store_nameE) VALUES"
                          " (1, ?, 'Main store')"),
           {QStringLiteral("المخزن الرئيسي")});
    c.exec(QStringLiteral("INSERT INTO LUnit (Item_id, Name_a, Name_e) VALUES (1, ?, 'Piece'),"
                          " (2, ?, 'Box')"),
           {QStringLiteral("حبة"), QStringLiteral("كرتون")});
    c.exec(QStringLiteral("INSERT INTO Items (Item_id, Name_a, Name_e, Unit_id, Can_buy,"
                          " Can_sell, Has_VAT) VALUES ('1001', ?, 'Widget', 1, 1, 1, 1)"),
           {QStringLiteral("ودجت")});
    c.exec(QStringLiteral("INSERT INTO Items_units (Item_id, Unit_id, Qty, Cost, Price) VALUES"
                          " ('1001', 1, 1, 12, 20), ('1001', 2, 12, 140, 200)"));
    c.exec(QStringLiteral("INSERT INTO Customers (Cust_id, Cust_Code, Cust_name, Cust_nameE,"
                          " Is_active) VALUES (5, 'C5', ?, 'Customer five', 1)"),
           {QStringLiteral("العميل خمسة")});
    // 500 pieces received in store 1.
    c.exec(QStringLiteral("INSERT INTO Trans_a (Store_id, Trans_type, Trans_ID, Trans_date,"
                          " Deleted, Posted, Postponed, User_id) VALUES"
                          " (1, 1, 1, 20240110, 0, 0, 0, 2)"));
    c.exec(QStringLiteral(
        "INSERT INTO Trans_b (Store_id, Trans_type, Trans_id, Row_id, Item_id, Batch_id,"
        " Trans_date, Exp_date, Unit_id, Unit_qty, Qty, Qty_in, Qty_out, Cost, Price, Deleted)"
        " VALUES (1, 1, 1, 1, '1001', 0, 20240110, 0, 1, 1, 500, 500, 0, 12, 0, 0)"));
    c.exec(QStringLiteral("INSERT INTO Items_stock (Store_id, Item_id, Batch_id, Exp_date,"
                          " Qty_in, Qty_out, Qty_book) VALUES (1, '1001', 0, 0, 500, 0, 0)"));
    c.exec(QStringLiteral("INSERT INTO Items_ledger (Store_id, Item_id, Year_id, Month_id,"
                          " Qty_start, Qty_in, Qty_out, Qty_end) VALUES"
                          " (1, '1001', 2024, 1, 0, 500, 0, 500)"));
}

// The first value of the query as money; -1 when it answers no row.
Currency money(db::Connection &c, const QString &sql)
{
    const db::Result r = c.query(sql);
    return r.isEmpty() ? Currency::fromUnits(-1) : r.money(0, 0);
}

} // namespace realinvoice

using namespace realinvoice;

// A step that did not come about fails the case with what the user would have seen.
#define STEP(ok, what)                                                                            \
    do {                                                                                          \
        if (!(ok))                                                                                \
            QFAIL(qPrintable(client.failure(QStringLiteral(what))));                              \
    } while (false)

class tst_realinvoice : public QObject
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

    void typedInvoicePaidFromUnpaidList_data()
    {
        QTest::addColumn<bool>("arabic");
        QTest::newRow("en") << false;
        QTest::newRow("ar") << true;
    }
    void typedInvoicePaidFromUnpaidList()
    {
        QFETCH(bool, arabic);
        const db::Engine engine = test::currentEngine();
        Backend &b = backend(engine);
        if (!b.server) {
            if (b.skip)
                QSKIP(qPrintable(b.problem));
            QFAIL(qPrintable(b.problem));
        }
        db::Connection &conn = b.database->connection();
        const qint64 last =
            conn.query(QStringLiteral("SELECT COALESCE(MAX(Trans_ID), 0) FROM Trans_a WHERE"
                                      " Trans_type = 7"))
                .integer(0, 0);
        RealClient client(b.tcp, arabic, m_shots,
                          engine == db::Engine::PostgreSQL ? QStringLiteral("_postgres")
                                                           : QString());
        const QString problem = client.logIn(QStringLiteral("Admin"), QStringLiteral("807"));
        if (!problem.isEmpty())
            QFAIL(qPrintable(problem));
        const Desktop &desktop = client.desktop();
        // The grid's next column: to the right in English, to the left in Arabic.
        const QString next = arabic ? QStringLiteral("Left") : QStringLiteral("Right");
        const auto nextColumns = [&](int n) { desktop.key(QStringList(n, next).join(u' ')); };
        const QString invoiceRow =
            QStringLiteral(" FROM Trans_a WHERE Trans_type = 7 AND Trans_ID = %1").arg(last + 1);

        // A new invoice opens with the focus in the store box. Tab passes the store's list, the
        // book number and the date to the customer; after the customer, the commissary, the
        // driver, the discount boxes, the extra cost, the paid amount and the remarks lead into
        // the lines, which saves the header.
        STEP(client.openFromMenu(SalesGroup, Invoices), "no sales invoice");
        client.shot(QStringLiteral("InvoiceOpened"));
        desktop.type(QStringLiteral("1"));
        desktop.key(QStringLiteral("Tab Tab Tab Tab"));
        desktop.type(QStringLiteral("C5"));
        desktop.key(QStringLiteral("Tab Tab Tab Tab Tab Tab Tab Tab"));
        STEP(client.waitFor([&] {
            return money(conn, QStringLiteral("SELECT Cust_id") + invoiceRow)
                   == Currency::fromUnits(5);
        }),
             "the invoice's header was not saved for customer C5");
        client.shot(QStringLiteral("InvoiceHeader"));

        // The first line: F4, the item and Enter (to its name), three columns on to the quantity,
        // Enter (to the serial), three on to the discount, Enter, F12.
        const QString lines =
            QStringLiteral(" FROM Trans_b WHERE Trans_type = 7 AND Trans_id = %1").arg(last + 1);
        STEP(client.keyThen(QStringLiteral("F4")), "F4 brought no new line");
        desktop.type(QStringLiteral("1001"));
        desktop.key(QStringLiteral("Return"));
        nextColumns(3);
        desktop.type(QStringLiteral("10"));
        desktop.key(QStringLiteral("Return"));
        nextColumns(3);
        desktop.type(QStringLiteral("2"));
        desktop.key(QStringLiteral("Return F12"));
        STEP(client.waitFor([&] {
            return money(conn, QStringLiteral("SELECT SUM(Qty * (Price - Disc_a))") + lines)
                   == Currency::fromUnits(180);
        }),
             "the first line (10 at 20 less 2) was not saved");
        // The second: F4, the item, Enter, one column on to the unit number, the box, F12.
        STEP(client.keyThen(QStringLiteral("F4")), "F4 brought no second line");
        desktop.type(QStringLiteral("1001"));
        desktop.key(QStringLiteral("Return"));
        nextColumns(1);
        desktop.type(QStringLiteral("2"));
        desktop.key(QStringLiteral("Return F12"));
        STEP(client.waitFor([&] {
            return money(conn, QStringLiteral("SELECT Items_cost") + invoiceRow)
                   == Currency::fromUnits(380);
        }),
             "the second line (a box at 200) was not saved");
        client.shot(QStringLiteral("InvoiceLines"));

        // The invoice discount: a click into the "Discount %" box (the grid keeps Shift+Tab for
        // its cells), 5 typed over its 0, Tab, and F12 saves the header.
        desktop.click(client.at(438, 229));
        desktop.key(QStringLiteral("ctrl+a"));
        desktop.type(QStringLiteral("5"));
        desktop.key(QStringLiteral("Tab F12"));
        STEP(client.waitFor([&] {
            return money(conn, QStringLiteral("SELECT Net_cost") + invoiceRow)
                   == Currency::fromDouble(415.15);
        }),
             "the invoice with its 5 % discount was not saved");
        client.shot(QStringLiteral("InvoiceSaved"));
        QCOMPARE(money(conn, QStringLiteral("SELECT Items_cost") + invoiceRow),
                 Currency::fromUnits(380));
        QCOMPARE(money(conn, QStringLiteral("SELECT Disc_a") + invoiceRow),
                 Currency::fromUnits(19));
        QCOMPARE(money(conn, QStringLiteral("SELECT Disc_b") + invoiceRow),
                 Currency::fromUnits(5));
        QCOMPARE(money(conn, QStringLiteral("SELECT TaxAmount") + invoiceRow),
                 Currency::fromDouble(54.15));
        QCOMPARE(money(conn, QStringLiteral("SELECT Net_cost") + invoiceRow),
                 Currency::fromDouble(415.15));
        QCOMPARE(money(conn, QStringLiteral("SELECT Amount") + invoiceRow), Currency());

        // Esc closes the invoice; the unpaid list from the menu stands on the invoice: Enter
        // opens its receipt filled whole, and F12 saves it.
        STEP(client.keyThen(QStringLiteral("Escape")), "Esc did not close the invoice");
        STEP(client.openFromMenu(SalesGroup, UnpaidInvoices), "no unpaid invoices list");
        client.shot(QStringLiteral("UnpaidList"));
        STEP(client.keyThen(QStringLiteral("Return")), "Enter on the list opened nothing");
        client.shot(QStringLiteral("ReceiptFromList"));
        desktop.key(QStringLiteral("F12"));
        const QString receipt =
            QStringLiteral(" FROM Vouchers WHERE Trans_type = 0 AND Cust_id = 5 AND"
                           " Source_type = 7 AND Source_id = %1 AND Deleted = 0")
                .arg(last + 1);
        STEP(client.waitFor([&] {
            return money(conn, QStringLiteral("SELECT Credits") + receipt)
                   == Currency::fromDouble(415.15);
        }),
             "the receipt of 415.15 was not saved");
        client.shot(QStringLiteral("ReceiptSaved"));
        QCOMPARE(money(conn, QStringLiteral("SELECT Amount") + invoiceRow),
                 Currency::fromDouble(415.15));
        QCOMPARE(conn.query(QStringLiteral("SELECT COUNT(*)") + receipt).integer(0, 0), 1);
    }

private:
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
        seed(database.connection());
        b.server = std::move(server);
        return b;
    }

    QString m_shots;
    std::map<db::Engine, Backend> m_backends;
};

#undef STEP

// Skipped (exit 77) where the desktop tools are missing.
int main(int argc, char *argv[])
{
    if (const QString tool = missingTool(); !tool.isEmpty()) {
        std::printf("no %s here: skipped\n", qPrintable(tool));
        return 77;
    }
    // Each step waits as long as a loaded machine needs.
    if (!qEnvironmentVariableIsSet("QTEST_FUNCTION_TIMEOUT"))
        qputenv("QTEST_FUNCTION_TIMEOUT", "1500000");
    QCoreApplication app(argc, argv);
    tst_realinvoice test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_realinvoice.moc"
