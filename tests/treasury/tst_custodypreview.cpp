// The custody voucher preview on a real server on both engines (today 2024-01-15, Admin user 2,
// user 3): Find's filters with the names, types, users and dates as literals; Print List's own
// filter with the custody name as an escaped LIKE; Print Selected by type; the window's pickers,
// date twins, user menu, Clear and button states; the deletion of an adjustment through the
// server, once, under the preview's Delete right on the client and on the server; the opener.
#include "client/custody/CustodyScreens.h"
#include "client/foundation/access/Registries.h"
#include "client/foundation/access/ServerProxies.h"
#include "client/foundation/dataaccess/DataAccess.h"
#include "client/frames/picker/Picker.h"
#include "client/treasury/employeecash/EmployeeCashPrintKit.h"
#include "client/treasury/employeecash/EmployeeCashPrints.h"
#include "client/treasury/employeecash/VouchersPreviewCustody.h"
#include "common/shared/DateFormats.h"
#include "library/components/core/BiDi.h"
#include "library/components/widgets/Tk47Choices.h"
#include "library/components/widgets/Tk47Edits.h"
#include "library/components/widgets/Tk47Labels.h"
#include "tests/support/PromptRecorder.h"
#include "tests/support/ReportSink.h"
#include "tests/support/TestMain.h"
#include "tests/treasury/CustodyDayFixture.h"
#include "tests/ui/UiTestSupport.h"
#include "tests/support/ScopedGlobal.h"

#include <QAction>
#include <QJsonArray>
#include <QMenu>
#include <QPointer>
#include <QScopeGuard>
#include <QtTest>

namespace custodypreview_test {

using namespace norvane;
using namespace norvane::treasury;

namespace {

// The client's refusal, compared whole in deleteRights. The server's own refusal there may come as
// an exception or a false result, and its text is not compared.
const QString Refusal = QStringLiteral("Sorry, you are not permitted to delete.");

// The list as sorted "type,id" rows; the order checked on the way: newest day first, the
// higher number first within a day.
QStringList listed(data::DataSet &db)
{
    QStringList out;
    // A closed list reads as empty, so a caller expecting no rows has to check separately that the
    // list was opened.
    if (!db.isActive())
        return out;
    // Starting at the largest value, the first row can never count as out of order.
    qint64 before = std::numeric_limits<qint64>::max();
    for (db.first(); !db.eof(); db.next()) {
        // Day and number in one key: voucher 2 of 20240114 gives 20240114002, which needs 64 bits.
        // A number of 1000 or more would run into the day.
        const qint64 order = qint64(db.fieldByName(u"Voucher_date")->asInteger()) * 1000
                             + db.fieldByName(u"Voucher_id")->asInteger();
        // Equal keys pass, as the types number their vouchers separately: "0,1" and "1,1" both
        // give 20240115001. A wrong order becomes an extra entry, so the caller's comparison fails
        // and shows it.
        if (order > before)
            out << QStringLiteral("out of order");
        before = order;
        out << QStringLiteral("%1,%2")
                   .arg(db.fieldByName(u"Voucher_type")->asInteger())
                   .arg(db.fieldByName(u"Voucher_id")->asInteger());
    }
    // This is a text sort: "1,1" comes before "10,1", and "10,1" before "2,1". Expected lists have
    // to be written in that order.
    out.sort();
    return out;
}

// In the text order of listed(). The deleted "1,2" is left out; "3,2" is the one voucher dated the
// day before the others.
const QStringList LiveVouchers{"0,1", "0,2", "0,3", "1,1", "10,1", "2,1", "3,2", "4,1", "9,1"};

// The rows a print job printed (its "Cell" objects grouped by their top).
int printedRows(const QJsonObject &job)
{
    int rows = 0;
    for (const QJsonValue &page : job.value(QStringLiteral("pages")).toArray()) {
        // A new set for each page: cells side by side share a top and count as one row, while the
        // same top on two pages counts as two rows.
        QSet<double> tops;
        for (const QJsonValue &v : page.toObject().value(QStringLiteral("items")).toArray()) {
            const QJsonObject item = v.toObject();
            if (item.value(QStringLiteral("name")).toString().startsWith(u"Cell"))
                tops.insert(item.value(QStringLiteral("top")).toDouble());
        }
        rows += int(tops.size());
    }
    return rows;
}

// Both parts of the key are needed, since number 1 exists under several types. The call also makes
// the voucher the current row, which Print Selected, Delete and the state of the Delete button
// work from.
bool locateVoucher(data::DataSet &db, int type, int id)
{
    return db.locate(QStringLiteral("Voucher_type;Voucher_id"), {type, id});
}

} // namespace

// Each test expects the fixture's own data at its start: printSelected inserts the same three
// vouchers for each of its data rows, and deleteAdjustment and deleteRights both begin with
// adjustment 2,1 not yet deleted.
class tst_custodypreview : public QObject
{
    Q_OBJECT
    test::CustodyDayServers m_servers{test::securityDatabase(), test::custodyVoucherTables()};
    test::TestHome m_home;
    // Every test starts in English; a test that needs Arabic scopes its own switch.
    const test::ScopedGlobal<bool> m_english{n47::IsRightToLeft, n47::SetRightToLeft, false};

private slots:
    // Rows added here are QtTest's global data: every test function runs once per engine, and its
    // own data rows are repeated for each one, so the twelve rows of find run on both.
    void initTestCase_data() { test::addEngineRows(); }
    void initTestCase()
    {
        test::initUiTest(m_home);
        custody::registerCustodyScreens();
        registerCustodyPrints();
    }
    // QtTest calls this before every test function and every data row, so no test relies on what
    // an earlier one left in the shared setup record.
    void init() { shared::SetupData().PreviewReceipt = true; }
    void cleanupTestCase() { m_servers.clear(); }

