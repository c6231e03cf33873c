// This machine's point-of-sale station and the document numbers, through a real server on
// both engines: the serial from a fixed machine-id file, finding, claiming and creating the
// station, the next number of a type and the renumbering of a document.
#include "client/foundation/stations/DocumentNumbers.h"
#include "client/foundation/access/Hooks.h"
#include "client/foundation/stations/POSStation.h"
#include "client/foundation/dialogs/AskFor.h"
#include "library/components/widgets/Tk47Buttons.h"
#include "tests/dataaccess/DataPathFixture.h"
#include "tests/dialogs/DialogDriver.h"
#include "tests/support/TestMain.h"
#include "tests/ui/UiTestSupport.h"

#include <QTemporaryDir>
#include <QtTest>

namespace posstation_test {

using namespace norvane;
using dialogs::TFormAskFor;

namespace {

// Opens the client's session on the given server with the server's admin login. The tests write
// their rows and the machine id first and open the session after that, and they hold the returned
// pointer until their checks are done.
std::unique_ptr<test::ProgramSession> session(const test::SecurityServer &s)
{
    return std::make_unique<test::ProgramSession>(s.asAdmin());
}

// The machine-id files of the test for as long as it lives.
class MachineId
{
public:
    // Writes the id and a newline into a file of its own temporary directory and makes that file
    // the only one in the list, so the id of the real computer plays no part.
    explicit MachineId(const QByteArray &id)
    {
        const QString name = m_dir.filePath(QStringLiteral("machine-id"));
        QFile f(name);
        if (f.open(QIODevice::WriteOnly))
            f.write(id + '\n');
        // The setter hands back the list it replaces; it is kept so that the destructor can put it
        // back.
        m_previous = access::SetMachineIdFiles({name});
    }
    // The station id and the picker are process-wide, so they are reset too: an id left at 4 would
    // still be current in the next test. The pickers registered here also capture local variables
    // of the test by reference and must not stay registered once it has returned.
    ~MachineId()
    {
        access::SetMachineIdFiles(m_previous);
        access::CurrentPOSID() = 0;
        access::registerPickPOSStation({});
    }

private:
    QTemporaryDir m_dir;
    QStringList m_previous;
};

// Two different ids of 32 hex digits each. In the station tests A is this computer, and the serial
// of B marks a station that belongs to another one.
const QByteArray kMachineA("0123456789abcdef0123456789abcdef");
const QByteArray kMachineB("fedcba9876543210fedcba9876543210");
// Their serials: constants, so a change of the derivation shows.
const QString kSerialA = QStringLiteral("79DC-C95C");
const QString kSerialB = QStringLiteral("C2F6-29A4");

// Inserts one station row. The serial is a QVariant and not a QString so that a row can also be
// given no serial at all, by passing a default QVariant.
void addStation(db::Connection &c, int id, const QString &name, const QVariant &serial,
                int active = 0)
{
    c.exec(QStringLiteral("INSERT INTO POS (POS_id, POS_name, Is_active, POS_Serial) "
                          "VALUES (?, ?, ?, ?)"),
           {id, name, active, serial});
}

// Adds the smallest row that makes a number count as used: a header in Trans_a, or a single line
// in Trans_b. Every name other than Trans_a takes the second branch, so a new table needs a branch
// of its own.
void addDocument(db::Connection &c, const char *table, int type, int id)
{
    // The QByteArray makes this a comparison of the text; comparing the two char pointers would
    // compare addresses.
    if (QByteArray(table) == "Trans_a")
        c.exec(QStringLiteral("INSERT INTO Trans_a (Store_id, Trans_type, Trans_id, Trans_date) "
                              "VALUES (1, ?, ?, 20240305)"),
               {type, id});
    else
        c.exec(QStringLiteral("INSERT INTO Trans_b (Store_id, Trans_type, Trans_id, Row_id, "
                              "Item_id, Trans_date, Unit_id, Unit_qty) VALUES (1, ?, ?, 1, 'I1', "
                              "20240305, 1, 1)"),
               {type, id});
}

// Reads the first column of the first row as an int, so it serves for COUNT(*) as well as for a
// single flag such as Is_active.
int count(db::Connection &c, const QString &sql)
{
    return c.query(sql).value(0, 0).toInt();
}

} // namespace

// Each test starts its own server, fills the tables through the server's connection, opens a
// client session and calls the access function. It then checks the result through the same
// connection, so what is compared is what reached the database and not what the client remembers.
class tst_posstation : public QObject
{
    Q_OBJECT
    test::TestHome home;

private slots:
    void initTestCase() { test::initUiTest(home); }
    // Rows of initTestCase_data are global in Qt Test: every test function runs once for each of
    // them, combined with its own rows. With two engines the four rows of changeTransId make eight
    // runs.
    void initTestCase_data() { test::addEngineRows(); }

