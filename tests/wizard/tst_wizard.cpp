// The connection wizard driven as a user would: its pages, checks and messages on SQLite and
// PostgreSQL, the name filter, the first administrator, and screenshots of every page in both
// languages.
#include "library/components/core/IniFile.h"
#include "library/components/widgets/Tk47Buttons.h"
#include "library/components/widgets/Tk47Choices.h"
#include "library/components/widgets/Tk47Edits.h"
#include "platform/ui/Prompt.h"
#include "server/foundation/datasource/DataSource.h"
#include "server/foundation/dbcreate/DatabaseAdmin.h"
#include "server/foundation/passwords/PasswordHash.h"
#include "server/foundation/wizard/ConnectionWizard.h"
#include "server/foundation/wizard/DatabaseNameEdit.h"
#include "server/foundation/wizard/ServerDiscovery.h"
#include "tests/support/ScopedGlobal.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"
#include "tests/ui/UiTestSupport.h"

#include <QComboBox>
#include <QLayout>
#include <QFile>
#include <QTimer>
#include <QtTest>

#include <functional>

namespace wizard_test {

using namespace norvane::server;
using norvane::ui::ScopedAnswerer;

namespace {

// The password of the test server's user, from its password file.
QString testServerPassword(const QString &user)
{
    // PGPASSFILE is the variable PostgreSQL's own clients use to find their password file. When it
    // is unset or the file can't be read, the result is an empty string, not an error.
    QFile f(qEnvironmentVariable("PGPASSFILE"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    for (const QString &line : QString::fromUtf8(f.readAll()).split(u'\n')) {
        // A line reads host:port:database:user:password. Exactly five fields are required, so a
        // blank line, which splits into one field, is passed over. For example *:5433:*:shop:pw
        // gives the user "shop" and the password "pw". The first match wins, and host, port and
        // database are not compared.
        const QStringList parts = line.split(u':');
        if (parts.size() == 5 && (parts[3] == user || parts[3] == u"*"))
            return parts[4];
    }
    return {};
}

// Types text key by key, as a keyboard of any layout would (Arabic letters included).
void typeText(QWidget *w, const QString &text)
{
    for (const QChar c : text) {
        // Qt's key codes for ASCII letters are their capitals, so 's' is sent as 0x53, the value
        // of Qt::Key_S. An Arabic letter has no such code here and goes out as Key_unknown; the
        // widget then has to act on the event's text.
        const int key = c.unicode() < 0x80 ? QChar(c).toUpper().unicode() : Qt::Key_unknown;
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
        // sendEvent delivers before it returns, so the events can live on the stack and a test can
        // read the widget's text right after typeText.
        QApplication::sendEvent(w, &press);
        QApplication::sendEvent(w, &release);
    }
}

// Writes the address in the form that PgServerAddress parses, so it can be put into the wizard's
// server box as it is.
QString testServerText()
{
    const norvane::db::ConnectParams p = norvane::test::postgresServerParams();
    return PgServerAddress{p.host, p.port}.text();
}

} // namespace

// Qt Test runs the private slots in order, and a slot whose name ends in _data supplies the rows
// for the slot it is named after. Most database tests start from wizardOn, which leaves page 1
// behind, and PostgreSQL ones go on through loginToTestServer. Messages are read through a
// ScopedAnswerer set up before the click that raises them. The text direction is global state, so
// m_direction starts it at false and cleanup puts it back.
class tst_wizard : public QObject
{
    Q_OBJECT
    const norvane::test::ScopedGlobal<bool> m_direction{n47::IsRightToLeft, n47::SetRightToLeft,
                                                        false};

private slots:
    // Qt Test calls init before and cleanup after each test function, and for a function with data
    // also around each row, so files left by one row can't be seen by the next.
    void init();
    void cleanup();

    void nameFilter_data();
    void nameFilter();
    void serverAddress_data();
    void serverAddress();
    void discovery();

    void adminChecks_data();
    void adminChecks();
    void sqliteRefusals_data();
    void sqliteRefusals();
    void sqliteCreateThroughStartUp();
    void sqliteChooseExisting();
    void sqliteMigrationWrongAdminPassword();

    void postgresWrongPassword();
    void postgresChooseExisting();
    void postgresRefusals();
    void postgresCreateAndMigrate();

    void screenshots();

private:
    // A wizard on page 4 (SQLite) or page 2 (PostgreSQL).
    std::unique_ptr<TSelectNewConnectionForm> wizardOn(bool sqlite);
    // Page 2 filled with the test server's login; false (and skip) without a test server.
    bool loginToTestServer(TSelectNewConnectionForm &w, const QString &password);

    // Made in init and destroyed in cleanup, so it outlives the wizards and connections, which are
    // locals of the test functions.
    std::unique_ptr<norvane::test::TestHome> m_home;
};

void tst_wizard::init()
{
    // The home has to exist first, since initUiTest works on it.
    m_home = std::make_unique<norvane::test::TestHome>();
    norvane::test::initUiTest(*m_home);
}

void tst_wizard::cleanup()
{
    m_direction.set(false);
    m_home.reset();
}

// Leaves page 1 with its default administrator values and hands the form to the caller, who owns
// it. It doesn't check the page it reached, so tests that depend on that compare currentPage()
// themselves.
std::unique_ptr<TSelectNewConnectionForm> tst_wizard::wizardOn(bool sqlite)
{
    auto w = std::make_unique<TSelectNewConnectionForm>();
    // Tests read isVisible() and the focused widget later, and Qt gives useful answers to these
    // only for a window that is shown and active.
    norvane::test::activate(w.get());
    (sqlite ? w->RAccess : w->rSQLServer)->setChecked(true);
    // click() runs the button's handler before it returns, so the page has already changed when
    // the form is handed over.
    w->btnNext->click();
    return w;
}

// Only fills the fields; the caller clicks Next. The skip is left to the caller too, because QSKIP
// returns from the function it stands in and would not end the test from here.
bool tst_wizard::loginToTestServer(TSelectNewConnectionForm &w, const QString &password)
{
    if (norvane::test::postgresServerParams().engine != norvane::db::Engine::PostgreSQL)
        return false;
    // The address is set as edited text, so it doesn't have to be among the servers the wizard
    // found.
    w.CbSqlServersList->setEditText(testServerText());
    // The wizard starts on the operating system's account, with the user name edit disabled, as
    // discovery checks. The login below needs the other option.
    w.rbUserLogin->setChecked(true);
    w.eUserName->setText(norvane::test::postgresServerParams().user);
    w.ePassword->setText(password);
    return true;
}

void tst_wizard::nameFilter_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::newRow("arabic letter") << QStringLiteral("ع") << QString();
    QTest::newRow("shop_2") << QStringLiteral("Shop_2") << QStringLiteral("Shop_2");
    // The blank and the four Arabic letters are dropped and the hyphen stays, so "Shop-1" is left.
    QTest::newRow("mixed") << QStringLiteral("Shop متجر-1") << QStringLiteral("Shop-1");
    // The multiplication sign lies among the accented Latin letters in Unicode, between U+00D6 and
    // U+00D8, so a filter that tests a plain range of codes would let it in. This row keeps the é
    // and drops the sign.
    QTest::newRow("accented latin") << QStringLiteral("Café×") << QStringLiteral("Café");
    QTest::newRow("quote, space, dot, slash")
        << QStringLiteral("a' b.c/d\"(e)") << QStringLiteral("abcde");
}

void tst_wizard::nameFilter()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    auto w = wizardOn(true);
    // Every name edit of the wizard is one of these.
    for (DatabaseNameEdit *e : {w->xNewDBName_A}) {
        e->setFocus();
        // Typed key by key rather than with setText, so that the edit meets each character as a
        // key press.
        typeText(e, typed);
        QCOMPARE(e->text(), shown);
        // Backspace still works.
        QTest::keyClick(e, Qt::Key_Backspace);
        // For the Arabic row the expected text is empty and the length passed is -1. QString::left
        // returns the whole string for a negative length, so the comparison is with an empty
        // string again.
        QCOMPARE(e->text(), shown.left(shown.size() - 1));
    }
}

void tst_wizard::serverAddress_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    QTest::newRow("socket folder and port") << "/var/run/postgresql:5433"
                                            << "/var/run/postgresql" << 5433;
    QTest::newRow("address and port") << "127.0.0.1:46325"
                                      << "127.0.0.1" << 46325;
    // The blanks around the name are trimmed, and port 0 stands for a text that names no port.
    QTest::newRow("name only") << " db.example.com "
                               << "db.example.com" << 0;
    QTest::newRow("ipv6 with port") << "[::1]:5432"
                                    << "::1" << 5432;
    // Without brackets the last colon doesn't start a port: "fe80::1" stays one host and is not
    // split into "fe80:" and port 1.
    QTest::newRow("ipv6 bare") << "fe80::1"
                               << "fe80::1" << 0;
    // What follows the colon is not a number, so the text is kept whole as the host.
    QTest::newRow("not a port") << "host:abc"
                                << "host:abc" << 0;
    QTest::newRow("empty") << ""
                           << "" << 0;
}

