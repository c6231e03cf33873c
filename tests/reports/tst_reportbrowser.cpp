// The report browser and the report registrations: the tree, the dispatch of keys to openers
// and tabs (a marked tab comes forward, an unmarked one opens again, an emptied tab is
// reused, a refused right leaves the tab empty), keys without an opener, and the screen keys
// every report registers at start-up.
#include "client/customers/CustomerScreens.h"
#include "client/foundation/printing/PrintHooks.h"
#include "client/purchasing/PurchasingScreens.h"
#include "client/reports/ReportRegistrations.h"
#include "client/reports/browser/RepGenric.h"
#include "client/reports/browser/ReportOpeners.h"
#include "client/frames/criteria/CriteriaScreen.h"
#include "client/reports/templates/TemplateInstall.h"
#include "client/stock/StockScreens.h"
#include "tests/reports/ReportSeed.h"
#include "tests/support/PromptRecorder.h"
#include "tests/support/ReportSink.h"
#include "tests/support/ScopedGlobal.h"
#include "tests/support/TestMain.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTreeWidget>
#include <QtTest>

#include <optional>

namespace reportbrowser_test {

using namespace norvane;
using reports::TRepGenric;

namespace {

// Registers everything the client registers, once.
void registerAll()
{
    // The report screens are appended by one call, so they stand in the screen list as one
    // unbroken run. registrations() finds that run by its first key, so whatever the other modules
    // put in front of it does not matter.
    stock::registerStockScreens();
    customers::registerCustomerScreens();
    purchasing::registerPurchasingScreens();
    reports::registerReports();
}

// Counts the screens listed under exactly this key, case included. Two is a valid answer: some
// report keys are shared by two screens.
int entries(const QString &key)
{
    int n = 0;
    for (const access::TScreen_List &s : access::ScreenList())
        n += s.Key == key;
    return n;
}

// A test opener that fills its tab with a label; removed at the end of the scope.
struct LabelOpener {
    // The stored lambda captures this, so an instance has to stay where it was built for as long
    // as its key is registered. Keep it a local and do not copy it.
    explicit LabelOpener(const QString &k) : key(k)
    {
        reports::registerReportOpener(key, [this](QWidget *tab) {
            // Counted before the tab is looked at, so a run that is handed no tab still shows up
            // in runs.
            ++runs;
            if (!tab)
                return;
            // The tab becomes the label's parent and owns it. The window title set below is the
            // text that unmarkedTabOpensAgain() expects as the tab's caption.
            auto *label = new QLabel(QStringLiteral("report"), tab);
            label->setWindowTitle(QStringLiteral("Label report"));
            // A child added to a parent that is already visible stays hidden until it is shown.
            label->show();
        });
    }
    // An empty opener takes the registration away; an opener that the key had before is not put
    // back. A test that needs the installed one afterwards has to save it first, as
    // keyWithoutOpener() does.
    ~LabelOpener() { reports::registerReportOpener(key, {}); }
    QString key;
    int runs = 0;
};

// Counts the tabs that hold a screen, which can be fewer than pages()->count(): an emptied tab
// stays in the tab widget and waits for the next report.
int screensIn(const TRepGenric &b)
{
    int n = 0;
    for (int i = 0; i < b.pages()->count(); ++i)
        n += TRepGenric::holdsScreen(b.pages()->widget(i));
    return n;
}

} // namespace

// Each test builds its own browser, but the registries and the report servers outlive the single
// test. A test that changes an opener, a print hook or a user's right therefore has to undo that
// before it ends, also when a check fails halfway.
class tst_reportbrowser : public QObject
{
    Q_OBJECT

private slots:
    // Data added here goes to QtTest's global table, so each test slot runs once for each engine
    // row. closeKeys() combines its own four rows with them.
    void initTestCase_data() { test::addEngineRows(); }
    void initTestCase()
    {
        test::initUiTest(m_home);
        registerAll();
    }
    // Runs once, after the last slot. Until then the servers are kept, so rows that one test
    // leaves in a database would be seen by the next.
    void cleanupTestCase() { test::reportServers().clear(); }

