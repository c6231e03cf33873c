// The station picker through its real window on a real server on both engines: a machine
// without a station sees the unclaimed ones and claims the one it chooses (EnsurePOSStation),
// Cancel claims nothing, Find takes "*" as the wildcard and every other character as itself,
// an empty list answers 0 with its message, and a second call while one is open answers 0.
// The claim needs only the till's Open right, and that right writes the stations no other way.
#include "client/foundation/access/Hooks.h"
#include "client/foundation/dataaccess/DataAccess.h"
#include "client/pos/SelectPOS.h"
#include "tests/dialogs/PickerRows.h"
#include "tests/pickers/PickerFixture.h"
#include "tests/pos/PosSeed.h"
#include "tests/support/TestMain.h"

#include <QtTest>

namespace selectpos_test {

using namespace norvane;
using test::DialogDriver;

namespace {

// Installed through ScopedMachineId before DriveSerialText() is read, so the serial the tests
// expect in POS_Serial is the one belonging to this machine id.
const QByteArray kNewMachine("ffeeddccbbaa99887766554433221100");

// Builds the driver step that answers the Find prompt. The text is captured by value because the
// step runs later, from inside the modal loop, when the caller's argument may be gone. A failed
// QCOMPARE returns from the lambda only, so the prompt is then left unanswered.
std::function<void(QDialog *)> answerFind(const QString &text)
{
    return [text](QDialog *ask) {
        QCOMPARE(ask->objectName(), QStringLiteral("FormAskFor"));
        test::edit(ask, "F1")->setText(text);
        test::click(ask, "btnOk");
    };
}

// Reads the station the grid's cursor stands on, which is how the Find test sees where a search
// landed. A missing grid, a missing dataset or a closed one gives an empty string, so the caller's
// comparison fails instead of crashing.
QString current(QDialog *picker)
{
    auto *grid = picker->findChild<n47::Tk47CustomDBGrid *>(QStringLiteral("Grid"));
    data::DataSet *ds = grid ? grid->DataSet() : nullptr;
    return ds && ds->isActive() ? ds->fieldByName(u"POS_id")->asString() : QString();
}

// The fixed order lets two snapshots of the table be compared as plain text, before and after a
// refused claim.
const QString kStations =
    QStringLiteral("SELECT POS_id, POS_name, Is_active, POS_Serial FROM POS ORDER BY POS_id");

// A session of user 7 holding these rights on the till screen and none on any other.
std::unique_ptr<test::StockSession> tillUser(test::PosServer &server, int rights)
{
    // The table screens are cleared first and the till is granted last, so the loop cannot take
    // away a right given below.
    for (const QString &key : test::tableScreens())
        server.grantScreen(7, key, false, false, false, false);
    // Only the Open and Add bits of rights count. RightOpen | RightAdd gives true, true; 0 gives
    // false, false; the last two flags stay false whatever is passed.
    server.grantScreen(7, QStringLiteral("Pos_Invoice"), rights & remote::RightOpen,
                       rights & remote::RightAdd, false, false);
    return std::make_unique<test::StockSession>(
        server.loggedIn(QStringLiteral("Seller"), QStringLiteral("seller")),
        QStringLiteral("Seller"));
}

} // namespace

// Each test function runs once per engine row and, within that, once per row of its own data. The
// servers are shared between runs, yet each run expects the seeded stations: claim() needs station
// 3 free for F12 although the Enter row has just claimed it.
class tst_selectpos : public QObject
{
    Q_OBJECT
    test::SharedServers<test::PosServer> m_servers{test::securityDatabase(), test::posTables()};

private slots:
    // Rows added here are global test data in Qt Test, so they multiply every test function in the
    // class, including those without a _data slot.
    void initTestCase_data() { test::addEngineRows(); }
    // EnsurePOSStation() reaches the picker through a hook in access, so the real window has to be
    // registered before the first test.
    void initTestCase() { pos::registerPickPOSStation(); }
    void cleanupTestCase()
    {
        // An empty function takes the picker out of the hook again before the servers go away.
        access::registerPickPOSStation({});
        m_servers.clear();
    }

