// The user log window on a real server, both engines: the rows of one user, the date bounds,
// Backspace in a date box, clearing a range through the server, the Delete right, printing the
// template of the language, and the range dialog.
#include "client/foundation/access/Registries.h"
#include "client/foundation/management/AskForRange.h"
#include "client/foundation/management/DateBox.h"
#include "client/foundation/management/Management.h"
#include "client/foundation/management/UserLog.h"
#include "library/components/core/BiDi.h"
#include "library/components/widgets/Tk47Buttons.h"
#include "platform/core/Clock.h"
#include "library/components/widgets/Tk47Labels.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "tests/dataaccess/DataPathFixture.h"
#include "tests/dialogs/DialogDriver.h"
#include "tests/support/ReportSink.h"
#include "tests/support/ScopedGlobal.h"
#include "tests/support/TestMain.h"
#include "tests/ui/UiTestSupport.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

namespace userlog_test {

using namespace norvane;
using management::TAskForRangeF;
using management::TUserLog;

namespace {

// Dates go in as whole numbers in year-month-day order, so 20240110 is 10 January 2024 and a later
// day is a larger number. Sec_ID is fixed at 1, as the tests tell rows apart by user, date and
// remark alone.
void addLog(db::Connection &c, int date, int time, int user, const QString &remark)
{
    c.exec(QStringLiteral("INSERT INTO secLog (Log_date, Log_time, User_id, Sec_ID, OP_Remarks) "
                          "VALUES (?, ?, ?, 1, ?)"),
           {date, time, user, remark});
}

// Five rows belong to user 7 and one to user 5. The clerk's row of 15 January lies between the two
// January rows of user 7, so a search or a clearing that forgot the user would show up at once.
// The counts of 6 and 4 in the tests below depend on this set.
void addRows(db::Connection &c)
{
    addLog(c, 20240110, 900, 7, QStringLiteral("Jan login"));
    addLog(c, 20240125, 930, 7, QStringLiteral("Jan sale"));
    addLog(c, 20240301, 800, 7, QStringLiteral("Mar first"));
    addLog(c, 20240331, 1700, 7, QStringLiteral("Mar last"));
    addLog(c, 20240415, 1000, 7, QStringLiteral("Apr"));
    addLog(c, 20240115, 1000, 5, QStringLiteral("Clerk Jan"));
}

// Walks the window's own dataset from first to eof, so the list has the rows in the order the
// window holds them. The cursor is left at the end afterwards.
QStringList remarks(TUserLog &w)
{
    QStringList out;
    data::DataSet *db = w.db();
    for (db->first(); !db->eof(); db->next())
        out << db->fieldByName(u"OP_Remarks")->asString();
    return out;
}

// Puts the rights list back at the end of a test.
struct RightsGuard {
    // The copy is taken when the guard is built, so the guard must be declared before a test
    // changes the list. The destructor also runs when a failed QCOMPARE leaves the test early.
    std::vector<shared::TzSecUsersFormPreviliges> saved = access::UserScreenRights();
    ~RightsGuard() { access::UserScreenRights() = saved; }
};

} // namespace

class tst_userlog : public QObject
{
    Q_OBJECT

private slots:
    // Rows added in initTestCase_data are global test data: Qt Test runs each test function once
    // for every engine row.
    void initTestCase_data() { test::addEngineRows(); }
    void initTestCase() { management::registerManagement(); }

