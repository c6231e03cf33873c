// Every screen of the side menu opened from the menu of the real main window at 1366x768, in
// English and in Arabic, against the real server program started headless on a fresh home, on
// SQLite and on PostgreSQL, this machine a till station:
// the screen opens inside the work area beside the open side menu, no control stands out of
// its window, no caption is cut, no field name or stored date shows, no page needs scrolling
// sideways, and Ctrl+W closes it leaving no sub-window behind. A dialog a menu item shows is
// measured the same way on the screen, then cancelled. The pages of a screen with tabs are saved
// as pictures.
#include "client/foundation/access/Registries.h"
#include "client/foundation/dialogs/FormCalendar.h"
#include "client/foundation/mainwindow/ClientMainForm.h"
#include "client/foundation/ui/MainArea.h"
#include "client/frames/document/DocScreen.h"
#include "common/settings/SetupRecord.h"
#include "library/generations/data/grid/N52Grids.h"
#include "tests/desktop/DesktopClient.h"
#include "tests/desktop/ScreenFit.h"
#include "tests/support/PromptRecorder.h"
#include "tests/support/TestMain.h"

#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QTest>

namespace desktopscreens_test {

using namespace norvane;
using namespace norvane::mainwindow;
using test::Desktop;
using test::DialogWatch;
using test::opensAScreen;
using test::topWindows;

class tst_desktopscreens : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // As the client names itself: window systems show the name after each title.
        QApplication::setApplicationDisplayName(QStringLiteral("Norvane  System"));
        test::registerClientScreens();
        // The server program on SQLite in its own home, and on a PostgreSQL database.
        QVERIFY2(m_sqlite.start(db::Engine::SQLite), qPrintable(m_sqlite.problem()));
        if (!m_postgres.start(db::Engine::PostgreSQL) && !m_postgres.database->shouldSkip())
            QFAIL(qPrintable(m_postgres.problem()));
    }
    void cleanupTestCase()
    {
        m_client.reset();
        m_sqlite.server.reset();
        m_postgres.server.reset();
    }

    // The measure of what a user should never read catches a planted field name as a column
    // title and as a message, a screen listed by its key, a planted stored date in a grid and
    // in a date box, and a 0 for nothing chosen under a number's caption, beside it and in the
    // box a caption stands before in either direction.
    void plantedRawTextsFail()
    {
        QWidget window;
        // Left to right whatever language an earlier case left the program in; the Arabic box
        // below is right to left on its own.
        window.setLayoutDirection(Qt::LeftToRight);
        auto *grid = new QTableWidget(2, 4, &window);
        grid->setHorizontalHeaderLabels({QStringLiteral("Custody_id"), QStringLiteral("Date"),
                                         QStringLiteral("Screen"), QStringLiteral("Type")});
        grid->setItem(0, 1, new QTableWidgetItem(QStringLiteral("20240110")));
        grid->setItem(1, 1, new QTableWidgetItem(QStringLiteral("0")));
        grid->setItem(0, 2, new QTableWidgetItem(QStringLiteral("User_Details")));
        grid->setItem(0, 3, new QTableWidgetItem(QStringLiteral("0")));
        auto *box = new QLineEdit(QStringLiteral("0"), &window);
        box->setObjectName(QStringLiteral("xDate_out"));
        auto *label = new QLabel(QStringLiteral("Employee no. 0"), &window);
        auto *arabicLabel = new QLabel(QStringLiteral("رقم السند 0"), &window);
        // A caption and its box apart, as a document's header lays them: the caption before
        // the box in the reading direction.
        auto *voucherRow = new QHBoxLayout;
        voucherRow->addWidget(new QLabel(QStringLiteral("Voucher no."), &window));
        auto *voucherBox = new QLineEdit(QStringLiteral("0"), &window);
        voucherRow->addWidget(voucherBox);
        auto *arabicRow = new QHBoxLayout;
        auto *arabicBox = new QLineEdit(QStringLiteral("0"), &window);
        arabicBox->setLayoutDirection(Qt::RightToLeft);
        arabicRow->addWidget(arabicBox);
        arabicRow->addWidget(new QLabel(QStringLiteral("نوع الجرد"), &window));
        auto *unitRow = new QHBoxLayout;
        unitRow->addWidget(new QLabel(QStringLiteral("Stocktaking unit"), &window));
        auto *unitShown = new QLabel(QStringLiteral("0"), &window);
        unitRow->addWidget(unitShown);
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(grid);
        layout->addWidget(box);
        layout->addWidget(label);
        layout->addWidget(arabicLabel);
        layout->addLayout(voucherRow);
        layout->addLayout(arabicRow);
        layout->addLayout(unitRow);
        window.resize(600, 400);
        window.layout()->activate();
        const QStringList planted = test::rawTexts(&window);
        QVERIFY2(planted.size() == 11, qPrintable(planted.join(u'\n')));
        QCOMPARE(test::rawMessage(QStringLiteral("'2024-01-10' is not a valid value for field "
                                                 "'Date_out'"))
                     .size(),
                 1);

        grid->setHorizontalHeaderLabels({QStringLiteral("Custody no."), QStringLiteral("Date")});
        grid->item(0, 1)->setText(QStringLiteral("10-01-2024"));
        grid->item(1, 1)->setText(QString());
        grid->item(0, 2)->setText(QStringLiteral("User details"));
        grid->item(0, 3)->setText(QString());
        box->clear();
        voucherBox->clear();
        arabicBox->clear();
        unitShown->clear();
        label->setText(QStringLiteral("Employee no."));
        arabicLabel->setText(QStringLiteral("رقم السند"));
        QVERIFY2(test::rawTexts(&window).isEmpty(),
                 qPrintable(test::rawTexts(&window).join(u'\n')));
        QVERIFY(test::rawMessage(QStringLiteral("Invalid date value.")).isEmpty());
    }

    // The rights grid lists every screen by its titles: no title of a registered screen is a
    // key or field name ("User_Details", "CLVoucher_Collect Custody").
    void screenTitlesAreCaptions()
    {
        static const QRegularExpression raw(QStringLiteral("\\b[A-Za-z]+_[A-Za-z0-9_]+\\b"));
        QVERIFY(access::ScreenList().size() > 100);
        QStringList found;
        for (const access::TScreen_List &s : access::ScreenList())
            for (const QString &title : {s.ScreenNameE, s.ScreenNameA})
                if (raw.match(title).hasMatch())
                    found << s.Key + QStringLiteral(": ") + title;
        QVERIFY2(found.isEmpty(), qPrintable(found.join(u'\n')));
    }

    // The calendar behind every date button, opened over the main window in each language:
    // its title shows whole beside its close button, the month view and the edits stay
    // together in the middle of the window, and the current day's frame lies on its day.
    void calendarShowsItsTitle_data()
    {
        QTest::addColumn<bool>("arabic");
        QTest::newRow("en") << false;
        QTest::newRow("ar") << true;
    }
    void calendarShowsItsTitle()
    {
        QFETCH(bool, arabic);
        TClientMainForm *client = clientOn(false, arabic);
        if (!client)
            return;
        dialogs::TTFormCalendar calendar(client);
        calendar.CurDate = 20240311;
        calendar.Prepare();
        calendar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&calendar));
        QTest::qWait(200);
        QVERIFY2(test::cutTitle(&calendar).isEmpty(),
                 qPrintable(test::cutTitle(&calendar).join(u'\n')));
        const QStringList outside = test::controlsOutside(&calendar);
        QVERIFY2(outside.isEmpty(), qPrintable(outside.join(u'\n')));
        const QStringList cut = test::cutCaptions(&calendar);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(u'\n')));
        // The days, the calendar type, the date bar and the edits in one column of the
        // calendar's own width, in the middle.
        const auto *type = calendar.findChild<QWidget *>(QStringLiteral("RGType"));
        const auto *bar = calendar.findChild<QWidget *>(QStringLiteral("Bar"));
        const auto *edits = calendar.findChild<QWidget *>(QStringLiteral("EditsPanel"));
        QVERIFY(type && bar && edits);
        const auto middleOf = [&calendar](const QWidget *w) {
            return w->mapTo(&calendar, QPoint(0, 0)).x() + w->width() / 2;
        };
        for (const QWidget *w : {type, bar, edits})
            QVERIFY2(std::abs(middleOf(w) - calendar.width() / 2) <= 5,
                     qPrintable(test::describe(w) + QStringLiteral(" in ")
                                + test::describe(&calendar)));
        // The frame of the current day, the 11th, is that day's button's.
        QAbstractButton *eleventh = nullptr;
        for (int w = 1; w <= 6; ++w)
            for (int d = 1; d <= 7; ++d)
                if (calendar.DayButton(w, d)->text() == u"11")
                    eleventh = calendar.DayButton(w, d);
        QVERIFY(eleventh);
        QCOMPARE(calendar.FrameRect(), QRect(eleventh->x() - 1, eleventh->y() - 1, 27, 27));
        const QString shot =
            arabic ? QStringLiteral("calendar-ar") : QStringLiteral("calendar-en");
        test::saveScreenshot(&calendar, shot);
        calendar.activateWindow();
        saveDisplay(shot);
        calendar.reject();
    }

    void screenFitsAndCloses_data()
    {
        QTest::addColumn<bool>("postgres");
        QTest::addColumn<bool>("arabic");
        QTest::addColumn<QString>("button");
        for (const bool postgres : {false, true})
            for (const bool arabic : {false, true})
                for (const MainMenuButton &b : MainMenuButtons())
                    if (opensAScreen(b.action))
                        QTest::addRow("%s%s %s", postgres ? "postgres " : "", arabic ? "ar" : "en",
                                      qPrintable(b.name))
                            << postgres << arabic << b.name;
    }
    void screenFitsAndCloses()
    {
        QFETCH(bool, postgres);
        QFETCH(bool, arabic);
        QFETCH(QString, button);
        TClientMainForm *client = clientOn(postgres, arabic);
        if (!client)
            return;
        TClientMainForm &form = *client;
        QApplication::setActiveWindow(&form);
        QMdiArea *area = form.MdiArea;
        for (QMdiSubWindow *left : area->subWindowList())
            QFAIL(qPrintable(QStringLiteral("left open: ") + test::describe(left)));
        QVERIFY2(area->viewport()->width() > 900 && area->viewport()->height() > 600,
                 qPrintable(test::describe(area)));
        const QSet<QWidget *> before = topWindows();
        // A screen the case could not close goes, so that the next case starts clean.
        const auto leftovers = qScopeGuard([area, before] {
            for (QMdiSubWindow *sub : area->subWindowList())
                delete sub;
            for (QWidget *w : topWindows() - before)
                delete w;
        });

        test::PromptRecorder boxes;
        DialogWatch dialogs;
        try {
            form.ClickMenuButton(button);
        } catch (...) {
            // A screen's own refusal ends here, as from the menu.
        }
        QTest::qWait(50);
        QVERIFY2(dialogs.faults.isEmpty(), qPrintable(dialogs.faults.join(u'\n')));

        QList<QPointer<QWidget>> screens;
        for (QMdiSubWindow *sub : area->subWindowList()) {
            // The sub-window takes its place once its screen has taken its size.
            QTRY_VERIFY2(sub->isVisible() && area->viewport()->rect().contains(sub->geometry()),
                         qPrintable(test::describe(sub)));
            screens << clientui::ScreenIn(sub);
        }
        for (QWidget *w : topWindows() - before) {
            QVERIFY2(Desktop.contains(w->frameGeometry()), qPrintable(test::describe(w)));
            screens << w;
        }
        QTest::qWait(20); // the layouts of the placed windows
        if (screens.isEmpty() && dialogs.seen.isEmpty())
            QSKIP(qPrintable(QStringLiteral("opens nothing here: ") + boxes.texts().join(u' ')));
        saveDisplay(QStringLiteral("%1-%2-%3")
                        .arg(postgres ? QStringLiteral("postgres") : QStringLiteral("sqlite"),
                             arabic ? QStringLiteral("ar") : QStringLiteral("en"), button));

        for (const QPointer<QWidget> &screen : screens) {
            if (!screen)
                continue;
            // Its smallest size fits the work area, so the area never pushes it out.
            if (QMdiSubWindow *sub = clientui::SubWindowOf(screen))
                QVERIFY2(sub->minimumSizeHint().width() <= area->viewport()->width()
                             && sub->minimumSizeHint().height() <= area->viewport()->height(),
                         qPrintable(QStringLiteral("%1 at least %2x%3 in %4x%5")
                                        .arg(test::describe(screen))
                                        .arg(sub->minimumSizeHint().width())
                                        .arg(sub->minimumSizeHint().height())
                                        .arg(area->viewport()->width())
                                        .arg(area->viewport()->height())));
            // Every page of its tabs, as the user turns to it.
            QList<QPair<QTabWidget *, int>> pages{{nullptr, 0}};
            for (QTabWidget *tabs : screen->findChildren<QTabWidget *>())
                if (tabs->isVisibleTo(screen))
                    for (int i = 0; i < tabs->count(); ++i)
                        if (tabs->isTabEnabled(i) && tabs->isTabVisible(i)
                            && i != tabs->currentIndex())
                            pages << qMakePair(tabs, i);
            for (const auto &[tabs, index] : pages) {
                const int was = tabs ? tabs->currentIndex() : 0;
                if (tabs) {
                    tabs->setCurrentIndex(index);
                    QTest::qWait(10);
                }
                const QString page = tabs ? QStringLiteral(" (page %1)").arg(index) : QString();
                const QStringList outside = test::controlsOutside(screen);
                QVERIFY2(outside.isEmpty(), qPrintable(outside.join(u'\n') + page));
                const QStringList cut = test::cutCaptions(screen);
                QVERIFY2(cut.isEmpty(), qPrintable(cut.join(u'\n') + page));
                const QStringList raw = test::rawTexts(screen);
                QVERIFY2(raw.isEmpty(), qPrintable(raw.join(u'\n') + page));
                if (QMdiSubWindow *sub = clientui::SubWindowOf(screen)) {
                    QVERIFY2(area->viewport()->rect().contains(sub->geometry()),
                             qPrintable(test::describe(sub) + page));
                    // Its page as wide as the area at most: no scrolling sideways to reach a
                    // box.
                    for (QScrollArea *scroller : sub->findChildren<QScrollArea *>())
                        if (scroller->widget() && scroller->widget()->isAncestorOf(screen))
                            QVERIFY2(scroller->horizontalScrollBar()->maximum() == 0,
                                     qPrintable(QStringLiteral("scrolls sideways: ")
                                                + test::describe(screen) + page));
                }
                if (tabs) {
                    test::saveScreenshot(
                        screen,
                        QStringLiteral("%1-%2-%3-page%4")
                            .arg(postgres ? QStringLiteral("postgres") : QStringLiteral("sqlite"),
                                 arabic ? QStringLiteral("ar") : QStringLiteral("en"), button)
                            .arg(index));
                    tabs->setCurrentIndex(was);
                }
            }
        }
        // The side menu opened and folded again with the screens open, each first stretched
        // over the whole area the folded menu leaves: each window is fitted into the room the
        // menu leaves, whole.
        const bool itemsWere = form.ItemPanelOpen();
        const bool groupsWere = form.GroupPanelOpen();
        form.SetItemPanelOpen(false);
        form.SetGroupPanelOpen(false);
        QTest::qWait(20);
        for (QMdiSubWindow *sub : area->subWindowList())
            if (!sub->isMaximized())
                sub->setGeometry(area->viewport()->rect());
        for (const auto &[items, groups] :
             {std::pair{true, true}, std::pair{false, true}, std::pair{itemsWere, groupsWere}}) {
            form.SetItemPanelOpen(items);
            form.SetGroupPanelOpen(groups);
            for (QMdiSubWindow *sub : area->subWindowList())
                QTRY_VERIFY2(
                    area->viewport()->rect().contains(sub->geometry()),
                    qPrintable(QStringLiteral("menu %1/%2: ")
                                   .arg(items ? "open" : "closed", groups ? "open" : "folded")
                               + test::describe(sub) + QStringLiteral(" in ")
                               + test::describe(area->viewport())));
        }
        QStringList rawMessages;
        for (const QString &text : boxes.texts())
            rawMessages << test::rawMessage(text);
        QVERIFY2(rawMessages.isEmpty(), qPrintable(rawMessages.join(u'\n')));
        for (const QPointer<QWidget> &screen : screens) {
            if (!screen)
                continue;
            QWidget *target = screen->isAncestorOf(QApplication::focusWidget())
                                  ? QApplication::focusWidget()
                                  : screen.data();
            QTest::keyClick(target, Qt::Key_W, Qt::ControlModifier);
            QTRY_VERIFY2(!screen || !screen->isVisible(),
                         qPrintable(test::describe(screen) + u' ' + boxes.texts().join(u' ')));
        }
        const auto left = [area] {
            QStringList open;
            for (QMdiSubWindow *sub : area->subWindowList())
                open << test::describe(sub) + QStringLiteral(" showing ")
                            + (clientui::ScreenIn(sub) ? test::describe(clientui::ScreenIn(sub))
                                                       : QString());
            return open.join(u'\n');
        };
        QTRY_VERIFY2(area->subWindowList().isEmpty(), qPrintable(left()));
        QTRY_VERIFY(topWindows() - before == QSet<QWidget *>());
    }

    // The lines of every document screen show all their columns at the size the screen opens
    // in the work area, with the batch and expiry columns (a fresh home's options) and without
    // them: no column beyond the grid's edge, nothing to scroll sideways.
    void documentLinesFit_data()
    {
        QTest::addColumn<bool>("postgres");
        QTest::addColumn<bool>("arabic");
        QTest::addColumn<bool>("dates");
        QTest::addColumn<QString>("button");
        const char *documents[] = {
            "btn_PosInvoice1",      "btn_POSReject",         "btn_Salesoffers",
            "btn_Salesinvoices",    "btn_SalesCashInvoice",  "btn_Rejectedsales",
            "btn_Booking",          "btn_PurchaseOffers",    "btn_Purchaseorders",
            "btn_Purchaseinvoices", "btn_Rejectedpurchases", "btn_Receivingvouchers",
            "btn_Outlayvouchers",   "btn_Stocktaking",       "btn_Adjustments",
            "btn_Transfervouchers", "btnCustodyIn"};
        for (const bool postgres : {false, true})
            for (const bool arabic : {false, true})
                for (const bool dates : {true, false})
                    for (const char *button : documents)
                        QTest::addRow("%s%s %s %s", postgres ? "postgres " : "",
                                      arabic ? "ar" : "en", dates ? "dates" : "no dates", button)
                            << postgres << arabic << dates << QString::fromLatin1(button);
    }
    void documentLinesFit()
    {
        QFETCH(bool, postgres);
        QFETCH(bool, arabic);
        QFETCH(bool, dates);
        QFETCH(QString, button);
        TClientMainForm *client = clientOn(postgres, arabic);
        if (!client)
            return;
        TClientMainForm &form = *client;
        QApplication::setActiveWindow(&form);
        QMdiArea *area = form.MdiArea;
        // The options: the batch and expiry columns on or off, and a cash customer, without
        // whom the cash invoice does not open.
        shared::TAppSetupDataRec &setup = shared::SetupData();
        const shared::TAppSetupDataRec options = setup;
        setup.UseExpireDate = dates;
        setup.CashCustomer = 1;
        const QSet<QWidget *> before = topWindows();
        const auto restore = qScopeGuard([&form, &setup, options, area, before] {
            setup.UseExpireDate = options.UseExpireDate;
            setup.CashCustomer = options.CashCustomer;
            form.SetItemPanelOpen(true);
            for (QMdiSubWindow *sub : area->subWindowList())
                delete sub;
            for (QWidget *w : topWindows() - before)
                delete w;
        });

        test::PromptRecorder boxes;
        DialogWatch dialogs;
        // A click on the menu's item folds its panel away, then opens the screen.
        form.SetItemPanelOpen(false);
        try {
            form.ClickMenuButton(button);
        } catch (...) {
            // A screen's own refusal ends here, as from the menu.
        }
        QTest::qWait(50);
        QVERIFY2(dialogs.faults.isEmpty(), qPrintable(dialogs.faults.join(u'\n')));
        QVERIFY2(area->subWindowList().size() == 1, qPrintable(boxes.texts().join(u' ')));
        QMdiSubWindow *sub = area->subWindowList().constFirst();
        QTRY_VERIFY2(sub->isVisible() && area->viewport()->rect().contains(sub->geometry()),
                     qPrintable(test::describe(sub)));
        auto *screen = qobject_cast<frames::document::DocScreen *>(clientui::ScreenIn(sub));
        QVERIFY2(screen, qPrintable(test::describe(clientui::ScreenIn(sub))));
        QTest::qWait(20); // the layouts of the placed window
        test::saveScreenshot(
            screen, QStringLiteral("lines-%1-%2-%3-%4")
                        .arg(postgres ? QStringLiteral("postgres") : QStringLiteral("sqlite"),
                             arabic ? QStringLiteral("ar") : QStringLiteral("en"),
                             dates ? QStringLiteral("dates") : QStringLiteral("nodates"), button));
        const QStringList beyond = test::columnsBeyondEdge(screen->G);
        QVERIFY2(beyond.isEmpty(),
                 qPrintable(test::describe(screen->G) + u'\n' + beyond.join(u'\n')));
    }

    // A window opened from another one gives the activation back to it when it closes, not to
    // whichever window was opened first or last; with the side menu open and closed.
    void openerComesBack_data()
    {
        QTest::addColumn<bool>("postgres");
        QTest::addColumn<bool>("arabic");
        QTest::addColumn<bool>("openerFirst"); // the opener opened before the other window
        QTest::addColumn<bool>("menuOpen");
        for (const bool postgres : {false, true})
            for (const bool arabic : {false, true})
                for (const bool openerFirst : {true, false})
                    for (const bool menuOpen : {true, false})
                        QTest::addRow("%s%s opener %s, menu %s", postgres ? "postgres " : "",
                                      arabic ? "ar" : "en", openerFirst ? "first" : "last",
                                      menuOpen ? "open" : "closed")
                            << postgres << arabic << openerFirst << menuOpen;
    }
    void openerComesBack()
    {
        QFETCH(bool, postgres);
        QFETCH(bool, arabic);
        QFETCH(bool, openerFirst);
        QFETCH(bool, menuOpen);
        TClientMainForm *client = clientOn(postgres, arabic);
        if (!client)
            return;
        TClientMainForm &form = *client;
        QApplication::setActiveWindow(&form);
        QMdiArea *area = form.MdiArea;
        const QSet<QWidget *> before = topWindows();
        const auto leftovers = qScopeGuard([&form, area, before] {
            form.SetItemPanelOpen(true);
            for (QMdiSubWindow *sub : area->subWindowList())
                delete sub;
            for (QWidget *w : topWindows() - before)
                delete w;
        });
        test::PromptRecorder boxes;
        const auto open = [&](const char *button) -> QMdiSubWindow * {
            const QList<QMdiSubWindow *> was = area->subWindowList();
            form.SetItemPanelOpen(menuOpen);
            form.ClickMenuButton(QString::fromLatin1(button));
            form.SetItemPanelOpen(menuOpen);
            QMdiSubWindow *added = nullptr;
            QTest::qWaitFor([&] {
                for (QMdiSubWindow *sub : area->subWindowList())
                    if (!was.contains(sub) && sub->isVisible())
                        added = sub;
                return added && area->activeSubWindow() == added;
            });
            return added;
        };
        QMdiSubWindow *first = open("btn_Salesoffers");
        QMdiSubWindow *second = open("btn_Booking");
        QVERIFY2(first && second, qPrintable(boxes.texts().join(u' ')));
        QMdiSubWindow *opener = openerFirst ? first : second;
        area->setActiveSubWindow(opener);
        QTRY_COMPARE(area->activeSubWindow(), opener);
        QPointer<QMdiSubWindow> third = open("btn_Receivingvouchers");
        QVERIFY2(third, qPrintable(boxes.texts().join(u' ')));
        for (QMdiSubWindow *sub : area->subWindowList())
            QTRY_VERIFY2(area->viewport()->rect().contains(sub->geometry()),
                         qPrintable(test::describe(sub)));
        if (!postgres && openerFirst)
            test::saveScreenshot(
                &form, QStringLiteral("opener-%1-menu-%2")
                           .arg(arabic ? QStringLiteral("ar") : QStringLiteral("en"),
                                menuOpen ? QStringLiteral("open") : QStringLiteral("closed")));
        QWidget *screen = clientui::ScreenIn(third);
        QWidget *target = screen->isAncestorOf(QApplication::focusWidget())
                              ? QApplication::focusWidget()
                              : screen;
        QTest::keyClick(target, Qt::Key_W, Qt::ControlModifier);
        QTRY_VERIFY(!third || !third->isVisible());
        QTest::qWait(20);
        QTRY_COMPARE(area->activeSubWindow(), opener);
    }