    // OK claims the chosen station for this machine; Cancel leaves every row as it was.
    void claim_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("claimed");
        QTest::newRow("Enter") << int(Qt::Key_Return) << true;
        QTest::newRow("F12") << int(Qt::Key_F12) << true;
        QTest::newRow("Escape") << int(Qt::Key_Escape) << false;
        QTest::newRow("Pause") << int(Qt::Key_Pause) << false;
    }
    void claim()
    {
        QFETCH(int, key);
        QFETCH(bool, claimed);
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.adminSession();
        // The machine id must be in place before the serial is read on the next line, or the final
        // comparison would use another machine's serial.
        test::ScopedMachineId machine(kNewMachine);
        const QString serial = access::DriveSerialText();
        const QString before = test::tableText(
            server,
            QStringLiteral(
                "SELECT POS_id, POS_name, Is_active, POS_Serial FROM POS ORDER BY POS_id"));
        QStringList listed;
        QString caption;
        DialogDriver<QDialog> driver;
        // The step is queued before EnsurePOSStation() because that call does not return until the
        // window is closed. Caption and rows are copied out first, and the key press comes last
        // because it ends the dialog.
        driver.then([&](QDialog *d) {
            QCOMPARE(d->objectName(), QStringLiteral("FormSelectPOS"));
            caption = d->windowTitle();
            listed = test::shownColumn(d, QStringLiteral("POS_id"));
            test::press(d, key);
        });
        QCOMPARE(access::EnsurePOSStation(), claimed);
        QVERIFY(driver.finished());
        // Of the three seeded stations only 3 is offered; station 2, for one, already carries the
        // serial OTHER-01.
        QCOMPARE(listed, QStringList{"3"});
        QCOMPARE(caption, QStringLiteral("Please select P.O.S"));
        // After a cancel the whole table is compared, not just station 3, so a stray write to any
        // station shows up.
        if (!claimed) {
            QCOMPARE(test::tableText(server, QStringLiteral("SELECT POS_id, POS_name, Is_active,"
                                                            " POS_Serial FROM POS ORDER BY"
                                                            " POS_id")),
                     before);
            return;
        }
        QCOMPARE(int(access::CurrentPOSID()), 3);
        QCOMPARE(test::firstRow(server, "SELECT Is_active, POS_Serial FROM POS WHERE POS_id = 3"),
                 (QVariantList{1, serial}));
    }

    // The till's Open right alone claims a free station; without Open (and without a write
    // right on the till) the server refuses the claim and nothing is written.
    void claimRights_data()
    {
        QTest::addColumn<int>("rights");
        QTest::addColumn<bool>("claimed");
        QTest::newRow("Open only") << int(remote::RightOpen) << true;
        QTest::newRow("Open and Add") << int(remote::RightOpen | remote::RightAdd) << true;
        QTest::newRow("no right") << 0 << false;
    }
    void claimRights()
    {
        QFETCH(int, rights);
        QFETCH(bool, claimed);
        NV_SHARED_SERVER(server, m_servers);
        auto session = tillUser(server, rights);
        test::ScopedMachineId machine(kNewMachine);
        const QString serial = access::DriveSerialText();
        const QString before = test::tableText(server, kStations);
        test::PromptRecorder prompts;
        DialogDriver<QDialog> driver;
        // Return is pressed in the "no right" row too: the window still opens and lists stations
        // there, and the refusal comes only when the claim is written.
        driver.then([&](QDialog *d) { test::press(d, Qt::Key_Return); });
        QCOMPARE(access::EnsurePOSStation(), claimed);
        // In the refused row a window that never opened would also answer false; this tells the
        // two apart.
        QVERIFY(driver.finished());
        if (!claimed) {
            QCOMPARE(test::tableText(server, kStations), before);
            // The refusal is reported to the user exactly once; the wording is not pinned here.
            QCOMPARE(prompts.texts().size(), 1);
            return;
        }
        QCOMPARE(prompts.texts(), QStringList());
        QCOMPARE(int(access::CurrentPOSID()), 3);
        QCOMPARE(test::firstRow(server, "SELECT Is_active, POS_Serial FROM POS WHERE POS_id = 3"),
                 (QVariantList{1, serial}));
        // Claimed again: the machine's own station is marked in use, and released on the way.
        server.db.connection().exec(QStringLiteral("UPDATE POS SET Is_active = 0"));
        // No driver step is queued, so this call has to recognise the station by its serial and
        // succeed without a window. Is_active goes from 1 to 0 by the direct update and back to 1
        // here.
        QVERIFY(access::EnsurePOSStation());
        QCOMPARE(test::firstRow(server, "SELECT Is_active FROM POS WHERE POS_id = 3"),
                 QVariantList{1});
    }