    void serial()
    {
        {
            // The braces end the life of the first id before the second is set, so each destructor
            // restores the list that its own constructor found.
            MachineId a(kMachineA);
            QCOMPARE(access::DriveSerialText(QStringLiteral("c:\\")), kSerialA);
        }
        {
            MachineId b(kMachineB);
            QCOMPARE(access::DriveSerialText(), kSerialB);
        }
        // With no readable file the serial is all zeros rather than empty or an error.
        const QStringList old = access::SetMachineIdFiles({home.path() + "/no-such-file"});
        QCOMPARE(access::DriveSerialText(), QStringLiteral("0000-0000"));
        access::SetMachineIdFiles(old);
    }

    // A station that already carries this machine's serial is taken without asking the user.
    void stationBySerial()
    {
        NV_SECURITY_SERVER(server);
        auto &c = server.db.connection();
        addStation(c, 1, QStringLiteral("Front"), kSerialB, 1);
        // Starts inactive, so the 1 read from Is_active below can only come from EnsurePOSStation.
        addStation(c, 4, QStringLiteral("Back"), kSerialA, 0);
        addStation(c, 5, QStringLiteral("Free"), QVariant());
        MachineId machine(kMachineA);
        auto s = session(server);
        test::PromptRecorder prompts;
        int picks = 0;
        // The picker must not run. If it did, its first answer would be 1, the other machine's
        // station, and the check for station 4 would fail as well as the count.
        access::registerPickPOSStation([&] { return short(++picks); });
        // The second pass runs with the station already set and must give the same answer, again
        // without the picker or a prompt.
        for (int call = 1; call <= 2; ++call) {
            QVERIFY(access::EnsurePOSStation());
            QCOMPARE(access::CurrentPOSID(), short(4));
            QCOMPARE(count(c, "SELECT Is_active FROM POS WHERE POS_id = 4"), 1);
        }
        QCOMPARE(picks, 0);
        QCOMPARE(prompts.requests.size(), 0);
        // The other machine's station stays active: taking station 4 does not switch off the rest.
        QCOMPARE(count(c, "SELECT Is_active FROM POS WHERE POS_id = 1"), 1);
    }

    void unclaimedStations_data()
    {
        // The column type must be the same as in QFETCH, so the values are written as short(...).
        // The value is the station id the picker returns, with 0 for a cancelled choice.
        QTest::addColumn<short>("picked");
        QTest::newRow("cancelled") << short(0);
        QTest::newRow("picked") << short(6);
    }
    // No station has this machine's serial but unclaimed ones exist, so the picker is asked,
    // exactly once, and its answer decides.
    void unclaimedStations()
    {
        QFETCH(short, picked);
        NV_SECURITY_SERVER(server);
        auto &c = server.db.connection();
        addStation(c, 1, QStringLiteral("Front"), kSerialB, 1);
        addStation(c, 5, QStringLiteral("Free"), QVariant());
        addStation(c, 6, QStringLiteral("Blank"), QStringLiteral(""));
        MachineId machine(kMachineA);
        auto s = session(server);
        int picks = 0;
        access::registerPickPOSStation([&] {
            ++picks;
            return picked;
        });
        // A pick of 0 makes the call fail and leaves the current station at 0. A pick of 6 makes
        // it succeed, writes this machine's serial to one row and activates station 6.
        QCOMPARE(access::EnsurePOSStation(), picked > 0);
        QCOMPARE(picks, 1);
        QCOMPARE(access::CurrentPOSID(), picked);
        QCOMPARE(count(c, "SELECT COUNT(*) FROM POS WHERE POS_Serial = '" + kSerialA + "'"),
                 picked > 0 ? 1 : 0);
        if (picked > 0)
            QCOMPARE(count(c, "SELECT Is_active FROM POS WHERE POS_id = 6"), 1);
        // Claiming changes an existing row; the three stations stay three in both cases.
        QCOMPARE(count(c, "SELECT COUNT(*) FROM POS"), 3);
    }

    void newStation_data()
    {
        QTest::addColumn<bool>("confirm");
        QTest::newRow("named") << true;
        QTest::newRow("cancelled") << false;
    }
    // The only station belongs to another machine, so there is nothing to claim and the user is
    // asked for the name of a new one.
    void newStation()
    {
        QFETCH(bool, confirm);
        NV_SECURITY_SERVER(server);
        auto &c = server.db.connection();
        addStation(c, 3, QStringLiteral("Front"), kSerialB, 1);
        MachineId machine(kMachineA);
        auto s = session(server);
        test::DialogDriver<TFormAskFor> driver;
        QString caption;
        // The handler is queued before the call because the dialog opens and closes inside
        // EnsurePOSStation.
        driver.then([&](TFormAskFor *d) {
            caption = d->windowTitle();
            if (confirm) {
                // The apostrophe would end an SQL literal early if the name were pasted into the
                // statement as it is; the name is read back whole below.
                d->F1->setText(QStringLiteral("Ali's till"));
                d->btnOk->click();
            } else {
                d->btnCancel->click();
            }
        });
        QCOMPARE(access::EnsurePOSStation(), confirm);
        // Without this check a call that never opened the dialog could pass unnoticed.
        QVERIFY(driver.finished());
        QCOMPARE(caption, QStringLiteral("Enter Cashier point name"));
        if (!confirm) {
            QCOMPARE(count(c, "SELECT COUNT(*) FROM POS"), 1);
            return;
        }
        // The new id follows the highest one in use, 3 + 1 = 4, and not the number of rows, which
        // would give 2.
        QCOMPARE(access::CurrentPOSID(), short(4));
        const db::Result r = c.query(
            QStringLiteral("SELECT POS_name, Is_active, POS_Serial FROM POS WHERE POS_id = 4"));
        QCOMPARE(r.rowCount(), 1);
        QCOMPARE(r.value(0, 0).toString(), QStringLiteral("Ali's till"));
        QCOMPARE(r.value(0, 1).toInt(), 1);
        QCOMPARE(r.value(0, 2).toString(), kSerialA);
    }

