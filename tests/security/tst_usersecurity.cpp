// The user-security service through the server: login against stored hashes, the rights texts,
// their update in one transaction, and the rights checks of the administration methods.
#include "tests/security/SecurityFixture.h"
#include "tests/support/TestMain.h"

#include <QScopeGuard>

#include <atomic>
#include <thread>

namespace usersecurity_test {

using namespace norvane;
using namespace norvane::test;
using rpc::Value;

namespace {

// Login_User, Login_Employee, SetUserPassword and UpdateAccountInfo take their texts in this
// encoding, whereas IsAccountValid, GetAccountInfo and IsUserNameValid take them plain. Mixing the
// two forms makes a call fail for the wrong reason.
QString enc(const QString &s)
{
    return n47::FullEncode(s);
}

// Reads the Features column straight from the database, so a check doesn't depend on the service's
// own answers. The flags of a rights text are its bits, the first flag counting 1:
// FALSE|FALSE|TRUE|TRUE|FALSE|FALSE is 4 + 8 = 12.
QString features(db::Connection &conn, int user)
{
    return conn.query(QStringLiteral("Select Features From secUsers Where User_id = ?"), {user})
        .value(0, 0)
        .toString();
}

// Gives each screen row as "Sec_ID:Sec_name:Features". The four flags of a screen are bits from 1
// to 8, so S1|TRUE|TRUE|FALSE|FALSE stored as the first row reads "1:S1:3".
QStringList screens(db::Connection &conn, int user)
{
    // The Order By is needed because the callers compare whole lists, and SQL promises no row
    // order without it.
    const db::Result r =
        conn.query(QStringLiteral("Select Sec_ID, Sec_name, Features From"
                                  " secUsersList Where User_id = ? Order By Sec_ID"),
                   {user});
    QStringList rows;
    for (qsizetype i = 0; i < r.rowCount(); ++i)
        rows << r.value(i, 0).toString() + QLatin1Char(':') + r.value(i, 1).toString()
                    + QLatin1Char(':') + r.value(i, 2).toString();
    return rows;
}

} // namespace

// Each test slot sets up its own server and accounts, so no slot relies on what another wrote. For
// example, failedUpdateKeepsOldRights leaves user 5 with Features 63, while
// administrationNeedsRights starts again from 12.
class TestUserSecurity : public QObject
{
    Q_OBJECT
private slots:
    // Data declared in this slot is global in Qt Test: every test function runs once for each
    // global row, and login runs once for each pairing of a global row with a row of login_data.
    void initTestCase_data() { norvane::test::addEngineRows(); }
    void login_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("accepted");
        QTest::addRow("right password") << "Clerk" << ClerkPassword << true;
        // User names are matched without regard to case. Passwords are not, as employeeLogin shows
        // for employees with "EMP;PW".
        QTest::addRow("name in other case") << "CLERK" << ClerkPassword << true;
        QTest::addRow("wrong password") << "Clerk"
                                        << "clerk-PW" << false;
        QTest::addRow("empty password") << "Clerk"
                                        << "" << false;
        QTest::addRow("unknown user") << "Nobody" << ClerkPassword << false;
        // Groups are rows of secUsers like users, and a user's Parent_id names its group. A login
        // by name could therefore find a group's row, and must refuse it.
        QTest::addRow("group cannot log in") << "Admins"
                                             << "" << false;
        // Names and passwords are parameters, not SQL: words such as "end" or marks such
        // as ';' and '@' are ordinary characters.
        QTest::addRow("Legend with ; and @") << "Legend" << LegendPassword << true;
        // If the name were pasted into the statement, the condition would end in Or '1'='1' and
        // hold for every row. As a parameter it is just a name that no account has.
        QTest::addRow("quote injection") << "Clerk' Or '1'='1"
                                         << "x' Or '1'='1" << false;
    }
    // Makes the same DCount call before and after Login_User on one connection, so the login is
    // the only thing that can change its outcome. remoteError gives "(no error)" when the call
    // went through, and the error's text otherwise.
    void login()
    {
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(bool, accepted);
        NV_SECURITY_SERVER(server);
        auto client = server.connect();
        // An anonymous session gets nothing but the short allow-list.
        QVERIFY(remoteError([&] {
                    client->call("TMethodAdmin", "DCount", {n47::EncryptStr("secUsers"), ""});
                })
                != QStringLiteral("(no error)"));
        // A refused login is an ordinary answer of false, not a remote error, so the call is made
        // without remoteError even for the rows that must fail.
        const auto answer =
            client->call("TUserSecurity", "Login_User", {enc(user), enc(password)});
        QCOMPARE(answer.at(0).toBool(), accepted);
        // IsAccountValid must judge each row as Login_User does. It is asked through an
        // administrator's session, so it neither needs nor changes the login state of the client
        // under test.
        QCOMPARE(server.asAdmin()
                     ->call("TUserSecurity", "IsAccountValid", {user, password})
                     .at(0)
                     .toBool(),
                 accepted);
        const QString after = remoteError([&] {
            client->call("TMethodAdmin", "DCount", {n47::EncryptStr("secUsers"), ""});
        });
        // After a refused login the session must still be shut out. Comparing with accepted covers
        // both directions in one check.
        QCOMPARE(after == QStringLiteral("(no error)"), accepted);
    }