    // Another machine takes the chosen station while the list is open: this one claims
    // nothing and the other keeps it.
    void claimLostToAnotherMachine()
    {
        NV_SHARED_SERVER(server, m_servers);
        auto session = tillUser(server, remote::RightOpen);
        test::ScopedMachineId machine(kNewMachine);
        DialogDriver<QDialog> driver;
        driver.then([&](QDialog *d) {
            // Written directly on the server's connection after the list was loaded, so the picker
            // still shows station 3 as free when Return is pressed. The claim's own test for an
            // empty serial is what makes it miss the row.
            server.db.connection().exec(
                QStringLiteral("UPDATE POS SET POS_Serial = 'OTHER-02' WHERE POS_id = 3"));
            test::press(d, Qt::Key_Return);
        });
        QVERIFY(!access::EnsurePOSStation());
        QVERIFY(driver.finished());
        // Is_active is still 0, so the losing claim did not write half of its two columns.
        QCOMPARE(test::firstRow(server, "SELECT Is_active, POS_Serial FROM POS WHERE POS_id = 3"),
                 (QVariantList{0, QStringLiteral("OTHER-02")}));
    }

    // Under the Open right only the claim's own statements pass: a claim of a station another
    // machine holds changes nothing, and every other write of the stations is refused.
    void openRightWritesOnlyTheClaim_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<bool>("allowed");
        QTest::addColumn<QVariantList>("station2");
        const QVariantList unchanged{QStringLiteral("S2"), 0, QStringLiteral("OTHER-01")};
        // Allowed but without effect: the serial OTHER-01 is neither null nor empty, so the update
        // matches no row and reports no error.
        QTest::newRow("claim of a held station")
            << "Update POS Set POS_Serial='NEW-0001' ,Is_Active=1 Where POS_id=2 And"
               " (POS_Serial is Null or POS_Serial='')"
            << true << unchanged;
        // Lower case and a closing semicolon are accepted as the same statement, and here station
        // 2 really changes from 0 to 1.
        QTest::newRow("in use") << "update pos set is_active = 1 where pos_id = 2;" << true
                                << QVariantList{QStringLiteral("S2"), 1,
                                                QStringLiteral("OTHER-01")};
        // The first row's statement minus its last condition; if it passed, it would overwrite
        // OTHER-01.
        QTest::newRow("serial without the free test")
            << "Update POS Set POS_Serial='NEW-0001' ,Is_Active=1 Where POS_id=2" << false
            << unchanged;
        QTest::newRow("another column")
            << "Update POS Set POS_name='X' Where POS_id=2" << false << unchanged;
        QTest::newRow("more rows")
            << "Update POS Set Is_Active=1 Where POS_id=2 Or 1=1" << false << unchanged;
        QTest::newRow("a second statement")
            << "Update POS Set Is_Active=1 Where POS_id=2; Delete From POS" << false << unchanged;
        QTest::newRow("an expression in the hole")
            << "Update POS Set Is_Active=(Select 1) Where POS_id=2" << false << unchanged;
        QTest::newRow("delete") << "Delete From POS Where POS_id=2" << false << unchanged;
        QTest::newRow("insert")
            << "Insert Into POS (POS_id, POS_name, Is_active) Values (9, 'S9', 1)" << false
            << unchanged;
    }
    void openRightWritesOnlyTheClaim()
    {
        QFETCH(QString, sql);
        QFETCH(bool, allowed);
        NV_SHARED_SERVER(server, m_servers);
        auto session = tillUser(server, remote::RightOpen);
        QString error;
        QCOMPARE(dataaccess::RemoteExecGetError(sql, error), allowed);
        // The return value and the error text must agree: success leaves the text empty, a refusal
        // fills it.
        QCOMPARE(error.isEmpty(), allowed);
        QTEST(test::firstRow(server,
                             "SELECT POS_name, Is_active, POS_Serial FROM POS WHERE POS_id = 2"),
              "station2");
        // Catches what station 2's row cannot show: the insert of station 9 would make the count
        // 4, and the trailing delete would empty the table.
        QCOMPARE(test::firstRow(server, "SELECT COUNT(*) FROM POS"), QVariantList{3});
    }

    // Find: "*" is any text, "%" and "_" are themselves, case is ignored, quotes are text.
    void find_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("answer");
        QTest::newRow("star") << "*3"
                              << "3";
        QTest::newRow("prefix") << "fr*"
                                << "5";
        QTest::newRow("case") << "FRONT 5"
                              << "5";
        // Station 6, "50x1off", would match this text as an SQL pattern, with % taking "x" and _
        // taking "1", and it comes before 7. Landing on 7 proves both characters are literal.
        QTest::newRow("percent and underscore") << "50%_off"
                                                << "7";
        // Station 9 is "SYX", so a wildcard underscore would move the cursor there; it stays on 3
        // instead.
        QTest::newRow("underscore is no wildcard") << "S_X"
                                                   << "3";
        QTest::newRow("quote") << "O'Brien"
                               << "8";
        QTest::newRow("no match stays") << "zz"
                                        << "3";
    }
    void find()
    {
        QFETCH(QString, typed);
        NV_SHARED_SERVER(server, m_servers);
        // An empty serial makes these stations unclaimed, so the picker lists them. Bound values
        // let the quote in O'Brien through unescaped.
        const QString station = QStringLiteral(
            "INSERT INTO POS (POS_id, POS_name, Is_active, POS_Serial) VALUES (?, ?, 0, '')");
        server.db.connection().exec(station, {5, QStringLiteral("Front 5")});
        server.db.connection().exec(station, {6, QStringLiteral("50x1off")});
        server.db.connection().exec(station, {7, QStringLiteral("50%_off")});
        server.db.connection().exec(station, {8, QStringLiteral("O'Brien")});
        server.db.connection().exec(station, {9, QStringLiteral("SYX")});
        auto session = server.adminSession();
        test::PromptRecorder prompts;
        QString found;
        DialogDriver<QDialog> driver;
        // F3 opens a nested modal prompt. Deferring the press lets this step return first, so the
        // next one can serve that prompt. The inner lambda copies d because the outer parameter is
        // gone by then.
        driver.then([&](QDialog *d) { test::later(d, [d] { test::press(d, Qt::Key_F3); }); });
        driver.then(answerFind(typed));
        driver.then([&](QDialog *d) {
            QCOMPARE(d->objectName(), QStringLiteral("FormSelectPOS"));
            found = current(d);
            test::press(d, Qt::Key_Escape);
        });
        // Escape answers 0 even when Find has moved to another station.
        QCOMPARE(int(pos::PickPOSStation()), 0);
        QVERIFY(driver.finished());
        QTEST(found, "answer");
        // A search without a match is silent too: "zz" leaves the cursor alone and shows no
        // message.
        QCOMPARE(prompts.texts(), QStringList());
    }

    // No unclaimed station: the message and 0, without a window; a second call while the
    // window is open answers 0 at once.
    void emptyAndAlreadyOpen()
    {
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.adminSession();
        // Station 3 is the only free one, so deleting it empties the list.
        server.db.connection().exec(QStringLiteral("DELETE FROM POS WHERE POS_id = 3"));
        {
            test::PromptRecorder prompts;
            QCOMPARE(int(pos::PickPOSStation()), 0);
            QCOMPARE(prompts.texts(), QStringList{"No POS records."});
        }
        server.db.connection().exec(
            QStringLiteral("INSERT INTO POS (POS_id, POS_name, Is_active) VALUES (3, 'S3', 0)"));
        // Starts at -1 so that the 0 checked below can only come from the nested call.
        int whileOpen = -1;
        DialogDriver<QDialog> driver;
        driver.then([&](QDialog *d) {
            // Called from inside the open window's own step; a second modal window here would
            // block before Return is pressed. The outer call must still answer 3 afterwards.
            whileOpen = pos::PickPOSStation();
            test::press(d, Qt::Key_Return);
        });
        QCOMPARE(int(pos::PickPOSStation()), 3);
        QVERIFY(driver.finished());
        QCOMPARE(whileOpen, 0);
    }

    void screenshots()
    {
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.adminSession();
        // Scoped, so the reading direction is put back when the test ends, even after a failed
        // check.
        const test::ScopedGlobal<bool> language(n47::IsRightToLeft, n47::SetRightToLeft, false);
        for (const bool arabic : {false, true}) {
            // The direction is set before the picker is opened, so the window is built with it.
            language.set(arabic);
            DialogDriver<QDialog> driver;
            driver.then([&](QDialog *d) {
                test::screenshot(d, arabic ? QStringLiteral("FormSelectPOS_ar")
                                           : QStringLiteral("FormSelectPOS_en"));
                // Escape claims nothing, so the second round shows the same stations as the first.
                test::press(d, Qt::Key_Escape);
            });
            QCOMPARE(int(pos::PickPOSStation()), 0);
            QVERIFY(driver.finished());
        }
    }
};

} // namespace selectpos_test

// The moc include after this line is needed because the Q_OBJECT class is defined in a source
// file, not a header.
NV_TEST_MAIN(selectpos_test::tst_selectpos)
#include "tst_selectpos.moc"