void tst_wizard::serverAddress()
{
    QFETCH(QString, text);
    QFETCH(QString, host);
    QFETCH(int, port);
    const PgServerAddress a = PgServerAddress::parse(text);
    QCOMPARE(a.host, host);
    QCOMPARE(a.port, port);
    // Written and read again it stays the same server.
    const PgServerAddress b = PgServerAddress::parse(a.text());
    // The fields are compared and not the texts, since a text such as " db.example.com " need not
    // come back with its blanks.
    QCOMPARE(b.host, a.host);
    QCOMPARE(b.port, a.port);
}

void tst_wizard::discovery()
{
    // Three clusters in three states. The one that is down is left out, while "online,recovery"
    // counts as online, so a test for the exact word "online" would lose port 5434. The listing
    // doesn't name the socket folder; the expected addresses carry it.
    const QString listing = QStringLiteral(
        "15  main    5432 down   postgres /var/lib/postgresql/15/main /var/log/x.log\n"
        "15  second  5433 online postgres /var/lib/postgresql/15/second /var/log/y.log\n"
        "16  third   5434 online,recovery postgres /d /l\n");
    QCOMPARE(ServersFromClusterList(listing),
             (QStringList{"/var/run/postgresql:5433", "/var/run/postgresql:5434"}));

    // A folder with a file that only looks like a socket lists nothing.
    QFile fake(m_home->file(QStringLiteral(".s.PGSQL.5999")));
    // The name has the form PostgreSQL gives to the socket of port 5999, but opening it for
    // writing makes a regular file. The search must therefore look at the kind of file as well as
    // its name.
    QVERIFY(fake.open(QIODevice::WriteOnly));
    fake.close();
    QVERIFY(ServersInSocketFolder(m_home->path()).isEmpty());

    // The test cluster's socket is found among the local servers.
    const QString socketDir = qEnvironmentVariable("NORVANE_PG_SOCKET_DIR");
    // The checks above need no server and have run by now; only the rest depends on a running
    // cluster.
    if (socketDir.isEmpty())
        QSKIP("No test cluster socket folder (NORVANE_PG_SOCKET_DIR)");
    const QString expected =
        PgServerAddress{socketDir, qEnvironmentVariableIntValue("NORVANE_PG_PORT")}.text();
    QVERIFY2(FindLocalServers().contains(expected), qPrintable(FindLocalServers().join(u' ')));
    auto w = wizardOn(false);
    QCOMPARE(w->currentPage(), 2);
    // The same address must also have reached the wizard's own list; findText returns -1 when it
    // hasn't.
    QVERIFY(w->CbSqlServersList->findText(expected) >= 0);
    QVERIFY(w->rbWinAuth->isChecked());
    QVERIFY(!w->eUserName->isEnabled());
}