    void loginOverHttp()
    {
        NV_SECURITY_SERVER(server);
        // Despite its name this returns no number but the error text of a DCount call, "(no
        // error)" meaning that the session has been let in.
        const auto count = [](rpc::Client &client) {
            return remoteError([&] {
                client.call("TMethodAdmin", "DCount", {n47::EncryptStr("secUsers"), ""});
            });
        };
        auto http = server.connectHttp();
        // The refused login comes first on the same client: it must leave the session shut out,
        // yet not keep the right password from being accepted afterwards.
        QVERIFY(!http->call("TUserSecurity", "Login_User", {enc("Clerk"), enc("wrong")})
                     .at(0)
                     .toBool());
        QVERIFY(count(*http) != QStringLiteral("(no error)"));
        QVERIFY(http->call("TUserSecurity", "Login_User", {enc("Clerk"), enc(ClerkPassword)})
                    .at(0)
                    .toBool());
        // The login was a separate call, so this passes only if the server ties later HTTP calls
        // of this client to the same session.
        QCOMPARE(count(*http), QStringLiteral("(no error)"));
        // Basic credentials are checked against the same accounts.
        auto basic = server.connectHttp();
        basic->setBasicAuth(QStringLiteral("Legend"), QStringLiteral("nope"));
        QVERIFY(count(*basic) != QStringLiteral("(no error)"));
        // A new client is taken for the right password, so that nothing from the refused attempt
        // can play a part. Login_User is not called on either of them: the Basic credentials alone
        // must open the session.
        basic = server.connectHttp();
        basic->setBasicAuth(QStringLiteral("Legend"), LegendPassword);
        QCOMPARE(count(*basic), QStringLiteral("(no error)"));
    }

    // While the start-up holds the sessions (its database not built yet), a login waits and
    // is answered against the database as the start-up leaves it.
    void loginWaitsForTheStartUp()
    {
        NV_SECURITY_SERVER(server);
        db::Connection &conn = server.db.connection();
        // The stored hash is kept so that the row put back later accepts the same AdminPassword.
        const QString hash =
            conn.query(QStringLiteral("SELECT User_pass FROM secUsers WHERE User_id = 2"))
                .text(0, 0);
        // With the administrator's row gone, a login answered too early would be refused and give
        // 0. That is what tells a login that waited from one that didn't.
        conn.exec(QStringLiteral("DELETE FROM secUsers WHERE User_id = 2"));
        server.container.holdSessions(true);
        // -1 means no answer yet, 0 refused and 1 accepted. It is atomic because the login thread
        // writes it while the test thread polls it.
        std::atomic<int> answer{-1};
        // The login blocks until the sessions are released, so it needs a thread of its own; the
        // test thread must stay free to look at the held session and to release it.
        std::thread login([&] {
            auto client = server.connect(QStringLiteral("tcp"));
            answer = client->call("TUserSecurity", "Login_User",
                                  {n47::FullEncode(QStringLiteral("admin")),
                                   n47::FullEncode(AdminPassword)})
                             .value(0)
                             .toBool()
                         ? 1
                         : 0;
        });
        // A failed check returns from the slot at once. Destroying a std::thread that is still
        // joinable ends the program, so the guard joins it, and releases the sessions first
        // because the join would otherwise wait for ever. Declared after the thread, the guard
        // runs before the thread and the variables it uses are destroyed.
        const auto ended = qScopeGuard([&] {
            server.container.holdSessions(false);
            login.join();
        });
        // Waits until the server really holds the session. Without this, the -1 checked next could
        // merely mean that the thread had not connected yet.
        QTRY_COMPARE(server.container.sessionsHeld(), 1);
        QCOMPARE(answer.load(), -1);
        // The start-up's work: the administrator is there when it releases the sessions.
        conn.exec(QStringLiteral("INSERT INTO secUsers (User_id, Parent_id, User_name, User_pass,"
                                 " Features) VALUES (2, 1, 'admin', ?, 4095)"),
                  {hash});
        // The release must follow the insert, since the waiting login is answered from the
        // database as it is now. The guard repeats the release on leaving, which does no harm
        // here.
        server.container.holdSessions(false);
        QTRY_COMPARE(answer.load(), 1);
    }

