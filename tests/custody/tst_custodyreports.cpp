// The asset register's reports on a real server, both engines, with the shipped templates in
// both languages: the depreciation table's book values from the latest installment, the asset
// card with its information and schedule, the cards and vouchers, the shipped copy standing in
// for a missing list template, the four criteria screens, rights and tabs, and the custody
// report browser with the money transactions.
#include "client/reports/custody/CustodyCriteria.h"
#include "client/reports/custody/CustodyLists.h"
#include "client/reports/custody/CustodyPrints.h"
#include "client/reports/custody/CustodyRepGenric.h"
#include "client/foundation/dataaccess/DataAccess.h"
#include "platform/data/Field.h"
#include "client/foundation/access/Hooks.h"
#include "client/foundation/access/Registries.h"
#include "common/settings/SetupRecord.h"
#include "tests/custody/CustodyReportsFixture.h"
#include "tests/reports/ReportRows.h"
#include "tests/reports/ReportSeed.h"
#include "tests/reports/ReportTestSetup.h"
#include "tests/support/ReportSink.h"
#include "tests/support/TestMain.h"

#include <QTabWidget>
#include <QTreeWidget>
#include <QtTest>

namespace custodyreports_test {

using namespace norvane;

namespace {

// The one job the report made; empty when it made none or several.
QJsonObject onlyJob(const test::ReportSink &sink)
{
    // Zero jobs and two or more both give the empty object, so a caller's check on isEmpty() also
    // catches a report that printed twice.
    const QList<QJsonObject> jobs = sink.jobs(QString());
    return jobs.size() == 1 ? jobs.first() : QJsonObject();
}

// The texts of a column of a list template ("Cell3").
QStringList cells(const QJsonObject &job, int column)
{
    // The number is joined straight to the name, so cells(job, 6) reads the objects called Cell6.
    // An object that repeats for each row gives one text per row, in row order.
    return test::jobNamed(job, QStringLiteral("Cell") + QString::number(column));
}

using Print = void (*)(qint32);

// The money-transactions dialog as a script: Cancel, or OK with these texts.
struct MoneyDialog {
    // The callback reads this at each call, so a test can switch from OK to Cancel between two
    // runs with the same object.
    bool ok = true;
    // Handed to the report as its condition. It holds no WHERE word, and the empty default means
    // no condition.
    QString where;
    // Counts cancelled calls as well, which lets a test tell "asked and cancelled" from "not
    // asked".
    int calls = 0;
    MoneyDialog()
    {
        // The callback captures this object, so the dialog has to outlive every report run that
        // may ask for criteria. Tests therefore declare it before the browser.
        access::registerAskMoneyTransactionsCriteria(
            [this](bool, QString &w, QString &order, QString &from, QString &to) {
                ++calls;
                // Cancel returns before any of the output texts is written, so whatever the caller
                // passed in stays as it was.
                if (!ok)
                    return false;
                w = where;
                // Only the column and direction are given. The browser puts " Order By " in front,
                // which is why moneyTransactions expects " Order By  V.Voucher_id asc" with two
                // spaces.
                order = QStringLiteral("V.Voucher_id asc");
                // The period is given as year-month-day text. dateStart() returns it in this form,
                // and moneyTransactions looks for the end date in the printed Criteria1 text.
                from = QStringLiteral("2024-03-01");
                to = QStringLiteral("2024-03-31");
                return true;
            });
    }
    // Registers an empty function, so that no later report can call into a dialog that is already
    // destroyed.
    ~MoneyDialog() { access::registerAskMoneyTransactionsCriteria({}); }
};

} // namespace

// Every test takes its session, prompts and seeded tables from m_servers through
// NV_CUSTODY_REPORTS, then captures the output in a ReportSink. The usual order is to set the
// language and settings, create the sink, print, and read the single job back by object name.
class tst_custodyreports : public QObject
{
    Q_OBJECT

private slots:
    // These are global rows in Qt Test: each test function runs once for every row here, and a
    // function with its own _data runs for every combination of the two.
    void initTestCase_data() { test::addEngineRows(); }
    // Lets the kept servers go as soon as the last test has ended, not only when the test object
    // itself is destroyed.
    void cleanupTestCase() { m_servers.clear(); }