void tst_wizard::adminChecks_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password1");
    QTest::addColumn<QString>("password2");
    QTest::addColumn<QString>("message");
    // A user name of two blanks counts as blank. The passwords are equal, so nothing else in this
    // row can be refused.
    QTest::newRow("blank user") << "  "
                                << "807"
                                << "807"
                                << "Invalid admin User Name";
    // Both passwords are empty and so agree, which shows that an empty password is refused in its
    // own right and not as a mismatch.
    QTest::newRow("blank password") << "Admin"
                                    << ""
                                    << ""
                                    << "Invalid Admin Password.";
    QTest::newRow("typed differently") << "Admin"
                                       << "s3cret"
                                       << "s3cre"
                                       << "The two passwords differ.";
}

void tst_wizard::adminChecks()
{
    QFETCH(QString, user);
    QFETCH(QString, password1);
    QFETCH(QString, password2);
    QFETCH(QString, message);
    // Built directly and not through wizardOn, which would click Next and leave page 1 before its
    // fields could be checked and changed.
    TSelectNewConnectionForm w;
    // Shown from the settings' defaults.
    QCOMPARE(w.AdminGroup->text(), QStringLiteral("Administrators المديرين"));
    QCOMPARE(w.UserName->text(), QStringLiteral("Admin"));
    QCOMPARE(w.Password1->text(), QStringLiteral("807"));
    QCOMPARE(w.Password1->echoMode(), QLineEdit::Password);
    w.RAccess->setChecked(true);
    w.UserName->setText(user);
    w.Password1->setText(password1);
    w.Password2->setText(password2);
    // Must exist before the click so that the message raised by the wizard is recorded here, where
    // its number and text can be read.
    ScopedAnswerer answers;
    w.btnNext->click();
    QCOMPARE(answers.count(), 1);
    QCOMPARE(answers.last().text, message);
    QCOMPARE(w.currentPage(), 1);
}

// Each row leaves one thing wrong and names the message and the edit that must get the focus. The
// option and focused columns hold widget object names. "<data>" stands for the Data folder, whose
// path is known only once the row's home exists.
void tst_wizard::sqliteRefusals_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focused");
    QTest::newRow("blank description") << "rbNewDB_A"
                                       << ""
                                       << "Shop"
                                       << "<data>"
                                       << "Please Fill The Database Description."
                                       << "XDBDesc_A";
    QTest::newRow("blank name") << "rbNewDB_A"
                                << "Shop"
                                << ""
                                << "<data>"
                                << "Please Fill The Database Name."
                                << "xNewDBName_A";
    QTest::newRow("blank folder") << "rbNewDB_A"
                                  << "Shop"
                                  << "Shop"
                                  << ""
                                  << "Please Fill The Database Path."
                                  << "xDBPath_A";
    // sqliteRefusals puts an empty Taken.db into the Data folder before the wizard is used; the
    // name alone is enough for the refusal.
    QTest::newRow("file exists") << "rbNewDB_A"
                                 << "Shop"
                                 << "Taken"
                                 << "<data>"
                                 << "File Already Exists."
                                 << "xNewDBName_A";
    QTest::newRow("name starts with a digit") << "rbNewDB_A"
                                              << "Shop"
                                              << "2Shop"
                                              << "<data>"
                                              << "The database name must begin with a letter."
                                              << "xNewDBName_A";
    QTest::newRow("existing: blank file") << "rbExistedDB_A"
                                          << "Shop"
                                          << ""
                                          << ""
                                          << "Please Fill The Database Path."
                                          << "ExistedAccessDBName";
    QTest::newRow("existing: missing file") << "rbExistedDB_A"
                                            << "Shop"
                                            << ""
                                            << "<data>Nope.db"
                                            << "The Specified File doesn't Exist."
                                            << "ExistedAccessDBName";
    // The name and folder of the new database are valid here. The old file's edit is never filled
    // by the test, and that is what gets refused.
    QTest::newRow("migration: blank old file") << "rbUpgradeAccessToAccess"
                                               << "Shop"
                                               << "New"
                                               << "<data>"
                                               << "Please Fill The SQLite Database Name."
                                               << "MigrationDBAccessName2";
}

