// The list reports on a real server, both engines: purchases and rejections (kinds, status,
// restricted user, the vendor picker, refusals), the items list (a row per unit, orders,
// flags), the commission agents list and the areas tree printed at once, their browser keys,
// and their templates in both languages.
#include "client/foundation/dataaccess/DataAccess.h"
#include "client/foundation/printing/PrintHooks.h"
#include "client/foundation/ui/ScreenTexts.h"
#include "client/frames/picker/Picker.h"
#include "client/reports/ReportRegistrations.h"
#include "client/reports/browser/RepGenric.h"
#include "client/frames/criteria/CriteriaScreen.h"
#include "client/reports/lists/Rep400_AreaTree.h"
#include "client/reports/lists/Rep402_Purchases_Rejections.h"
#include "client/reports/lists/Rep403_Items.h"
#include "client/reports/templates/TemplateInstall.h"
#include "tests/reports/SeedListReports.h"
#include "tests/reports/ReportRows.h"
#include "tests/reports/ReportTestSetup.h"
#include "tests/support/TestMain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest>

namespace listreports_test {

using namespace norvane;
using reports::TRep402Model;
using reports::TRep403Model;

namespace {

// Settings a case changes, put back afterwards.
struct SettingsGuard {
    // Copied when the guard is constructed, so a case must declare the guard before its first
    // write to SetupData(); anything changed earlier would be saved as if it were the original.
    shared::TAppSetupDataRec saved = shared::SetupData();
    // Runs on every way out of the scope, including the early return that a failing QCOMPARE or
    // QVERIFY makes.
    ~SettingsGuard() { shared::SetupData() = saved; }
};

// One cell of every printed row of a job.
QStringList column(const QJsonObject &job, int cell)
{
    // Gives one entry per printed row, in print order, so comparing the list with a literal checks
    // the number of rows and their order as well as the text. No rows give an empty list.
    QStringList values;
    for (const auto &row : test::jobRows(job))
        values << row.value(QStringLiteral("Cell") + QString::number(cell));
    return values;
}

// Store 1 from 11 to 13 March, everything else as the screen opens.
void forMarch(TRep402Model &m)
{
    // The defaults go first because they fill the same criteria; run last, they would put
    // 15/03/2024 back over the March range. F1 is given its text without a tick since the store
    // has no check box, while the date is ticked as well. The range is two dates with a blank
    // between them.
    m.applyDefaults();
    m.setText(QStringLiteral("F1"), QStringLiteral("1"));
    m.setTicked(QStringLiteral("PDate"), true);
    m.setText(QStringLiteral("PDate"), QStringLiteral("11/03/2024 13/03/2024"));
}

} // namespace

// Qt Test runs the private slots in the order declared and pairs each case with the slot of the
// same name ending in _data. The cases share m_setup and the seeded databases, so a case that
// changes a row, a right, a template or a setting has to put it back before it ends.
class tst_listreports : public QObject
{
    Q_OBJECT

private slots:
    // These rows form Qt's global data table, so each case runs once per engine row, multiplied by
    // its own data rows. With two engines the nine rows of purchases make 18 runs.
    void initTestCase_data() { test::addEngineRows(); }
    void initTestCase()
    {
        // The registration functions are handed over, not called here. The cases later reach the
        // reports by name through RunProc and the browser nodes, so this has to come before the
        // first case.
        m_setup.startClass({printing::registerPrintCommands, reports::registerReports});
    }
    void cleanupTestCase() { m_setup.endClass(); }
    // Qt calls this before every case and again for each data row. Cases such as areaFormCaption
    // end with the direction still switched while the next one expects English texts, so the start
    // of a case has to bring the language back.
    void init() { m_setup.startCase(); }