private:
    // The client in that language on that engine's server, started once per pair; null (the
    // case skipped or failed) when there is none.
    // Where NORVANE_DESKTOP_SHOTS names a folder, the whole display as a picture of that name:
    // under X the window manager's frames and title bars as it draws them.
    static void saveDisplay(const QString &name)
    {
        const QString folder = qEnvironmentVariable("NORVANE_DESKTOP_SHOTS");
        if (folder.isEmpty() || !QGuiApplication::primaryScreen())
            return;
        QDir().mkpath(folder);
        QTest::qWait(300);
        QGuiApplication::primaryScreen()->grabWindow(0).save(folder + u'/' + name
                                                             + QStringLiteral(".png"));
    }

    TClientMainForm *clientOn(bool postgres, bool arabic)
    {
        const test::DesktopServer &backend = postgres ? m_postgres : m_sqlite;
        if (!backend.server) {
            QTest::qSkip(qPrintable(m_postgres.problem()), __FILE__, __LINE__);
            return nullptr;
        }
        if (!m_client || m_arabic != arabic || m_postgresClient != postgres) {
            m_client.reset();
            m_client = std::make_unique<test::DesktopClient>(arabic, backend.tcp);
            m_arabic = arabic;
            m_postgresClient = postgres;
        }
        if (!m_client->started) {
            QTest::qFail("the client did not start", __FILE__, __LINE__);
            return nullptr;
        }
        return m_client->form.get();
    }

    test::DesktopServer m_sqlite;
    test::DesktopServer m_postgres;
    std::unique_ptr<test::DesktopClient> m_client;
    bool m_arabic = false;
    bool m_postgresClient = false;
};

} // namespace desktopscreens_test

NV_TEST_MAIN(desktopscreens_test::tst_desktopscreens)
#include "tst_desktopscreens.moc"