    // Numbers run separately for each type: type 7 goes from 15 to 16 although type 3 has reached
    // 40, and type 9, which has no document, starts at 1.
    void nextTransId()
    {
        NV_SECURITY_SERVER(server);
        auto &c = server.db.connection();
        addDocument(c, "Trans_a", 7, 15);
        addDocument(c, "Trans_a", 3, 40);
        auto s = session(server);
        QCOMPARE(access::NextTransId(7, QStringLiteral("Trans_a")), 16);
        QCOMPARE(access::NextTransId(3, QStringLiteral("Trans_a")), 41);
        QCOMPARE(access::NextTransId(9, QStringLiteral("Trans_a")), 1);
    }

    void changeTransId_data()
    {
        QTest::addColumn<QString>("takenIn"); // the table that already holds number 16
        QTest::addColumn<bool>("yes");
        QTest::addColumn<bool>("changed");
        QTest::newRow("taken in lines") << "Trans_b" << true << false;
        QTest::newRow("taken in header only") << "Trans_a" << true << false;
        QTest::newRow("free") << QString() << true << true;
        QTest::newRow("answered no") << QString() << false << false;
    }
    // Document 15 of type 7 has a row in each of three tables, and the user asks to renumber it to
    // 16. Either all three rows move or none does.
    void changeTransId()
    {
        QFETCH(QString, takenIn);
        QFETCH(bool, yes);
        QFETCH(bool, changed);
        NV_SECURITY_SERVER(server);
        auto &c = server.db.connection();
        addDocument(c, "Trans_a", 7, 15);
        addDocument(c, "Trans_b", 7, 15);
        c.exec(QStringLiteral("INSERT INTO Trans_b_serials (Store_id, Trans_type, Trans_id, "
                              "Row_id, Item_id, SerialN0) VALUES (1, 7, 15, 1, 'I1', 'S-1')"));
        // Number 16 of another type never blocks.
        addDocument(c, "Trans_b", 3, 16);
        // The Latin-1 copy is a temporary that lives until the end of the statement, so the
        // pointer is valid for the whole call.
        if (!takenIn.isEmpty())
            addDocument(c, takenIn.toLatin1().constData(), 7, 16);
        auto s = session(server);
        test::PromptRecorder prompts;
        prompts.answerYes = yes;
        test::DialogDriver<TFormAskFor> driver;
        // The dialog must open with the present number, 15; the handler replaces it with 16 and
        // accepts.
        driver.then([](TFormAskFor *d) {
            QCOMPARE(d->F1->text(), QStringLiteral("15"));
            d->F1->setText(QStringLiteral("16"));
            d->btnOk->click();
        });
        int newId = 15;
        bool aborted = false;
        try {
            // The call returns true even when the user answers no, and newId becomes 16 in every
            // row, refused ones included. Neither tells a caller that the document was moved; only
            // the tables do.
            QVERIFY(access::ChangeTransId(15, 1, 7, newId));
        } catch (const std::exception &e) {
            // A number already taken ends the call with an exception, which must be the silent
            // kind because the user has already seen a message.
            QVERIFY(ui::isSilentAbort(e));
            aborted = true;
        }
        QVERIFY(driver.finished());
        QCOMPARE(newId, 16);
        QCOMPARE(aborted, !takenIn.isEmpty());
        // For a taken number the duplicate message is the only prompt, so the question is not
        // asked at all. Otherwise the question is the last prompt.
        if (aborted)
            QCOMPARE(prompts.texts(), QStringList{QStringLiteral("Duplicate Trans No")});
        else
            QVERIFY(prompts.last().text.startsWith(QStringLiteral("Do This operation")));
        // One row per table is expected to move: when changed, 15 counts 0 and 16 counts 1; when
        // not, 15 still counts 1.
        const int moved = changed ? 1 : 0;
        for (const char *table : {"Trans_a", "Trans_b", "Trans_b_serials"}) {
            const QString sql = QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(table)
                                + QStringLiteral(" WHERE Trans_type = 7 AND Trans_id = ");
            QCOMPARE(count(c, sql + "15"), 1 - moved);
            // Skipped for a taken number, because the row that was put there beforehand would be
            // counted.
            if (takenIn.isEmpty())
                QCOMPARE(count(c, sql + "16"), moved);
        }
    }
};

} // namespace posstation_test

// The moc include that follows is needed because a Q_OBJECT class is declared in this source file
// and not in a header.
NV_TEST_MAIN(posstation_test::tst_posstation)
#include "tst_posstation.moc"
