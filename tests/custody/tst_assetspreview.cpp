// The assets preview on a real server, on both engines: the criteria in every combination that
// matters (texts matched anywhere and literally, dates, the user filter), the dates of the two
// calendars, the User menu, Clear, the two prints and the opener's right; screenshots in both
// languages.
#include "client/custody/AssetEdit.h"
#include "client/custody/assets/AssetsPreview.h"
#include "client/frames/card/CardToolbar.h"
#include "client/frames/card/MasterCard.h"
#include "client/foundation/ui/ScreenOpener.h"
#include "client/frames/picker/Picker.h"
#include "client/reports/custody/CustodyReports.h"
#include "client/reports/templates/TemplateInstall.h"
#include "library/components/core/ProgramPaths.h"
#include "library/components/dates/IntDates.h"
#include "library/components/widgets/Tk47Edits.h"
#include "library/components/widgets/Tk47Labels.h"
#include "library/generations/data/grid/N52Grids.h"
#include "library/generations/data/grid/SkinnedDbButtons.h"
#include "common/shared/DateFormats.h"
#include "tests/custody/CustodyScreenFixture.h"
#include "tests/reports/ReportSeed.h"
#include "tests/support/ReportSink.h"
#include "tests/support/TestMain.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QtTest>

// Tests the preview at two levels: the criteria rows run against a bare AssetsPreviewModel, while
// the other tests build the window itself or reach it from the asset card. Each run takes a server
// from the shared m_servers and then calls seed, whose three assets are what the expected id lists
// refer to. ids reads a result back in row order. Registering AssetCriteria as a metatype lets it
// be a column type in a QtTest data table.
Q_DECLARE_METATYPE(norvane::custody::AssetCriteria)