void tst_wizard::sqliteRefusals()
{
    QFETCH(QString, option);
    QFETCH(QString, description);
    QFETCH(QString, name);
    QFETCH(QString, path);
    QFETCH(QString, message);
    QFETCH(QString, focused);
    const QString data = n47::ProgPath() + QStringLiteral("Data/");
    QDir().mkpath(data);
    QFile taken(data + QStringLiteral("Taken.db"));
    QVERIFY(taken.open(QIODevice::WriteOnly));
    taken.close();
    // "<data>Nope.db" becomes the full path of a file that isn't there, and a path without the
    // mark stays as it is. QFETCH made a local copy, so the row's own data is not changed.
    path.replace(QStringLiteral("<data>"), data);

    auto w = wizardOn(true);
    QCOMPARE(w->currentPage(), 4);
    // Page 4 is the last step of the SQLite route, so Finish takes the place of Next.
    QVERIFY(w->btnFinish->isVisible());
    QVERIFY(!w->btnNext->isVisible());
    QVERIFY(w->rbNewDB_A->isChecked());
    QCOMPARE(w->xDBPath_A->text(), data);
    // The option is found by object name and findChild returns null for an unknown one, so
    // renaming a radio button in the wizard means changing the rows as well.
    w->findChild<QRadioButton *>(option)->setChecked(true);
    w->XDBDesc_A->setText(description);
    // Each option has edits of its own, so the row's values go into those of the chosen one. The
    // last branch serves rbUpgradeAccessToAccess.
    if (option == u"rbNewDB_A") {
        w->xNewDBName_A->setText(name);
        w->xDBPath_A->setText(path);
    } else if (option == u"rbExistedDB_A") {
        w->ExistedAccessDBName->setText(path);
    } else {
        w->xNewDBName_A_2->setText(name);
        w->xDBPath_A_2->setText(path);
    }
    ScopedAnswerer answers;
    w->btnFinish->click();
    // Exactly one message: the wizard stops at the first refusal.
    QCOMPARE(answers.count(), 1);
    QCOMPARE(answers.last().text, message);
    QCOMPARE(answers.last().kind, norvane::ui::PromptKind::Error);
    // Rejected is also the value a QDialog has before it is closed, so the visibility check below
    // is what shows that the wizard stayed open for a correction.
    QCOMPARE(w->result(), int(QDialog::Rejected));
    QVERIFY(w->isVisible());
    // With no focused widget the name is empty, which matches no row, so lost focus fails the test
    // instead of crashing it.
    QCOMPARE(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(),
             focused);
    // A refusal must leave nothing behind: no new database file in the folder and no Database.ini
    // in the program's home.
    QCOMPARE(QDir(data).entryList({QStringLiteral("*.db")}), QStringList{"Taken.db"});
    QVERIFY(!QFile::exists(n47::ProgPath() + QStringLiteral("Database.ini")));
}

