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

#include <functional>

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

#define NV_PICKER_SERVER(var)                                                                     \
    NV_STOCK_SERVER(var##Stock);                                                                  \
    norvane::test::PickerServer var(var##Stock)