    void purchasesOpening();
    void purchases_data();
    void purchases();
    void purchasesOfTheUser();
    void deletedMark();
    void vendorPickerReplaces();
    void purchasesRefused_data();
    void purchasesRefused();
    void items_data();
    void items();
    void itemsCriteria_data();
    void itemsCriteria();
    void itemsCriteriaLeftEmpty_data();
    void itemsCriteriaLeftEmpty();
    void commissaries();
    void commissariesWithoutRight();
    void areaTree();
    void areaTreeEmpty();
    void areaTreeWithoutRight();
    void areaFormCaption();
    void browserKeys();
    void missingTemplates();
    void screens();
    void everyTemplatePrepares_data();
    void everyTemplatePrepares();
    void screenshots();

private:
    // Its direction member picks the language: true for Arabic, false for English. Cases set it
    // before they build a form or run a report.
    test::ReportTestSetup m_setup;
};

// Today in the date edit, the first status, the store required.
void tst_listreports::purchasesOpening()
{
    NV_LIST_SERVER(server);
    TRep402Model m;
    m.applyDefaults();
    // A literal date can be compared only because the current day is fixed for these tests. It
    // lies after the seeded March documents, which is why the other cases set their own range.
    QCOMPARE(m.criterion(QStringLiteral("PDate")).text, QStringLiteral("15/03/2024"));
    // The status is an index into the texts checked next: 0 for all records, 1 for deleted, 2 for
    // undeleted. The other cases pass these numbers to setStatus.
    QCOMPARE(m.status(), 0);
    QCOMPARE(m.statusTexts(),
             (QStringList{QStringLiteral("All records"), QStringLiteral("Deleted records"),
                          QStringLiteral("Undeleted records")}));
    // The store cannot be switched off, so leaving it empty is refused even though nothing was
    // ticked; purchasesRefused covers that in its first row.
    QVERIFY(!m.criterion(QStringLiteral("F1")).checkShown);
    // A date range takes blanks; numbers and stores take lists.
    QVERIFY(m.acceptsKey(QStringLiteral("F1"), u','));
    QVERIFY(m.acceptsKey(QStringLiteral("F1"), u'-'));
    QVERIFY(!m.acceptsKey(QStringLiteral("F1"), u'x'));
    QVERIFY(m.acceptsKey(QStringLiteral("PDate"), u' '));
    QVERIFY(m.acceptsKey(QStringLiteral("F2"), u','));
    QVERIFY(!m.acceptsKey(QStringLiteral("F2"), u'x'));
}

void tst_listreports::purchases_data()
{
    // C5 asks for the invoices and C6 for the rejections. The option names are passed to
    // setChecked as they stand.
    QTest::addColumn<QStringList>("ticked");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("numbers");
    QTest::addColumn<QString>("dates");    // empty: 11 to 13 March
    QTest::addColumn<QStringList>("rows"); // "type:number=net"
    // Left empty on purpose: purchases() then keeps the range that forMarch has set.
    const QString march;
    // Ticking neither box differs from ticking both. With neither, purchase 2 of 100.00 is left
    // out; with C5 or with both boxes it is listed.
    QTest::newRow("neither box") << QStringList{} << 0 << QString() << march
                                 << QStringList{"Purchase:1=460.00", "Rejected:1=50.00"};
    QTest::newRow("invoices") << QStringList{"C5"} << 0 << QString() << march
                              << QStringList{"Purchase:1=460.00", "Purchase:2=100.00"};
    QTest::newRow("rejections") << QStringList{"C6"} << 0 << QString() << march
                                << QStringList{"Rejected:1=50.00"};
    QTest::newRow("both boxes") << QStringList{"C5", "C6"} << 0 << QString() << march
                                << QStringList{"Purchase:1=460.00", "Purchase:2=100.00",
                                               "Rejected:1=50.00"};
    // No seeded document is deleted, so this row expects a report without rows. deletedMark covers
    // the case where one is.
    QTest::newRow("deleted records") << QStringList{} << 1 << QString() << march << QStringList{};
    QTest::newRow("undeleted records") << QStringList{} << 2 << QString() << march
                                       << QStringList{"Purchase:1=460.00", "Rejected:1=50.00"};
    // The number filter works on top of the kind: C5 alone gives purchases 1 and 2, and the 2
    // leaves only the second.
    QTest::newRow("numbers") << QStringList{"C5"} << 0 << "2" << march
                             << QStringList{"Purchase:2=100.00"};
    // A single date stands for that one day. The rejection falls on 12 March and purchase 1 does
    // not, so only the rejection remains.
    QTest::newRow("one day") << QStringList{} << 0 << QString() << "12/03/2024"
                             << QStringList{"Rejected:1=50.00"};
    // The range ends on 10 March, the day before the default range starts, so even with both kinds
    // ticked nothing is found.
    QTest::newRow("before them") << QStringList{"C5", "C6"} << 0 << QString()
                                 << "01/03/2024 10/03/2024" << QStringList{};
}

// The kinds, status and numbers chosen give exactly their documents, with totals per kind.
void tst_listreports::purchases()
{
    QFETCH(QStringList, ticked);
    QFETCH(int, status);
    QFETCH(QString, numbers);
    QFETCH(QString, dates);
    QFETCH(QStringList, rows);
    NV_LIST_SERVER(server);
    test::ReportSink sink;
    test::PromptRecorder prompts;
    TRep402Model m;
    forMarch(m);
    if (!dates.isEmpty())
        m.setText(QStringLiteral("PDate"), dates);
    for (const QString &option : ticked)
        m.setChecked(option, true);
    m.setStatus(status);
    // F2 is ticked only when the row has numbers, because a ticked F2 with nothing in it is
    // refused with a message, as purchasesRefused shows.
    if (!numbers.isEmpty()) {
        m.setTicked(QStringLiteral("F2"), true);
        m.setText(QStringLiteral("F2"), numbers);
    }
    // ok() checks the criteria, runs the query and sends the job in one call. On failure the text
    // shows both the prompts and the last SQL, which tells a refusal from a failing query.
    QVERIFY2(m.ok(), qPrintable(prompts.texts().join(u'\n') + u'\n' + m.lastSql()));
    QVERIFY2(prompts.texts().isEmpty(), qPrintable(prompts.texts().join(u'\n')));
    // A job is expected in each row of the table, also where no document matches: an empty
    // purchases report is still sent.
    const QList<QJsonObject> jobs = sink.jobs(QStringLiteral("preview"));
    QCOMPARE(jobs.size(), 1);
    QCOMPARE(jobs.first().value(QStringLiteral("template")).toString(), QStringLiteral("402_e"));
    // Cell 1 holds the document number and cell 6 the net cost, already formatted with two
    // decimals, so both are compared as text.
    const QStringList ids = column(jobs.first(), 1);
    const QStringList nets = column(jobs.first(), 6);
    QStringList printed;
    // The kind is not read from the rows but from the group headings, one per group, so it is
    // compared apart from the numbers and amounts.
    QStringList kinds = test::jobNamed(jobs.first(), QStringLiteral("GroupName"));
    for (int i = 0; i < ids.size(); ++i)
        printed << ids.at(i) + u'=' + nets.at(i);
    // Each expected row is taken apart here. "Purchase:1=460.00" gives the kind "Purchase", the
    // printed part "1=460.00" and the amount 460.00.
    QStringList expected, expectedKinds;
    QMap<QString, double> perKind;
    double all = 0;
    for (const QString &row : rows) {
        expected << row.section(u':', 1);
        const QString kind = row.section(u':', 0, 0);
        // A kind is added once, where it first appears, so the list matches the order of the group
        // headings: two purchases and a return give Purchase, Rejected.
        if (!expectedKinds.contains(kind))
            expectedKinds << kind;
        // The sum per kind stays positive for returns too. With both boxes that is 560.00 for the
        // purchases and 50.00 for the rejections, and the grand total below is 560.00 - 50.00 =
        // 510.00. Rejections alone give 50.00 under their kind but -50.00 over all.
        perKind[kind] += row.section(u'=', 1).toDouble();
        // The grand total is what was bought net of what went back.
        all += (kind == u"Rejected" ? -1 : 1) * row.section(u'=', 1).toDouble();
    }
    QCOMPARE(printed, expected);
    QCOMPARE(kinds, expectedKinds);
    // The net cost summed per kind under each kind, and over all the purchases less the
    // returns.
    QStringList totals;
    // Walks expectedKinds rather than the map, because QMap orders by key while the totals are
    // printed in the order of the groups.
    for (const QString &kind : expectedKinds)
        totals << QString::number(perKind.value(kind), 'f', 2);
    QCOMPARE(test::jobNamed(jobs.first(), QStringLiteral("GroupTotal1_6")), totals);
    // The grand total is compared only when rows are expected. The group totals above are compared
    // in either case, so an empty report must print none.
    if (!rows.isEmpty())
        QCOMPARE(test::jobNamed(jobs.first(), QStringLiteral("Total6")),
                 QStringList{QString::number(all, 'f', 2)});
    // The criteria line shows the store's name beside its number, though only the number was
    // entered.
    if (!rows.isEmpty())
        QVERIFY(test::jobNamed(jobs.first(), QStringLiteral("Criteria1"))
                    .contains(QStringLiteral("Store: 1 - Main store")));
}

// Under the restrict-user setting the clerk sees only the return he entered.
void tst_listreports::purchasesOfTheUser()
{
    NV_LIST_SERVER(server);
    // Declared before the clerk's block, so the settings changed inside it are put back at the end
    // of the case.
    SettingsGuard guard;
    test::ReportSink sink;
    test::PromptRecorder prompts;
    {
        auto clerk = server.server->clerkSession();
        // The same criteria without this setting give purchase 1 and rejection 1, as the "neither
        // box" row of purchases shows, so what is missing below is the effect of the restriction.
        shared::SetupData().RestrictUser = true;
        // The check below looks among the preview jobs. commissaries turns this setting off to get
        // a direct print instead.
        shared::SetupData().PreviewReceipt = true;
        TRep402Model m;
        forMarch(m);
        QVERIFY(m.ok());
    }
    // Called for its effect, as the result is dropped. It comes after the inner block has closed
    // and the clerk's session object is gone.
    server.session();
    QVERIFY2(prompts.texts().isEmpty(), qPrintable(prompts.texts().join(u'\n')));
    const QList<QJsonObject> jobs = sink.jobs(QStringLiteral("preview"));
    QCOMPARE(jobs.size(), 1);
    // The number alone would not tell which document was listed, since a purchase and a rejection
    // both have number 1. The net cost settles it: 50.00 is the return, the purchase would show
    // 460.00.
    QCOMPARE(column(jobs.first(), 1), QStringList{QStringLiteral("1")});
    QCOMPARE(column(jobs.first(), 6), QStringList{QStringLiteral("50.00")});
}

// A deleted document is listed among the deleted records with its mark.
void tst_listreports::deletedMark()
{
    NV_LIST_SERVER(server);
    db::Connection &c = server.database->connection();
    // The flag is a parameter, so one statement both deletes and restores. Store, type and number
    // are all needed to hit the return, because number 1 is also a purchase of the same store.
    const QString deleted = QStringLiteral(
        "UPDATE Trans_a SET Deleted = ? WHERE Store_id = 1 AND Trans_type = 6 AND Trans_ID = 1");
    c.exec(deleted, {1});
    // Set right after the update so that a check failing further down still leaves the seeded
    // document undeleted for later cases.
    const auto restore = qScopeGuard([&] { c.exec(deleted, {0}); });
    test::ReportSink sink;
    TRep402Model m;
    forMarch(m);
    m.setStatus(1);
    QVERIFY(m.ok());
    // value(0) gives an empty object when no job was sent, so the compare below fails with a
    // readable difference, where first() on an empty list would not be allowed.
    const QJsonObject job = sink.jobs(QStringLiteral("preview")).value(0);
    QCOMPARE(column(job, 6), QStringList{QStringLiteral("50.00")});
    QCOMPARE(test::jobNamed(job, QStringLiteral("DeletedMark")),
             QStringList{QStringLiteral("Deleted")});
    // The same model runs a second time with only the status changed. The sink keeps the earlier
    // job, so the new one is at index 1.
    m.setStatus(2);
    QVERIFY(m.ok());
    const QJsonObject undeleted = sink.jobs(QStringLiteral("preview")).value(1);
    QCOMPARE(column(undeleted, 6), QStringList{QStringLiteral("460.00")});
    // One empty mark for the one row printed, which is not the same as an empty list.
    QCOMPARE(test::jobNamed(undeleted, QStringLiteral("DeletedMark")), QStringList{QString()});
}

// The vendor picker replaces the vendor; the name follows the number.
void tst_listreports::vendorPickerReplaces()
{
    NV_LIST_SERVER(server);
    frames::picker::ScopedPickerAnswers answers;
    TRep402Model m;
    forMarch(m);
    m.setTicked(QStringLiteral("F4"), true);
    // The answers wait in a queue and each pick takes the next one: vendor 1 for the first call,
    // vendor 2 for the second.
    answers.push({{QStringLiteral("Vendor_id"), 1}});
    answers.push({{QStringLiteral("Vendor_id"), 2}});
    QVERIFY(m.pick(QStringLiteral("F4")));
    QCOMPARE(m.criterion(QStringLiteral("F4")).echo, QStringLiteral("Gulf Foods"));
    QVERIFY(m.pick(QStringLiteral("F4")));
    const frames::criteria::Criterion &vendor = m.criterion(QStringLiteral("F4"));
    // If the second pick were added to the first, numbers would hold a list, and a list of vendors
    // is refused, as purchasesRefused shows with "1,2". The number goes to the query, while the
    // edit shows the vendor's code and the echo its name.
    QCOMPARE(vendor.numbers, QStringLiteral("2"));
    QCOMPARE(vendor.text, QStringLiteral("V2"));
    QCOMPARE(vendor.echo, QStringLiteral("Tools Co"));
    // Vendor 2 has no purchases.
    test::ReportSink sink;
    QVERIFY(m.ok());
    QVERIFY(test::jobRows(sink.jobs(QStringLiteral("preview")).value(0)).isEmpty());
}

// Each row breaks one rule and leaves the rest valid. The row without an edit changes only the
// store; the others use store 1, so the store check passes and the refusal comes from the edit
// named.
void tst_listreports::purchasesRefused_data()
{
    QTest::addColumn<QString>("store");
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    QTest::newRow("no store") << ""
                              << ""
                              << ""
                              << "Incorrect Store number."
                              << "F1";
    QTest::newRow("unknown vendor") << "1"
                                    << "F4"
                                    << "9"
                                    << "Incorrect vendor number."
                                    << "F4";
    // A vendor is a single number, unlike the store and the document numbers, which take lists.
    // The list therefore gets the same message as an unknown vendor.
    QTest::newRow("vendor list") << "1"
                                 << "F4"
                                 << "1,2"
                                 << "Incorrect vendor number."
                                 << "F4";
    QTest::newRow("no numbers") << "1"
                                << "F2"
                                << ""
                                << "Please enter transaction(s) number(s)."
                                << "F2";
}

// Refusals show their message, focus their edit and print nothing.
void tst_listreports::purchasesRefused()
{
    QFETCH(QString, store);
    QFETCH(QString, edit);
    QFETCH(QString, value);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    NV_LIST_SERVER(server);
    test::ReportSink sink;
    test::PromptRecorder prompts;
    TRep402Model m;
    m.applyDefaults();
    m.setText(QStringLiteral("F1"), store);
    if (!edit.isEmpty()) {
        m.setTicked(edit, true);
        // The text and the numbers are written straight into the criterion, without setText. Both
        // are set because they are separate values: after a pick they differ, such as V2 and 2.
        frames::criteria::Criterion &c = m.criterion(edit);
        c.text = value;
        c.numbers = value;
    }
    QVERIFY(!m.ok());
    // Comparing the whole list also proves that a single message is shown, not one for each
    // criterion.
    QCOMPARE(prompts.texts(), QStringList{message});
    QCOMPARE(m.focusEdit(), focus);
    // An empty action name asks for jobs of whatever action, so a print or design job would be
    // noticed as well as a preview.
    QVERIFY(sink.jobs(QString()).isEmpty());
}

void tst_listreports::items_data()
{
    // R2 and R3 choose the order, C4 and C6 are the flags, and "arabic" is not a control but the
    // mark by which items() switches the language.
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QStringList>("rows"); // "item:unit cost/price"
    QTest::newRow("by number") << QStringList{}
                               << QStringList{"A100:Piece 4.50/6.00", "A100:Box 50.00/70.00",
                                              "A100:Pack 25.00/35.00", "B200:Piece 20.00/30.00"};
    // The order is by the item's name, so B200, the Hammer, comes before A100. The units of one
    // item keep their own order whichever sorting is chosen.
    QTest::newRow("by name") << QStringList{"R2"}
                             << QStringList{"B200:Piece 20.00/30.00", "A100:Piece 4.50/6.00",
                                            "A100:Box 50.00/70.00", "A100:Pack 25.00/35.00"};
    QTest::newRow("by group") << QStringList{"R3"}
                              << QStringList{"A100:Piece 4.50/6.00", "A100:Box 50.00/70.00",
                                             "A100:Pack 25.00/35.00", "B200:Piece 20.00/30.00"};
    // Both items can be bought, so the flag takes nothing away; the next row uses a flag that
    // neither item has.
    QTest::newRow("can buy") << QStringList{"C4"}
                             << QStringList{"A100:Piece 4.50/6.00", "A100:Box 50.00/70.00",
                                            "A100:Pack 25.00/35.00", "B200:Piece 20.00/30.00"};
    QTest::newRow("assembled") << QStringList{"C6"} << QStringList{};
    // The names sorted are those of the chosen language, so A100 comes first here while the
    // English names put B200 first. The unit names change with the language too.
    QTest::newRow("by name arabic")
        << QStringList{"R2", "arabic"}
        << QStringList{"A100:حبة 4.50/6.00", "A100:علبة 50.00/70.00", "A100:عبوة 25.00/35.00",
                       "B200:حبة 20.00/30.00"};
}

// Items "A100,B200": a row per item and unit, in the order chosen; the flags narrow them.
void tst_listreports::items()
{
    QFETCH(QStringList, options);
    QFETCH(QStringList, rows);
    NV_LIST_SERVER(server);
    test::ReportSink sink;
    test::PromptRecorder prompts;
    TRep403Model m;
    m.applyDefaults();
    // Ordering by number is the default, which is why the "by number" row ticks no option.
    QVERIFY(m.isChecked(QStringLiteral("R1")));
    m.setTicked(QStringLiteral("F1"), true);
    m.setText(QStringLiteral("F1"), QStringLiteral("A100,B200"));
    for (const QString &option : options)
        m.setChecked(option, true);
    // Set for each row, in both directions, and before ok(), which takes the names and the sort
    // order of the current language.
    m_setup.direction.set(options.contains(QStringLiteral("arabic")));
    QVERIFY2(m.ok(), qPrintable(prompts.texts().join(u'\n') + u'\n' + m.lastSql()));
    QVERIFY2(prompts.texts().isEmpty(), qPrintable(prompts.texts().join(u'\n')));
    const QList<QJsonObject> jobs = sink.jobs(QStringLiteral("preview"));
    QCOMPARE(jobs.size(), 1);
    QStringList printed;
    // Builds the text used in the data table: item from cell 1, unit from cell 3, cost from cell 4
    // and price from cell 5, giving for example "A100:Piece 4.50/6.00".
    for (const auto &row : test::jobRows(jobs.first()))
        printed << row.value(QStringLiteral("Cell1")) + u':' + row.value(QStringLiteral("Cell3"))
                       + u' ' + row.value(QStringLiteral("Cell4")) + u'/'
                       + row.value(QStringLiteral("Cell5"));
    QCOMPARE(printed, rows);
    // Compares with the exact list, so the Arabic row, which also has R2, is left out: its name
    // would not be the English one.
    if (options == QStringList{QStringLiteral("R2")})
        QCOMPARE(column(jobs.first(), 2).value(0), QStringLiteral("Hammer"));
}

// The key is the field name under which the picker returns its answer and picked is the value in
// it; text is what the edit then shows.
void tst_listreports::itemsCriteria_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("picked");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("echo");
    QTest::addColumn<QStringList>("items");
    // The country picker returns its number in a field called Item_id. The 49 is the country here,
    // not an item.
    QTest::newRow("country") << "F4"
                             << "Item_id" << 49 << "49"
                             << "Germany" << QStringList{"B200"};
    // The vendor's edit shows the code V2 although the answer was the number 2; for the country
    // and the group the edit shows the number itself.
    QTest::newRow("vendor") << "F3"
                            << "Vendor_id" << 2 << "V2"
                            << "Tools Co" << QStringList{"B200"};
    QTest::newRow("group") << "F2"
                           << "Group_id" << 2 << "2"
                           << "Tools" << QStringList{"B200"};
}