void tst_wizard::sqliteCreateThroughStartUp()
{
    // What the server's start-up does on a first start: the wizard, then the data source is
    // saved and named in section Connection.
    InstallConnectionWizard();
    // RunConnectionWizard returns only when the wizard is closed, so the test can't click after
    // calling it. A timer looks for the form every 20 ms from inside the running event loop and
    // fills it there.
    bool driven = false;
    QTimer driver;
    driver.setInterval(20);
    connect(&driver, &QTimer::timeout, this, [&] {
        TSelectNewConnectionForm *w = nullptr;
        for (QWidget *top : QApplication::topLevelWidgets())
            if (auto *f = qobject_cast<TSelectNewConnectionForm *>(top); f && f->isVisible())
                w = f;
        if (!w || driven)
            return;
        // Set before the clicks, so that a tick arriving while one of them is still at work can't
        // fill the form a second time. The test also reads it later to know that the wizard
        // appeared.
        driven = true;
        driver.stop();
        w->RAccess->setChecked(true);
        w->Password1->setText(QStringLiteral("n3w-Pass"));
        w->Password2->setText(QStringLiteral("n3w-Pass"));
        w->btnNext->click();
        w->XDBDesc_A->setText(QStringLiteral("المتجر الرئيسي"));
        typeText(w->xNewDBName_A, QStringLiteral("Shop_2"));
        w->btnFinish->click();
        // If Finish was refused the form is still open, and closing it lets RunConnectionWizard
        // return. The checks below then fail with the message instead of the test hanging.
        if (w->isVisible())
            w->reject();
    });
    driver.start();
    // The timer can't fire until an event loop runs, which happens inside RunConnectionWizard, so
    // the answerer is in place before the first click.
    ScopedAnswerer answers;
    const std::optional<TRvConnectionSettings> made = RunConnectionWizard();
    QVERIFY(driven);
    QVERIFY2(answers.count() == 0, qPrintable(answers.count() ? answers.last().text : QString()));
    QVERIFY(made.has_value());
    QCOMPARE(made->DatabaseName, QStringLiteral("Shop_2"));
    QCOMPARE(made->EngineType, etAccess);

    const QString file = n47::ProgPath() + QStringLiteral("Data/Shop_2.db");
    QVERIFY(QFile::exists(file));
    // The data source is listed by name in section "Data Sources" and described in a section that
    // bears the same name.
    const n47::IniFile ini(DatabaseIniFile());
    QCOMPARE(ini.readString(QStringLiteral("Data Sources"), QStringLiteral("Shop_2")),
             QStringLiteral("0"));
    QCOMPARE(ini.readString(QStringLiteral("Shop_2"), QStringLiteral("Description")),
             QStringLiteral("المتجر الرئيسي"));
    QCOMPARE(ini.readInteger(QStringLiteral("Shop_2"), QStringLiteral("Engine"), 0), 1);
    QCOMPARE(
        n47::ReadSetting(QStringLiteral("Connection"), QStringLiteral("DataSource"), QString())
            .toString(),
        QStringLiteral("Shop_2"));

    // The server opens it, and the administrator's password is kept only as a hash.
    std::unique_ptr<n47::Tk47AdoConnection> conn;
    QVERIFY(OpenDataSource(conn));
    // The row with User_id 2 is the one that holds the administrator named on page 1.
    const norvane::db::Result r = conn->Connection()->query(
        QStringLiteral("SELECT User_name, User_pass FROM secUsers WHERE User_id = 2"));
    QCOMPARE(r.value(0, 0).toString(), QStringLiteral("Admin"));
    QVERIFY(
        norvane::passwords::verifyPassword(QStringLiteral("n3w-Pass"), r.value(0, 1).toString()));
    // SQLite stores text uncompressed in its file, so a password kept as typed in a table would
    // show up in the raw bytes.
    QVERIFY(!norvane::test::readFile(file).contains("n3w-Pass"));
}

void tst_wizard::sqliteChooseExisting()
{
    norvane::dbcreate::DatabaseTarget old;
    old.name = QStringLiteral("Branch");
    // A folder other than Data, so that the check of databaseFile() at the end can tell the chosen
    // path from the default one.
    old.dataPath = m_home->file(QStringLiteral("elsewhere/"));
    QVERIFY(norvane::dbcreate::CreateAccessDatabase(old).ok);
    auto w = wizardOn(true);
    w->rbExistedDB_A->setChecked(true);
    w->XDBDesc_A->setText(QStringLiteral("Branch"));
    // The file edit is filled by its browse button only: typing does nothing, Delete empties it.
    w->ExistedAccessDBName->setFocus();
    typeText(w->ExistedAccessDBName, QStringLiteral("abc"));
    QCOMPARE(w->ExistedAccessDBName->text(), QString());
    w->ExistedAccessDBName->setText(old.sqliteFile());
    // The cursor stands at the end after setText, where Delete would remove nothing in an ordinary
    // line edit. Here it has to empty the whole field.
    QTest::keyClick(w->ExistedAccessDBName, Qt::Key_Delete);
    QCOMPARE(w->ExistedAccessDBName->text(), QString());
    w->ExistedAccessDBName->setText(old.sqliteFile());
    ScopedAnswerer answers;
    w->btnFinish->click();
    QCOMPARE(answers.count(), 0);
    QCOMPARE(w->result(), int(QDialog::Accepted));
    QCOMPARE(w->settings().DatabaseName, QStringLiteral("Branch"));
    // The settings must point to the chosen file where it lies, not to a copy in the Data folder.
    QCOMPARE(w->settings().databaseFile(), old.sqliteFile());
}

void tst_wizard::sqliteMigrationWrongAdminPassword()
{
    norvane::dbcreate::DatabaseTarget old;
    old.name = QStringLiteral("Old");
    QVERIFY(norvane::dbcreate::CreateAccessDatabase(old).ok);
    auto w = wizardOn(true);
    w->rbUpgradeAccessToAccess->setChecked(true);
    w->XDBDesc_A->setText(QStringLiteral("New"));
    w->MigrationDBAccessName2->setText(old.sqliteFile());
    w->MigrationAccessAdminPassword2->setText(QStringLiteral("wrong"));
    w->xNewDBName_A_2->setText(QStringLiteral("New"));
    w->xDBPath_A_2->setText(n47::ProgPath() + QStringLiteral("Data/"));
    ScopedAnswerer answers;
    w->btnFinish->click();
    QCOMPARE(answers.count(), 1);
    QCOMPARE(answers.last().text, QStringLiteral("Invalid Admin Password."));
    // The password is checked before anything is created, so a refused migration leaves no New.db
    // that would block the next try.
    QVERIFY(!QFile::exists(n47::ProgPath() + QStringLiteral("Data/New.db")));

    // The right password of an old database's administrator lets the migration run.
    {
        // The block ends the connection's life before the wizard opens the same file for the
        // migration.
        auto conn = OpenJetDatabase(old.sqliteFile());
        QVERIFY(conn);
        // The old form of the users table: it is called sec_Users, not secUsers, and holds the
        // password as plain text. The wizard has to find the administrator there too.
        conn->Connection()->exec(QStringLiteral(
            "CREATE TABLE sec_Users (User_id INTEGER, User_name TEXT, User_pass TEXT)"));
        conn->Connection()->exec(
            QStringLiteral("INSERT INTO sec_Users VALUES (-1, 'admin', '123')"));
    }
    // Blanks around the typed password are ignored: " 123 " matches the stored '123'. The form is
    // the one refused above, with its other fields still filled.
    w->MigrationAccessAdminPassword2->setText(QStringLiteral(" 123 "));
    answers.clear();
    w->btnFinish->click();
    QVERIFY2(w->result() == QDialog::Accepted,
             qPrintable(answers.count() ? answers.last().text : QString()));
    // Unlike the creation of a new database, a finished migration reports its success in a
    // message, so the number of messages is not expected to be zero.
    QCOMPARE(answers.last().text, QStringLiteral("Migration process completed"));
    QVERIFY(QFile::exists(n47::ProgPath() + QStringLiteral("Data/New.db")));
}