    void passwordIsStoredAsHash()
    {
        NV_SECURITY_SERVER(server);
        const QString stored = serverDb.connection()
                                   .query(QStringLiteral("Select User_pass From secUsers Where"
                                                         " User_id = 5"))
                                   .value(0, 0)
                                   .toString();
        // Three separate conditions: the value has the form of a hash, and it contains the
        // password neither in plain text nor in the letter encoding.
        QVERIFY(passwords::isPasswordHash(stored));
        QVERIFY(!stored.contains(ClerkPassword));
        QVERIFY(!stored.contains(n47::EncryptStr(ClerkPassword)));
        // Nothing the service answers carries the stored password.
        auto client = server.asAdmin();
        QString user, screens;
        // "pbkdf2" serves as the mark of a stored hash, so its absence from the account text shows
        // that the User_pass column was not passed on.
        const auto info = client->call("TUserSecurity", "GetAccountInfo", {"Clerk"});
        QVERIFY(!info.at(0).toString().contains(QStringLiteral("pbkdf2")));
        // A letter-encoded password of an old database does not log in.
        serverDb.connection().exec(QStringLiteral("Update secUsers Set User_pass = ? Where"
                                                  " User_id = 6"),
                                   {n47::EncryptStr(QStringLiteral("old"))});
        // User 6 is Legend. The password given is the very one that was encoded into the row, so
        // the refusal is due to the form in which it is stored, not to a wrong password.
        QVERIFY(
            !client->call("TUserSecurity", "IsAccountValid", {"Legend", "old"}).at(0).toBool());
    }

    void rightsTexts()
    {
        NV_SECURITY_SERVER(server);
        auto client = server.asClerk();
        auto info = client->call("TUserSecurity", "GetAccountInfo", {"Clerk"});
        QCOMPARE(info.size(), 2);
        // The fields are id, name, group and six flags. Only the third and fourth flags are TRUE,
        // which matches Clerk's stored Features of 12.
        QCOMPARE(info.at(0).toString(),
                 QStringLiteral("5|Clerk|1|FALSE|FALSE|TRUE|TRUE|FALSE|FALSE"));
        // The screen text has no row separator: each screen takes five fields, its name and four
        // flags, and the next one follows directly.
        QCOMPARE(info.at(1).toString(),
                 QStringLiteral("S1|TRUE|TRUE|FALSE|FALSE|S2|TRUE|FALSE|FALSE|FALSE"));
        // By id: the same texts with 0 as group, encoded.
        info = client->call("TUserSecurity", "GetUserInfo", {qint32(5)});
        QCOMPARE(n47::FullDecode(info.at(0).toString()),
                 QStringLiteral("5|Clerk|0|FALSE|FALSE|TRUE|TRUE|FALSE|FALSE"));
        QCOMPARE(n47::FullDecode(info.at(1).toString()),
                 QStringLiteral("S1|TRUE|TRUE|FALSE|FALSE|S2|TRUE|FALSE|FALSE|FALSE"));
        // A user without screen rows has an empty screen text; an unknown user empty texts.
        info = client->call("TUserSecurity", "GetAccountInfo", {"admin"});
        QCOMPARE(info.at(0).toString(), QStringLiteral("2|admin|1|TRUE|TRUE|TRUE|TRUE|TRUE|TRUE"));
        QCOMPARE(info.at(1).toString(), QString());
        info = client->call("TUserSecurity", "GetAccountInfo", {"Nobody"});
        QCOMPARE(info.at(0).toString(), QString());
        QCOMPARE(info.at(1).toString(), QString());
        info = client->call("TUserSecurity", "GetUserInfo", {qint32(99)});
        QCOMPARE(info.at(0).toString(), QString());
        qint32 perm = -1;
        // The value passed as perm is only a place holder. The answer gives Features as one
        // number, 12, the same rights that the texts above spell out as flags.
        info = client->call("TUserSecurity", "GetUserMainPerm", {qint32(5), perm});
        QCOMPARE(info.at(0).toInt32(), 12);
    }