// Each picked criterion echoes its name and narrows the list to its items.
void tst_listreports::itemsCriteria()
{
    QFETCH(QString, edit);
    QFETCH(QString, key);
    QFETCH(int, picked);
    QFETCH(QString, text);
    QFETCH(QString, echo);
    QFETCH(QStringList, items);
    NV_LIST_SERVER(server);
    frames::picker::ScopedPickerAnswers answers;
    test::ReportSink sink;
    test::PromptRecorder prompts;
    TRep403Model m;
    m.applyDefaults();
    m.setTicked(edit, true);
    // The answer has to be queued before pick() is called, since pick() takes it at once.
    answers.push({{key, picked}});
    QVERIFY(m.pick(edit));
    QCOMPARE(m.criterion(edit).text, text);
    QCOMPARE(m.criterion(edit).echo, echo);
    QVERIFY2(m.ok(), qPrintable(prompts.texts().join(u'\n') + u'\n' + m.lastSql()));
    const QList<QJsonObject> jobs = sink.jobs(QStringLiteral("preview"));
    QCOMPARE(jobs.size(), 1);
    // The report prints a row per unit, so a single B200 also relies on that item having one unit.
    // A100, with three, would appear three times.
    QCOMPARE(column(jobs.first(), 1), items);
    if (edit == u"F4")
        QCOMPARE(column(jobs.first(), 8), QStringList{QStringLiteral("Germany")});
}