    void registrations();
    void tree();
    void groupNodeRunsNothing();
    void markedTabComesForward();
    void unmarkedTabOpensAgain();
    void cancelEmptiesTheTab();
    void refusedRightLeavesTabEmpty();
    void keyWithoutOpener();
    void printedAtOnceEmptiesItsTab();
    void printCommandsRunByName();
    void closeKeys_data();
    void closeKeys();
    void codeBoxesCaptionedAsCodes();
    void screenshots();

private:
    test::TestHome m_home;
};

void tst_reportbrowser::registrations()
{
    // Twice is once: the registries would list everything twice otherwise.
    reports::registerReports();
    // Copied in list order, so an index into keys is also an index into list; the check on the
    // neighbouring entry below relies on that.
    QStringList keys;
    const auto &list = access::ScreenList();
    for (const access::TScreen_List &s : list)
        keys << s.Key;
    // indexOf() gives -1 for a missing key, and at() must not be called with an index out of
    // range, hence the two QVERIFYs before the positions are read.
    const qsizetype first = keys.indexOf(QStringLiteral("Rep400_AreaTree"));
    QVERIFY(first >= 0);
    QCOMPARE(reports::registeredReportScreens(), 68);
    QVERIFY(first + 68 <= keys.size());
    // The run of 68 covers first + 0 to first + 67, so this is its last entry. Together with the
    // offset 5 below it pins the order as well as the number.
    QCOMPARE(keys.at(first + 67), QStringLiteral("Rep_506"));
    QCOMPARE(keys.at(first + 5), QStringLiteral("Rep406_ItemsStock"));
    // The customer statement and the debt ages share their neighbours' keys; the first title
    // is the key's.
    QCOMPARE(entries(QStringLiteral("Rep429_SalesOffers")), 2);
    QCOMPARE(entries(QStringLiteral("Rep434_CustomersVouchers")), 2);
    QCOMPARE(access::ScreenTitleE(QStringLiteral("Rep429_SalesOffers")),
             QStringLiteral("Sales offers"));
    // indexOf() finds the first of the two entries with this key, so + 1 is the second one. The
    // two must stay registered directly after each other.
    QCOMPARE(list.at(size_t(keys.indexOf(QStringLiteral("Rep429_SalesOffers")) + 1)).ScreenNameE,
             QStringLiteral("Customer transactions"));
    QCOMPARE(access::ScreenTitleE(QStringLiteral("Rep434_CustomersVouchers")),
             QStringLiteral("Customers' vouchers"));
    // Blanks kept as registered.
    QCOMPARE(access::ScreenTitleA(QStringLiteral("Rep456_Purchase_postponed")),
             QStringLiteral(" تقرير الفواتير المعلقة"));
    QCOMPARE(access::ScreenTitleE(QStringLiteral("Rep457_Comm_Sales")),
             QStringLiteral("Commissary  Sales"));
    QCOMPARE(access::ScreenTitleA(QStringLiteral("Rep_506")),
             QStringLiteral(" معلومات عامة عن الشركات"));
    // Registered here only, whatever else the client registers.
    for (const char *key : {"Rep404_Additions_Outlay", "Rep407_ItemsLedger", "Rep408_ItemTrans",
                            "Rep406_ItemsStock", "Rep_506"})
        QCOMPARE(entries(QString::fromLatin1(key)), 1);
    // The print commands: the point-of-sale cash book here, the three lists once elsewhere.
    QStringList procs;
    // Raised to upper case so that the comparison does not depend on how a command was spelled
    // when registered.
    for (const access::ProcListItemRec &p : access::ProcList())
        procs << p.Proc_Name.toUpper();
    // count() compares whole names, so PRINTREP400_ is matched with its underscore and not as a
    // prefix.
    for (const char *name : {"PRINTREP470", "PRINTREP400_", "PRINTREP405", "PRINTREP427"})
        QCOMPARE(procs.count(QString::fromLatin1(name)), 1);
}

void tst_reportbrowser::tree()
{
    for (const bool arabic : {false, true}) {
        // The direction is switched only while the browser is built and put back before anything
        // is read. The texts checked below must therefore have been settled in the constructor.
        std::optional<test::ScopedGlobal<bool>> direction;
        direction.emplace(n47::IsRightToLeft, n47::SetRightToLeft, arabic);
        TRepGenric browser(reports::reportsBrowserData());
        direction.reset();
        QTreeWidget *tree = browser.tree();
        QCOMPARE(tree->topLevelItemCount(), 6);
        int reportsShown = 0;
        for (int g = 0; g < tree->topLevelItemCount(); ++g)
            reportsShown += tree->topLevelItem(g)->childCount();
        // This counts nodes, not distinct reports: the shift report stands under two groups and
        // adds two.
        QCOMPARE(reportsShown, 39);
        QTreeWidgetItem *additions = browser.findNode(QStringLiteral("PrintRep404"));
        QVERIFY(additions);
        QCOMPARE(additions->text(0),
                 arabic ? QStringLiteral("تقرير السندات") : QStringLiteral("Additions & Outlays"));
        QCOMPARE(tree->topLevelItem(5)->text(0),
                 arabic ? QStringLiteral("تقارير المستخدم ") : QStringLiteral("User Reports"));
        // The shift report stands under two groups.
        QCOMPARE(tree->topLevelItem(3)->child(1)->text(0),
                 arabic ? QStringLiteral("تقرير نهاية اليوم نقاط بيع")
                        : QStringLiteral("P.O.S End day report"));
        // The node has its own caption in each group, so a caption belongs to the place in the
        // tree and not to the report.
        QCOMPARE(tree->topLevelItem(5)->child(1)->text(0),
                 arabic ? QStringLiteral("تقرير نهاية اليوم") : QStringLiteral("Shift report"));
    }
}

void tst_reportbrowser::groupNodeRunsNothing()
{
    test::PromptRecorder prompts;
    TRepGenric browser(reports::reportsBrowserData());
    // A top-level item is a group and not a report, so running it must open no tab, raise no
    // prompt and leave the key box Edit1 empty.
    browser.runNode(browser.tree()->topLevelItem(0));
    QCOMPARE(browser.pages()->count(), 0);
    QVERIFY(prompts.texts().isEmpty());
    QCOMPARE(browser.findChild<QLineEdit *>(QStringLiteral("Edit1"))->text(), QString());
}

void tst_reportbrowser::markedTabComesForward()
{
    NV_REPORT_SERVER(server);
    test::PromptRecorder prompts;
    TRepGenric browser(reports::reportsBrowserData());
    LabelOpener items(QStringLiteral("PrintRep403"));
    // Opens tab 0 with a real criteria screen, which marks its tab. The label that follows goes to
    // tab 1 and comes to the front, so the third request has to move back from 1 to 0.
    browser.runNode(browser.findNode(QStringLiteral("PrintRep406")));
    // A key that ran is emptied.
    QVERIFY(browser.selectedKey().isEmpty());
    browser.runNode(browser.findNode(QStringLiteral("PrintRep403")));
    QCOMPARE(browser.pages()->currentIndex(), 1);
    // Spelled in lower case on purpose: the lookup ignores case, while the tab's mark, the key box
    // and the selected key all hold the upper-case form.
    browser.runNode(browser.findNode(QStringLiteral("printrep406")));
    QCOMPARE(browser.pages()->count(), 2);
    QCOMPARE(browser.pages()->currentIndex(), 0);
    QCOMPARE(TRepGenric::tabHint(browser.pages()->widget(0)), QStringLiteral("PRINTREP406"));
    QCOMPARE(browser.pages()->tabText(0), QStringLiteral("  Current items' stock"));
    QVERIFY(browser.pages()->widget(0)->findChild<frames::criteria::CriteriaScreen *>());
    QCOMPARE(browser.findChild<QLineEdit *>(QStringLiteral("Edit1"))->text(),
             QStringLiteral("PRINTREP406"));
    // Bringing a tab forward runs nothing, so the key stays selected.
    QCOMPARE(browser.selectedKey(), QStringLiteral("PRINTREP406"));
    QVERIFY(prompts.texts().isEmpty());
}

void tst_reportbrowser::unmarkedTabOpensAgain()
{
    TRepGenric browser(reports::reportsBrowserData());
    LabelOpener items(QStringLiteral("PrintRep403"));
    browser.runNode(browser.findNode(QStringLiteral("PrintRep403")));
    browser.runNode(browser.findNode(QStringLiteral("PrintRep403")));
    // The first tab is neither marked with the key nor empty, so the second request can neither
    // bring it forward nor reuse it. The opener runs again and a second tab appears.
    QCOMPARE(items.runs, 2);
    QCOMPARE(browser.pages()->count(), 2);
    QCOMPARE(screensIn(browser), 2);
    QCOMPARE(browser.pages()->tabText(1), QStringLiteral("Label report"));
    QVERIFY(TRepGenric::tabHint(browser.pages()->widget(1)).isEmpty());
}

// Cancel closes the screen; the next report takes the emptied tab, and the closed report
// opens anew.
void tst_reportbrowser::cancelEmptiesTheTab()
{
    NV_REPORT_SERVER(server);
    TRepGenric browser(reports::reportsBrowserData());
    LabelOpener items(QStringLiteral("PrintRep403"));
    browser.runNode(browser.findNode(QStringLiteral("PrintRep406")));
    browser.runNode(browser.findNode(QStringLiteral("PrintRep403")));
    auto *screen = browser.pages()->widget(0)->findChild<frames::criteria::CriteriaScreen *>();
    QVERIFY(screen);
    // The QPointer turns null when the screen is destroyed, which shows that cancelling deletes it
    // and does not merely hide it.
    QPointer<frames::criteria::CriteriaScreen> watched(screen);
    screen->cancel();
    // The tab must count as empty at once, although the screen object may live until the event
    // loop runs; that is why its deletion is awaited further down with QTRY_VERIFY.
    QVERIFY(!TRepGenric::holdsScreen(browser.pages()->widget(0)));
    browser.runNode(browser.findNode(QStringLiteral("PrintRep403")));
    // The label report now stands twice, in tab 1 as before and in the emptied tab 0, so the count
    // stays at 2.
    QCOMPARE(browser.pages()->count(), 2);
    QCOMPARE(screensIn(browser), 2);
    QVERIFY(browser.pages()->widget(0)->findChild<QLabel *>());
    QTRY_VERIFY(watched.isNull());
    browser.runNode(browser.findNode(QStringLiteral("PrintRep406")));
    // Both tabs are filled again, so the reopened report gets a third one at index 2. A mark left
    // over on tab 0 would have brought the label forward instead.
    QCOMPARE(browser.pages()->count(), 3);
    QCOMPARE(browser.pages()->currentIndex(), 2);
}

void tst_reportbrowser::refusedRightLeavesTabEmpty()
{
    NV_REPORT_SERVER(server);
    server.server->grantScreen(2, QStringLiteral("Rep406_ItemsStock"), false, true, true, true);
    // The rights are changed in the database, so the session has to read them again before the
    // browser asks; the same goes for the way back.
    server.session().reloadRights();
    // A failed QCOMPARE returns from the function at once, so the clean-up sits in a guard.
    // Without it the refusal would stay on the shared server and spoil later tests that open this
    // report.
    const auto restore = qScopeGuard([&] {
        server.database->connection().exec(
            QStringLiteral("DELETE FROM secUsersList WHERE Sec_name = 'Rep406_ItemsStock'"));
        server.session().reloadRights();
    });
    test::PromptRecorder prompts;
    TRepGenric browser(reports::reportsBrowserData());
    browser.runNode(browser.findNode(QStringLiteral("PrintRep406")));
    QCOMPARE(browser.pages()->count(), 1);
    QVERIFY(!TRepGenric::holdsScreen(browser.pages()->widget(0)));
    QVERIFY(prompts.texts().isEmpty());
    // The empty tab serves the next report.
    LabelOpener items(QStringLiteral("PrintRep403"));
    browser.runNode(browser.findNode(QStringLiteral("PrintRep403")));
    QCOMPARE(browser.pages()->count(), 1);
    QVERIFY(TRepGenric::holdsScreen(browser.pages()->widget(0)));
}

void tst_reportbrowser::keyWithoutOpener()
{
    // A key of the tree whose opener is taken away for the test.
    const QString key = QStringLiteral("PrintRep419");
    const reports::ReportOpener *installed = reports::findReportOpener(key);
    // Copied by value, because the pointer leads into the registry, whose entry the next line
    // replaces. With nothing installed, an empty opener is saved, and registering that again means
    // no opener.
    const reports::ReportOpener saved = installed ? *installed : reports::ReportOpener{};
    reports::registerReportOpener(key, {});
    const auto restore = qScopeGuard([&] { reports::registerReportOpener(key, saved); });
    test::PromptRecorder prompts;
    TRepGenric browser(reports::reportsBrowserData());
    browser.runNode(browser.findNode(key));
    // Comparing the whole list checks the wording and also that the user is told exactly once.
    QCOMPARE(prompts.texts(), QStringList{QStringLiteral("This function is not available yet.")});
    QCOMPARE(screensIn(browser), 0);
}

// The areas report prints from a tab that it leaves empty: every request prints again.
void tst_reportbrowser::printedAtOnceEmptiesItsTab()
{
    TRepGenric browser(reports::reportsBrowserData());
    LabelOpener areas(QStringLiteral("PrintRep400"));
    LabelOpener drivers(QStringLiteral("PrintRep427"));
    browser.runNode(browser.findNode(QStringLiteral("PrintRep400")));
    browser.runNode(browser.findNode(QStringLiteral("PrintRep400")));
    QCOMPARE(areas.runs, 2);
    QCOMPARE(browser.pages()->count(), 1);
    // The opener puts a label into the tab it is given, so zero screens after two runs means that
    // the browser itself clears the tab afterwards. That is also why the second request finds a
    // tab to reuse and the count stays at 1.
    QCOMPARE(screensIn(browser), 0);
    // A list printed at once takes no tab.
    browser.runNode(browser.findNode(QStringLiteral("PrintRep427")));
    QCOMPARE(drivers.runs, 1);
    QCOMPARE(browser.pages()->count(), 1);
}

// Without an opener of their own the lists run their print commands.
void tst_reportbrowser::printCommandsRunByName()
{
    int commissaries = 0, areas = 0;
    printing::registerPrintRep405([&] { ++commissaries; });
    printing::registerPrintRep400_([&] { ++areas; });
    // The hooks hold references to the two local counters. The guard is declared after the
    // counters and so runs before they go out of scope, leaving no hook that points to them.
    const auto restore = qScopeGuard([] {
        printing::registerPrintRep405({});
        printing::registerPrintRep400_({});
    });
    test::PromptRecorder prompts;
    TRepGenric browser(reports::reportsBrowserData());
    browser.runNode(browser.findNode(QStringLiteral("PrintRep405")));
    browser.runNode(browser.findNode(QStringLiteral("PrintRep400")));
    browser.runNode(browser.findNode(QStringLiteral("PrintRep400")));
    QCOMPARE(commissaries, 1);
    QCOMPARE(areas, 2);
    // No prompt may appear: a key without an opener is reported as unavailable only when there is
    // no print command for it either.
    QVERIFY(prompts.texts().isEmpty());
    QCOMPARE(screensIn(browser), 0);
}

void tst_reportbrowser::closeKeys_data()
{
    QTest::addColumn<QString>("focus");
    // The key travels as a plain int and is cast back to Qt::Key where it is pressed.
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("closes");
    QTest::newRow("Enter on Close") << "btnOk" << int(Qt::Key_Return) << true;
    // Qt reports the main Enter key and the one on the keypad as two different codes, so each
    // needs its own row.
    QTest::newRow("keypad Enter on Close") << "btnOk" << int(Qt::Key_Enter) << true;
    QTest::newRow("Esc on the tree") << "tv1" << int(Qt::Key_Escape) << true;
    QTest::newRow("Enter on the tree") << "tv1" << int(Qt::Key_Return) << false;
}

// Enter on the Close button closes the browser, Esc closes it anywhere; Enter elsewhere does not.
void tst_reportbrowser::closeKeys()
{
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(bool, closes);
    // Closing may hide the browser or delete it. The QPointer covers both: it turns null on
    // deletion, and the guard's delete does nothing on null.
    QPointer<TRepGenric> browser = new TRepGenric(reports::reportsBrowserData());
    const auto gone = qScopeGuard([&browser] { delete browser.data(); });
    browser->show();
    QVERIFY(QTest::qWaitForWindowExposed(browser));
    QWidget *target = browser->findChild<QWidget *>(focus);
    QVERIFY(target);
    // A widget has the focus only in the active window, so the window is shown and activated
    // first, and the test waits for the focus before it presses the key.
    QApplication::setActiveWindow(browser);
    target->setFocus();
    QTRY_VERIFY(target->hasFocus());
    QTest::keyClick(target, Qt::Key(key));
    // Closed means deleted or no longer visible. The pointer is tested first, so a deleted browser
    // is not asked for its visibility.
    QCOMPARE(browser && browser->isVisible(), !closes);
}

// In Arabic every report of the browser captions a box that takes item, vendor or customer
// codes as a code ("كود"), never as a number ("رقم"), as the rest of the Arabic screens do.
void tst_reportbrowser::codeBoxesCaptionedAsCodes()
{
    NV_REPORT_SERVER(server);
    // Unlike in tree(), the direction holds for the whole test, because the criteria screens are
    // built only when a report is run.
    const test::ScopedGlobal direction(n47::IsRightToLeft, n47::SetRightToLeft, true);
    test::PromptRecorder prompts;
    test::ReportSink sink;
    // Both forms are needed: the plural "أرقام" has an alef between its last two letters and so
    // does not contain "رقم". A caption passes when neither occurs; the word "كود" itself is not
    // demanded.
    const auto codeCaption = [](const QString &caption) {
        return !caption.contains(QStringLiteral("رقم"))
               && !caption.contains(QStringLiteral("أرقام"));
    };
    // Offending captions are collected instead of failing on the first, so one run names each
    // report and box to be corrected.
    QStringList wrong;
    int codeBoxes = 0;
    for (const reports::BrowserGroup &group : reports::reportsBrowserData().groups)
        for (const reports::BrowserReport &report : group.reports) {
            // A fresh browser for each report keeps the searches below to the screens of that
            // report alone. A report listed in two groups is opened and counted twice.
            TRepGenric browser(reports::reportsBrowserData());
            browser.runNode(browser.findNode(report.key));
            for (auto *screen : browser.findChildren<frames::criteria::CriteriaScreen *>())
                for (const frames::criteria::Criterion &c : screen->model().criteria()) {
                    using frames::criteria::CriterionKind;
                    if (c.kind != CriterionKind::Items && c.kind != CriterionKind::Vendors
                        && c.kind != CriterionKind::Customers)
                        continue;
                    ++codeBoxes;
                    if (!codeCaption(c.caption.ar))
                        wrong << report.key + QStringLiteral(" ") + c.edit + QStringLiteral(": ")
                                     + c.caption.ar;
                }
            // The party lists' code box and the check box that captions it on its row.
            for (const char *name : {"CustCode", "VendorCode"})
                for (auto *box : browser.findChildren<QLineEdit *>(QLatin1String(name))) {
                    // The caption is found through the layout: the box's grid gives its row, and
                    // column 0 of that row should hold the check box. A box at row 3, column 1 is
                    // thus captioned by the item at (3, 0).
                    auto *rows = qobject_cast<QGridLayout *>(box->parentWidget()->layout());
                    const int at = rows ? rows->indexOf(box) : -1;
                    // indexOf() gives -1 for a box that is not directly in this grid. Such a box,
                    // or one without a check box in front, is passed over and not counted.
                    if (at < 0)
                        continue;
                    int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
                    rows->getItemPosition(at, &row, &column, &rowSpan, &columnSpan);
                    QLayoutItem *first = rows->itemAtPosition(row, 0);
                    auto *check = first ? qobject_cast<QCheckBox *>(first->widget()) : nullptr;
                    if (!check)
                        continue;
                    ++codeBoxes;
                    if (!codeCaption(check->text()))
                        wrong << report.key + QStringLiteral(" ") + QLatin1String(name)
                                     + QStringLiteral(": ") + check->text();
                }
        }
    // Without this the test would also pass if no code box were found at all, since the list of
    // wrong captions would then be empty too.
    QVERIFY(codeBoxes > 10);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u'\n')));
}