void tst_wizard::postgresWrongPassword()
{
    auto w = wizardOn(false);
    QCOMPARE(w->currentPage(), 2);
    // The refusal comes from the server itself, so this test needs one that asks for passwords;
    // one set to trust its clients would let any password in.
    if (!loginToTestServer(*w, QStringLiteral("not-the-password")))
        QSKIP("No PostgreSQL test server");
    ScopedAnswerer answers;
    w->btnNext->click();
    QCOMPARE(answers.count(), 1);
    QCOMPARE(answers.last().text, QStringLiteral("Invalid user name or password"));
    QCOMPARE(w->currentPage(), 2);

    // Arabic: the same refusal in Arabic.
    const norvane::test::ScopedGlobal direction(n47::IsRightToLeft, n47::SetRightToLeft, true);
    // The wizard was built left to right and is not rebuilt, so the language must be chosen when a
    // message is raised, not when the form is made.
    answers.clear();
    w->btnNext->click();
    QCOMPARE(answers.last().text, QStringLiteral("اسم المستخدم او كلمة السر غير صحيحة "));
}

void tst_wizard::postgresChooseExisting()
{
    norvane::test::TestDatabase db(norvane::db::Engine::PostgreSQL);
    // No server to test on is a skip, but a server on which the database could not be opened is a
    // failure.
    if (db.shouldSkip())
        QSKIP(qPrintable(db.problem()));
    QVERIFY2(db.isOpen(), qPrintable(db.problem()));
    n47::SetProgramHome(m_home->path()); // the test database made a home of its own
    const QString password = testServerPassword(db.params().user);
    auto w = wizardOn(false);
    QVERIFY(loginToTestServer(*w, password));
    ScopedAnswerer answers;
    w->btnNext->click();
    QCOMPARE(answers.count(), 0);
    QCOMPARE(w->currentPage(), 3);
    QVERIFY(w->rbNewDB->isChecked());
    // Attaching a database file is not offered on PostgreSQL, so that option stays disabled.
    QVERIFY(!w->rbAttachDB->isEnabled());

    w->rbExistedDB->setChecked(true);
    QVERIFY2(w->ExistingSQLDbName->findText(db.databaseName()) >= 0,
             qPrintable(db.databaseName()));
    // template0 normally accepts no connections, so it must not be offered as a data source.
    QCOMPARE(w->ExistingSQLDbName->findText(QStringLiteral("template0")), -1);

    w->XDBDesc->setText(QStringLiteral("Head office"));
    // The box can be edited, so a name that isn't on the server can be given and has to be caught
    // by Finish.
    w->ExistingSQLDbName->setEditText(db.databaseName() + QStringLiteral("_missing"));
    w->btnFinish->click();
    QCOMPARE(answers.last().text, QStringLiteral("The Specified Database doesn't Exist."));

    w->ExistingSQLDbName->setEditText(db.databaseName());
    answers.clear();
    w->btnFinish->click();
    QCOMPARE(answers.count(), 0);
    QCOMPARE(w->result(), int(QDialog::Accepted));
    TRvConnectionSettings s = w->settings();
    QCOMPARE(s.DatabaseName, db.databaseName());
    QCOMPARE(s.EngineType, etSQLServer);
    QCOMPARE(s.Port, db.params().port);

    // Saved: the password goes to the owner-only password file, never to Database.ini.
    QVERIFY(s.SaveDBSettings());
    const QByteArray ini = norvane::test::readFile(DatabaseIniFile());
    QVERIFY(!ini.isEmpty());
    QVERIFY(!ini.contains(password.toUtf8()));
    // Looks for the key as well as the value, in any letter case, so an entry with an empty or
    // encoded password would be caught too.
    QVERIFY(!ini.toLower().contains("password="));
    const QFile::Permissions perms = QFile::permissions(s.passwordFile());
    QVERIFY(perms & QFile::ReadOwner);
    // Neither the group nor others may read or write the file.
    QVERIFY(
        !(perms & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther)));
    // Without this the checks on Database.ini would also pass if the password had been saved
    // nowhere.
    QVERIFY(norvane::test::readFile(s.passwordFile()).contains(password.toUtf8()));
    // Opened again from the files alone.
    s.SQlpasswrd.clear();
    SetConnSettings(s);
    std::unique_ptr<n47::Tk47AdoConnection> conn;
    QVERIFY(ConnectDataSource(conn));
}

