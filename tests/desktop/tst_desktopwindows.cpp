// The windows a user reaches from the screens of the side menu: each screen opened from the menu
// of the real main window at 1366x768, in English and in Arabic, on the engine of the program,
// and each of its toolbar and panel buttons that shows something pressed in turn; then a new
// record is started where the screen has Add, and the buttons that became enabled with it are
// pressed too, before the record is cancelled. Every window a button opens (a voucher editor, a
// picker, a criteria or search dialog, a preview, another screen) lies on the screen or inside
// the work area, no control stands out of it, no caption or title is cut, on every page of its
// tabs; the buttons of that window are followed the same way, one level down; each window is
// closed before the next button. Buttons that end the screen or change the data it shows
// (close, save, delete, post, ...), and a dialog's own confirming button, are left alone.
#include "client/foundation/mainwindow/ClientMainForm.h"
#include "client/foundation/ui/MainArea.h"
#include "library/components/dataaware/DbButtons.h"
#include "library/components/widgets/N47Calendar.h"
#include "library/generations/data/grid/SkinnedDbButtons.h"
#include "tests/desktop/DesktopClient.h"
#include "tests/desktop/ScreenFit.h"
#include "tests/support/PromptRecorder.h"
#include "tests/support/TestMain.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <optional>

namespace desktopwindows_test {

using namespace norvane;
using namespace norvane::mainwindow;

namespace {

// The data action of a data button; none for a plain button.
std::optional<n47::TxActionType> actionOf(QAbstractButton *b)
{
    if (auto *d = dynamic_cast<n47::DbActionButton<n47::TsSkinnedButton> *>(b))
        return d->_DataAction();
    if (auto *d = dynamic_cast<n47::DbActionButton<n47::Tk47SpeedButton> *>(b))
        return d->_DataAction();
    if (auto *d = dynamic_cast<n47::DbActionButton<n47::Tk47BitBtn> *>(b))
        return d->_DataAction();
    if (auto *d = dynamic_cast<n47::DbActionButton<n47::Tk47IconButton> *>(b))
        return d->_DataAction();
    return std::nullopt;
}

// What a button does, by its name and its English caption: ends the window or changes data.
bool endsOrChanges(const QAbstractButton *b, const QString &caption)
{
    static const QRegularExpression words(
        QStringLiteral("close|exit|quit|cancel|del|remov|eras|save|post|apply|ok$|yes|^no$|"
                       "scrap|sell|approv|clear|reset|logout|recalc|repair|rebuild|restore|"
                       "backup|compact|import|export|send|upload|execute|transfer|convert|"
                       "lock|unpost|undo|empty|zero|close|finish|check ?out$|checkout$"),
        QRegularExpression::CaseInsensitiveOption);
    return words.match(b->objectName()).hasMatch() || words.match(caption).hasMatch();
}

// The caption a button shows in English.
QString englishCaption(QAbstractButton *b)
{
    if (auto *bi = dynamic_cast<n47::BiCaption *>(b))
        return bi->captionE();
    return b->text();
}

// A dialog's confirming button: one that chooses or accepts (what it chose would be acted on).
bool confirms(QAbstractButton *b)
{
    static const QRegularExpression words(QStringLiteral("^(btn)?ok|select|choose|accept|confirm"),
                                          QRegularExpression::CaseInsensitiveOption);
    return words.match(b->objectName()).hasMatch() || words.match(englishCaption(b)).hasMatch();
}

// The buttons of a window that show something: visible and enabled, outside its lists, no
// toggles, no data action but their own, and none that ends the window or changes data, nor
// a dialog's confirming one.
QList<QPointer<QAbstractButton>> buttonsToPress(QWidget *screen)
{
    QList<QPointer<QAbstractButton>> pressed;
    const bool dialog = qobject_cast<QDialog *>(screen);
    for (QAbstractButton *b : screen->findChildren<QAbstractButton *>()) {
        if (!b->isVisibleTo(screen) || !b->isEnabled() || b->isCheckable()
            || qobject_cast<QCheckBox *>(b) || qobject_cast<QRadioButton *>(b)
            || (dialog && confirms(b)))
            continue;
        bool inList = false;
        for (QWidget *p = b->parentWidget(); p && p != screen; p = p->parentWidget())
            inList = inList || qobject_cast<QAbstractItemView *>(p) || qobject_cast<QTabBar *>(p);
        if (inList)
            continue;
        const std::optional<n47::TxActionType> action = actionOf(b);
        if (action && *action != n47::atUserOnClick)
            continue;
        if (!endsOrChanges(b, englishCaption(b)))
            pressed << b;
    }
    return pressed;
}

// The window's visible, enabled button of that data action, or of that name doing its own.
QAbstractButton *dataButton(QWidget *screen, n47::TxActionType action, const QString &name)
{
    for (QAbstractButton *b : screen->findChildren<QAbstractButton *>()) {
        if (!b->isVisibleTo(screen) || !b->isEnabled())
            continue;
        const std::optional<n47::TxActionType> own = actionOf(b);
        if ((own && *own == action)
            || (b->objectName() == name && (!own || *own == n47::atUserOnClick)))
            return b;
    }
    return nullptr;
}

// The faults of a window as it shows, on every page of its tabs as the user turns to it.
QStringList faultsOf(QWidget *window)
{
    QStringList faults;
    QList<QPair<QTabWidget *, int>> pages{{nullptr, 0}};
    for (QTabWidget *tabs : window->findChildren<QTabWidget *>())
        if (tabs->isVisibleTo(window))
            for (int i = 0; i < tabs->count(); ++i)
                if (tabs->isTabEnabled(i) && tabs->isTabVisible(i) && i != tabs->currentIndex())
                    pages << qMakePair(tabs, i);
    for (const auto &[tabs, index] : pages) {
        const int was = tabs ? tabs->currentIndex() : 0;
        if (tabs) {
            tabs->setCurrentIndex(index);
            QTest::qWait(10);
        }
        const QString page = tabs ? QStringLiteral(" (page %1)").arg(index) : QString();
        for (const QString &fault :
             test::controlsOutside(window) + test::cutCaptions(window) + test::rawTexts(window))
            faults << fault + page;
        if (tabs)
            tabs->setCurrentIndex(was);
    }
    return faults;
}

} // namespace

class tst_desktopwindows : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // As the client names itself: window systems show the name after each title.
        QApplication::setApplicationDisplayName(QStringLiteral("Norvane  System"));
        test::registerClientScreens();
    }
    void cleanupTestCase()
    {
        m_client.reset();
        m_servers.clear();
    }

    // The measures catch a window that does not fit: a button of a planted screen opens it,
    // as a window of its own, a modal dialog or a sub-window of the area.
    void plantedOversizedWindowFails_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("window larger than the screen") << "window";
        QTest::newRow("dialog with a box outside") << "dialog";
        QTest::newRow("screen pushed out of its sub-window") << "sub-window";
        QTest::newRow("dialog opened from a dialog") << "from dialog";
        QTest::newRow("dialog from a button a new record enables") << "after new";
    }
    void plantedOversizedWindowFails()
    {
        QFETCH(QString, kind);
        m_followed.clear(); // each planted window is followed
        QMdiArea area;
        area.setGeometry(test::Desktop);
        area.show();
        QVERIFY(QTest::qWaitForWindowExposed(&area));
        // A dialog with a box standing out of it.
        const auto badDialog = [] {
            QDialog d;
            d.setFixedSize(300, 200);
            auto *edit = new QLineEdit(&d);
            edit->setGeometry(250, 20, 120, 24);
            d.exec();
        };
        QWidget screen;
        screen.setGeometry(100, 100, 400, 300);
        auto *button = new QPushButton(QStringLiteral("Open"), &screen);
        button->setObjectName(QStringLiteral("btnOpen"));
        button->move(10, 10);
        // Enabled by Add, which starts a new record.
        auto *pick = new QPushButton(QStringLiteral("..."), &screen);
        pick->setObjectName(QStringLiteral("btnPick"));
        pick->move(10, 50);
        pick->setEnabled(false);
        auto *add = new QPushButton(QStringLiteral("Add"), &screen);
        add->setObjectName(QStringLiteral("btnAdd"));
        add->move(10, 90);
        QObject::connect(add, &QPushButton::clicked, pick, [pick] { pick->setEnabled(true); });
        QObject::connect(pick, &QPushButton::clicked, &screen, [&] {
            if (kind == u"after new")
                badDialog();
        });
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        QObject::connect(button, &QPushButton::clicked, &screen, [&] {
            if (kind == u"from dialog") {
                // A dialog that fits, whose own button opens one that does not.
                QDialog d;
                d.setFixedSize(300, 200);
                auto *more = new QPushButton(QStringLiteral("More"), &d);
                more->setObjectName(QStringLiteral("btnMore"));
                QObject::connect(more, &QPushButton::clicked, &d, badDialog);
                d.exec();
            } else if (kind == u"window") {
                auto *w = new QWidget;
                w->setAttribute(Qt::WA_DeleteOnClose);
                w->setWindowTitle(QStringLiteral("Planted"));
                w->setGeometry(40, 40, 1600, 900);
                w->show();
            } else if (kind == u"dialog") {
                badDialog();
            } else if (kind == u"sub-window") {
                // A screen of a fixed size placed away from its frame's corner.
                auto *planted = new QWidget;
                planted->setFixedSize(600, 300);
                auto *edit = new QLineEdit(planted);
                edit->setGeometry(10, 10, 200, 24);
                QMdiSubWindow *sub = area.addSubWindow(planted);
                sub->setAttribute(Qt::WA_DeleteOnClose);
                sub->show();
                planted->move(200, 150);
            }
        });
        QStringList pressed;
        const QStringList faults =
            followScreen(&screen, &area, QStringLiteral("planted"), pressed);
        QVERIFY2(!faults.isEmpty(),
                 qPrintable(kind + QStringLiteral(": pressed ") + pressed.join(u' ')));
        for (QMdiSubWindow *sub : area.subWindowList())
            delete sub;
    }

    void windowsFromButtonsFit_data()
    {
        QTest::addColumn<int>("engine");
        QTest::addColumn<bool>("arabic");
        QTest::addColumn<QString>("button");
        for (const auto &[tag, engine] : test::engines())
            for (const bool arabic : {false, true})
                for (const MainMenuButton &b : MainMenuButtons())
                    if (test::opensAScreen(b.action))
                        QTest::addRow("%s %s %s", tag, arabic ? "ar" : "en", qPrintable(b.name))
                            << int(engine) << arabic << b.name;
    }
    void windowsFromButtonsFit()
    {
        QFETCH(int, engine);
        QFETCH(bool, arabic);
        QFETCH(QString, button);
        TClientMainForm *form = client(db::Engine(engine), arabic);
        if (!form)
            return;
        QApplication::setActiveWindow(form);
        QMdiArea *area = form->MdiArea;
        const QSet<QWidget *> before = test::topWindows();
        // What a case leaves open goes, so that the next case starts clean.
        const auto leftovers = qScopeGuard([area, before] {
            for (QMdiSubWindow *sub : area->subWindowList())
                delete sub;
            for (QWidget *w : test::topWindows() - before)
                delete w;
        });

        test::PromptRecorder boxes;
        QStringList faults;
        {
            test::DialogWatch dialogs;
            try {
                form->ClickMenuButton(button);
            } catch (...) {
                // A screen's own refusal ends here, as from the menu.
            }
            QTest::qWait(50);
        }
        QList<QPointer<QWidget>> screens;
        for (QMdiSubWindow *sub : area->subWindowList())
            screens << clientui::ScreenIn(sub);
        for (QWidget *w : test::topWindows() - before)
            screens << w;
        if (screens.isEmpty())
            QSKIP("opens no screen here");
        QTest::qWait(20);
        if (screens.first())
            test::saveScreenshot(screens.first(), caseName(button, QStringLiteral("screen")));

        QStringList pressed;
        for (const QPointer<QWidget> &screen : screens)
            if (screen)
                faults << followScreen(screen, area, button, pressed);
        qInfo("%s: pressed %s", qPrintable(button), qPrintable(pressed.join(u' ')));
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }

private:
    // The main window of that engine and language, made anew when either changes; null when
    // the engine is not here (the case is skipped).
    TClientMainForm *client(db::Engine engine, bool arabic)
    {
        std::unique_ptr<test::DesktopServer> &server = m_servers[int(engine)];
        if (!server) {
            server = std::make_unique<test::DesktopServer>();
            if (!server->start(engine) && !(server->database && server->database->shouldSkip()))
                qFatal("%s", qPrintable(server->problem()));
        }
        if (!server->server) {
            QTest::qSkip(qPrintable(server->problem()), __FILE__, __LINE__);
            return nullptr;
        }
        if (!m_client || m_arabic != arabic || m_engine != engine) {
            m_client.reset();
            m_client = std::make_unique<test::DesktopClient>(arabic, server->tcp);
            m_arabic = arabic;
            m_engine = engine;
        }
        if (!m_client->started) {
            QTest::qFail("the client did not start", __FILE__, __LINE__);
            return nullptr;
        }
        return m_client->form.get();
    }

    // The name of a screenshot: engine, language, menu item and what it shows.
    QString caseName(const QString &menuButton, const QString &shown) const
    {
        return QStringLiteral("%1-%2-%3-%4")
            .arg(m_engine == db::Engine::SQLite ? QStringLiteral("sqlite")
                                                : QStringLiteral("postgres"),
                 m_arabic ? QStringLiteral("ar") : QStringLiteral("en"), menuButton, shown);
    }

    // Presses the screen's buttons that show something; then, where it has Add, starts a new
    // record and presses those that it enabled, and cancels the record.
    QStringList followScreen(QWidget *window, QMdiArea *area, const QString &menuButton,
                             QStringList &pressed)
    {
        const QPointer<QWidget> screen(window);
        const QPointer<QAbstractButton> add =
            dataButton(window, n47::atAdd, QStringLiteral("btnAdd"));
        QSet<QAbstractButton *> done{add.data()};
        QStringList faults = pressAll(screen, area, menuButton, 0, pressed, done);
        if (!add || !screen || !screen->isVisible() || !add->isEnabled())
            return faults;
        {
            test::DialogWatch dialogs(false);
            try {
                add->click();
            } catch (...) {
                // A refusal of the new record.
            }
            QTest::qWait(30);
        }
        if (!screen || !screen->isVisible())
            return faults;
        pressed << QStringLiteral("(new)");
        faults << pressAll(screen, area, menuButton, 0, pressed, done);
        if (!screen)
            return faults;
        if (QAbstractButton *cancel =
                dataButton(screen, n47::atCancel, QStringLiteral("btnCancel"))) {
            test::DialogWatch dialogs(false);
            try {
                cancel->click();
            } catch (...) {
                // The record stays; the case's end closes the screen.
            }
            QTest::qWait(20);
        }
        return faults;
    }

    // Presses the window's buttons that show something, one after the other, but those in
    // `done` (which they join); `pressed` names them.
    QStringList pressAll(QWidget *window, QMdiArea *area, const QString &menuButton, int depth,
                         QStringList &pressed, QSet<QAbstractButton *> &done)
    {
        QStringList faults;
        const QPointer<QWidget> shown(window);
        for (const QPointer<QAbstractButton> &b : buttonsToPress(window)) {
            if (!shown || !shown->isVisible())
                break;
            if (!b || !b->isVisible() || !b->isEnabled() || done.contains(b))
                continue;
            done << b;
            pressed << QString(depth, u'>') + b->objectName();
            faults << press(b, area, menuButton, depth, &pressed);
        }
        return faults;
    }

    // Presses the button and measures what it opens: the dialogs as they show, the windows
    // and screens after; the buttons of each are followed while above the deepest level; each
    // is closed again.
    QStringList press(QAbstractButton *b, QMdiArea *area, const QString &menuButton,
                      int depth = Deepest, QStringList *pressed = nullptr)
    {
        QStringList below;
        const auto follow = [&](QWidget *window) {
            // A calendar's buttons only pick a day or turn its month.
            if (depth >= Deepest || !pressed || qobject_cast<n47::TN47FormCalendar *>(window))
                return;
            // A window many screens open (a picker, a search) is followed once in each
            // language and engine.
            const QString kind =
                caseName(QString(), QString::fromLatin1(window->metaObject()->className()) + u'/'
                                        + window->objectName());
            if (m_followed.contains(kind))
                return;
            m_followed.insert(kind);
            QSet<QAbstractButton *> done;
            below << pressAll(window, area, menuButton, depth + 1, *pressed, done);
        };
        const QString name = b->objectName().isEmpty() ? b->text() : b->objectName();
        const QSet<QWidget *> tops = test::topWindows();
        const QList<QMdiSubWindow *> subs = area->subWindowList();
        QStringList faults;
        {
            test::DialogWatch dialogs(false);
            dialogs.explore = follow;
            try {
                b->click();
            } catch (...) {
                // A refusal the button's own work raised.
            }
            QTest::qWait(30);
            faults << dialogs.faults;
        }
        QList<QPointer<QWidget>> opened;
        for (QMdiSubWindow *sub : area->subWindowList())
            if (!subs.contains(sub))
                opened << QPointer<QWidget>(sub);
        for (QWidget *w : test::topWindows() - tops)
            opened << QPointer<QWidget>(w);
        for (const QPointer<QWidget> &w : opened) {
            if (!w)
                continue;
            QWidget *window = w;
            if (auto *sub = qobject_cast<QMdiSubWindow *>(window)) {
                // Placed once its screen has taken its size.
                (void)QTest::qWaitFor(
                    [&] { return !sub || area->viewport()->rect().contains(sub->geometry()); },
                    1000);
                if (!w)
                    continue;
                if (!area->viewport()->rect().contains(sub->geometry()))
                    faults << QStringLiteral("outside the area: ") + test::describe(sub);
                window = clientui::ScreenIn(sub);
                // The screen whole inside its frame, or scrolling there.
                faults << test::controlsOutside(sub);
            } else {
                QTest::qWait(20);
                if (!test::Desktop.contains(window->frameGeometry()))
                    faults << QStringLiteral("off the screen: ") + test::describe(window);
                // A pop-up (a menu a button shows) has no title bar.
                if ((window->windowFlags() & Qt::Popup) != Qt::Popup)
                    faults << test::cutTitle(window);
            }
            if (window) {
                faults << faultsOf(window);
                test::saveScreenshot(window, caseName(menuButton, name));
                follow(window);
            }
            if (w)
                w->close();
            QTest::qWait(10);
            if (w && w->isVisible())
                delete w.data();
        }
        for (QString &fault : faults)
            fault.prepend(name + QStringLiteral(": "));
        for (QString &fault : below)
            fault.prepend(name + QStringLiteral(" > "));
        return faults + below;
    }

    // How far the buttons of opened windows are followed: those of a window a screen's button
    // opened, not those of the windows they open in turn.
    static constexpr int Deepest = 1;

    std::map<int, std::unique_ptr<test::DesktopServer>> m_servers;
    QSet<QString> m_followed; // the windows whose buttons were followed
    std::unique_ptr<test::DesktopClient> m_client;
    bool m_arabic = false;
    db::Engine m_engine = db::Engine::SQLite;
};

} // namespace desktopwindows_test

NV_TEST_MAIN(desktopwindows_test::tst_desktopwindows)
#include "tst_desktopwindows.moc"