    // The fixture's ledgers agree with its vouchers.
    void fixture()
    {
        NV_SHARED_SERVER(server, m_servers);
        QCOMPARE(test::custodyCashMonth(server), QStringLiteral("1100 100 1000 0"));
        // The last figure is the second less the first: 240 - 80 = 160. The deletion tests start
        // from these numbers and expect 40 less in both the second and the last.
        QCOMPARE(test::employeeSevenLedger(server), QStringLiteral("80 240 0 160"));
    }

    // Each filter of Find, with no box shown; typed texts are literals, never SQL.
    void find_data()
    {
        QTest::addColumn<QString>("employee");
        QTest::addColumn<bool>("arabic");
        QTest::addColumn<QString>("typeText");
        // -1 goes with an empty type text, when no type has been picked.
        QTest::addColumn<int>("typeId");
        // 0 stands for all users.
        QTest::addColumn<int>("user");
        QTest::addColumn<bool>("deleted");
        // Dates are yyyymmdd integers and both ends are inclusive; 0 leaves that end open.
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QStringList>("expected");
        const QStringList seven{"0,1", "0,2", "0,3", "1,1", "2,1"};
        QTest::newRow("live") << QString() << false << QString() << -1 << 0 << false << 0 << 0
                              << LiveVouchers;
        // Deleted swaps the list rather than widening it: only the deleted voucher comes back,
        // without the nine live ones.
        QTest::newRow("deleted") << QString() << false << QString() << -1 << 0 << true << 0 << 0
                                 << QStringList{"1,2"};
        QTest::newRow("employee") << QStringLiteral("Employee Seven") << false << QString() << -1
                                  << 0 << false << 0 << 0 << seven;
        QTest::newRow("employee in Arabic") << QStringLiteral("الموظف السابع") << true << QString()
                                            << -1 << 0 << false << 0 << 0 << seven;
        // The Arabic interface compares the Arabic name.
        QTest::newRow("English name, Arabic interface")
            << QStringLiteral("Employee Seven") << true << QString() << -1 << 0 << false << 0 << 0
            << QStringList();
        // Put into the SQL unescaped, the quote would end the string and break the statement. An
        // empty list without a prompt shows that it was compared as text.
        QTest::newRow("quote in the name")
            << QStringLiteral("Worker O'Brien") << false << QString() << -1 << 0 << false << 0 << 0
            << QStringList();
        QTest::newRow("type") << QString() << false << QStringLiteral("Custody Adjustment") << 2
                              << 0 << false << 0 << 0 << QStringList{"2,1"};
        // The id is still 2, but the text is blank once trimmed, so the type must not filter. This
        // is the state after a user picks a type and then empties the box by hand.
        QTest::newRow("type box emptied") << QString() << false << QStringLiteral("  ") << 2 << 0
                                          << false << 0 << 0 << LiveVouchers;
        // The same day at both ends keeps that day's eight vouchers and drops only "3,2".
        QTest::newRow("one day") << QString() << false << QString() << -1 << 0 << false << 20240115
                                 << 20240115 << QStringList{"0,1",  "0,2", "0,3", "1,1",
                                                            "10,1", "2,1", "4,1", "9,1"};
        QTest::newRow("up to the day before") << QString() << false << QString() << -1 << 0
                                              << false << 0 << 20240114 << QStringList{"3,2"};
        QTest::newRow("user 3") << QString() << false << QString() << -1 << 3 << false << 0 << 0
                                << QStringList{"0,3", "10,1"};
        // The filters are combined with AND, and Deleted works together with the user and the
        // employee.
        QTest::newRow("user 2, employee, deleted")
            << QStringLiteral("Employee Seven") << false << QString() << -1 << 2 << true << 0 << 0
            << QStringList{"1,2"};
    }
    void find()
    {
        QFETCH(QString, employee);
        QFETCH(bool, arabic);
        QFETCH(QString, typeText);
        QFETCH(int, typeId);
        QFETCH(int, user);
        QFETCH(bool, deleted);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QStringList, expected);
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.adminSession();
        test::PromptRecorder prompts;
        VouchersPreviewCustodyModel preview;
        // The selected user is held by the model and not by the filter struct, so it has to be set
        // before Find.
        preview.SelectedUserId = user;
        CustodyVoucherFilter f;
        f.employee = employee;
        f.arabic = arabic;
        f.voucherType = typeText;
        f.voucherTypeId = typeId;
        f.deleted = deleted;
        f.dateFrom = from;
        f.dateTo = to;
        // Checked before the list, because listed() gives an empty list for a closed one and the
        // rows expecting nothing would pass after a failed Find.
        QVERIFY(preview.find(f));
        QCOMPARE(prompts.texts(), QStringList());
        QCOMPARE(listed(preview.db), expected);
    }