    void updateAccountInfo()
    {
        NV_SECURITY_SERVER(server);
        db::Connection &conn = serverDb.connection();
        auto admin = server.asAdmin();
        // An empty screen text keeps the screen rows.
        QVERIFY(admin
                    ->call("TUserSecurity", "UpdateAccountInfo",
                           {qint32(5), enc("5|Clerk|1|TRUE|FALSE|FALSE|FALSE|FALSE|TRUE"), ""})
                    .at(0)
                    .toBool());
        // The first and last of the six flags are set: 1 + 32 = 33.
        QCOMPARE(features(conn, 5), QStringLiteral("33"));
        QCOMPARE(screens(conn, 5), (QStringList{"1:S1:3", "2:S2:1"}));
        // A screen text replaces them, numbered from 1.
        QVERIFY(admin
                    ->call("TUserSecurity", "UpdateAccountInfo",
                           {qint32(5), enc("5|Clerk|1|FALSE|FALSE|TRUE|TRUE|FALSE|FALSE"),
                            enc("S9|TRUE|FALSE|TRUE|FALSE|S1|TRUE|TRUE|TRUE|TRUE")})
                    .at(0)
                    .toBool());
        QCOMPARE(features(conn, 5), QStringLiteral("12"));
        // S9 has its first and third flags set, 1 + 4 = 5, and S1 has all four, 15. S1 was row 1
        // before and is now row 2, so the ids follow the order of the text and the old rows are
        // gone.
        QCOMPARE(screens(conn, 5), (QStringList{"1:S9:5", "2:S1:15"}));
        // The password is not touched.
        QVERIFY(admin->call("TUserSecurity", "IsAccountValid", {"Clerk", ClerkPassword})
                    .at(0)
                    .toBool());
        // A new id makes a user of the group named, who logs in once given a password.
        QVERIFY(
            admin
                ->call("TUserSecurity", "UpdateAccountInfo",
                       {qint32(9), enc("9|Newcomer|3|FALSE|FALSE|FALSE|FALSE|FALSE|FALSE"), ""})
                .at(0)
                .toBool());
        // The third field of the rights text, 3 here, ends up as Parent_id.
        QCOMPARE(conn.query(QStringLiteral("Select Parent_id From secUsers Where User_id = 9"))
                     .value(0, 0)
                     .toInt(),
                 3);
        QVERIFY(admin->call("TUserSecurity", "SetUserPassword", {qint32(9), enc("new-one")})
                    .at(0)
                    .toBool());
        // A new connection is used, as the admin client is already logged in and would not show
        // that the new account can open a session by itself.
        QVERIFY(server.connect()
                    ->call("TUserSecurity", "Login_User", {enc("Newcomer"), enc("new-one")})
                    .at(0)
                    .toBool());
    }