// The messages are matched letter for letter, so a change to the screen texts has to be made here
// as well.
void tst_listreports::itemsCriteriaLeftEmpty_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("message");
    QTest::newRow("items") << "F1"
                           << "incorrect item number(s).";
    QTest::newRow("groups") << "F2"
                            << "Incorrect group umber(s).";
    QTest::newRow("vendors") << "F3"
                             << "Incorrect vendor number.";
    QTest::newRow("country") << "F4"
                             << "Incorrect Country of origin.";
}

// A ticked criterion without a value stops the report instead of being ignored.
void tst_listreports::itemsCriteriaLeftEmpty()
{
    QFETCH(QString, edit);
    QFETCH(QString, message);
    NV_LIST_SERVER(server);
    test::ReportSink sink;
    test::PromptRecorder prompts;
    TRep403Model m;
    m.applyDefaults();
    m.setTicked(edit, true);
    QVERIFY(!m.ok());
    QCOMPARE(prompts.texts(), QStringList{message});
    // The items model names no edit to focus after a refusal, unlike the purchases model, which
    // names the edit at fault.
    QCOMPARE(m.focusEdit(), QString());
    QVERIFY(sink.jobs(QString()).isEmpty());
}

// The agents list prints at once on the default printer, by its command name in any case.
void tst_listreports::commissaries()
{
    NV_LIST_SERVER(server);
    SettingsGuard guard;
    // With preview off the job goes directly to the default printer; both settings are needed for
    // the action and the printer name checked below.
    shared::SetupData().PreviewReceipt = false;
    shared::SetupData().DefaultPrinter = QStringLiteral("Office");
    test::ReportSink sink;
    test::PromptRecorder prompts;
    access::RunProc(QStringLiteral("printrep405"));
    QVERIFY2(prompts.texts().isEmpty(), qPrintable(prompts.texts().join(u'\n')));
    // Asks for jobs of any action, so that a preview sent in addition to the print would make the
    // count wrong.
    const QList<QJsonObject> jobs = sink.jobs(QString());
    QCOMPARE(jobs.size(), 1);
    QCOMPARE(jobs.first().value(QStringLiteral("action")).toString(), QStringLiteral("print"));
    QCOMPARE(jobs.first().value(QStringLiteral("printer")).toString(), QStringLiteral("Office"));
    QCOMPARE(column(jobs.first(), 2),
             (QStringList{QStringLiteral("Salem"), QStringLiteral("Nasser")}));
    QCOMPARE(column(jobs.first(), 3),
             (QStringList{QStringLiteral("Sales"), QStringLiteral("Revenue")}));
    QCOMPARE(column(jobs.first(), 4).value(0), QStringLiteral("2.50"));
    QCOMPARE(column(jobs.first(), 6), (QStringList{QStringLiteral("Yes"), QStringLiteral("No")}));
}