    void search()
    {
        NV_SECURITY_SERVER(server);
        addRows(server.db.connection());
        test::ProgramSession s(server.asAdmin());
        TUserLog w;
        // Open alone fills the dataset; the five rows are compared before Search is ever called.
        w.Open(7);
        QCOMPARE(remarks(w),
                 (QStringList{"Jan login", "Jan sale", "Mar first", "Mar last", "Apr"}));
        QCOMPARE(w.UserName->text(), QStringLiteral("Seller"));
        QVERIFY(w.xDateFrom->text().isEmpty() && w.xDateTo->text().isEmpty());

        w.xDateFrom->SetDate(20240301);
        w.xDateTo->SetDate(20240331);
        QCOMPARE(w.xDateFrom->text(), QStringLiteral("01-03-2024"));
        w.Search();
        // Both bounds are inclusive: the rows dated exactly 20240301 and 20240331 stay, while
        // 20240125 and 20240415 drop out.
        QCOMPARE(remarks(w), (QStringList{"Mar first", "Mar last"}));

        // Backspace empties the From box: everything up to the end of March.
        w.xDateFrom->setFocus();
        QTest::keyClick(w.xDateFrom, Qt::Key_Backspace);
        QVERIFY(w.xDateFrom->text().isEmpty());
        // Zero stands for no lower bound. With To still at 20240331, the next search brings back
        // the two January rows and still leaves out 20240415.
        QCOMPARE(w.iStartdate, 0);
        w.Search();
        QCOMPARE(remarks(w), (QStringList{"Jan login", "Jan sale", "Mar first", "Mar last"}));
        QVERIFY(!w.SearchSql().contains(u'['));
    }

    void clearRange()
    {
        NV_SECURITY_SERVER(server);
        addRows(server.db.connection());
        test::ProgramSession s(server.asAdmin());
        test::PromptRecorder prompts;
        TUserLog w;
        w.Open(7);
        test::DialogDriver<TAskForRangeF> driver;
        // The answer is queued before ClearLog, because the dialog opens and closes within that
        // call. finished() right after it shows that the step did run.
        driver.then([](TAskForRangeF *d) {
            d->xDateFrom->SetDate(20240101);
            d->xDateTo->SetDate(20240131);
            d->btnOk->click();
        });
        w.ClearLog();
        QVERIFY(driver.finished());
        QVERIFY(prompts.requests.isEmpty());
        // Read through the server's connection and not through the window, which lists one user
        // only and could not show whether the clerk's row survived.
        auto left = server.db.connection().query(
            QStringLiteral("SELECT OP_Remarks FROM secLog ORDER BY Log_date"));
        QStringList rows;
        for (int i = 0; i < left.rowCount(); ++i)
            rows << left.value(i, 0).toString();
        // January takes out 20240110 and 20240125 of user 7, so 6 - 2 = 4 rows remain. "Clerk Jan"
        // of 20240115 is inside the range but belongs to user 5; it comes first because the query
        // sorts by date.
        QCOMPARE(rows, (QStringList{"Clerk Jan", "Mar first", "Mar last", "Apr"}));

        // Cancel clears nothing.
        driver.then([](TAskForRangeF *d) { d->btnCancel->click(); });
        w.ClearLog();
        QCOMPARE(server.db.connection()
                     .query(QStringLiteral("SELECT COUNT(*) FROM secLog"))
                     .value(0, 0)
                     .toInt(),
                 4);
    }

    void rights()
    {
        NV_SECURITY_SERVER(server);
        addRows(server.db.connection());
        test::ProgramSession s(server.asAdmin());
        RightsGuard guard;
        shared::TzSecUsersFormPreviliges r;
        r.ScreenKey = QStringLiteral("User_Log");
        r.CanOperate = true;
        r.CanDel = false;
        // The whole list is replaced by one record that may open the screen but not delete, so no
        // other entry can affect the result.
        access::UserScreenRights() = {r};
        test::PromptRecorder prompts;
        TUserLog w;
        w.Open(7);
        w.ClearLog();
        // The list must hold exactly this one message, and the count of 6 after it shows that the
        // refusal left the table untouched.
        QCOMPARE(prompts.texts(), QStringList{"You do not have permission to do this task"});
        QCOMPARE(server.db.connection()
                     .query(QStringLiteral("SELECT COUNT(*) FROM secLog"))
                     .value(0, 0)
                     .toInt(),
                 6);
        // Without the Open right the window does not show.
        access::UserScreenRights().front().CanOperate = false;
        test::DialogDriver<TUserLog> driver;
        // This step is expected not to run. Had the window opened, the step would have pressed OK
        // and finished() would be true.
        driver.then([](TUserLog *d) { d->btnOk->click(); });
        management::ShowUserLog(7);
        QVERIFY(!driver.finished());
        QVERIFY(access::ScreenTitle(QStringLiteral("User_Log")).size() > 0);
    }