    // The list's dates, both calendars, show in the settings' date form.
    void datesShowInTheSettingsForm_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("separator");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("hijri");
        // The slashes in the format only mark where the separator goes: "dd/mm/yyyy" with "-"
        // shows 15-01-2024.
        QTest::newRow("day first") << "dd/mm/yyyy"
                                   << "-"
                                   << "15-01-2024"
                                   << "05-07-1445";
        QTest::newRow("year first") << "yyyy/mm/dd"
                                    << "/"
                                    << "2024/01/15"
                                    << "1445/07/05";
    }
    void datesShowInTheSettingsForm()
    {
        QFETCH(QString, format);
        QFETCH(QString, separator);
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.adminSession();
        shared::TAppSetupDataRec &setup = shared::SetupData();
        // The setup record is shared by the whole run. The guard puts it back even when a check
        // returns early; otherwise window(), which expects 15-01-2024, could run with the year
        // first.
        const auto restore =
            qScopeGuard([&setup, was = setup.DateFormat, wasSeparator = setup.DateSeparator] {
                setup.DateFormat = was;
                setup.DateSeparator = wasSeparator;
            });
        setup.DateFormat = format;
        setup.DateSeparator = separator;
        VouchersPreviewCustodyModel preview;
        QVERIFY(preview.find(CustodyVoucherFilter{}));
        QVERIFY(locateVoucher(preview.db, 0, 1));
        // Only the display text follows the settings; the field itself stays a yyyymmdd integer,
        // which listed() relies on for its order check.
        QTEST(preview.db.fieldByName(u"Voucher_date")->displayText(), "date");
        QTEST(preview.db.fieldByName(u"Voucher_dateH")->displayText(), "hijri");
    }

    // Print List takes the custody name as a LIKE whose "_" is itself; the screen's list does
    // not take it at all. A quote in it stays text.
    void printListCustody()
    {
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.adminSession();
        test::PromptRecorder prompts;
        test::ReportSink sink;
        VouchersPreviewCustodyModel preview;
        CustodyVoucherFilter f;
        // In a LIKE a bare "_" accepts any one character, so unescaped this text would also match
        // a name such as "Van 1x2".
        f.custody = QStringLiteral("1_2");
        QVERIFY(preview.find(f));
        QCOMPARE(listed(preview.db), LiveVouchers);

        data::DataSet rows;
        // The statement is run directly as well, because the print job is only checked for its
        // number of rows and not for which vouchers they are.
        QVERIFY(dataaccess::OpenQuery(
            rows, QStringLiteral("Rep_432"),
            VouchersStatement(preview.listCondition(f), QStringLiteral("cVouchers.Voucher_id"))));
        QCOMPARE(listed(rows), QStringList{"0,1"});
        // Read after listed() has walked to the end, so this counts on the single row still being
        // the current one.
        QCOMPARE(rows.fieldByName(u"Asset_name")->asString(), QStringLiteral("Van 1_2"));

        preview.printList(f);
        const QList<QJsonObject> jobs = sink.jobs(QStringLiteral("preview"));
        QCOMPARE(jobs.size(), 1);
        QCOMPARE(jobs.first().value(QStringLiteral("template")).toString(),
                 QStringLiteral("CL_432_e"));
        // One printed row, the same count as the query above gave for this filter.
        QCOMPARE(printedRows(jobs.first()), 1);

        // The list's other filters: user 3's live card vouchers, a quote in the custody.
        preview.SelectedUserId = 3;
        // An empty custody does not filter, so the two rows expected below are user 3's "0,3" and
        // "10,1".
        f.custody.clear();
        preview.printList(f);
        // The sink keeps earlier jobs: the second print makes two, and last() is the one just
        // printed.
        QCOMPARE(sink.jobs(QStringLiteral("preview")).size(), 2);
        QCOMPARE(printedRows(sink.jobs(QStringLiteral("preview")).last()), 2);
        // Here the quote must not end the SQL string and the "%" must stand for itself. The query
        // has to open and simply find nothing.
        f.custody = QStringLiteral("O'Brien's %");
        QVERIFY(dataaccess::OpenQuery(
            rows, QStringLiteral("Rep_432"),
            VouchersStatement(preview.listCondition(f), QStringLiteral("cVouchers.Voucher_id"))));
        QCOMPARE(rows.recordCount(), 0);
        QCOMPARE(prompts.texts(), QStringList());
    }

    // Print Selected prints the current voucher's slip by its type, an expense outlay and the
    // insurance vouchers included; the cheque and card draws print nothing here.
    void printSelected_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("templateId");
        QTest::newRow("adjustment") << 2 << 1 << QStringLiteral("CL_406");
        QTest::newRow("cash outlay") << 1 << 1 << QStringLiteral("CL_410-1");
        QTest::newRow("cash collect") << 0 << 1 << QStringLiteral("CL_402-1");
        // The same voucher type as the cash outlay but a different slip, so the type number alone
        // does not settle the template. The test inserts this voucher with ExpenseType 2.
        QTest::newRow("expense outlay") << 1 << 3 << QStringLiteral("CL_465-1");
        QTest::newRow("insurance collect") << 5 << 1 << QStringLiteral("CL_443-1");
        QTest::newRow("insurance draw") << 8 << 1 << QStringLiteral("CL_441");
        // An empty template means that no print job is expected.
        QTest::newRow("cheque draw") << 9 << 1 << QString();
        QTest::newRow("card draw") << 10 << 1 << QString();
    }
    void printSelected()
    {
        QFETCH(int, type);
        QFETCH(int, id);
        QFETCH(QString, templateId);
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.adminSession();
        test::PromptRecorder prompts;
        test::ReportSink sink;
        // An expense outlay and two insurance vouchers besides the day's.
        const QString voucher = QStringLiteral(
            "INSERT INTO cVouchers (Voucher_type, Voucher_id, Voucher_date, Voucher_dateH,"
            " Voucher_time, Cust_id, Debits, Credits, Pay_method, User_id, Deleted, Posted,"
            " Is_Transfer, Is_insTransfer, ExpenseType) VALUES (?, ?, 20240115, ?, 900, ?, ?, ?,"
            " 0, 2, 0, 0, 0, 0, ?)");
        const int hijri = n47::ConvertDate(20240115);
        // Number 3, because the fixture already holds outlays 1 (live) and 2 (deleted).
        server.db.connection().exec(voucher, {1, 3, hijri, 7, 15, 0, 2});
        server.db.connection().exec(voucher, {5, 1, hijri, 7, 0, 60, 0});
        // This one has no Cust_id. The list has to keep a voucher without an employee, or the
        // locate below fails.
        server.db.connection().exec(voucher, {8, 1, hijri, QVariant(), 5, 0, 0});
        VouchersPreviewCustodyModel preview;
        // Find comes after the inserts, as the list holds what was there when it ran.
        QVERIFY(preview.find(CustodyVoucherFilter()));
        QVERIFY(locateVoucher(preview.db, type, id));
        preview.printSelected();
        QCOMPARE(prompts.texts(), QStringList());
        const QList<QJsonObject> jobs = sink.jobs(QString());
        QCOMPARE(jobs.size(), templateId.isEmpty() ? 0 : 1);
        // With no job there is no first element to read. The section keeps what precedes the
        // second underscore, so a name like "CL_410-1_e" is compared as "CL_410-1" and the
        // language ending does not matter.
        if (!templateId.isEmpty())
            QCOMPARE(jobs.first().value(QStringLiteral("template")).toString().section(u'_', 0, 1),
                     templateId);
    }

    // The window: the pickers fill the boxes and the filter, the dates take their twins, the
    // user menu runs Find, Clear empties everything but Deleted, the buttons follow the list.
    void window()
    {
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.adminSession();
        test::PromptRecorder prompts;
        frames::picker::ScopedPickerAnswers picks;
        QPointer<TVouchersPreviewCustody> w = OpenCustodyVoucherPreview();
        QVERIFY(w);
        // Declared after the session, the prompts and the picker answers, so the window is
        // destroyed before them, also when a check returns early. The QPointer is null if the
        // window has already gone, and deleting null does nothing.
        const auto close = qScopeGuard([&w] { delete w.data(); });
        // A second call hands back the window already open instead of making another.
        QCOMPARE(OpenCustodyVoucherPreview(), w.data());
        // Opening does not run Find: the list stays closed and the three buttons stay off until
        // the user asks.
        QVERIFY(!w->model().db.isActive());
        QVERIFY(!w->btnPrintOne->isEnabled() && !w->btnPrintAll->isEnabled()
                && !w->btnDelete->isEnabled());

        // The answer has to be queued before the click, which takes it in place of a user's choice
        // in the picker.
        picks.push({{QStringLiteral("Emp_id"), 7}, {QStringLiteral("Name_e"), "Employee Seven"}});
        w->CustomerName->buttonClicked();
        QCOMPARE(w->CustomerName->text(), QStringLiteral("Employee Seven"));
        QCOMPARE(picks.calls().size(), 1);
        w->btnFind->click();
        QCOMPARE(listed(w->model().db), (QStringList{"0,1", "0,2", "0,3", "1,1", "2,1"}));
        QVERIFY(w->btnPrintOne->isEnabled() && w->btnPrintAll->isEnabled());

        picks.push({{QStringLiteral("Voucher_type"), 2},
                    {QStringLiteral("Name_e"), "Custody Adjustment"}});
        w->VTypes->buttonClicked();
        QCOMPARE(w->VTypes->text(), QStringLiteral("Custody Adjustment"));
        w->btnFind->click();
        // The employee is still in its box, so the type narrows that list from five vouchers to
        // one.
        QCOMPARE(listed(w->model().db), QStringList{"2,1"});
        QVERIFY(w->btnDelete->isEnabled());
        // Emptied by hand, the type box no longer filters.
        w->VTypes->clear();
        w->btnFind->click();
        // Back to the five vouchers of Employee Seven.
        QCOMPARE(w->model().db.recordCount(), 5);
        // Delete follows the current row without a new Find: off on a cash outlay, on again on an
        // adjustment.
        QVERIFY(locateVoucher(w->model().db, 1, 1));
        QVERIFY(!w->btnDelete->isEnabled());
        QVERIFY(locateVoucher(w->model().db, 2, 1));
        QVERIFY(w->btnDelete->isEnabled());

        picks.push({{QStringLiteral("User_id"), 3}, {QStringLiteral("User_name"), "Sellers"}});
        w->UserName->buttonClicked();
        QCOMPARE(w->model().SelectedUserId, 3);
        // The first argument picks the end, 0 for from and 1 for to; the second says whether the
        // date given is Hijri. One choice fills both calendars' buttons and labels.
        w->chooseDate(0, false, 20240115);
        QCOMPARE(w->btn_From->text(), QStringLiteral("15-01-2024"));
        QCOMPARE(w->btn_fromH->text(), shared::DateIntToText(n47::ConvertDate(20240115)));
        QCOMPARE(w->XFrom->text(), shared::DateIntToStrDMY(20240115));
        QCOMPARE(w->XFromH->text(), shared::DateIntToStrDMY(n47::ConvertDate(20240115)));
        // Given in Hijri this time, the date has to convert back to the same Gregorian day.
        w->chooseDate(1, true, n47::ConvertDate(20240115));
        QCOMPARE(w->btn_to->text(), QStringLiteral("15-01-2024"));
        w->btnFind->click();
        // User 3 has "0,3" and "10,1", but only the first belongs to Employee Seven, who is still
        // in the box.
        QCOMPARE(listed(w->model().db), QStringList{"0,3"});

        // The menu: "All users", a separator, the users; a choice runs Find at once and leaves
        // the user box as it was.
        QMenu *menu = w->BuildUserMenu();
        const QList<QAction *> actions = menu->actions();
        QVERIFY(actions.size() > 2);
        QCOMPARE(actions.at(0)->text(), QStringLiteral("All users"));
        QVERIFY(actions.at(1)->isSeparator());
        actions.at(0)->trigger();
        QCOMPARE(w->model().SelectedUserId, 0);
        QCOMPARE(w->UserName->text(), QStringLiteral("Sellers"));
        // All five again although the user box still reads "Sellers": the filter follows
        // SelectedUserId and not the box text. The dates still apply, and all five are of 15
        // January.
        QCOMPARE(listed(w->model().db), (QStringList{"0,1", "0,2", "0,3", "1,1", "2,1"}));

        // Clear keeps Deleted.
        w->chDeleted->SetChecked(true);
        // Gives Clear something to empty in this box too.
        w->xCustody->setText(QStringLiteral("Van"));
        w->btnEmpty->click();
        for (QLineEdit *box : std::initializer_list<QLineEdit *>{
                 w->CustomerName, w->VTypes, w->UserName, w->xCustody, w->btn_From, w->btn_to,
                 w->btn_fromH, w->btn_ToH})
            QVERIFY2(box->text().isEmpty(), qPrintable(box->objectName()));
        for (n47::Tk47Label *label : {w->XFrom, w->XTo, w->XFromH, w->XToH})
            QVERIFY(label->text().isEmpty());
        QVERIFY(w->chDeleted->Checked());
        // Clear also closes the list and drops the selected user, so the buttons go off as they
        // were on opening.
        QVERIFY(!w->model().db.isActive());
        QCOMPARE(w->model().SelectedUserId, 0);
        QVERIFY(!w->btnPrintOne->isEnabled() && !w->btnDelete->isEnabled());
        // F3 runs Find. Getting only "1,2" shows both that Deleted stayed ticked and that the
        // other filters are gone.
        QTest::keyClick(w, Qt::Key_F3);
        QCOMPARE(listed(w->model().db), QStringList{"1,2"});
        QCOMPARE(prompts.texts(), QStringList());
        // Every queued picker answer was used, so each picker click really asked for one.
        QCOMPARE(picks.pending(), 0);
    }

    // Delete takes an adjustment back once: No changes nothing; Yes marks it and reverses the
    // employee's ledger, the box untouched; again (Deleted ticked) the server's refusal.
    void deleteAdjustment()
    {
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.adminSession();
        test::PromptRecorder prompts;
        QPointer<TVouchersPreviewCustody> w = OpenCustodyVoucherPreview();
        QVERIFY(w);
        const auto close = qScopeGuard([&w] { delete w.data(); });
        w->btnFind->click();
        QVERIFY(locateVoucher(w->model().db, 2, 1));

        prompts.answerYes = false;
        w->btnDelete->click();
        // The question names the voucher by its number alone, without its type.
        QCOMPARE(prompts.texts(), QStringList{"This voucher will be deleted No  1 Are you sure?"});
        QCOMPARE(test::deletedMark(server, 2, 1), 0);

        prompts.clear();
        prompts.answerYes = true;
        w->btnDelete->click();
        // The question itself is not among the box texts, so an empty list here means that no
        // message followed the Yes.
        QCOMPARE(prompts.boxTexts(), QStringList());
        QCOMPARE(test::deletedMark(server, 2, 1), 1);
        // The adjustment's 40 comes off: 240 - 40 = 200 and 160 - 40 = 120. The employee's own
        // balance, read next, has to agree with that 120.
        QCOMPARE(test::employeeSevenLedger(server), QStringLiteral("80 200 0 120"));
        QCOMPARE(test::rowText(server,
                               QStringLiteral("SELECT Debits, Credits FROM Employees"
                                              " WHERE Emp_id = 7"),
                               {}),
                 QStringLiteral("0 120"));
        QCOMPARE(test::custodyCashMonth(server), QStringLiteral("1100 100 1000 0"));
        // The list shows the state of its Find.
        QCOMPARE(w->model().db.recordCount(), 9);

        w->chDeleted->SetChecked(true);
        w->btnFind->click();
        QCOMPARE(listed(w->model().db), (QStringList{"1,2", "2,1"}));
        QVERIFY(locateVoucher(w->model().db, 2, 1));
        prompts.clear();
        w->btnDelete->click();
        // The server treats a voucher already deleted as not found. A second reversal would have
        // brought the ledger down to "80 160 0 80".
        QCOMPARE(prompts.boxTexts(), QStringList{"Voucher number (1) not found."});
        QCOMPARE(test::employeeSevenLedger(server), QStringLiteral("80 200 0 120"));
    }

    // The preview's Delete right: a user holding it deletes through the server's rights;
    // without it the client refuses, and so does the server.
    void deleteRights()
    {
        NV_SHARED_SERVER(server, m_servers);
        test::PromptRecorder prompts;
        // Yes is set from the start, so when nothing is deleted below, it is the right that
        // stopped it and not a No.
        prompts.answerYes = true;
        const QString key = VouchersPreviewCustodyModel::ScreenKey;
        {
            auto session = server.screenUserSession(key);
            // Of the four flags the first is Open and the last is Delete, so this user can open
            // the preview but not delete from it.
            server.grantScreen(7, key, true, false, false, false);
            // The session works from rights it has already loaded, so each grant is followed by a
            // reload.
            session->reloadRights();
            QPointer<TVouchersPreviewCustody> w = OpenCustodyVoucherPreview();
            QVERIFY(w);
            const auto close = qScopeGuard([&w] { delete w.data(); });
            w->btnFind->click();
            QVERIFY(locateVoucher(w->model().db, 2, 1));
            w->btnDelete->click();
            // The refusal is the only prompt: the right is checked before the question is asked.
            QCOMPARE(prompts.texts(), QStringList{Refusal});
            QCOMPARE(test::deletedMark(server, 2, 1), 0);
            // Calls the server directly, past the client's check. A throw leaves the flag false,
            // so an exception and a false result both count as refused; the mark and the ledger
            // then show that nothing was written.
            bool deleted = false;
            try {
                deleted = access::MethodAdminClient().DeleteVoucher(7, 2, 1);
            } catch (const std::exception &) {
            }
            QVERIFY(!deleted);
            QCOMPARE(test::deletedMark(server, 2, 1), 0);
            QCOMPARE(test::employeeSevenLedger(server), QStringLiteral("80 240 0 160"));

            // The window stays open with the same current row, so the new right has to take effect
            // without opening it again.
            server.grantScreen(7, key, true, false, false, true);
            session->reloadRights();
            prompts.clear();
            w->btnDelete->click();
            QCOMPARE(prompts.boxTexts(), QStringList());
            QCOMPARE(test::deletedMark(server, 2, 1), 1);
            QCOMPARE(test::employeeSevenLedger(server), QStringLiteral("80 200 0 120"));
        }
        // Without Open the opener does nothing, silently.
        auto session = server.screenUserSession(key);
        // Everything but Open is granted. The block above has already closed its window, so the
        // opener cannot simply hand back one that is still open.
        server.grantScreen(7, key, false, true, true, true);
        session->reloadRights();
        prompts.clear();
        QVERIFY(!OpenCustodyVoucherPreview());
        QCOMPARE(prompts.texts(), QStringList());
    }

    // The window with the vouchers found, in both languages.
    void screenshots()
    {
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.adminSession();
        test::PromptRecorder prompts;
        QPointer<TVouchersPreviewCustody> w = OpenCustodyVoucherPreview();
        QVERIFY(w);
        const auto close = qScopeGuard([&w] { delete w.data(); });
        // The two days together cover all nine live vouchers, so the pictures show a filled list.
        w->chooseDate(0, false, 20240114);
        w->chooseDate(1, false, 20240115);
        w->btnFind->click();
        w->resize(1000, 620);
        // Two pictures, one for each language.
        QCOMPARE(test::saveScreenshots(w, QStringLiteral("CustodyVoucherPreview")).size(), 2);
        QVERIFY2(test::coveredBoxes(w).isEmpty(), qPrintable(test::coveredBoxes(w).join(u',')));
        QCOMPARE(prompts.boxTexts(), QStringList());
    }
};

} // namespace custodypreview_test

// The class with Q_OBJECT is defined in this source file, so its moc output has to be included
// here, after the class.
NV_TEST_MAIN(custodypreview_test::tst_custodypreview)
#include "tst_custodypreview.moc"