void tst_listreports::commissariesWithoutRight()
{
    NV_LIST_SERVER(server);
    // The first of the four flags is the right to open and the only one refused, so the other
    // rights do not help without it.
    server.server->grantScreen(2, QStringLiteral("Rep405_CommList"), false, true, true, true);
    // The session keeps the rights it has loaded, so the new row has no effect until they are read
    // again.
    server.session().reloadRights();
    // The row is deleted first and the rights reloaded after it. The other way round the session
    // would keep the refusal for the cases that follow.
    const auto restore = qScopeGuard([&] {
        server.database->connection().exec(
            QStringLiteral("DELETE FROM secUsersList WHERE Sec_name = 'Rep405_CommList'"));
        server.session().reloadRights();
    });
    test::ReportSink sink;
    test::PromptRecorder prompts;
    access::RunProc(QStringLiteral("PrintRep405"));
    // This list tells the user why nothing happens, while the areas tree stays silent in the same
    // situation.
    QCOMPARE(prompts.texts(),
             QStringList{QStringLiteral("You do not have permission to do this task")});
    QVERIFY(sink.jobs(QString()).isEmpty());
}

// One row per area of the outline, indented by its depth; the area under a missing parent is
// reported and left out, and no row is read past the last one.
void tst_listreports::areaTree()
{
    NV_LIST_SERVER(server);
    test::ReportSink sink;
    test::PromptRecorder prompts;
    access::RunProc(QStringLiteral("PrintRep400_"));
    // The message about area 9 does not stop the report: the job below is still sent with the
    // other areas.
    QCOMPARE(prompts.texts(), QStringList{QStringLiteral("9: Not found")});
    const QList<QJsonObject> jobs = sink.jobs(QStringLiteral("preview"));
    QCOMPARE(jobs.size(), 1);
    QCOMPARE(jobs.first().value(QStringLiteral("template")).toString(), QStringLiteral("400_e"));
    // Four rows show that area 9 was skipped. The depth is read from the names below: Olaya, two
    // levels down, has 2 x 4 blanks plus its leading one, nine in all, while Riyadh and Jeddah at
    // the top have just the one.
    QCOMPARE(column(jobs.first(), 1), (QStringList{"1", "2", "3", "4"}));
    // The name keeps its leading blank after four blanks per level.
    QCOMPARE(column(jobs.first(), 2),
             (QStringList{" Riyadh", "     North", "         Olaya", " Jeddah"}));
    // Riyadh and North, the areas with others below them, show Yes; Olaya and Jeddah show a blank.
    QCOMPARE(column(jobs.first(), 3), (QStringList{"Yes", "Yes", "", ""}));
}