namespace assetspreview_test {

using namespace norvane;
using namespace Qt::StringLiterals;
using custody::AssetCriteria;
using custody::AssetsPreviewModel;

namespace {

// Location 1; assets 1 "Laptop" (bought 20240105 by Admin), 2 "Printer" (20240210 by the clerk,
// user 5) and 3 "Laptop bag" (20240301 by Admin).
void seed(db::Connection &c)
{
    c.exec(u"INSERT INTO L04 (Item_id, Name_a, Name_e, Parent_id) VALUES"
           " (1, 'الإدارة', 'Head office', 0)"_s);
    // The rows differ in the columns the tests filter on: only asset 2 has state 1, user 5 and a
    // percent sign in its remarks, while assets 1 and 3 share "Laptop" and user 2. Changing a
    // value here shifts the expected lists further down.
    c.exec(u"INSERT INTO Assets (Asset_id, Asset_name, Location_id, Class_id, Qty, Value_start,"
           " Value_salvage, Life_count, Life_unit, Dep_method, Dep_date, Status_id, Locked,"
           " Purchase_date, User_id, Serial_id, Remarks) VALUES"
           " (1, 'Laptop', 1, 0, 1, 1000, 100, 4, 3, 1, 20240101, 0, 0, 20240105, 2, 'SN-1',"
           " 'Office'),"
           " (2, 'Printer', 1, 0, 1, 500, 0, 2, 3, 1, 20240101, 1, 0, 20240210, 5, 'SN-2',"
           " 'Paper 100% recycled'),"
           " (3, 'Laptop bag', 1, 0, 1, 50, 0, 1, 3, 1, 20240101, 0, 0, 20240301, 2, 'SN-3',"
           " '')"_s);
}

// Returns the keys in row order, so comparing with an expected list checks the sorting as well as
// the matches. It moves the data set's current row.
QList<int> ids(data::DataSet &db)
{
    QList<int> list;
    // A closed data set gives an empty list, the same as a search without matches; check isActive
    // where the difference matters.
    if (!db.isActive())
        return list;
    for (db.first(); !db.eof(); db.next())
        list << db.fieldByName(u"Asset_id"_s)->asInteger();
    // Goes back to the first row, since the loop ends past the last one.
    db.first();
    return list;
}

} // namespace

class tst_assetspreview : public QObject
{
    Q_OBJECT

private slots:
    // Rows added here are QtTest global data: every test function runs once for each of them, and
    // criteria once for each pairing with its own rows.
    void initTestCase_data() { test::addEngineRows(); }
    void criteria_data();
    void criteria();
    void window();
    void prints();
    void opener();
    void cleanupTestCase() { m_servers.clear(); }

private:
    // seed inserts the same ids in every test, so Assets has to start empty each time or the lists
    // would hold duplicates.
    test::CustodyScreenServers m_servers{test::securityDatabase(),
                                         QStringList{u"Trans_1"_s, u"Assets"_s, u"L04"_s}
                                             + test::custodyScreenTables()};
};

void tst_assetspreview::criteria_data()
{
    QTest::addColumn<AssetCriteria>("criteria");
    QTest::addColumn<int>("user");
    QTest::addColumn<QList<int>>("found");
    // Starts from default criteria and lets the lambda set only the fields a row is about.
    const auto with = [](auto set) {
        AssetCriteria c;
        set(c);
        return c;
    };
    QTest::newRow("nothing") << AssetCriteria{} << 0 << QList<int>{3, 2, 1};
    QTest::newRow("name anywhere, any case")
        << with([](AssetCriteria &c) { c.name = u"LAP"_s; }) << 0 << QList<int>{3, 1};
    QTest::newRow("wildcards are text")
        << with([](AssetCriteria &c) { c.name = u"100%"_s; }) << 0 << QList<int>{};
    QTest::newRow("remarks with a percent sign")
        << with([](AssetCriteria &c) { c.remarks = u"100%"_s; }) << 0 << QList<int>{2};
    // A quote pasted into an SQL text would end it early and break the statement; here the search
    // must succeed and simply match no serial.
    QTest::newRow("a quote") << with([](AssetCriteria &c) { c.serial = u"SN'1"_s; }) << 0
                             << QList<int>{};
    QTest::newRow("number") << with([](AssetCriteria &c) { c.number = u"2"_s; }) << 0
                            << QList<int>{2};
    // The digits of "1 or 1=1" make 111, which no asset has. Run as a condition, the text would
    // return all three.
    QTest::newRow("number keeps its digits only")
        << with([](AssetCriteria &c) { c.number = u"1 or 1=1"_s; }) << 0 << QList<int>{};
    // State 0 is a real filter, not the unset value: the default criteria above also find asset 2,
    // whose state is 1.
    QTest::newRow("state 0") << with([](AssetCriteria &c) { c.state = 0; }) << 0
                             << QList<int>{3, 1};
    QTest::newRow("from date") << with([](AssetCriteria &c) { c.dateFrom = 20240201; }) << 0
                               << QList<int>{3, 2};
    // The upper bound is inclusive, as asset 2 was bought on 20240210 itself.
    QTest::newRow("date range") << with([](AssetCriteria &c) {
        c.dateFrom = 20240101;
        c.dateTo = 20240210;
    }) << 0 << QList<int>{2, 1};
    QTest::newRow("user 5") << AssetCriteria{} << 5 << QList<int>{2};
    QTest::newRow("user and name")
        << with([](AssetCriteria &c) { c.name = u"lap"_s; }) << 2 << QList<int>{3, 1};
}

void tst_assetspreview::criteria()
{
    QFETCH(AssetCriteria, criteria);
    QFETCH(int, user);
    QFETCH(QList<int>, found);
    NV_SHARED_CUSTODY_SCREENS(m_servers, server, s);
    seed(server.db.connection());
    AssetsPreviewModel preview;
    // The user filter belongs to the model, not to the criteria, and is set before find.
    preview.userFilter = user;
    QVERIFY(preview.find(criteria));
    QCOMPARE(ids(preview.db), found);
    QVERIFY2(s.prompts.texts().isEmpty(), qPrintable(s.prompts.texts().join(u'|')));
    // The user condition is written once.
    QCOMPARE(preview.statement(criteria).count(u"User_id"_s), user > 0 ? 1 : 0);
}

// The window's boxes: a Gregorian date fills the Hijri box, a Hijri date alone does not
// filter; the User menu; the employee box does not filter; Clear closes the list.
void tst_assetspreview::window()
{
    NV_SHARED_CUSTODY_SCREENS(m_servers, server, s);
    seed(server.db.connection());
    custody::TAssetsPreview preview;
    preview.resize(1000, 600);
    preview.show();
    QVERIFY(!preview.btnPrintSelected->isEnabled());

    preview.chooseDate(0, false, 20240201);
    // The expected Hijri text is computed from the same Gregorian day, while the Gregorian box
    // shows 20240201 day first.
    QCOMPARE(preview.xDateFromH->text(), shared::DateIntToText(n47::ConvertDate(20240201)));
    QCOMPARE(preview.xDateFrom->text(), u"01-02-2024"_s);
    QVERIFY(!preview.lDateFromH->text().isEmpty());
    preview.btnFind->click();
    QCOMPARE(ids(preview.model().db), (QList<int>{3, 2}));
    QVERIFY(preview.btnPrintSelected->isEnabled() && preview.btnPrintList->isEnabled());

    preview.clear();
    QVERIFY(!preview.model().db.isActive());
    QVERIFY(!preview.btnPrintSelected->isEnabled() && !preview.btnPrintList->isEnabled());
    QVERIFY(preview.xDateFrom->text().isEmpty());
    // This Hijri day falls in February 2024, so as a filter it would drop at least asset 1, bought
    // on 20240105. All three must stay.
    preview.setBoxDate(preview.xDateFromH, 14450801);
    preview.find();
    QCOMPARE(ids(preview.model().db), (QList<int>{3, 2, 1}));

    // The employee chosen takes no part; the user chosen in his box does.
    frames::picker::ScopedPickerAnswers answers;
    // Answers are used in the order pushed, so the employee's must come before the user's,
    // matching the two searches below.
    answers.push({{u"Emp_id"_s, 12}, {u"Name_a"_s, u"علي"_s}, {u"Name_e"_s, u"Ali"_s}});
    answers.push({{u"User_id"_s, 5}, {u"User_name"_s, u"Clerk"_s}});
    preview.searchEmployee();
    QCOMPARE(preview.xEmployee->text(), u"Ali"_s);
    preview.searchUser();
    QCOMPARE(preview.xUser->text(), u"Clerk"_s);
    preview.find();
    QCOMPARE(ids(preview.model().db), QList<int>{2});
    QCOMPARE(answers.calls().size(), 2);

    // The User menu: every user, then Find; "All users" clears the filter.
    preview.buildUserMenu();
    const QList<QAction *> entries = preview.UserMenu->actions();
    QCOMPARE(entries.first()->text(), u"All users"_s);
    QVERIFY(entries.at(1)->isSeparator());
    QStringList names;
    // Skips "All users" and the separator; the rest are the user entries.
    for (QAction *a : entries.mid(2))
        names << a->text();
    QCOMPARE(names, (QStringList{u"admin"_s, u"Clerk"_s, u"Legend"_s, u"Seller"_s}));
    // The action's name ends in the user's number. Triggering it replaces the clerk chosen before
    // and searches at once, without a call to find.
    preview.findChild<QAction *>(u"mUser2"_s)->trigger();
    QCOMPARE(ids(preview.model().db), (QList<int>{3, 1}));
    QCOMPARE(preview.xUser->text(), u"admin"_s);
    preview.findChild<QAction *>(u"mAllUsers"_s)->trigger();
    QCOMPARE(ids(preview.model().db), (QList<int>{3, 2, 1}));
    QVERIFY(preview.xUser->text().isEmpty());
    QVERIFY2(s.prompts.boxTexts().isEmpty(), qPrintable(s.prompts.boxTexts().join(u'|')));

    if (test::currentEngine() == db::Engine::SQLite) {
        const QStringList files = test::saveScreenshots(&preview, u"AssetsPreview"_s);
        QVERIFY(!files.contains(QString()));
    }
}

// Print Selected prints the current asset's card; Print List the list as shown.
void tst_assetspreview::prints()
{
    NV_SHARED_CUSTODY_SCREENS(m_servers, server, s);
    seed(server.db.connection());
    // The reports are registered and their templates installed before either print button is
    // clicked.
    custody::registerCustodyReports();
    reports::installTemplates(n47::ProgPath() + u"Reports/"_s);
    custody::TAssetsPreview preview;
    preview.find();
    // Stands on asset 2, which is not the first row of 3, 2, 1, so the printed name shows that the
    // current row was used.
    QVERIFY(preview.model().db.locate(u"Asset_id"_s, 2));
    {
        // The inner block ends this sink before the next one starts, so each job count covers a
        // single print.
        test::ReportSink sink;
        preview.btnPrintSelected->click();
        const QList<QJsonObject> jobs = sink.jobs(QString());
        QCOMPARE(jobs.size(), 1);
        QCOMPARE(test::jobNamed(jobs.first(), u"ValueAssetName"_s), QStringList{u"Printer"_s});
    }
    preview.xAsset_name->setText(u"lap"_s);
    preview.find();
    preview.xAsset_name->setText(u"printer"_s); // the list as shown, whatever the boxes hold
    test::ReportSink sink;
    preview.btnPrintList->click();
    const QList<QJsonObject> jobs = sink.jobs(QString());
    QCOMPARE(jobs.size(), 1);
    // The last search was for "lap", giving 3 and 1; reading the box again would have printed
    // asset 2.
    QCOMPARE(test::jobNamed(jobs.first(), u"Cell1"_s), (QStringList{u"3"_s, u"1"_s}));
    QVERIFY2(s.prompts.boxTexts().isEmpty(), qPrintable(s.prompts.boxTexts().join(u'|')));
}

// The card's Find opens the preview, and an open one comes forward; without the Open right of
// "CLAsset_Preview" nothing opens.
void tst_assetspreview::opener()
{
    NV_SHARED_CUSTODY_SCREENS(m_servers, server, s);
    seed(server.db.connection());
    QPointer<frames::card::MasterCard> card = new frames::card::MasterCard(custody::TAssetEdit());
    // Deletes the card even when a failed check returns early; the QPointer is null if the card is
    // already gone.
    const auto gone = qScopeGuard([&card] { delete card.data(); });
    card->show();
    card->button(frames::card::Button::Find)->click();
    QPointer<QWidget> first = clientui::FindOpenForm(u"AssetsPreview"_s);
    QVERIFY(first);
    // Opening again must return the window already there, not a second one.
    QCOMPARE(custody::OpenAssetsPreview(), qobject_cast<custody::TAssetsPreview *>(first.data()));
    // The first window has to go before the right is withdrawn, or the last check would find it
    // still open.
    delete first.data();

    s.rights(u"CLAsset_Preview"_s, false, true, true, true);
    card->button(frames::card::Button::Find)->click();
    QVERIFY(!custody::OpenAssetsPreview());
    QVERIFY(!clientui::FindOpenForm(u"AssetsPreview"_s));
}

} // namespace assetspreview_test

NV_TEST_MAIN(assetspreview_test::tst_assetspreview)
#include "tst_assetspreview.moc"