    void failedUpdateKeepsOldRights()
    {
        NV_SECURITY_SERVER(server);
        db::Connection &conn = serverDb.connection();
        // A screen named "Boom" cannot be stored: the update fails after the user row and the
        // first screen rows are written.
        if (conn.engine() == db::Engine::SQLite) {
            // RAISE(ABORT) undoes only the failing insert and leaves the transaction open, so the
            // earlier writes disappear only if the service itself rolls back.
            conn.exec(QStringLiteral("CREATE TRIGGER no_boom BEFORE INSERT ON secUsersList"
                                     " WHEN NEW.Sec_name = 'Boom'"
                                     " BEGIN SELECT RAISE(ABORT, 'no boom'); END"));
        } else {
            // PostgreSQL needs the trigger's body as a function. RETURN NEW lets every other
            // screen through; a BEFORE row trigger that returned null would silently drop the row
            // instead.
            conn.exec(QStringLiteral("CREATE FUNCTION no_boom() RETURNS trigger LANGUAGE plpgsql"
                                     " AS $$ BEGIN IF NEW.Sec_name = 'Boom' THEN"
                                     " RAISE EXCEPTION 'no boom'; END IF; RETURN NEW; END $$"));
            conn.exec(QStringLiteral("CREATE TRIGGER no_boom BEFORE INSERT ON secUsersList"
                                     " FOR EACH ROW EXECUTE FUNCTION no_boom()"));
        }
        auto admin = server.asAdmin();
        // S3 comes before Boom on purpose: the failure must strike when there is already something
        // to undo.
        const auto answer = admin->call("TUserSecurity", "UpdateAccountInfo",
                                        {qint32(5), enc("5|Clerk|1|TRUE|TRUE|TRUE|TRUE|TRUE|TRUE"),
                                         enc("S3|TRUE|TRUE|TRUE|TRUE|Boom|TRUE|TRUE|TRUE|TRUE")});
        QCOMPARE(answer.at(0).toBool(), false);
        // The update answers only false; the reason is fetched by a second call, which has to go
        // through the same session.
        QVERIFY(admin->call("TUserSecurity", "ErrorMessage").at(0).toString().contains("no boom"));
        // Had the user row been kept, Features would be 63 with all six flags set. Had the screen
        // rows been kept, S1 and S2 would have given way to S3.
        QCOMPARE(features(conn, 5), QStringLiteral("12"));
        QCOMPARE(screens(conn, 5), (QStringList{"1:S1:3", "2:S2:1"}));
        // The session goes on working.
        QVERIFY(admin
                    ->call("TUserSecurity", "UpdateAccountInfo",
                           {qint32(5), enc("5|Clerk|1|TRUE|TRUE|TRUE|TRUE|TRUE|TRUE"), ""})
                    .at(0)
                    .toBool());
        // A transaction left open or broken by the failure would show up here, since this update
        // must be stored and be visible through the test's own connection.
        QCOMPARE(features(conn, 5), QStringLiteral("63"));
    }

    void administrationNeedsRights()
    {
        NV_SECURITY_SERVER(server);
        db::Connection &conn = serverDb.connection();
        // Clerk may add and delete users but not edit rights nor see the user log.
        auto clerk = server.asClerk();
        // Clerk tries to raise its own rights: a call let through would turn its 12 into 63.
        QVERIFY(!clerk
                     ->call("TUserSecurity", "UpdateAccountInfo",
                            {qint32(5), enc("5|Clerk|1|TRUE|TRUE|TRUE|TRUE|TRUE|TRUE"), ""})
                     .at(0)
                     .toBool());
        QCOMPARE(clerk->call("TUserSecurity", "ErrorMessage").at(0).toString(),
                 QStringLiteral("You do not have the right to do this"));
        // User 5 belongs to group 1, so this call too would show as 63 in its Features if it were
        // carried out.
        QVERIFY(
            !clerk->call("TUserSecurity", "OverrideChildrenPremissions", {qint32(1), qint32(63)})
                 .at(0)
                 .toBool());
        QVERIFY(!clerk->call("TUserSecurity", "CopyUserPermitions", {qint32(2), qint32(5)})
                     .at(0)
                     .toBool());
        QCOMPARE(features(conn, 5), QStringLiteral("12"));
        QCOMPARE(features(conn, 6), QStringLiteral("0"));
        // An administrator may.
        auto admin = server.asAdmin();
        // The call is made with 0 and then with 48, so whatever user 7 had before, at least one of
        // the two must change its row. Setting 0 also shows that the value replaces the old rights
        // and isn't merely added to them.
        QVERIFY(admin->call("TUserSecurity", "OverrideChildrenPremissions", {qint32(3), qint32(0)})
                    .at(0)
                    .toBool());
        QCOMPARE(features(conn, 7), QStringLiteral("0"));
        QVERIFY(
            admin->call("TUserSecurity", "OverrideChildrenPremissions", {qint32(3), qint32(48)})
                .at(0)
                .toBool());
        QCOMPARE(features(conn, 7), QStringLiteral("48"));
        // User 5 is in group 1, not 3, so an override of group 3 must pass it by.
        QCOMPARE(features(conn, 5), QStringLiteral("12"));
        // Without folder and document rights in the database, copying changes nothing.
        QVERIFY(admin->call("TUserSecurity", "CopyUserPermitions", {qint32(2), qint32(5)})
                    .at(0)
                    .toBool());
        // With them, the destination's rows take the source's rights on the same folder and
        // document; other rows stay.
        conn.exec(QStringLiteral("Create Table SecFolderDoc (User_Id INTEGER, Folder_Id INTEGER,"
                                 " Doc_Id INTEGER, Folder_perm INTEGER, Doc_Perm INTEGER)"));
        const QString row = QStringLiteral("Insert Into SecFolderDoc Values (?, ?, ?, ?, ?)");
        // User 2 is the source and user 5 the destination. They share only folder 1, document 1;
        // the source's row for document 2 and the destination's row for folder 2 have no
        // counterpart, and user 6 is not involved.
        conn.exec(row, {2, 1, 1, 7, 15});
        conn.exec(row, {2, 1, 2, 3, 1});
        conn.exec(row, {5, 1, 1, 0, 0});
        conn.exec(row, {5, 2, 1, 0, 0});
        conn.exec(row, {6, 1, 1, 0, 0});
        QVERIFY(admin->call("TUserSecurity", "CopyUserPermitions", {qint32(2), qint32(5)})
                    .at(0)
                    .toBool());
        const db::Result rights = conn.query(QStringLiteral(
            "Select User_Id, Folder_Id, Doc_Id, Folder_perm, Doc_Perm From SecFolderDoc"
            " Order By User_Id, Folder_Id, Doc_Id"));
        QStringList rows;
        for (qsizetype i = 0; i < rights.rowCount(); ++i) {
            QStringList cells;
            for (int c = 0; c < 5; ++c)
                cells << rights.value(i, c).toString();
            rows << cells.join(QLatin1Char(','));
        }
        // Only 5,1,1 changes, from 0,0 to 7,15. No row 5,1,2 appears, so copying updates existing
        // rows and adds none.
        QCOMPARE(rows,
                 (QStringList{"2,1,1,7,15", "2,1,2,3,1", "5,1,1,7,15", "5,2,1,0,0", "6,1,1,0,0"}));
    }