void tst_reportbrowser::screenshots()
{
    NV_REPORT_SERVER(server);
    // The slot runs once for each engine and the file names carry only the language, so the other
    // engines would write over the same pictures.
    if (test::currentEngine() != db::Engine::SQLite)
        QSKIP("one set of pictures");
    const test::ScopedGlobal direction(n47::IsRightToLeft, n47::SetRightToLeft, false);
    for (const bool arabic : {false, true}) {
        // Set before the browser is built, since its texts follow the direction at that moment.
        // The one guard outside the loop restores the original value at the end.
        direction.set(arabic);
        TRepGenric browser(reports::reportsBrowserData());
        browser.resize(1366, 768);
        browser.runNode(browser.findNode(QStringLiteral("PrintRep406")));
        browser.show();
        // Lets the pending layout and paint events run before the widget is grabbed.
        QCoreApplication::processEvents();
        const QString file = test::screenshotDir() + QStringLiteral("/RepGenric_")
                             + (arabic ? QStringLiteral("ar") : QStringLiteral("en"))
                             + QStringLiteral(".png");
        QVERIFY(browser.grab().save(file));
        // On a real display (Xvfb) the screen itself, as a user sees it.
        if (QGuiApplication::platformName() == u"xcb") {
            browser.move(0, 0);
            browser.activateWindow();
            // Gives the display time to move, raise and draw the window, because the next step
            // photographs the whole root window and not the widget.
            QTest::qWait(800);
            QProcess shot;
            // Runs the external ImageMagick tool import. Its picture goes beside the first one:
            // RepGenric_ar.png gives RepGenric_ar_screen.png.
            shot.start(
                QStringLiteral("import"),
                {QStringLiteral("-window"), QStringLiteral("root"),
                 QString(file).replace(QStringLiteral(".png"), QStringLiteral("_screen.png"))});
            // False when the program could not be started or has not ended within 60 seconds, so a
            // machine running under xcb needs the tool installed.
            QVERIFY(shot.waitForFinished(60000));
        }
    }
}

} // namespace reportbrowser_test

// The test class with its Q_OBJECT is declared in this source file and not in a header, so the moc
// output has to be included here, after the class.
NV_TEST_MAIN(reportbrowser_test::tst_reportbrowser)
#include "tst_reportbrowser.moc"