    void depreciationTable();
    void assetCard_data();
    void assetCard();
    void assetCardAfterRemoval();
    void cards_data();
    void cards();
    void missingTemplates();
    void criteria_data();
    void criteria();
    void rightsAndTabs();
    void custodyBrowser();
    void generalBrowserDispatch();
    void moneyTransactions_data();
    void moneyTransactions();
    void everyTemplatePrepares_data();
    void everyTemplatePrepares();
    void screenshots();

private:
    // Shared by all the tests, so a test that changes more than its own fixture, such as the
    // template files or global settings, has to put that back itself.
    test::CustodyCatalogueServers m_servers{test::securityDatabase(), test::custodyReportTables()};
};

// Book value and depreciation so far come from the latest installment up to today (20260101:
// 550 and 450), not the first one; an asset without one shows its start value.
void tst_custodyreports::depreciationTable()
{
    NV_CUSTODY_REPORTS(m_servers, s);
    test::ReportSink sink;
    custody::PrintRepC_418();
    const QJsonObject job = onlyJob(sink);
    QVERIFY2(!job.isEmpty(), qPrintable(s.prompts.texts().join(u'\n')));
    QCOMPARE(cells(job, 1), (QStringList{"1", "2", "3"}));
    QCOMPARE(cells(job, 5), (QStringList{"0.00", "1.00", "0.00"}));
    // Asset 1 loses 225 per installment: 1000 - 225 = 775 after the first and 1000 - 450 = 550
    // after the second, the latest one by today. Assets 2 and 3 have no installment yet, so they
    // show 500 and 800 here and 0.00 in column 7.
    QCOMPARE(cells(job, 6), (QStringList{"550.00", "500.00", "800.00"}));
    QCOMPARE(cells(job, 7), (QStringList{"450.00", "0.00", "0.00"}));
    // A job alone does not prove that nothing went wrong: a list whose template cannot be loaded
    // still prints after a message. The prompts are therefore checked as well.
    QVERIFY2(s.prompts.texts().isEmpty(), qPrintable(s.prompts.texts().join(u'\n')));
}

void tst_custodyreports::assetCard_data()
{
    // The names column is read by position: status first, then depreciation method, then life
    // unit.
    QTest::addColumn<bool>("arabic");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("English") << false << QStringList{"Available", "Straight-line", "Year"};
    QTest::newRow("Arabic") << true << QStringList{"متاح", "قسط ثابت", "سنة"};
}

void tst_custodyreports::assetCard()
{
    QFETCH(bool, arabic);
    QFETCH(QStringList, names);
    NV_CUSTODY_REPORTS(m_servers, s);
    // Set before the print, because the card takes the names of the status, method and life unit
    // in the current interface language. The asset's own name is the same in both rows.
    const test::ScopedGlobal<bool> language{n47::IsRightToLeft, n47::SetRightToLeft, arabic};
    test::ReportSink sink;
    custody::PrintAssetCard(1);
    const QJsonObject job = onlyJob(sink);
    QVERIFY2(!job.isEmpty(), qPrintable(s.prompts.texts().join(u'\n')));
    QCOMPARE(test::jobNamed(job, QStringLiteral("ValueAssetName")), QStringList{"Laptop"});
    QCOMPARE(test::jobNamed(job, QStringLiteral("ValueStatus")), QStringList{names.at(0)});
    QCOMPARE(test::jobNamed(job, QStringLiteral("ValueDepMethod")), QStringList{names.at(1)});
    QCOMPARE(test::jobNamed(job, QStringLiteral("ValueLifeUnit")), QStringList{names.at(2)});
    QCOMPARE(test::jobNamed(job, QStringLiteral("InfoText")), (QStringList{"i7", "16 GB"}));
    // Four installments of 225 from a start value of 1000, one printed row each: 775, 550, 325 and
    // 100.
    QCOMPARE(test::jobNamed(job, QStringLiteral("SchedCurValue")),
             (QStringList{"775.00", "550.00", "325.00", "100.00"}));
    QVERIFY2(s.prompts.texts().isEmpty(), qPrintable(s.prompts.texts().join(u'\n')));
}

// After a partial removal the schedule's current values no longer follow the start value
// less the total: the card prints the values the schedule holds.
void tst_custodyreports::assetCardAfterRemoval()
{
    NV_CUSTODY_REPORTS(m_servers, s);
    db::Connection &c = s.server.db.connection();
    // The first installment keeps 775 and each later one drops by 65: 550 becomes 485, 325 becomes
    // 260 and 100 becomes 35. Start value less total would still give 550 for the second, so the
    // two ways of getting the value now differ.
    c.exec(QStringLiteral("UPDATE Trans_1 SET Cur_Val = Cur_Val - 65 WHERE Asset_id = 1"
                          " AND Trans_id > 1"));
    c.exec(QStringLiteral("UPDATE Assets SET Locked = 1 WHERE Asset_id = 1"));
    test::ReportSink sink;
    custody::PrintAssetCard(1);
    const QJsonObject job = onlyJob(sink);
    QVERIFY2(!job.isEmpty(), qPrintable(s.prompts.texts().join(u'\n')));
    QCOMPARE(test::jobNamed(job, QStringLiteral("SchedCurValue")),
             (QStringList{"775.00", "485.00", "260.00", "35.00"}));
}

void tst_custodyreports::cards_data()
{
    // Test data must match its column's type exactly, so each row converts the function to Print.
    // The bare function name would be taken as another type.
    QTest::addColumn<Print>("print");
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("object");
    QTest::addColumn<QStringList>("texts");
    // An employee without a location still prints.
    QTest::newRow("employee without location")
        << Print(custody::PrintEmployeeCard) << 14 << "Name" << QStringList{"Mona"};
    QTest::newRow("employee's job")
        << Print(custody::PrintEmployeeCard) << 12 << "Job" << QStringList{"Accountant"};
    QTest::newRow("maker") << Print(custody::PrintMakerCard) << 1 << "Name" << QStringList{"Dell"};
    QTest::newRow("dealer") << Print(custody::PrintDealerCard) << 1 << "Contact"
                            << QStringList{"Lina"};
    QTest::newRow("hand-over asset")
        << Print(custody::PrintAssetCheckOutIn) << 1 << "ValueAssetName" << QStringList{"Laptop"};
    // Two objects share the name ValueEmp, one with the employee's number and one with the name,
    // so the expected list holds both texts in the job's order.
    QTest::newRow("hand-over employee")
        << Print(custody::PrintAssetCheckOutIn) << 1 << "ValueEmp" << QStringList{"12", "Ali"};
    QTest::newRow("hand-over dates") << Print(custody::PrintAssetCheckOutIn) << 1 << "ValueDate"
                                     << QStringList{"05-01-2024", "10-01-2024"};
    QTest::newRow("removal") << Print(custody::PrintAssetRemoval) << 1 << "ValueRemovedQty"
                             << QStringList{"1.00"};
}

void tst_custodyreports::cards()
{
    QFETCH(Print, print);
    QFETCH(int, id);
    QFETCH(QString, object);
    QFETCH(QStringList, texts);
    NV_CUSTODY_REPORTS(m_servers, s);
    test::ReportSink sink;
    // The card functions share one signature, so a new card needs only a data row with its
    // function, a seeded id, an object name and that object's texts.
    print(id);
    const QJsonObject job = onlyJob(sink);
    QVERIFY2(!job.isEmpty(), qPrintable(s.prompts.texts().join(u'\n')));
    // The whole list is compared, so an object printed twice fails just like a wrong text.
    QCOMPARE(test::jobNamed(job, object), texts);
    QVERIFY2(s.prompts.texts().isEmpty(), qPrintable(s.prompts.texts().join(u'\n')));
}

// A list without its file previews the shipped layout after the loader's message; a card
// shows the message only; the customers' list previews nothing.
void tst_custodyreports::missingTemplates()
{
    NV_CUSTODY_REPORTS(m_servers, s);
    const QString folder = n47::ProgPath() + QStringLiteral("Reports/");
    // Set up before the first file is removed. A failing QVERIFY or QCOMPARE returns from the
    // function at once, and without the guard the later tests would run without these templates.
    const auto reinstall = qScopeGuard([&] { reports::installTemplates(folder); });
    // Each report has a plain file and an _e file for English. Both go, so that no language finds
    // its template.
    for (const char *file :
         {"C_408.fr3", "C_408_e.fr3", "C_400.fr3", "C_400_e.fr3", "C_412.fr3", "C_412_e.fr3"})
        QVERIFY(QFile::remove(folder + QLatin1String(file)));
    test::ReportSink sink;
    custody::PrintRepC_408();
    QCOMPARE(s.prompts.texts(),
             QStringList{QStringLiteral("Can't load report file.\n") + folder + "C_408"});
    const QJsonObject job = onlyJob(sink);
    QVERIFY(!job.isEmpty());
    QCOMPARE(cells(job, 1), (QStringList{"1", "2", "3"}));
    custody::PrintAssetCard(1);
    custody::PrintRepC_412();
    // Still the one job made by PrintRepC_408: neither the asset card nor the customers' list
    // added another. Each of the three prints left exactly one message, in the order of the calls.
    QCOMPARE(sink.jobs(QString()).size(), 1);
    QCOMPARE(s.prompts.texts().size(), 3);
    QVERIFY(s.prompts.texts().at(1).endsWith(u"C_400"));
    QVERIFY(s.prompts.texts().at(2).endsWith(u"C_412"));
}

void tst_custodyreports::criteria_data()
{
    // The number is the report, 414 to 417. The option is the check box to tick and the list is
    // the drop list that goes with it. For a row with a message, the column, keys and where values
    // are not compared, because the test returns before it reaches them.
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("dates"); // "from to" in dd/mm/yyyy, or empty
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("value"); // the key chosen, empty: none
    QTest::addColumn<int>("column");    // the column of the expected keys
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("where"); // whether the statement has a WHERE
    // The only row that expects no WHERE: the check-out statement has no condition of its own.
    QTest::newRow("check-out, no criteria") << 414 << ""
                                            << ""
                                            << ""
                                            << "" << 1 << QStringList{"1", "2"} << "" << false;
    QTest::newRow("check-out, employee 12") << 414 << ""
                                            << "xEmployee"
                                            << "xEmp"
                                            << "12" << 1 << QStringList{"1"} << "" << true;
    // Hand-over 1 is dated in January 2024, so the February range leaves only hand-over 2.
    QTest::newRow("check-out, dates") << 414 << "01/02/2024 29/02/2024"
                                      << ""
                                      << ""
                                      << "" << 1 << QStringList{"2"} << "" << true;
    QTest::newRow("check-out, employee ticked, none chosen")
        << 414 << ""
        << "xEmployee"
        << "xEmp"
        << "" << 1 << QStringList{} << "Please choose employee" << true;
    // Nothing is ticked here, yet a WHERE is expected, because the check-in statement carries a
    // condition of its own. Criteria have to be added to that one.
    QTest::newRow("check-in, no criteria") << 415 << ""
                                           << ""
                                           << ""
                                           << "" << 1 << QStringList{"1"} << "" << true;
    QTest::newRow("sale, customer 5") << 416 << ""
                                      << "xCustomer"
                                      << "xCust"
                                      << "5" << 1 << QStringList{"3"} << "" << true;
    QTest::newRow("sale, asset ticked, none chosen")
        << 416 << ""
        << "xchkAsset"
        << "xAsset"
        << "" << 1 << QStringList{} << "Please choose asset" << true;
    // The message repeats the text as it was typed. The range is refused for its first date even
    // though the second one is valid.
    QTest::newRow("a date that is none")
        << 417 << "32/01/2024 31/01/2024"
        << ""
        << ""
        << "" << 1 << QStringList{} << "'32/01/2024' is not a valid date" << true;
    QTest::newRow("removal, January 2024") << 417 << "01/01/2024 31/01/2024"
                                           << ""
                                           << ""
                                           << "" << 1 << QStringList{"1"} << "" << true;
    // No removal falls in February, but a job is still expected: a result without rows prints an
    // empty report and shows no message.
    QTest::newRow("removal, February 2024") << 417 << "01/02/2024 29/02/2024"
                                            << ""
                                            << ""
                                            << "" << 1 << QStringList{} << "" << true;
}

void tst_custodyreports::criteria()
{
    QFETCH(int, number);
    QFETCH(QString, dates);
    QFETCH(QString, option);
    QFETCH(QString, list);
    QFETCH(QString, value);
    QFETCH(int, column);
    QFETCH(QStringList, keys);
    QFETCH(QString, message);
    QFETCH(bool, where);
    NV_CUSTODY_REPORTS(m_servers, s);
    // SetupData() is shared by the whole process, so the guard is taken before the date format is
    // changed.
    test::SettingsGuard settings;
    shared::SetupData().DateFormat = QStringLiteral("dd/mm/yyyy");
    custody::CustodyCriteriaModel m(number);
    m.applyDefaults();
    // The default date is the fixture's fixed day, 1 March 2026, so the expected values do not
    // depend on the day the test is run.
    QCOMPARE(m.criterion(QStringLiteral("xDate1")).text, QStringLiteral("01-03-2026"));
    if (!dates.isEmpty()) {
        m.setChecked(QStringLiteral("xDateRange"), true);
        // Cuts the pair at its space: "01/02/2024 29/02/2024" gives 01/02/2024 as the start and
        // 29/02/2024 as the end.
        m.setText(QStringLiteral("xDate1"), dates.section(u' ', 0, 0));
        m.setText(QStringLiteral("xDate2"), dates.section(u' ', 1, 1));
    }
    if (!option.isEmpty()) {
        m.setChecked(option, true);
        // The list is set by position, so the key is looked up first. A key that is not in the
        // list gives -1, which is how the "none chosen" rows leave the choice open.
        m.setListIndex(list, int(m.dropList(list).values.indexOf(value)));
    }
    test::ReportSink sink;
    // ok() checks the criteria and prints in the same call, so the sink has to exist before it. It
    // returns false exactly in the rows that expect a message.
    QCOMPARE(m.ok(), message.isEmpty());
    if (!message.isEmpty()) {
        QCOMPARE(s.prompts.texts(), QStringList{message});
        QVERIFY(sink.jobs(QString()).isEmpty());
        return;
    }
    // The spaces around the word keep a column name that merely contains "where" from matching.
    QCOMPARE(m.statement().contains(QLatin1String(" Where "), Qt::CaseInsensitive), where);
    const QJsonObject job = onlyJob(sink);
    QVERIFY2(!job.isEmpty(), qPrintable(s.prompts.texts().join(u'\n')));
    QCOMPARE(cells(job, column), keys);
    QVERIFY2(s.prompts.texts().isEmpty(), qPrintable(s.prompts.texts().join(u'\n')));
}

// Without the Open right a list prints nothing and a criteria screen leaves its tab empty;
// a screen open already comes forward instead of a second one.
void tst_custodyreports::rightsAndTabs()
{
    NV_CUSTODY_REPORTS(m_servers, s);
    test::ReportSink sink;
    s.refuseOpen(QStringLiteral("C_Rep_408"));
    // Runs through the command, as a menu would, so the refusal is tested on the path a user
    // takes.
    access::RunProc(QStringLiteral("PrintRepC_408"));
    QVERIFY(sink.jobs(QString()).isEmpty());
    s.refuseOpen(QStringLiteral("C_Rep_414"));
    custody::TCustodyRepGenric browser;
    browser.runNode(browser.findNode(QStringLiteral("PrintRepC_414")));
    // The tab itself is made even when the right is refused, so the count is 1. Only holdsScreen()
    // tells an empty tab from one with a screen, and no message is shown.
    QCOMPARE(browser.pages()->count(), 1);
    QVERIFY(!reports::TRepGenric::holdsScreen(browser.pages()->widget(0)));
    QVERIFY(s.prompts.texts().isEmpty());

    // The right is written to the server first and then read again. Without reloadRights() the
    // session would go on with the refusal it already holds.
    s.server.grantScreen(2, QStringLiteral("C_Rep_414"), true, true, true, true);
    s.session->reloadRights();
    browser.show();
    browser.runNode(browser.findNode(QStringLiteral("PrintRepC_414")));
    // The screen is at index 0, where the empty tab was, and the next screen lands at 1. Running
    // the node again therefore does not leave the empty tab in front.
    QWidget *first = browser.pages()->widget(0);
    QVERIFY(reports::TRepGenric::holdsScreen(first));
    QCOMPARE(browser.pages()->tabText(0), QStringLiteral("Check out Report"));
    browser.runNode(browser.findNode(QStringLiteral("PrintRepC_415")));
    QCOMPARE(browser.pages()->currentIndex(), 1);
    browser.runNode(browser.findNode(QStringLiteral("PrintRepC_414")));
    QCOMPARE(browser.pages()->currentWidget(), first);
    // Searches the whole browser and not just the current tab, so a second copy of the screen
    // would be found wherever it was placed.
    QCOMPARE(browser.findChildren<QWidget *>(QStringLiteral("C_Rep414")).size(), 1);
    QVERIFY(s.prompts.texts().isEmpty());
}

// A group node runs nothing; the lists print at once from their nodes.
void tst_custodyreports::custodyBrowser()
{
    NV_CUSTODY_REPORTS(m_servers, s);
    MoneyDialog dialog;
    test::ReportSink sink;
    custody::TCustodyRepGenric browser;
    QCOMPARE(browser.tree()->topLevelItemCount(), 2);
    QCOMPARE(browser.tree()->topLevelItem(0)->childCount(), 10);
    // The second top-level item is a group. Running it must neither select a key nor ask for
    // criteria.
    browser.runNode(browser.tree()->topLevelItem(1));
    QVERIFY(browser.selectedKey().isEmpty());
    QCOMPARE(dialog.calls, 0);
    browser.runNode(browser.findNode(QStringLiteral("PrintRepC_418")));
    QCOMPARE(sink.jobs(QString()).size(), 1);
    QCOMPARE(cells(onlyJob(sink), 6), (QStringList{"550.00", "500.00", "800.00"}));
    // Cancel in the dialog changes nothing.
    dialog.ok = false;
    // The dialog is asked once, but the job count stays at the one from the depreciation list, and
    // the browser's condition and start date stay empty.
    browser.runNode(browser.findNode(QStringLiteral("CL_Money_transactions")));
    QCOMPARE(dialog.calls, 1);
    QCOMPARE(sink.jobs(QString()).size(), 1);
    QVERIFY(browser.whereText().isEmpty());
    QVERIFY(browser.dateStart().isEmpty());
    // The main window's entry opens this browser.
    access::OpenCustodyReportsBrowser(QStringLiteral("Subject"));
    // A QPointer turns null if the window deletes itself on closing, so the checks below stay
    // valid whether it is deleted or only hidden.
    QPointer<custody::TCustodyRepGenric> opened;
    // The opener returns nothing to hold on to, so the new window is looked for among the
    // top-level widgets, leaving out the browser made above.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *b = qobject_cast<custody::TCustodyRepGenric *>(w); b && b != &browser)
            opened = b;
    QVERIFY(opened);
    QCOMPARE(opened->selectedKey(), QStringLiteral("Subject"));
    // Enter on its Close button closes it.
    opened->show();
    // A widget has keyboard focus only while its window is active, and focus may arrive only after
    // events have run. That is why the window is activated first and the focus is then waited for.
    QApplication::setActiveWindow(opened);
    auto *close = opened->findChild<QWidget *>(QStringLiteral("btnOk"));
    QVERIFY(close);
    close->setFocus();
    QTRY_VERIFY(close->hasFocus());
    QTest::keyClick(close, Qt::Key_Return);
    QVERIFY(!opened || !opened->isVisible());
    // Removes a window that was only hidden. If it has deleted itself, the pointer is null and the
    // delete does nothing.
    delete opened.data();
    QVERIFY(s.prompts.texts().isEmpty());
}

// The reports browser's own dispatch rows run the asset keys too: the lists at once, the
// criteria screens in a tab (here under a group added for the test, as the browser's tree
// holds none of them).
void tst_custodyreports::generalBrowserDispatch()
{
    NV_CUSTODY_REPORTS(m_servers, s);
    // The group is added to this local copy, so the browser's own tree data stays unchanged for
    // other tests.
    reports::BrowserData data = reports::reportsBrowserData();
    data.groups.append(
        {{QStringLiteral("الاصول"), QStringLiteral("Assets")},
         {{{QString(), QStringLiteral("Check out")}, QStringLiteral("PrintRepC_414")},
          {{QString(), QStringLiteral("Makers")}, QStringLiteral("PrintRepC_410")}}});
    test::ReportSink sink;
    reports::TRepGenric browser(data);
    browser.runNode(browser.findNode(QStringLiteral("PrintRepC_410")));
    QCOMPARE(cells(onlyJob(sink), 2), QStringList{"Dell"});
    // The makers' list has printed without opening a page, while the check-out screen below takes
    // the first one.
    QCOMPARE(browser.pages()->count(), 0);
    browser.runNode(browser.findNode(QStringLiteral("PrintRepC_414")));
    QCOMPARE(browser.pages()->count(), 1);
    QVERIFY(reports::TRepGenric::holdsScreen(browser.pages()->widget(0)));
    QVERIFY(s.prompts.texts().isEmpty());
}

void tst_custodyreports::moneyTransactions_data()
{
    QTest::addColumn<bool>("arabic");
    QTest::addColumn<bool>("hijri");
    QTest::addColumn<QString>("where");
    QTest::addColumn<QStringList>("vouchers");
    QTest::addColumn<QStringList>("dates");
    // The dialog's period is March 2024, and both seeded vouchers are dated within it.
    QTest::newRow("English, no condition") << false << false << "" << QStringList{"1", "2"}
                                           << QStringList{"05-03-2024", "06-03-2024"};
    QTest::newRow("Arabic, Hijri shown")
        << true << true << "" << QStringList{"1", "2"} << QStringList{"05-03-2024", "06-03-2024"};
    // The condition names the statement's own table alias C, so it runs only while
    // MoneyTransactionsSql keeps that alias. It leaves voucher 2 alone.
    QTest::newRow("a voucher's employee") << false << false << "(C.Name_E = 'Omar')"
                                          << QStringList{"2"} << QStringList{"06-03-2024"};
}

// The dialog's condition and ordering run as given, without WHERE when empty; the dates are
// written in the interface language and the Hijri column shows with the setting.
void tst_custodyreports::moneyTransactions()
{
    QFETCH(bool, arabic);
    QFETCH(bool, hijri);
    QFETCH(QString, where);
    QFETCH(QStringList, vouchers);
    QFETCH(QStringList, dates);
    NV_CUSTODY_REPORTS(m_servers, s);
    const test::ScopedGlobal<bool> language{n47::IsRightToLeft, n47::SetRightToLeft, arabic};
    test::SettingsGuard settings;
    shared::SetupData().ShowHijriInReport = hijri;
    MoneyDialog dialog;
    dialog.where = where;
    test::ReportSink sink;
    custody::TCustodyRepGenric browser;
    browser.runNode(browser.findNode(QStringLiteral("CL_Money_transactions")));
    QCOMPARE(browser.whereText().isEmpty(), where.isEmpty());
    QCOMPARE(browser.orderText(), QStringLiteral(" Order By  V.Voucher_id asc"));
    QCOMPARE(browser.dateStart(), QStringLiteral("2024-03-01"));
    // Builds the statement again from the condition the browser kept. An empty condition must not
    // leave a bare WHERE behind.
    QCOMPARE(custody::MoneyTransactionsSql(browser.whereText(), QString())
                 .contains(QLatin1String(" Where "), Qt::CaseInsensitive),
             !where.isEmpty());
    const QJsonObject job = onlyJob(sink);
    QVERIFY2(!job.isEmpty(), qPrintable(s.prompts.texts().join(u'\n')));
    QCOMPARE(cells(job, 4), vouchers);
    QCOMPARE(cells(job, 1), dates);
    const QStringList hijriDates = cells(job, 2);
    // The count is compared first, because the loop below would pass without checking anything if
    // the column were absent.
    QCOMPARE(hijriDates.size(), vouchers.size());
    for (const QString &d : hijriDates)
        QCOMPARE(d.isEmpty(), !hijri);
    // value(0) gives an empty text when the object is not there, so the test fails with a report
    // where at(0) would stop the program.
    QVERIFY(test::jobNamed(job, QStringLiteral("Criteria1")).value(0).contains(u"2024-03-31"));
    // Print again with the criteria kept.
    browser.printReport();
    // The second print adds a job, so from here on onlyJob() would return the empty object. The
    // jobs are counted instead.
    QCOMPARE(sink.jobs(QString()).size(), 2);
    QVERIFY2(s.prompts.texts().isEmpty(), qPrintable(s.prompts.texts().join(u'\n')));
}

void tst_custodyreports::everyTemplatePrepares_data()
{
    test::addTemplateRows({"C_4", "CL_MONEY"});
}

// Each shipped file prepares on its report's rows with nothing unknown to it: every column it
// prints is one its statement delivers.
void tst_custodyreports::everyTemplatePrepares()
{
    QFETCH(QString, file);
    NV_CUSTODY_REPORTS(m_servers, s);
    // The file name decides the language: a name with "_e." is the English layout, any other the
    // Arabic one.
    const test::ScopedGlobal<bool> language{n47::IsRightToLeft, n47::SetRightToLeft,
                                            !file.contains(u"_e.")};
    // "C_408_e.fr3" gives 408. A CL_MONEY file gives "_MO", which is no number and becomes 0, so
    // that case is tested by name before the number is used.
    const int number = file.mid(2, 3).toInt();
    // The statements by data set, as the prints open them.
    QList<std::pair<QString, QString>> sets;
    const auto sql = [](const char *key, const char *name, const clientui::SqlValues &values) {
        return clientui::ScreenTexts::of(QLatin1String(key)).sql(QLatin1String(name), values);
    };
    // Shared by the cards and vouchers between 402 and 407. In the choices below, 406 comes before
    // that range because its statement also needs an employee name column, and 418 comes before
    // "414 and up" because it has no criteria screen.
    const clientui::SqlValues one{{QStringLiteral("id"), 1}};
    if (file.startsWith(u"CL_MONEY"))
        sets = {{"db", custody::MoneyTransactionsSql(QString(), QString())}};
    else if (number == 400)
        for (const auto &[set, name] :
             {std::pair("db1", "Asset"), std::pair("db2", "Info"), std::pair("db3", "Schedule")})
            sets.append(
                {QLatin1String(set), sql("C_Rep_400", name, {{QStringLiteral("Asset_id"), 1}})});
    else if (number == 406)
        sets = {{"db", sql("C_Rep_406", "CheckOutIn",
                           {{QStringLiteral("id"), 1},
                            {QStringLiteral("empName"),
                             QVariant::fromValue(clientui::SqlFragment{"Employees.Name_e"})}})}};
    else if (number >= 402 && number <= 407)
        sets = {{"db", sql(qPrintable(QStringLiteral("C_Rep_%1").arg(number)),
                           number == 402   ? "Maker"
                           : number == 403 ? "Dealer"
                           : number == 405 ? "Employee"
                                           : "Removal",
                           one)}};
    else if (number == 418)
        sets = {{"db", sql("C_Rep_418", "Table", {{QStringLiteral("today"), 20260301}})}};
    else if (number >= 414)
        sets = {{"db", custody::CustodyCriteriaModel(number).statement()}};
    else
        sets = {
            {"db1", clientui::ScreenTexts::of(QStringLiteral("C_Rep_%1").arg(number)).msg1(1)}};
    // The report keeps plain pointers to the data sets. Holding each through a unique_ptr keeps
    // its address fixed while the vector grows, and declaring the vector before the report means
    // the report is destroyed first, even after an early return.
    std::vector<std::unique_ptr<data::DataSet>> rows;
    report::Report rep;
    for (const auto &[set, statement] : sets) {
        rows.push_back(std::make_unique<data::DataSet>());
        // The statement does not deliver this column; the print calculates it. It is added before
        // the query is opened so that the template finds it, and its value does not matter here.
        if (set == u"db3")
            rows.back()->addField(data::FieldType::Currency, QStringLiteral("CurValue"), 0,
                                  data::FieldKind::Calculated);
        // The same holds for the two written dates of the money transactions, the ordinary one and
        // the Hijri one.
        if (file.startsWith(u"CL_MONEY"))
            for (const char *name : {"VoucherDateText", "VoucherDateHText"})
                rows.back()->addField(data::FieldType::String, QLatin1String(name), 20,
                                      data::FieldKind::Calculated);
        QVERIFY(dataaccess::OpenQuery(*rows.back(), QStringLiteral("C_Rep_408"), statement));
        rep.bindDataSet(set, rows.back().get());
    }
    // An empty text means the template prepared without complaint; otherwise the comparison shows
    // what was wrong. The variables are passed as quoted expressions, hence the inner quotes.
    QCOMPARE(
        test::prepareShipped(
            rep, file, {{"DateStart", "''"}, {"DateEnd", "''"}, {"ShowHijriInReport", "'1'"}}),
        QString());
    for (const auto &[set, statement] : sets)
        rep.unbind(set);
}

// The browser with the four criteria screens, and the pages of the asset card, the depreciation
// table and the money transactions, in both languages, for the eye.
void tst_custodyreports::screenshots()
{
    NV_CUSTODY_REPORTS(m_servers, s);
    if (test::currentEngine() != db::Engine::SQLite)
        QSKIP("one set of pictures");
    MoneyDialog dialog;
    for (const bool arabic : {false, true}) {
        const test::ScopedGlobal<bool> language{n47::IsRightToLeft, n47::SetRightToLeft, arabic};
        const QString suffix = arabic ? QStringLiteral("_ar") : QStringLiteral("_en");
        // A new sink for each language, so that the file count below covers one language only.
        test::ReportSink sink;
        {
            custody::TCustodyRepGenric browser;
            browser.resize(1100, 600);
            browser.show();
            for (int number = 414; number <= 417; ++number) {
                browser.runNode(browser.findNode(QStringLiteral("PrintRepC_%1").arg(number)));
                // Lets the new tab be laid out and painted before its picture is taken.
                QCoreApplication::processEvents();
                QVERIFY(browser.grab().save(test::screenshotDir() + QStringLiteral("/C_Rep")
                                            + QString::number(number) + suffix
                                            + QStringLiteral(".png")));
            }
            // The scripted dialog answers OK, so this makes the first of the PDF files counted
            // below. The four criteria screens above were only opened and printed nothing.
            browser.runNode(browser.findNode(QStringLiteral("CL_Money_transactions")));
        }
        // Every template of the register once.
        custody::PrintAssetCard(1);
        custody::PrintMakerCard(1);
        custody::PrintDealerCard(1);
        custody::PrintEmployeeCard(12);
        custody::PrintAssetCheckOutIn(1);
        custody::PrintAssetRemoval(1);
        for (void (*print)() :
             {custody::PrintRepC_408, custody::PrintRepC_409, custody::PrintRepC_410,
              custody::PrintRepC_411, custody::PrintRepC_412, custody::PrintRepC_413,
              custody::PrintRepC_418})
            print();
        for (int number = 414; number <= 417; ++number) {
            custody::CustodyCriteriaModel m(number);
            m.applyDefaults();
            QVERIFY(m.ok());
        }
        QDir dir(sink.path());
        const QStringList pdfs = dir.entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Time);
        // One from the money transactions, six cards and vouchers, seven lists and four criteria
        // reports: 1 + 6 + 7 + 4 = 18. A print added to or taken from this test changes the
        // number.
        QCOMPARE(pdfs.size(), 18);
        for (const QString &pdf : pdfs)
            QVERIFY(test::renderFirstPage(dir.filePath(pdf),
                                          QFileInfo(pdf).completeBaseName() + suffix));
    }
    QVERIFY2(s.prompts.texts().isEmpty(), qPrintable(s.prompts.texts().join(u'\n')));
}

} // namespace custodyreports_test

NV_TEST_MAIN(custodyreports_test::tst_custodyreports)
#include "tst_custodyreports.moc"