void tst_listreports::areaTreeEmpty()
{
    NV_LIST_SERVER(server);
    db::Connection &c = server.database->connection();
    c.exec(QStringLiteral("DELETE FROM Areas"));
    // Seeds the areas again with the fixture's own function, also after a failed check, because
    // the other tree cases need them.
    const auto restore = qScopeGuard([&] { test::seedAreas(c); });
    test::ReportSink sink;
    test::PromptRecorder prompts;
    access::RunProc(QStringLiteral("PrintRep400_"));
    // An empty table ends with a message and no job, whereas the purchases report without rows is
    // still sent.
    QCOMPARE(prompts.texts(), QStringList{QStringLiteral("No records.")});
    QVERIFY(sink.jobs(QString()).isEmpty());
}

// Without the Open right the command does nothing at all.
void tst_listreports::areaTreeWithoutRight()
{
    NV_LIST_SERVER(server);
    server.server->grantScreen(2, QStringLiteral("Rep400_AreaTree"), false, true, true, true);
    server.session().reloadRights();
    const auto restore = qScopeGuard([&] {
        server.database->connection().exec(
            QStringLiteral("DELETE FROM secUsersList WHERE Sec_name = 'Rep400_AreaTree'"));
        server.session().reloadRights();
    });
    test::ReportSink sink;
    test::PromptRecorder prompts;
    access::RunProc(QStringLiteral("PrintRep400_"));
    // No message is expected either, so this checks silence and not only the absence of a job.
    QVERIFY(prompts.texts().isEmpty());
    QVERIFY(sink.jobs(QString()).isEmpty());
}

void tst_listreports::areaFormCaption()
{
    {
        reports::TRep400_ form;
        QCOMPARE(form.windowTitle(), QStringLiteral("Zones & Cities"));
    }
    // The caption is compared on a form built after the switch; the first one is already destroyed
    // at the end of its block.
    m_setup.direction.set(true);
    reports::TRep400_ form;
    QCOMPARE(form.windowTitle(), QStringLiteral("المدن والمناطق"));
}