// One wizard goes through the refusals in order, each step mending what the one before complained
// of. The order of the steps therefore also fixes the order of the wizard's checks.
void tst_wizard::postgresRefusals()
{
    auto w = wizardOn(false);
    ScopedAnswerer answers;
    w->CbSqlServersList->setEditText(QString());
    w->btnNext->click();
    QCOMPARE(answers.last().text, QStringLiteral("Please Select PostgreSQL Server."));
    w->CbSqlServersList->setEditText(QStringLiteral("127.0.0.1:1"));
    w->rbUserLogin->setChecked(true);
    // The server address already leads to a closed port, yet the message is about the user name:
    // the name is checked before any connection is tried.
    w->eUserName->clear();
    w->btnNext->click();
    QCOMPARE(answers.last().text, QStringLiteral("Invalid user name."));
    // The operating system's account reaches no server on a closed port.
    w->rbWinAuth->setChecked(true);
    w->btnNext->click();
    QCOMPARE(answers.last().text, QStringLiteral("No connection authority to the server."));
    QCOMPARE(w->currentPage(), 2);

    // Page 3 refusals, reached with the test server's login.
    if (!loginToTestServer(*w, testServerPassword(norvane::test::postgresServerParams().user)))
        QSKIP("No PostgreSQL test server");
    answers.clear();
    w->btnNext->click();
    QCOMPARE(w->currentPage(), 3);
    w->btnFinish->click();
    QCOMPARE(answers.last().text, QStringLiteral("Please Fill The Database Description."));
    // With the description filled, the same click now gets as far as the missing name, which shows
    // that the description is checked first.
    w->XDBDesc->setText(QStringLiteral("x"));
    w->btnFinish->click();
    QCOMPARE(answers.last().text, QStringLiteral("Please Fill The Database Name."));
    w->rbExistedDB->setChecked(true);
    w->btnFinish->click();
    QCOMPARE(answers.last().text, QStringLiteral("Please Specify the Database."));
    w->rbMigrationAccess->setChecked(true);
    w->btnFinish->click();
    QCOMPARE(answers.last().text, QStringLiteral("Please Fill The SQLite Database Name."));
    w->MigrationDBAccessName->setText(m_home->file(QStringLiteral("none.db")));
    w->btnFinish->click();
    QCOMPARE(answers.last().text, QStringLiteral("The Specified File doesn't Exist."));
    QCOMPARE(w->result(), int(QDialog::Rejected));
}

void tst_wizard::postgresCreateAndMigrate()
{
    // A new database and one migrated from SQLite, made through the pages as a user would, on
    // the test server; both dropped afterwards.
    const norvane::db::ConnectParams server = norvane::test::postgresServerParams();
    if (server.engine != norvane::db::Engine::PostgreSQL)
        QSKIP("No PostgreSQL test server");
    const QString password = testServerPassword(server.user);
    // The process id keeps test runs on one server apart. Process 4242 makes Wiz_4242 and
    // Wiz_m_4242, which begin with a letter and pass the name filter when typed.
    const QString pid = QString::number(QCoreApplication::applicationPid());
    const QString made = QStringLiteral("Wiz_") + pid, migrated = QStringLiteral("Wiz_m_") + pid;
    norvane::dbcreate::DatabaseTarget old;
    old.name = QStringLiteral("Old");
    QVERIFY(norvane::dbcreate::CreateAccessDatabase(old).ok);
    {
        auto conn = OpenJetDatabase(old.sqliteFile());
        QVERIFY(conn);
        // A marker row whose number and name are looked up after the migration. The block closes
        // the connection before the wizard reads the file.
        conn->Connection()->exec(
            QStringLiteral("INSERT INTO Stores (Store_id, Store_name, Store_nameE) VALUES (7, "
                           "'المخزن الرئيسي', 'Main')"));
    }
    auto drop = [&](const QString &name) {
        norvane::dbcreate::DatabaseTarget t;
        t.engine = norvane::db::Engine::PostgreSQL;
        t.name = name;
        t.server = server;
        norvane::dbcreate::DropSQLServerDatabase(t);
    };
    // QVERIFY and QCOMPARE return from the function when they fail, so the databases are dropped
    // by a destructor and not by lines at the end. It stands before the loop because PostgreSQL
    // refuses to drop a database that still has sessions, and the loop's connections are gone by
    // the time it runs.
    struct Cleanup {
        std::function<void()> f;
        ~Cleanup() { f(); }
    } cleanup{[&] {
        drop(made);
        drop(migrated);
    }};

    for (const bool migrate : {false, true}) {
        // The first administrator's password is typed on the first page.
        auto w = std::make_unique<TSelectNewConnectionForm>();
        norvane::test::activate(w.get());
        // The steps of wizardOn are repeated here because the passwords must be set before Next is
        // clicked.
        w->rSQLServer->setChecked(true);
        w->Password1->setText(QStringLiteral("n3w-Pass"));
        w->Password2->setText(QStringLiteral("n3w-Pass"));
        w->btnNext->click();
        QVERIFY(loginToTestServer(*w, password));
        // New for each pass, so the second pass doesn't count messages from the first.
        ScopedAnswerer answers;
        w->btnNext->click();
        QCOMPARE(w->currentPage(), 3);
        w->XDBDesc->setText(QStringLiteral("المكتب الرئيسي"));
        if (migrate) {
            w->rbMigrationAccess->setChecked(true);
            w->MigrationDBAccessName->setText(old.sqliteFile());
            w->cbAdimUsername->SetChecked(true);
            w->MAccessAdminUserName->setText(QStringLiteral("Admin"));
            // The old database was created without naming an administrator, and it accepts Admin
            // with 807, the same values page 1 shows as defaults.
            w->MigrationAccessAdminPassword->setText(QStringLiteral("807"));
            typeText(w->MigrationSQLDBName, migrated);
        } else {
            typeText(w->xNewDBName, made);
        }
        w->btnFinish->click();
        QVERIFY2(w->result() == QDialog::Accepted,
                 qPrintable(answers.count() ? answers.last().text : QString()));
        if (migrate)
            QCOMPARE(answers.last().text, QStringLiteral("Migration process completed"));
        else
            QCOMPARE(answers.count(), 0);
        TRvConnectionSettings s = w->settings();
        QCOMPARE(s.DatabaseName, migrate ? migrated : made);
        QCOMPARE(s.EngineType, etSQLServer);

        // The data source opens from the saved files, with its administrator and its rows.
        QVERIFY(s.SaveDBSettings());
        SetConnSettings(s);
        std::unique_ptr<n47::Tk47AdoConnection> conn;
        QVERIFY(ConnectDataSource(conn));
        const norvane::db::Result admin = conn->Connection()->query(
            QStringLiteral("SELECT User_pass FROM secUsers WHERE User_name = 'Admin'"));
        QCOMPARE(admin.rowCount(), 1);
        // Only the new database is held to the password typed on page 1. For the migrated one the
        // test asks no more than a single Admin row.
        if (!migrate)
            QVERIFY(norvane::passwords::verifyPassword(QStringLiteral("n3w-Pass"),
                                                       admin.value(0, 0).toString()));
        const norvane::db::Result stores = conn->Connection()->query(
            QStringLiteral("SELECT Store_nameE FROM Stores WHERE Store_id = 7"));
        // No row 7 in the new database shows that it isn't one a fresh database comes with, so
        // finding it in the other means it was carried over.
        QCOMPARE(stores.rowCount(), migrate ? 1 : 0);
        if (migrate)
            QCOMPARE(stores.value(0, 0).toString(), QStringLiteral("Main"));
    }
}