    void clearUserLog()
    {
        NV_SECURITY_SERVER(server);
        db::Connection &conn = serverDb.connection();
        const QString add = QStringLiteral("Insert Into secLog (Log_date, Log_time, User_id,"
                                           " OP_Remarks) Values (?, ?, ?, 'x')");
        // Two users with three dates each give six rows. Dates are whole numbers in the form
        // yyyymmdd, so a range of dates is a plain comparison of numbers.
        for (int user : {5, 6})
            for (int date : {20260101, 20260115, 20260201})
                conn.exec(add, {date, 900, user});
        const auto count = [&] {
            return conn.query(QStringLiteral("Select Count(*) From secLog")).value(0, 0).toInt();
        };
        auto clerk = server.asClerk();
        // The range covers all of user 5's rows, so if the refusal came after the deletion, the
        // count of 6 below would drop to 3.
        QVERIFY(!clerk
                     ->call("TUserSecurity", "CLearUserLog",
                            {qint32(5), qint32(20260101), qint32(20261231)})
                     .at(0)
                     .toBool());
        QCOMPARE(count(), 6);
        auto admin = server.asAdmin();
        QVERIFY(admin
                    ->call("TUserSecurity", "CLearUserLog",
                           {qint32(5), qint32(20260101), qint32(20260131)})
                    .at(0)
                    .toBool());
        // The rows of 20260101 and 20260115 are gone; the first lies on the lower bound, which
        // therefore belongs to the range. 6 - 2 = 4.
        QCOMPARE(count(), 4);
        // What is left for user 5 is the row of 20260201, after the range. With 4 rows in all,
        // user 6 still has its three.
        QCOMPARE(conn.query(QStringLiteral("Select Count(*) From secLog Where User_id = 5"))
                     .value(0, 0)
                     .toInt(),
                 1);
    }

