// The real main window at 1366x768 against the real server program on the engine of the program,
// used from the keyboard and the side menu as a clerk does: every screen a part of the program
// builds is found in the side menu and opens under exactly its key's Open right, in both
// languages; and the keyboard tables of the screens: the keys pressed, the control that has the
// keyboard after each, and the row the screen stored.
#include "client/foundation/access/Registries.h"
#include "client/foundation/mainwindow/ClientMainForm.h"
#include "client/frames/document/DocScreen.h"
#include "client/frames/picker/Picker.h"
#include "library/generations/data/grid/N52Grids.h"
#include "client/foundation/ui/MainArea.h"
#include "common/settings/SetupRecord.h"
#include "library/components/widgets/Tk47Edits.h"
#include "tests/desktop/DesktopClient.h"
#include "tests/desktop/DesktopUsers.h"
#include "tests/support/PromptRecorder.h"
#include "tests/support/ReportSink.h"
#include "tests/support/ScopedGlobal.h"
#include "tests/support/TestMain.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QKeySequence>
#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScopeGuard>
#include <QTest>

#include <map>
#include <memory>

namespace desktopkeys_test {

using namespace norvane;
using namespace norvane::mainwindow;

namespace {

const QString Password = QStringLiteral("clerk-pw");

// A screen the side menu reaches: its item, and the screen key whose Open right its clerk
// holds alone.
struct MenuCase {
    const char *button;
    const char *key;
    int user;
};

const QList<MenuCase> &menuCases()
{
    static const QList<MenuCase> list = {
        {"btn_SalesCashInvoice", "Sales_Cash_Invoice", 201},
        {"btnCustodyTypes", "Custody_Type", 202},
    };
    return list;
}

QString clerkName(const MenuCase &c)
{
    return QStringLiteral("menu_") + QString::fromLatin1(c.key).toLower();
}

// The screen shown in the main window's area, or a window of its own that opened.
QWidget *shownScreen(QMdiArea *area, const QSet<QWidget *> &before)
{
    for (QMdiSubWindow *sub : area->subWindowList())
        if (QWidget *screen = clientui::ScreenIn(sub))
            return screen;
    for (QWidget *w : test::topWindows() - before)
        return w;
    return nullptr;
}

// Types the text into the widget key by key, Arabic letters too; where the keyboard is instead,
// key by key, when the widget has it at the start (the first key may open an editor that takes
// the others).
void typeText(QWidget *widget, const QString &text)
{
    const bool followKeyboard = QApplication::focusWidget() == widget;
    for (const QChar c : text) {
        QWidget *target =
            followKeyboard && QApplication::focusWidget() ? QApplication::focusWidget() : widget;
        if (c.unicode() < 128)
            QTest::keyClick(target, char(c.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, target, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// One screen used from the keyboard: how it opens, the steps, and a count the save makes grow
// (none: nothing is stored).
struct KeyCase {
    const char *name;
    const char *opener; // the side menu's item
    // Blank-separated steps, each an action and, after ">", the control that must then have the
    // keyboard, as "Screen.control" (the screen's and the control's object names; "G" is the
    // lines grid, also while a cell is edited); "open>Screen.control" names the control the
    // screen gave the keyboard as it showed. Actions: "pick:Field=n" answers the next list
    // shown with the row of that number (not a step of its own); "type:text" types where the
    // keyboard is; "cell:Field=text" types into the grid's cell of that field and confirms
    // with Enter; "box:Name=text" types into the screen's box of that name (as a click into it
    // and Ctrl+A) and leaves it with Tab; "click:Name" clicks the screen's button of that name;
    // "focus:Name" puts the keyboard into the screen's control of that name, as a
    // click does; "=" presses nothing (the check alone); anything else is a key, as
    // QKeySequence spells it ("Shift+Tab", "Ctrl+R", "F4", "Space", "Return").
    const char *steps;
    const char *count;
    // The interface languages it runs in: 'b' both, 'e' English, 'a' Arabic.
    char languages = 'b';
};

const QList<KeyCase> &keyCases()
{
    static const QList<KeyCase> list = {
        // The document frame: the keyboard goes to the lines once a new header is saved and
        // when a line is added by key or button, Shift+Tab leaves the lines for the header and
        // Tab comes back, and Add starts the next document in its first box.
        {"sales invoice", "btn_Salesinvoices",
         "=>SalesInvoice.xStore_id box:xStore_id=1>SalesInvoice.xStoreName_ "
         "box:xCust_Code=C5>SalesInvoice.xComm_id F12>SalesInvoice.xComm_id "
         "click:btnAdd2>SalesInvoice.G "
         "cell:Item_id=1001>SalesInvoice.G cell:Qty=2>SalesInvoice.G F12>SalesInvoice.G "
         "Shift+Tab>SalesInvoice.xRemarks Tab>SalesInvoice.G focus:xAmount>SalesInvoice.xAmount "
         "F4>SalesInvoice.xStore_id",
         "SELECT COUNT(*) FROM Trans_b WHERE Trans_type = 7"},
        {"receiving voucher", "btn_Receivingvouchers",
         "=>StockIn.xStore_id box:xStore_id=1>StockIn.xStoreName_ F12>StockIn.xStoreName_ "
         "click:btnAdd2>StockIn.G type:1001>StockIn.G Return>StockIn.G type:3>StockIn.G "
         "Return>StockIn.G F12>StockIn.G Shift+Tab>StockIn.xRemarks Tab>StockIn.G",
         "SELECT COUNT(*) FROM Trans_b WHERE Trans_type = 1"},
        // The unpaid list: the keyboard in its grid, Space shows the invoice, Tab reaches the
        // filter boxes, Enter there opens the receipt with the keyboard, F12 stores it.
        {"unpaid list", "btn_SelectNotPaiedSalesInvoice",
         "open>NotPaiedSalesForm.Grid =>NotPaiedSalesForm.Grid Space>dialog:TInvoice_details. "
         "Tab>NotPaiedSalesForm.xVendorCode Return>CustPay.xTrans_id F12>CustPay.xTrans_id",
         "SELECT COUNT(*) FROM Vouchers"},
        // The ticket's Tab walks the header, the lines and the amounts, and the card amount
        // leads back to the lines.
        {"till tabs", "btn_PosInvoice1",
         "pick:Store_id=1 focus:G>PosInvoice.G Shift+Tab>PosInvoice.xRemarks Tab>PosInvoice.G "
         "focus:xAmount_Credit>PosInvoice.xAmount_Credit Tab>PosInvoice.G",
         nullptr},
        // A key of the till opens the return in front, with the keyboard: Ctrl+R from the paid
        // ticket's cash box (the "Item Reject" button runs the same step).
        {"till return", "btn_PosInvoice1",
         "pick:Store_id=1 focus:G>PosInvoice.G F4>PosInvoice.G cell:Item_id=1001>PosInvoice.G "
         "cell:Qty=1>PosInvoice.G F12>PosInvoice.G F11>PosInvoice.G PageUp>PosInvoice.G "
         "focus:xAmount_Cash>PosInvoice.xAmount_Cash Ctrl+R>POSReject.xTrans_date",
         "SELECT COUNT(*) FROM Trans_pos_b"},
    };
    return list;
}

// Closes each modal dialog a step shows, noting which one it was and where its keyboard was:
// the step's key returns only once the dialog has closed.
class ModalWatch : public QObject
{
public:
    ModalWatch()
    {
        QTimer::singleShot(20, this, [this] { poll(); });
    }
    QStringList seen;

private:
    void poll()
    {
        if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            dialog && dialog->isVisible()) {
            QWidget *focus = QApplication::focusWidget();
            seen << QStringLiteral("dialog:")
                        + QString::fromLatin1(dialog->metaObject()->className())
                              .section(QLatin1String("::"), -1)
                        + u'.'
                        + (focus && dialog->isAncestorOf(focus) ? focus->objectName() : QString());
            dialog->reject();
        }
        QTimer::singleShot(20, this, [this] { poll(); });
    }
};

// The screen that holds the widget: the widget of its sub-window in the main window's area, or
// its own window.
QWidget *screenOf(QWidget *w)
{
    for (QWidget *p = w; p; p = p->parentWidget())
        if (qobject_cast<QMdiSubWindow *>(p->parentWidget()))
            return p;
    return w ? w->window() : nullptr;
}

// Where the keyboard is, as "Screen.control": the nearest named control holding the focus (a
// grid's cell editor counts as its grid), in the screen that holds it; "behind:" before it when
// that screen is not the main window's active one.
QString keyboardAt(QMdiArea *area)
{
    QWidget *focus = QApplication::focusWidget();
    if (!focus)
        return QStringLiteral("(nothing)");
    QWidget *screen = screenOf(focus);
    QString control;
    for (QWidget *p = focus; p && p != screen; p = p->parentWidget()) {
        if (qobject_cast<QAbstractItemView *>(p)
            || (control.isEmpty() && !p->objectName().isEmpty()
                && !p->objectName().startsWith(u"qt_"))) {
            control = p->objectName();
            if (qobject_cast<QAbstractItemView *>(p))
                break;
        }
    }
    QString at = screen->objectName() + u'.' + control;
    QMdiSubWindow *sub = qobject_cast<QMdiSubWindow *>(screen->parentWidget());
    if (sub && area->activeSubWindow() != sub)
        at.prepend(QStringLiteral("behind:"));
    if (!sub && QApplication::activeWindow() != screen->window())
        at.prepend(QStringLiteral("inactive:"));
    return at;
}

} // namespace

class tst_desktopkeys : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QApplication::setApplicationDisplayName(QStringLiteral("Norvane  System"));
        test::registerClientScreens();
    }
    void cleanupTestCase()
    {
        m_client.reset();
        m_servers.clear();
    }

    // The item is found by typing its caption into the menu's search box, and opens its screen
    // for a clerk who holds the Open right of its key and no other right.
    void menuOpensTheScreenUnderItsOpenRight_data()
    {
        QTest::addColumn<int>("engine");
        QTest::addColumn<bool>("arabic");
        QTest::addColumn<int>("index");
        for (const auto &[tag, engine] : test::engines())
            for (const bool arabic : {false, true})
                for (int i = 0; i < menuCases().size(); ++i)
                    QTest::addRow("%s %s %s", tag, arabic ? "ar" : "en", menuCases().at(i).key)
                        << int(engine) << arabic << i;
    }
    void menuOpensTheScreenUnderItsOpenRight()
    {
        QFETCH(int, engine);
        QFETCH(bool, arabic);
        QFETCH(int, index);
        const MenuCase &c = menuCases().at(index);
        TClientMainForm *form = client(db::Engine(engine), arabic);
        if (!form)
            return;
        QVERIFY(test::logInAs(*form, clerkName(c), Password));
        const QString key = QString::fromLatin1(c.key);
        QVERIFY(access::HasRight(key, QStringLiteral("Open")));
        QVERIFY(!access::HasRight(key, QStringLiteral("Add")));
        const MainMenuButton *item = FindMainMenuButton(QString::fromLatin1(c.button));
        QVERIFY(item);
        // The item shows the screen's registered titles.
        const QString caption = arabic ? item->captionA : item->captionE;
        QCOMPARE(caption, arabic ? access::ScreenTitleA(key) : access::ScreenTitleE(key));

        QApplication::setActiveWindow(form);
        QMdiArea *area = form->MdiArea;
        const QSet<QWidget *> tops = test::topWindows();
        const auto leftovers = qScopeGuard([area, tops] {
            for (QMdiSubWindow *sub : area->subWindowList())
                delete sub;
            for (QWidget *w : test::topWindows() - tops)
                delete w;
        });
        test::PromptRecorder prompts;
        form->SetItemPanelOpen(true);
        form->sEdit1->clear();
        typeText(form->sEdit1, caption);
        QAbstractButton *found = nullptr;
        for (QAbstractButton *b : form->ItemButtons())
            if (b->text() == caption)
                found = b;
        QVERIFY2(found, qPrintable(caption));
        QTest::mouseClick(found, Qt::LeftButton);
        QTest::qWait(50);
        QPointer<QWidget> screen = shownScreen(area, tops);
        QVERIFY2(screen, qPrintable(QStringLiteral("no screen: ") + prompts.texts().join(u'|')));
        // A screen that starts a new document on opening refuses it to a clerk without the
        // Add right, and shows its list: nothing else may stand in the way.
        for (const QString &box : prompts.texts())
            QVERIFY2(box
                         == (arabic ? QStringLiteral("عفواً ، ليس لديك صلاحية الإضافة.")
                                    : QStringLiteral("Sorry, you are not permitted to add.")),
                     qPrintable(box));
        QCOMPARE(screen->windowTitle().trimmed(), caption.trimmed());
        test::saveScreenshot(screen, QStringLiteral("menu-%1-%2")
                                         .arg(arabic ? QStringLiteral("ar") : QStringLiteral("en"),
                                              QString::fromLatin1(c.button)));
        form->sEdit1->clear();
    }

    // Without a cash customer in the options the item shows why, in the screen's language, and
    // opens nothing.
    void cashInvoiceWithoutCashCustomerSaysWhy_data()
    {
        QTest::addColumn<int>("engine");
        QTest::addColumn<bool>("arabic");
        QTest::addColumn<QString>("text");
        for (const auto &[tag, engine] : test::engines()) {
            QTest::addRow("%s en", tag)
                << int(engine) << false
                << QStringLiteral("Unspecified Cash Sales Customer. Please refer to [Program "
                                  "Options].");
            QTest::addRow("%s ar", tag)
                << int(engine) << true
                << QStringLiteral("رقم عميل المبيعات النقدية غير محدد. من فضلك راجع وظيفة "
                                  "[خيارات التشغيل].");
        }
    }
    void cashInvoiceWithoutCashCustomerSaysWhy()
    {
        QFETCH(int, engine);
        QFETCH(bool, arabic);
        QFETCH(QString, text);
        TClientMainForm *form = client(db::Engine(engine), arabic);
        if (!form)
            return;
        QVERIFY(test::logInAs(*form, clerkName(menuCases().at(0)), Password));
        const test::ScopedGlobal<int> none{[] { return shared::SetupData().CashCustomer; },
                                           [](int v) { shared::SetupData().CashCustomer = v; }, 0};
        QMdiArea *area = form->MdiArea;
        test::PromptRecorder prompts;
        form->ClickMenuButton(QStringLiteral("btn_SalesCashInvoice"));
        QCOMPARE(prompts.boxTexts(), QStringList{text});
        QVERIFY(area->subWindowList().isEmpty());
    }

    // The keyboard tables: after each key the control named has the keyboard, in the screen in
    // front, and the screen stores its row.
    void keyboardWalksTheScreen_data()
    {
        QTest::addColumn<int>("engine");
        QTest::addColumn<bool>("arabic");
        QTest::addColumn<int>("index");
        for (const auto &[tag, engine] : test::engines())
            for (int i = 0; i < keyCases().size(); ++i)
                for (const bool arabic : {false, true})
                    if (keyCases().at(i).languages == 'b'
                        || keyCases().at(i).languages == (arabic ? 'a' : 'e'))
                        QTest::addRow("%s %s %s", tag, arabic ? "ar" : "en", keyCases().at(i).name)
                            << int(engine) << arabic << i;
    }
    void keyboardWalksTheScreen()
    {
        QFETCH(int, engine);
        QFETCH(bool, arabic);
        QFETCH(int, index);
        const KeyCase &c = keyCases().at(index);
        // Each table starts on a main window of its own.
        m_client.reset();
        TClientMainForm *form = client(db::Engine(engine), arabic);
        if (!form)
            return;
        QVERIFY(test::logInAs(*form, QStringLiteral("Admin"), QStringLiteral("807")));
        db::Connection &conn = connection(db::Engine(engine));
        const QString countSql = c.count ? QString::fromLatin1(c.count) : QString();
        const qint64 before = c.count ? conn.query(countSql).integer(0, 0) : 0;

        QApplication::setActiveWindow(form);
        QMdiArea *area = form->MdiArea;
        const QSet<QWidget *> tops = test::topWindows();
        const auto leftovers = qScopeGuard([area, tops] {
            for (QMdiSubWindow *sub : area->subWindowList())
                delete sub;
            for (QWidget *w : test::topWindows() - tops)
                delete w;
        });
        test::PromptRecorder prompts;
        frames::picker::ScopedPickerAnswers picks;
        test::ReportSink printed;
        const QStringList steps = QString::fromUtf8(c.steps).split(u' ', Qt::SkipEmptyParts);
        for (const QString &step : steps)
            if (step.startsWith(QLatin1String("pick:")))
                picks.push({{step.mid(5).section(u'=', 0, 0), step.section(u'=', 1).toInt()}});
        // Run from the menu, which folds its item panel away as the screen opens.
        form->SetItemPanelOpen(false);
        form->ClickMenuButton(QString::fromLatin1(c.opener));
        // Where the screen put its keyboard as it showed, before any window system had its say
        // (one may not activate it at once): "open>Screen.control" checks it.
        QString opened = QStringLiteral("(none)");
        if (QWidget *shown = shownScreen(area, tops))
            opened = shown->objectName() + u'.'
                     + (shown->focusWidget() ? shown->focusWidget()->objectName() : QString());
        QTest::qWait(50);
        QPointer<QWidget> screen = shownScreen(area, tops);
        QVERIFY2(screen, qPrintable(QStringLiteral("no screen: ") + prompts.texts().join(u'|')));
        QApplication::setActiveWindow(screen->window());
        test::saveScreenshot(screen, QStringLiteral("keys-%1-%2")
                                         .arg(arabic ? QStringLiteral("ar") : QStringLiteral("en"),
                                              QString::fromLatin1(c.name)));
        QStringList walked;
        bool wrong = false;
        ModalWatch modals;
        for (const QString &step : steps) {
            if (step.startsWith(QLatin1String("pick:")))
                continue;
            if (step.startsWith(QLatin1String("open>"))) {
                walked << QStringLiteral("(opened) > ") + opened;
                wrong = wrong || opened != step.mid(5);
                continue;
            }
            const QString action = step.section(u'>', 0, 0);
            const QString expected = step.section(u'>', 1);
            if (!act(area, action)) {
                walked << action + QStringLiteral(" > (no such control here) ")
                              + prompts.texts().join(u'|');
                wrong = true;
                break;
            }
            QTest::qWait(20);
            // A window that closed leaves the keyboard to the main window, as the window
            // manager activates it.
            if (!QApplication::activeWindow()) {
                QWidget *left = form;
                for (QWidget *w : test::topWindows() - tops)
                    left = w;
                QApplication::setActiveWindow(left);
                QTest::qWait(20);
            }
            // A dialog the step showed, else where the keyboard is.
            const QString at = modals.seen.isEmpty() ? keyboardAt(area) : modals.seen.join(u' ');
            modals.seen.clear();
            walked << action + QStringLiteral(" > ") + at;
            if (qEnvironmentVariableIsSet("NV_EXPLORE")) {
                QStringList subs;
                for (QMdiSubWindow *sub : area->subWindowList())
                    subs << (clientui::ScreenIn(sub) ? clientui::ScreenIn(sub)->objectName()
                                                     : QStringLiteral("?"))
                                + (sub == area->activeSubWindow() ? QStringLiteral("*")
                                                                  : QString());
                for (QWidget *w : test::topWindows() - tops)
                    subs << QStringLiteral("top:") + w->objectName();
                walked.last() +=
                    QStringLiteral("   [") + subs.join(u' ') + u']' + prompts.texts().join(u'|');
            }
            if (!expected.isEmpty() && expected != at)
                wrong = true;
        }
        // The window in front after the last key, as the user sees it.
        if (QWidget *front = QApplication::focusWidget())
            test::saveScreenshot(front,
                                 QStringLiteral("keys-%1-%2-end")
                                     .arg(arabic ? QStringLiteral("ar") : QStringLiteral("en"),
                                          QString::fromLatin1(c.name)));
        QVERIFY2(!wrong, qPrintable(QStringLiteral("\n") + walked.join(u'\n')));
        QVERIFY2(prompts.requests.isEmpty(), qPrintable(prompts.texts().join(u'|')));
        if (c.count)
            QTRY_VERIFY2(conn.query(countSql).integer(0, 0) > before,
                         qPrintable(QStringLiteral("nothing stored: ") + walked.join(u'\n')));
    }

private:
    // One action of a keyboard table where the keyboard is; false when its control is not
    // there.
    bool act(QMdiArea *area, const QString &action)
    {
        QWidget *focus = QApplication::focusWidget();
        QWidget *screen = focus ? screenOf(focus) : nullptr;
        if (action == u"=")
            return true;
        if (action.startsWith(QLatin1String("type:"))) {
            if (!focus)
                return false;
            typeText(focus, action.mid(5));
            return true;
        }
        if (action.startsWith(QLatin1String("box:"))) {
            const QString name = action.mid(4).section(u'=', 0, 0);
            QWidget *box = screen ? screen->findChild<QWidget *>(name) : nullptr;
            if (!box || !box->isVisible())
                return false;
            box->setFocus(Qt::MouseFocusReason);
            QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
            typeText(box, action.section(u'=', 1));
            QTest::keyClick(box, Qt::Key_Tab);
            return true;
        }
        if (action.startsWith(QLatin1String("click:"))) {
            auto *button = screen ? screen->findChild<QAbstractButton *>(action.mid(6)) : nullptr;
            if (!button || !button->isVisible() || !button->isEnabled())
                return false;
            QTest::mouseClick(button, Qt::LeftButton);
            return true;
        }
        if (action.startsWith(QLatin1String("focus:"))) {
            QWidget *box = screen ? screen->findChild<QWidget *>(action.mid(6)) : nullptr;
            if (!box || !box->isVisible())
                return false;
            box->setFocus(Qt::MouseFocusReason);
            return true;
        }
        if (action.startsWith(QLatin1String("cell:"))) {
            auto *doc = qobject_cast<frames::document::DocScreen *>(screen);
            const QString field = action.mid(5).section(u'=', 0, 0);
            n47::Tk47Column *column = doc ? doc->lineColumn(field) : nullptr;
            if (!column)
                return false;
            n47::TsDBGridMod *grid = doc->G;
            const int want = grid->ModelColumn(column->Index());
            if (QApplication::focusWidget() != grid)
                return false;
            // The arrow towards the later columns: left in a grid laid out right to left.
            const Qt::Key onward =
                grid->layoutDirection() == Qt::RightToLeft ? Qt::Key_Left : Qt::Key_Right;
            QTest::keyClick(grid, Qt::Key_Home);
            for (int i = 0; i < 30 && grid->currentIndex().column() < want; ++i)
                QTest::keyClick(grid, onward);
            if (grid->currentIndex().column() != want)
                return false;
            const QString text = action.section(u'=', 1);
            QTest::keyClicks(grid, text.left(1));
            QTest::keyClicks(QApplication::focusWidget(), text.mid(1));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            return true;
        }
        const QKeySequence key = QKeySequence::fromString(action);
        if (key.isEmpty())
            return false;
        QWidget *target =
            focus ? focus
                  : (area->activeSubWindow() ? area->activeSubWindow()->widget() : nullptr);
        if (!target)
            return false;
        // The text a key types: only Space and Enter type one here.
        const Qt::Key k = key[0].key();
        const QString text = k == Qt::Key_Space    ? QStringLiteral(" ")
                             : k == Qt::Key_Return ? QStringLiteral("\r")
                                                   : QString();
        QTest::sendKeyEvent(QTest::Click, target, k, text, key[0].keyboardModifiers());
        return true;
    }

    // The main window of that language on that engine, logged in; null when the engine is not
    // here (the case is skipped).
    TClientMainForm *client(db::Engine engine, bool arabic)
    {
        std::unique_ptr<test::DesktopServer> &server = m_servers[int(engine)];
        if (!server) {
            server = std::make_unique<test::DesktopServer>();
            if (!server->start(engine) && !(server->database && server->database->shouldSkip()))
                qFatal("%s", qPrintable(server->problem()));
            if (server->server)
                test::seedShop(connection(engine));
            m_written = false;
        }
        if (!server->server) {
            QTest::qSkip(qPrintable(server->problem()), __FILE__, __LINE__);
            return nullptr;
        }
        if (!m_client || m_engine != engine || m_arabic != arabic) {
            m_client.reset();
            m_client = std::make_unique<test::DesktopClient>(arabic, server->tcp);
            m_engine = engine;
            m_arabic = arabic;
        }
        if (!m_client->started) {
            QTest::qFail("the client did not start", __FILE__, __LINE__);
            return nullptr;
        }
        if (!m_written) {
            if (!test::logInAs(*m_client->form, QStringLiteral("Admin"), QStringLiteral("807"))) {
                QTest::qFail("the administrator's login failed", __FILE__, __LINE__);
                return nullptr;
            }
            for (const MenuCase &c : menuCases())
                if (!test::writeUser(c.user, clerkName(c), Password,
                                     {{QString::fromLatin1(c.key), QStringLiteral("O")}})) {
                    QTest::qFail("the clerks were not written", __FILE__, __LINE__);
                    return nullptr;
                }
            m_written = true;
        }
        return m_client->form.get();
    }

    // A connection of the test's own to the engine's database.
    db::Connection &connection(db::Engine engine)
    {
        test::DesktopServer &server = *m_servers.at(int(engine));
        if (server.database)
            return server.database->connection();
        std::unique_ptr<db::Connection> &own = m_sqlite;
        if (!own) {
            const QFileInfoList files = QDir(server.sqliteHome.file(QStringLiteral("Data")))
                                            .entryInfoList({QStringLiteral("*.db")});
            db::ConnectParams sqlite;
            sqlite.path = files.value(0).filePath();
            own = db::Connection::open(sqlite);
        }
        return *own;
    }

    std::map<int, std::unique_ptr<test::DesktopServer>> m_servers;
    std::unique_ptr<db::Connection> m_sqlite;
    std::unique_ptr<test::DesktopClient> m_client;
    db::Engine m_engine = db::Engine::SQLite;
    bool m_arabic = false;
    bool m_written = false;
};

} // namespace desktopkeys_test

NV_TEST_MAIN(desktopkeys_test::tst_desktopkeys)
#include "tst_desktopkeys.moc"