void tst_wizard::screenshots()
{
    // The loop changes the direction through this guard, which puts the earlier value back when
    // the function ends, also after a failed check.
    const norvane::test::ScopedGlobal direction(n47::IsRightToLeft, n47::SetRightToLeft, false);
    for (const bool arabic : {false, true}) {
        direction.set(arabic);
        // Built anew for each language, after the switch, since its direction, title and captions
        // are checked at once.
        TSelectNewConnectionForm w;
        w.show();
        QCOMPARE(w.layoutDirection(), arabic ? Qt::RightToLeft : Qt::LeftToRight);
        QCOMPARE(w.windowTitle(),
                 arabic ? QStringLiteral("إتصال جديد") : QStringLiteral("New Connection"));
        QCOMPARE(w.btnNext->text(), arabic ? QStringLiteral("التالى") : QStringLiteral("Next"));
        for (int page = 1; page <= 4; ++page) {
            // Goes to the page directly, not through Next, so the PostgreSQL pages can be pictured
            // without a server.
            w.showPage(page);
            QApplication::processEvents();
            if (page == 3)
                w.rbMigrationAccess->setChecked(true);
            if (page == 4)
                w.rbNewDB_A->setChecked(true);
            const QString file = norvane::test::screenshotDir()
                                 + QStringLiteral("/wizard_page%1_%2.png")
                                       .arg(page)
                                       .arg(arabic ? QStringLiteral("ar") : QStringLiteral("en"));
            // save returns false when the file can't be written, so a missing picture fails the
            // test. Page 3 in Arabic, for example, is wizard_page3_ar.png.
            QVERIFY(w.grab().save(file));
        }
        // In Arabic the captions sit on the right of their edits.
        w.showPage(4);
        QApplication::processEvents();
        const QPoint edit = w.XDBDesc_A->mapTo(&w, QPoint(0, 0));
        // Takes the first item of the layout around the edit to be its caption, so a widget put
        // ahead of it there would be measured instead.
        QWidget *caption = w.XDBDesc_A->parentWidget()->layout()->itemAt(0)->widget();
        const QPoint cap = caption->mapTo(&w, QPoint(0, 0));
        // Both points are left edges in the form's coordinates, where x grows to the right in a
        // mirrored layout too, so the comparison turns round with the language.
        QVERIFY(arabic ? cap.x() > edit.x() : cap.x() < edit.x());
    }
}

} // namespace wizard_test

// The class with Q_OBJECT is declared in a .cpp file, so the output of Qt's moc has to be included
// at the end, after the full declaration.
NV_TEST_MAIN(wizard_test::tst_wizard)
#include "tst_wizard.moc"
