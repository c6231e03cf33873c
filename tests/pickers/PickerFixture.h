#pragma once
// The pickers against a real server on the test's engine: the stock service, the admin login,
// the program's proxies, the prompts recorded, and helpers that read a picker window's list,
// press its keys and save its screenshot.
#include <QDialog>

#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "library/components/grid/DbGrid.h"
#include "tests/dataaccess/DataPathFixture.h"
#include "tests/dialogs/DialogDriver.h"
#include "tests/dialogs/PickerRows.h"
#include "tests/stock/StockFixture.h"
#include "tests/ui/UiTestSupport.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QTimer>

#include <array>
#include <functional>
#include <memory>

namespace norvane::test {

// The stock server with the program's proxies on an admin client, and the database emptied of
// the fixture's items so each test states its own.
struct PickerServer {
    explicit PickerServer(StockServer &s) : server(s), session(s.asAdmin())
    {
        for (const char *table : {"Items_asm", "Items_units", "Items"})
            exec(QStringLiteral("DELETE FROM ") + QLatin1String(table));
    }
    void exec(const QString &sql, const QVariantList &params = {}) const
    {
        server.db.connection().exec(sql, params);
    }
    void item(const QString &id, const QString &name, int isAsm = 0, int canBuy = 1,
              QVariant group = QVariant(), QVariant vendor = QVariant()) const
    {
        exec(QStringLiteral("INSERT INTO Items (Item_id, Name_a, Name_e, Unit_id, Is_asm,"
                            " Can_buy, Group_id, Vendor_id) VALUES (?, ?, ?, 1, ?, ?, ?, ?)"),
             {id, name, name, isAsm, canBuy, group, vendor});
    }

    StockServer &server;
    ProgramSession session;
};

// One picker server per engine for a whole test class: the database with its schema, the
// server and the admin session are made the first time a test of that engine needs them. Each
// test then gets its engine's server with the tables the tests fill emptied, its program home
// and its session's proxies in use.
class SharedPickerServers
{
public:
    // The tables the item pickers' tests fill.
    static QStringList itemTables()
    {
        return {QStringLiteral("Items_asm"),    QStringLiteral("Items_units"),
                QStringLiteral("Items_prices"), QStringLiteral("Items_Barcode"),
                QStringLiteral("Items_stock"),  QStringLiteral("Trans_b"),
                QStringLiteral("Items"),        QStringLiteral("LUnit"),
                QStringLiteral("IGroups"),      QStringLiteral("Vendors")};
    }
    // `filled`: the tables the class's tests fill, children before parents; emptied before each
    // test.
    explicit SharedPickerServers(QStringList filled = itemTables()) : m_filled(std::move(filled))
    {}

    // The server of the current engine row, ready for a test; null with the reason in `problem`
    // when that engine is not available here (`skip`) or the server did not start.
    PickerServer *take(QString &problem, bool &skip)
    {
        const db::Engine engine = currentEngine();
        Entry &e = m_entries[int(engine) - 1];
        if (!e.picker) {
            e = Entry();
            e.db = std::make_unique<TestDatabase>(engine, securityDatabase());
            if (!e.db->isOpen()) {
                skip = e.db->shouldSkip();
                problem = e.db->problem();
                e = Entry();
                return nullptr;
            }
            e.stock = std::make_unique<StockServer>(*e.db);
            if (!e.stock->started) {
                problem = QStringLiteral("the server did not start");
                e = Entry();
                return nullptr;
            }
            e.picker = std::make_unique<PickerServer>(*e.stock);
        }
        // The tables the class fills start empty for every test (the stock server's own rows,
        // its stores, go too).
        for (const QString &table : m_filled)
            e.picker->exec(QStringLiteral("DELETE FROM ") + table);
        n47::SetProgramHome(e.db->home().path());
        e.picker->session.use();
        return e.picker.get();
    }
    // Ends every server (the class's cleanupTestCase()).
    void clear()
    {
        for (Entry &e : m_entries)
            e = Entry();
    }

private:
    struct Entry {
        std::unique_ptr<TestDatabase> db;
        std::unique_ptr<StockServer> stock;
        std::unique_ptr<PickerServer> picker;
    };
    QStringList m_filled;
    std::array<Entry, 2> m_entries; // by db::Engine, from 1
};

inline void click(QWidget *window, const char *button)
{
    auto *b = window->findChild<QAbstractButton *>(QLatin1String(button));
    QVERIFY2(b, button);
    b->click();
}

// A key as the window's key preview sees it (offscreen windows are not activated, so the key
// goes to the window itself).
inline void press(QWidget *window, int key)
{
    QTest::keyClick(window, Qt::Key(key));
}

inline QLineEdit *edit(QWidget *window, const char *name)
{
    return window->findChild<QLineEdit *>(QLatin1String(name));
}

// Runs the step after the current driver action returns: a step that opens a nested modal
// dialog lets the driver's next action run on that dialog.
inline void later(QWidget *window, std::function<void()> step)
{
    QTimer::singleShot(0, window, std::move(step));
}

// Saves the window under build/screenshots/<name>.png.
inline void screenshot(QWidget *window, const QString &name)
{
    QVERIFY(window->grab().save(screenshotDir() + u'/' + name + QStringLiteral(".png")));
}

} // namespace norvane::test

// `var`: the shared picker server of the current engine row, ready for the test; skips or fails
// the test when it is not available.
#define NV_SHARED_PICKER_SERVER(servers, var)                                                     \
    QString var##Problem;                                                                         \
    bool var##Skip = false;                                                                       \
    norvane::test::PickerServer *var##Server = (servers).take(var##Problem, var##Skip);           \
    if (!var##Server && var##Skip)                                                                \
        QSKIP(qPrintable(var##Problem));                                                          \
    QVERIFY2(var##Server, qPrintable(var##Problem));                                              \
    [[maybe_unused]] norvane::test::PickerServer &var = *var##Server

#define NV_PICKER_SERVER(var)                                                                     \
    NV_STOCK_SERVER(var##Stock);                                                                  \
    norvane::test::PickerServer var(var##Stock)
