// The store operation log window: the summary statement on both engines, the pages, labels and
// details of the window offscreen, with screenshots in both languages.
#include "library/components/core/BiDi.h"
#include "library/components/core/ProgramPaths.h"
#include "library/components/grid/DbGrid.h"
#include "library/components/widgets/Tk47Labels.h"
#include "library/components/widgets/Tk47Pages.h"
#include "platform/data/DataSet.h"
#include "server/foundation/schema/CreateSchema.h"
#include "server/services/exchange/OperationLogData.h"
#include "library/components/appforms/ProgressForms.h"
#include "server/services/exchange/ImportProgress.h"
#include "server/services/exchange/ui/ImportProgressWindow.h"
#include "server/services/exchange/ui/OperationLog.h"
#include "tests/backup/BackupTestSupport.h"
#include "tests/support/ScopedGlobal.h"
#include "tests/support/TestHome.h"
#include "tests/support/TestMain.h"
#include "tests/ui/UiTestSupport.h"

#include <QProgressBar>
#include <QTest>

#include <atomic>
#include <thread>

namespace operationlog_test {

using namespace norvane;
using namespace norvane::exchange;

namespace {

// Two stores; store 1 has two successful stock uploads on one day and one failed expiry upload.
void fillLog(db::Connection &conn)
{
    // The schema has to exist before the inserts. A case that leaves this function out has no
    // Stores table, which the closing-window case relies on.
    schema::createSchema(conn);
    const QString store = QStringLiteral("Insert Into Stores (Store_id, Store_name, Store_nameE) "
                                         "Values (?, ?, ?)");
    conn.exec(store, {1, QStringLiteral("المستودع الرئيسي"), QStringLiteral("Main store")});
    conn.exec(store, {2, QStringLiteral("فرع الشمال"), QStringLiteral("North branch")});
    // The store is fixed at 1 in the statement, so store 2 exists without log rows and serves as
    // the empty case. Dates are stored as yyyymmdd numbers and times as hhmm numbers, so 815 is
    // 08:15.
    const QString row = QStringLiteral(
        "Insert Into Operation_Log (Store_Id, Operation_date, Operation_Time, User_Name, "
        "Operation_Id, Operation_Status) Values (1, ?, ?, 'branch1', ?, ?)");
    // These two successes share the date, so only the time can decide which is newer: 1015 must
    // win over 930.
    conn.exec(row, {20240305, 930, 7, 1});
    conn.exec(row, {20240305, 1015, 7, 1});
    conn.exec(row, {20240304, 1200, 7, 0});
    conn.exec(row, {20240306, 815, 2, 0});
}

} // namespace

// The cases that read the log create a database of their own, so nothing has to be reset between
// them. The engine rows are global test data, which makes QtTest run the cases once per engine.
class tst_operationlog : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase_data() { test::addEngineRows(); }
    // The window logs what it cannot read into the program's home: this test's own.
    void initTestCase() { n47::SetProgramHome(m_home.path()); }