// From the browser: the items list takes a new tab each time, the purchases one tab, and the
// areas tree prints from a tab it leaves empty.
void tst_listreports::browserKeys()
{
    NV_LIST_SERVER(server);
    test::ReportSink sink;
    test::PromptRecorder prompts;
    reports::TRepGenric browser(reports::reportsBrowserData());
    // The browser finds the tree under PrintRep400, without the trailing underscore that the
    // command has in RunProc.
    browser.runNode(browser.findNode(QStringLiteral("PrintRep400")));
    browser.runNode(browser.findNode(QStringLiteral("PrintRep400")));
    QCOMPARE(sink.jobs(QStringLiteral("preview")).size(), 2);
    // Two runs leave a single tab: the first one stayed empty, so the second run used it again.
    QCOMPARE(browser.pages()->count(), 1);
    QVERIFY(!reports::TRepGenric::holdsScreen(browser.pages()->widget(0)));

    // The first items screen takes over the tab that the tree left empty and the second opens a
    // new one, so two runs bring the count from 1 to 2.
    browser.runNode(browser.findNode(QStringLiteral("PrintRep403")));
    browser.runNode(browser.findNode(QStringLiteral("PrintRep403")));
    QCOMPARE(browser.pages()->count(), 2);
    QCOMPARE(browser.pages()->tabText(0), QStringLiteral("  Items"));
    // The first run adds the third tab and the second goes back to it, so the count stays at 3.
    browser.runNode(browser.findNode(QStringLiteral("PrintRep402")));
    browser.runNode(browser.findNode(QStringLiteral("PrintRep402")));
    QCOMPARE(browser.pages()->count(), 3);
    // The ampersand is doubled so that the tab shows it rather than underlining the next letter.
    QCOMPARE(browser.pages()->tabText(2), QStringLiteral("  Purchases && rejections"));
    QVERIFY(browser.pages()->widget(2)->findChild<reports::TRep402 *>());
    // One message for each run of the tree. Opening the items and purchases screens adds none.
    QCOMPARE(prompts.texts(), (QStringList{"9: Not found", "9: Not found"}));
}

void tst_listreports::everyTemplatePrepares_data()
{
    QTest::addColumn<QString>("report");
    QTest::addColumn<bool>("arabic");
    // Four reports in two languages give eight rows, named for example "402 en" and "402 ar".
    for (const char *report : {"400", "402", "403", "405"})
        for (const bool arabic : {false, true})
            QTest::newRow(qPrintable(QString::fromLatin1(report)
                                     + (arabic ? QStringLiteral(" ar") : QStringLiteral(" en"))))
                << QString::fromLatin1(report) << arabic;
}

// Each template prepares on the fixture's rows with no name unknown to it.
void tst_listreports::everyTemplatePrepares()
{
    QFETCH(QString, report);
    QFETCH(bool, arabic);
    NV_LIST_SERVER(server);
    test::ReportSink sink;
    test::PromptRecorder prompts;
    // Comes before any form, model or query below is made, because they take their texts for the
    // current language.
    m_setup.direction.set(arabic);
    // The Arabic template has the plain name and the English one the suffix: 402.fr3 and
    // 402_e.fr3.
    const QString file =
        report + (arabic ? QString() : QStringLiteral("_e")) + QStringLiteral(".fr3");
    QVERIFY(!reports::shippedTemplate(file).isEmpty());
    // The tree builds its rows in its own form and has its own report object, so it is printed
    // through the form and its warnings are read there, instead of binding a data set as for the
    // others.
    if (report == u"400") {
        reports::TRep400_ form;
        form.print();
        QCOMPARE(sink.jobs(QStringLiteral("preview")).size(), 1);
        QVERIFY2(form.RepT.warnings().isEmpty(), qPrintable(form.RepT.warnings().join(u'\n')));
        return;
    }
    data::DataSet rows;
    // Declared outside the branches because bound below refers to the rows inside the model; a
    // model local to its branch would be gone by then.
    std::unique_ptr<TRep402Model> purchases;
    std::unique_ptr<TRep403Model> items;
    if (report == u"402") {
        purchases = std::make_unique<TRep402Model>();
        forMarch(*purchases);
        // Needed to fill rows(), which is bound below. The job it sends ends up in the sink and is
        // not looked at here.
        QVERIFY(purchases->ok());
    } else if (report == u"403") {
        items = std::make_unique<TRep403Model>();
        items->applyDefaults();
        QVERIFY(items->ok());
    } else {
        // The agents list has no model, so its data set is opened here from the texts of its
        // screen.
        QVERIFY(dataaccess::OpenQuery(
            rows, QStringLiteral("Rep405_CommList"),
            clientui::ScreenTexts::of(QStringLiteral("Rep405_CommList")).msg1(1)));
    }
    data::DataSet &bound = purchases ? purchases->rows() : items ? items->rows() : rows;
    // Without rows the template could prepare without touching its row fields, and an unknown name
    // in them might go unnoticed.
    QVERIFY(bound.recordCount() > 0);
    report::Report rep;
    // Bound before the template is prepared, because the fields in the template are looked up in
    // this data set.
    rep.bindDataSet(QStringLiteral("dbx"), &bound);
    // An empty text means nothing was reported; otherwise the compare prints what was.
    QCOMPARE(test::prepareShipped(rep, file), QString());
}

// Without its template the purchases report still goes out (the designer would create the
// file); the items and agents lists stop after the loader's message.
void tst_listreports::missingTemplates()
{
    NV_LIST_SERVER(server);
    const QString dir = n47::ReportPath();
    // Set before the first file is removed, so the templates come back even if a removal fails
    // halfway through the list.
    const auto restore = qScopeGuard([&] { reports::installTemplates(dir); });
    // QFile::remove returns false for a file that does not exist, so this also checks that each
    // template had been installed.
    for (const char *file :
         {"402.fr3", "402_e.fr3", "403.fr3", "403_e.fr3", "405.fr3", "405_e.fr3"})
        QVERIFY(QFile::remove(dir + QString::fromLatin1(file)));
    // The report number is added straight to the folder, which therefore ends with its separator.
    // The message shows neither the language suffix nor the extension.
    const QString cannotLoad = QStringLiteral("Can't load report file.\n") + dir;
    test::ReportSink sink;
    test::PromptRecorder prompts;
    {
        TRep402Model m;
        forMarch(m);
        // With the design box ticked the job goes to the designer, not to the preview, and carries
        // the path of the file to be created.
        m.setChecked(QStringLiteral("CbDesign"), true);
        QVERIFY(m.ok());
        QCOMPARE(prompts.texts(), QStringList{cannotLoad + QStringLiteral("402")});
        const QList<QJsonObject> jobs = sink.jobs(QStringLiteral("design"));
        QCOMPARE(jobs.size(), 1);
        QCOMPARE(jobs.first().value(QStringLiteral("file")).toString(),
                 dir + QStringLiteral("402_e.fr3"));
    }
    // Forgets the purchases message so that the compare below sees only those of the items and
    // agents lists.
    prompts.clear();
    {
        TRep403Model m;
        m.applyDefaults();
        m.setChecked(QStringLiteral("CbDesign"), true);
        // ok() is true here although nothing is sent: the criteria were accepted and only the
        // loading failed.
        QVERIFY(m.ok());
        access::RunProc(QStringLiteral("PrintRep405"));
    }
    QCOMPARE(prompts.texts(), (QStringList{cannotLoad + QStringLiteral("403"),
                                           cannotLoad + QStringLiteral("405")}));
    // The sink still holds the design job of the purchases, so one in total means that the other
    // two reports sent none.
    QCOMPARE(sink.jobs(QString()).size(), 1);
}