    void namesAndDeletion()
    {
        NV_SECURITY_SERVER(server);
        auto client = server.asClerk();
        // Takes the first value of the answer as the verdict, which suits only the methods that
        // answer with a yes or no in first place.
        const auto call = [&](const char *method, const QList<Value> &args) {
            return client->call("TUserSecurity", method, args).at(0).toBool();
        };
        // The id tells whose name it is: a match with the user's own row doesn't count as taken,
        // so an account can be saved with its name unchanged.
        QVERIFY(call("IsUserNameValid", {qint32(5), "Clerk"}));  // its own name
        QVERIFY(!call("IsUserNameValid", {qint32(8), "clerk"})); // taken, any case
        QVERIFY(call("IsUserNameValid", {qint32(8), "O'Brien"}));
        QVERIFY(!call("CanDeleteUser", {qint32(1), true})); // a group with members
        QVERIFY(call("CanDeleteUser", {qint32(9), true}));
        QVERIFY(call("CanDeleteUser", {qint32(6), false}));
        // The rows are deleted directly in the database, past the service's checks, to leave Clerk
        // as the only user. The session was opened beforehand and stays in use.
        serverDb.connection().exec(
            QStringLiteral("Delete From secUsers Where User_id In (2, 6, 7)"));
        QVERIFY(!call("CanDeleteUser", {qint32(5), false})); // the last user stays
    }

    void employeeLogin()
    {
        NV_SECURITY_SERVER(server);
        db::Connection &conn = serverDb.connection();
        // The employee logs in with Emp_id, "11", and not with the code 'E11'. The semicolon in
        // the password checks that it is handled as data.
        conn.exec(QStringLiteral("Insert Into Employees (Emp_id, Emp_Code, Password, IsManager,"
                                 " AllowLogin, Manage_Dept_ID, Manage_Group_ID)"
                                 " Values (?, 'E11', ?, 1, ?, 4, 2)"),
                  {11, testHash(QStringLiteral("emp;pw")), 1});
        // The password given for this employee later is the right one, so AllowLogin = 0 alone
        // must cause the refusal.
        conn.exec(QStringLiteral("Insert Into Employees (Emp_id, Emp_Code, Password, AllowLogin)"
                                 " Values (12, 'E12', ?, 0)"),
                  {testHash(QStringLiteral("x"))});
        const QString firm =
            QStringLiteral("Insert Into Firms (Firm_ID, Parent_id) Values (?, ?)");
        // Each pair is a firm and its parent: 4 is the root with 7 and 8 below it, 9 is under 7,
        // and 5 is under 9.
        for (auto [id, parent] : {std::pair{4, 0}, {7, 4}, {9, 7}, {8, 4}, {5, 9}})
            conn.exec(firm, {id, parent});
        // Now 4, 7, 9 and 5 form a ring, so a walk down from 4 that didn't remember the firms
        // already visited would never end.
        conn.exec(QStringLiteral("Update Firms Set Parent_id = 5 Where Firm_ID = 4"));
        auto client = server.connect();
        auto answer = client->call("TUserSecurity", "Login_Employee", {enc("11"), enc("emp;pw")});
        QCOMPARE(answer.size(), 5);
        // The verdict is the last of the five values, unlike Login_User, where it is the first;
        // the refusals below therefore read last().
        QCOMPARE(answer.at(4).toBool(), true);
        // The values before the verdict come from the employee's row: IsManager, then
        // Manage_Group_ID 2, then Manage_Dept_ID 4 as a currency value. The fourth lists that
        // department and all below it, each branch to its end before the next: 4, 7, 9, 5, then 8.
        QCOMPARE(answer.at(0).toBool(), true);
        QCOMPARE(answer.at(1).toInt32(), 2);
        QCOMPARE(answer.at(2).toCurrency(), Currency::fromUnits(4));
        // 4 under 5 closes a cycle, which is cut.
        QCOMPARE(answer.at(3).toString(), QStringLiteral("4,7,9,5,8"));
        QVERIFY(!client->call("TUserSecurity", "Login_Employee", {enc("11"), enc("EMP;PW")})
                     .last()
                     .toBool());
        QVERIFY(!client->call("TUserSecurity", "Login_Employee", {enc("12"), enc("x")})
                     .last()
                     .toBool());
        // An id that is not a number must give a plain refusal and not a remote error, which would
        // break off the test at this call.
        QVERIFY(!client->call("TUserSecurity", "Login_Employee", {enc("abc"), enc("x")})
                     .last()
                     .toBool());
    }
};

} // namespace usersecurity_test

// The class with Q_OBJECT is defined in this source file and not in a header, so the moc output
// has to be included here, after the class, for its slots to be found and linked.
NV_TEST_GUILESS_MAIN(usersecurity_test::TestUserSecurity)
#include "tst_usersecurity.moc"