    void print()
    {
        NV_SECURITY_SERVER(server);
        addRows(server.db.connection());
        test::ProgramSession s(server.asAdmin());
        // The folder name is appended without a separator, so ProgPath() has to end in a slash.
        const QString reports = n47::ProgPath() + QStringLiteral("Reports/");
        QDir().mkpath(reports);
        QFile f(reports + QStringLiteral("eUserLog.fr3"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<report>\n <page name=\"P\">\n"
                "  <band kind=\"MasterData\" name=\"M\" dataSet=\"frxDBDataset1\" height=\"18\">\n"
                "   <text name=\"R\" left=\"0\" top=\"0\" width=\"300\" height=\"18\" "
                "text=\"[frxDBDataset1.OP_Remarks]\"/>\n  </band>\n </page>\n</report>\n");
        // Closing flushes the buffered text to disk; Print has to find the whole template there.
        f.close();
        test::ReportSink sink;
        TUserLog w;
        w.Open(7);
        w.Print();
        {
            // The Arabic window looks for "UserLog", which is missing: nothing shows.
            const test::ScopedGlobal rtl(n47::IsRightToLeft, n47::SetRightToLeft, true);
            w.Print();
        }
        const QStringList files = QDir(sink.path()).entryList({QStringLiteral("*.json")});
        // Exactly one file for two Print calls: the first found eUserLog.fr3, the second wrote
        // nothing.
        QCOMPARE(files, QStringList{"eUserLog-1.json"});
        QFile json(sink.filePath(QStringLiteral("eUserLog-1.json")));
        QVERIFY(json.open(QIODevice::ReadOnly));
        const QByteArray text = json.readAll();
        QVERIFY(text.contains("Mar last"));
        QVERIFY(!text.contains("Clerk Jan"));
        // Printing must leave the dataset's controls enabled, or the window would no longer follow
        // its rows.
        QVERIFY(!w.db()->controlsDisabled());
    }

    void rangeDialogStartsOnToday()
    {
        // Today is pinned to 11 March 2024, so the expected dates hold on whatever day the test
        // runs.
        const clock::FixedClock fixed(QDateTime(QDate(2024, 3, 11), QTime(9, 0)));
        TAskForRangeF d;
        QCOMPARE(d.xDateFrom->Date(), 20240311);
        QCOMPARE(d.xDateTo->text(), QStringLiteral("11-03-2024"));
        test::DialogDriver<TAskForRangeF> driver;
        driver.then([](TAskForRangeF *dlg) {
            // Only To is changed, so the From that comes back, 20240311, is the dialog's own
            // starting value.
            dlg->xDateTo->SetDate(20240320);
            dlg->btnOk->click();
        });
        int from = 0, to = 0;
        QVERIFY(management::AskForDateRange(from, to));
        QCOMPARE(from, 20240311);
        QCOMPARE(to, 20240320);
    }

    void screenshots()
    {
        if (test::currentEngine() != db::Engine::SQLite)
            QSKIP("one engine is enough for the pictures");
        NV_SECURITY_SERVER(server);
        addRows(server.db.connection());
        test::ProgramSession s(server.asAdmin());
        const clock::FixedClock fixed(QDateTime(QDate(2024, 3, 11), QTime(9, 0)));
        // Remembers the direction and puts it back at the end of the test; the loop only switches
        // it through set().
        const test::ScopedGlobal rtl(n47::IsRightToLeft, n47::SetRightToLeft, false);
        for (const bool arabic : {false, true}) {
            // The direction is set before the windows are built, and the last check of the loop
            // confirms that the log window took it over.
            rtl.set(arabic);
            const QString lang = arabic ? QStringLiteral("ar") : QStringLiteral("en");
            TUserLog w;
            w.Open(7);
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            QVERIFY(w.grab().save(test::screenshotDir() + "/management_userlog_" + lang + ".png"));
            TAskForRangeF d;
            d.show();
            QVERIFY(QTest::qWaitForWindowExposed(&d));
            QVERIFY(d.grab().save(test::screenshotDir() + "/management_range_" + lang + ".png"));
            QCOMPARE(w.layoutDirection(), arabic ? Qt::RightToLeft : Qt::LeftToRight);
        }
    }
};

} // namespace userlog_test

NV_TEST_MAIN(userlog_test::tst_userlog)
#include "tst_userlog.moc"