    void summaryTakesTheNewestOfEachOutcome()
    {
        NV_TEST_DATABASE(db);
        fillLog(db.connection());
        QList<OperationSummaryRow> rows = ReadOperationSummary(db.connection(), 1);
        // The rows are sorted here so that the checks do not depend on the order in which the
        // summary delivers them. False sorts before true, which gives operation 2 failed, 7
        // failed, 7 succeeded.
        std::sort(rows.begin(), rows.end(), [](const auto &a, const auto &b) {
            return std::pair(a.Operation_Id, a.Success) < std::pair(b.Operation_Id, b.Success);
        });
        // Four log rows give three summary rows, because the two successes of operation 7 fall
        // together.
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows.at(0).Operation_Id, qint16(2));
        QCOMPARE(rows.at(0).Success, false);
        QCOMPARE(rows.at(1).Operation_Time, 1200);
        QCOMPARE(rows.at(2).Success, true);
        QCOMPARE(rows.at(2).Operation_date, 20240305);
        QCOMPARE(rows.at(2).Operation_Time, 1015);
        QVERIFY(ReadOperationSummary(db.connection(), 2).isEmpty());
    }

    void window()
    {
        NV_TEST_DATABASE(db);
        fillLog(db.connection());
        for (const bool arabic : {false, true}) {
            // The language is set before the window is built, since the store names on the tabs
            // are compared per language. One database serves both passes.
            const test::ScopedGlobal language(n47::IsRightToLeft, n47::SetRightToLeft, arabic);
            TOperationLog window(nullptr, test::connectionOn(db));
            // Checked first, because the lines below reach through the page control and the store
            // frames.
            QVERIFY(window.Built());
            QCOMPARE(window.PControl->PageCount(), 2);
            QCOMPARE(window.PControl->TabText(window.PControl->Pages(1)),
                     arabic ? QStringLiteral("فرع الشمال") : QStringLiteral("North branch"));

            // A store without rows: empty labels and an empty grid.
            TFrStoreOperationLogSummary *empty = window.StoreFrame(1);
            QVERIFY(empty);
            // Codes 1 to 8 with both outcomes make 16 labels. The text is read through the
            // returned pointer, so a label must exist for each pair even where the store has no
            // such row.
            for (int code = 1; code <= 8; ++code)
                for (const bool success : {true, false})
                    QCOMPARE(empty->SummaryLabel(code, success)->text(), QString());
            QCOMPARE(empty->DBFr->recordCount(), 0);

            // Frames are counted by tab position, not by store number: index 0 is store 1 and
            // index 1 is store 2.
            TFrStoreOperationLogSummary *main = window.StoreFrame(0);
            QCOMPARE(main->SummaryLabel(7, true)->text(), OperationMoment(20240305, 1015));
            QCOMPARE(main->SummaryLabel(7, false)->text(), OperationMoment(20240304, 1200));
            QCOMPARE(main->SummaryLabel(2, false)->text(), OperationMoment(20240306, 815));
            QCOMPARE(main->SummaryLabel(2, true)->text(), QString());
            // Looks the label up by its object name, which ties the widget on the form to code 2
            // with a failed outcome instead of testing the lookup against itself.
            QCOMPARE(main->findChild<n47::Tk47Label *>(QStringLiteral("lbExpfailed"))->text(),
                     OperationMoment(20240306, 815));

            // The details: the failed expiry upload with its calculated texts.
            data::DataSet &ds = *main->DBFr;
            // The details keep the four logged rows, unlike the summary, which shows one moment
            // per operation and outcome.
            QCOMPARE(ds.recordCount(), 4);
            // Without this flag the checks inside the loop would pass unnoticed if no row had
            // operation 2.
            bool found = false;
            for (ds.first(); !ds.eof(); ds.next()) {
                if (ds.fieldByName(u"Operation_Id")->asInteger() != 2)
                    continue;
                found = true;
                QCOMPARE(ds.fieldByName(u"Operation")->asString(),
                         arabic ? QStringLiteral("ارسال النواقص ")
                                : QStringLiteral("Send Expiry "));
                // Unlike the operation's name, the status text is the same in both languages.
                QCOMPARE(ds.fieldByName(u"Status")->asString(), QStringLiteral("Fail"));
                // The stored numbers are formatted for display only: 20240306 becomes 2024-03-06
                // and 815 becomes 08:15, with the leading zero put back.
                QCOMPARE(ds.fieldByName(u"Operation_date")->displayText(),
                         QStringLiteral("2024-03-06"));
                QCOMPARE(ds.fieldByName(u"Operation_Time")->displayText(),
                         QStringLiteral("08:15"));
            }
            QVERIFY(found);

            window.show();
            // The window has to be on screen before its pages are switched and grabbed.
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            window.PControl->SetActivePageIndex(0);
            for (const bool details : {false, true}) {
                main->Pages->SetActivePageIndex(details ? 1 : 0);
                // Runs the event loop briefly so that the page just chosen is laid out and painted
                // before the picture is taken.
                QTest::qWait(20);
                const QString file =
                    test::screenshotDir()
                    + QStringLiteral("/operationlog_%1_%2.png")
                          .arg(details ? QStringLiteral("details") : QStringLiteral("summary"),
                               arabic ? QStringLiteral("ar") : QStringLiteral("en"));
                QVERIFY(window.grab().save(file));
            }
            window.btnOkClick();
        }
    }

    void withoutStoresTableTheWindowCloses()
    {
        NV_TEST_DATABASE(db);
        // Created on the heap because the window deletes itself. The database is left without a
        // schema, so building fails and Built() reports it instead of an exception.
        auto *window = new TOperationLog(nullptr, test::connectionOn(db));
        QVERIFY(!window->Built());
        // The guard turns null when the object is destroyed, so it can be tested after the window
        // is gone, when the plain pointer must no longer be used.
        QPointer<TOperationLog> guard(window);
        window->show();
        QTRY_VERIFY(guard.isNull()); // closes and frees itself
    }

    // A session thread drives the progress window without waiting for it.
    void importProgressWindow()
    {
        // Makes NewImportProgress() return the window version, so it has to run before the thread
        // asks for one.
        registerImportProgressWindow();
        // Both flags are shared between the two threads. The session reports through stepped, and
        // the test lets it go on through release.
        std::atomic<bool> stepped = false, release = false;
        std::thread session([&] {
            const std::unique_ptr<ImportProgress> progress = NewImportProgress();
            progress->CreateProgress(0, 4, QStringLiteral("من فضلك الانتظار........."),
                                     QStringLiteral("Please Wait ......"));
            progress->IncreaseProgressBar(1);
            progress->IncreaseProgressBar(1);
            // Set after both steps, so once it is seen the bar is due to reach 1 + 1 = 2.
            stepped = true;
            // Holds the progress object alive. Its destruction at the end of the thread function
            // closes the window, which could otherwise vanish before it was checked.
            while (!release)
                std::this_thread::yield();
        });
        // Searches again on each call, because the window appears and disappears while the test
        // runs. Null means that none is visible.
        const auto window = [] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *form = qobject_cast<n47::TProgressBarForm *>(w);
                    form && form->isVisible())
                    return form;
            return static_cast<n47::TProgressBarForm *>(nullptr);
        };
        // Retrying keeps the event loop of the main thread running, which the window needs in
        // order to appear and to take the steps made in the session thread.
        QTRY_VERIFY(stepped && window() && window()->ProgressBar1->value() == 2);
        QCOMPARE(window()->ProgressBar1->maximum(), 4);
        // Has to come before the join: the session leaves its loop only on this flag, so joining
        // first would wait forever.
        release = true;
        session.join();
        QTRY_VERIFY(!window()); // the import's end closes it
        // An empty factory brings back the default, which the cast below confirms, so later cases
        // do not get the window.
        setImportProgressFactory({});
        QVERIFY(dynamic_cast<LogImportProgress *>(NewImportProgress().get()));
    }

    void operationNames_data()
    {
        // Codes 0 and 9 lie just outside the range 1 to 8 that the window shows, and must give
        // empty names instead of a neighbour's.
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("arabic");
        QTest::newRow("1") << 1 << "Item Lacking Request"
                           << "طلب نواقص";
        QTest::newRow("7") << 7 << "Upload all Items stocks"
                           << "تحميل كل أرصدة الاصناف";
        QTest::newRow("8") << 8 << "Upload items stock updates"
                           << "تحميل تغيرات أرصدة الأصناف";
        QTest::newRow("unknown") << 9 << ""
                                 << "";
        QTest::newRow("zero") << 0 << ""
                              << "";
    }
    void operationNames()
    {
        QFETCH(int, code);
        QFETCH(QString, english);
        QFETCH(QString, arabic);
        QCOMPARE(OperationName(code, false), english);
        QCOMPARE(OperationName(code, true), arabic);
    }

private:
    // As a member it lives as long as the test object, so the program home set from it stays valid
    // through the last case.
    test::TestHome m_home;
};

} // namespace operationlog_test

// The cases open real widgets, so this main has to provide a full application, unlike the guiless
// one used for the exporters.
NV_TEST_MAIN(operationlog_test::tst_operationlog)
#include "tst_operationlog.moc"