// The views: the status list and the date edit of the purchases, the sorting box of the items.
void tst_listreports::screens()
{
    NV_LIST_SERVER(server);
    reports::TRep402 purchases;
    purchases.show();
    // model() returns the base type. The cast is not checked at run time and holds because this
    // screen is built on a TRep402Model.
    auto &model = static_cast<TRep402Model &>(purchases.model());
    auto *status = purchases.findChild<QComboBox *>(QStringLiteral("F5"));
    QVERIFY(status);
    QCOMPARE(status->count(), 3);
    QCOMPARE(status->currentText(), QStringLiteral("All records"));
    // The change is made on the widget and read from the model, to show that the two are
    // connected.
    status->setCurrentIndex(2);
    QCOMPARE(model.status(), 2);
    QCOMPARE(purchases.windowTitle(), QStringLiteral("  Purchases & rejections"));
    // Numbers and dates have no picker; a blank separates two dates.
    QVERIFY(purchases.findChild<QToolButton *>(QStringLiteral("BDate"))->isHidden());
    QVERIFY(purchases.findChild<QToolButton *>(QStringLiteral("B2"))->isHidden());
    QVERIFY(!purchases.findChild<QToolButton *>(QStringLiteral("B4"))->isHidden());
    QLineEdit *dates = purchases.edit(QStringLiteral("PDate"));
    purchases.check(QStringLiteral("C3"))->setChecked(true);
    dates->setFocus();
    // Puts the typing after the default date; elsewhere the blank and the second date would land
    // inside it.
    dates->setCursorPosition(dates->text().size());
    // Sends the keys one by one, so they pass the edit's key check as a user's typing would, which
    // setText on the widget would bypass.
    QTest::keyClicks(dates, QStringLiteral(" 16/03/2024"));
    QCOMPARE(dates->text(), QStringLiteral("15/03/2024 16/03/2024"));

    // The items report uses the general criteria screen around its model, which the screen takes
    // over through the unique_ptr.
    frames::criteria::CriteriaScreen items(std::make_unique<TRep403Model>());
    auto *sorting = items.findChild<QGroupBox *>(QStringLiteral("G1"));
    QVERIFY(sorting);
    QCOMPARE(sorting->title(), QStringLiteral("  Sorting  "));
    QCOMPARE(items.windowTitle(), QStringLiteral("  Items"));
}

// The 402 and 403 screens and the 400 and 405 pages in both languages, for the eye.
void tst_listreports::screenshots()
{
    NV_LIST_SERVER(server);
    if (test::currentEngine() != db::Engine::SQLite)
        QSKIP("one set of pictures");
    SettingsGuard guard;
    shared::SetupData().PreviewReceipt = true;
    test::ReportSink sink;
    test::PromptRecorder prompts;
    // The page of a template that printed once in this sink.
    const auto page = [&](const QString &templateId, const QString &name) {
        // The -1 is the first print of that template. It holds for both passes because the
        // languages use different templates, such as 400_e and then 400.
        const QString pdf = sink.filePath(templateId + QStringLiteral("-1.pdf"));
        QVERIFY2(QFile::exists(pdf), qPrintable(pdf));
        QVERIFY(test::renderFirstPage(pdf, name));
    };
    for (const bool arabic : {false, true}) {
        // Switched before the screens are built and the commands run, so one pass gives the
        // English pictures and the next the Arabic ones.
        m_setup.direction.set(arabic);
        const QString suffix = arabic ? QStringLiteral("_ar") : QStringLiteral("_en");
        for (const QString &name : {QStringLiteral("Rep402"), QStringLiteral("Rep403")}) {
            std::unique_ptr<QWidget> screen;
            if (name == u"Rep402")
                screen = std::make_unique<reports::TRep402>();
            else
                screen = std::make_unique<frames::criteria::CriteriaScreen>(
                    std::make_unique<TRep403Model>());
            // A fixed size keeps the pictures comparable between runs and languages.
            screen->resize(800, 500);
            screen->show();
            // Lets the pending show and layout events run first, so that the picture is not taken
            // of a screen still being laid out.
            QCoreApplication::processEvents();
            QVERIFY(screen->grab().save(test::screenshotDir() + u'/' + name
                                        + QStringLiteral("_screen") + suffix
                                        + QStringLiteral(".png")));
        }
        access::RunProc(QStringLiteral("PrintRep400_"));
        page(arabic ? QStringLiteral("400") : QStringLiteral("400_e"),
             QStringLiteral("Rep400_page") + suffix);
        access::RunProc(QStringLiteral("PrintRep405"));
        page(arabic ? QStringLiteral("405") : QStringLiteral("405_e"),
             QStringLiteral("Rep405_page") + suffix);
    }
    m_setup.direction.set(false);
}

} // namespace listreports_test

// The class is declared in a .cpp file, so the moc output for its Q_OBJECT has to be included
// after it in this same file.
NV_TEST_MAIN(listreports_test::tst_listreports)
#include "tst_listreports.moc"
