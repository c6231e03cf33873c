// The session's providers of TMethodAdmin and the client's data path, through a real server over
// TCP and HTTP on both engines, with the full schema and a logged-in user.
#include "client/foundation/dataaccess/DataAccess.h"
#include "library/components/core/ProgramPaths.h"
#include "platform/remotedata/RemoteDataProvider.h"
#include "server/foundation/providers/ProviderList.h"
#include "server/foundation/providers/Resolver.h"
#include "server/foundation/sessionmodule/SessionModule.h"
#include "tests/security/SecurityFixture.h"
#include "tests/support/PromptRecorder.h"
#include "ProviderFixture.h"
#include "tests/support/TestMain.h"

#include <QFile>
#include <QtTest>

namespace sessionmodule_test {

using namespace norvane;
using namespace norvane::data;
using n47::EncryptStr;
using n47::FullEncode;

namespace {

const QString Admin = QStringLiteral("TMethodAdmin");

// Opens a new client each time it is called, so a test that logs in twice gets two clients even
// though both use the same admin account.
std::unique_ptr<rpc::Client> login(const test::SecurityServer &s, const QString &transport)
{
    return s.loggedIn(QStringLiteral("admin"), test::AdminPassword, transport);
}

// Calls one method of TMethodAdmin and keeps only the first result. The methods called here answer
// with a single flag, text or number, which the caller converts with toBool, toString or toInt32.
rpc::Value callOne(rpc::Client &c, const char *method, const QList<rpc::Value> &args = {})
{
    return c.call(Admin, QString::fromLatin1(method), args).value(0);
}

// Reads the table on the server's own database connection, not through a client, so it shows what
// other sessions can see rather than what a data set holds locally. The fixed order makes the text
// comparable as a whole: rows are split by spaces, columns by '|', and a missing phone prints as
// '-', as in "5|Clerk|-".
QString users(db::Connection &c)
{
    return test::dumpRows(
        c, QStringLiteral("SELECT User_id, User_name, Phone FROM secUsers ORDER BY User_id"));
}

// A client with the program's data path pointed at it.
struct ClientSide {
    // Declared before the data set, so it is destroyed after it.
    std::unique_ptr<rpc::Client> client;
    test::PromptRecorder prompts;
    DataSet ds;

    // Logging in also takes over the program-wide data path. When two of these exist, the one
    // built last is in use until use() is called on the other.
    ClientSide(const test::SecurityServer &s, const QString &transport)
        : client(login(s, transport))
    {
        use();
    }
    // Detaches the data path before the members are destroyed, so it never points at a freed
    // client. It clears the path even when another ClientSide is still alive, which must then call
    // use() again before its next request.
    ~ClientSide() { dataaccess::SetProviderConnection(nullptr); }
    void use() { dataaccess::SetProviderConnection(client.get()); }
    // Texts of the message boxes recorded so far. An empty list proves that no call has reported
    // an error to the user.
    QStringList shown() const { return prompts.boxTexts(); }
    // Changes one phone in the local data set only; nothing reaches the server until the test
    // calls applyUpdates.
    void edit(int userId, const QString &phone)
    {
        // A failed QVERIFY returns from this helper, not from the test that called it. The test is
        // still marked as failed, but it carries on with its next line.
        QVERIFY(ds.locate(QStringLiteral("User_id"), userId));
        ds.edit();
        ds.fieldByName(u"Phone")->setAsString(phone);
        ds.post();
    }
};

// The name the users query is registered under. Tests also pass it in lower and upper case,
// because the lookup must ignore case.
const QString provider = QStringLiteral("UUsersQUsers");

} // namespace

class TestSessionModule : public QObject
{
    Q_OBJECT

private slots:
    // Global data: Qt Test runs each test function once per engine row, and multiplies that by the
    // function's own transport rows where it has them.
    void initTestCase_data() { norvane::test::addEngineRows(); }
    void placeholders_data();
    void placeholders();

    void openQueryTyped_data() { test::addTransportRows(); }
    void openQueryTyped();
    void applyAndRefresh_data() { test::addTransportRows(); }
    void applyAndRefresh();
    void failedDelta_data() { test::addTransportRows(); }
    void failedDelta();
    void twoClientsSameRow_data() { test::addTransportRows(); }
    void twoClientsSameRow();
    void savesInSessionInUse_data() { test::addTransportRows(); }
    void savesInSessionInUse();
    // Has no transport rows because it picks its transports itself: one session over TCP and a
    // second over HTTP.
    void paramsAndSessionState();
};

// Values are split at semicolons and matched to :P1, :P2 and so on by position. The rows fix the
// difference between a missing value, which leaves its placeholder in the text, and an empty one,
// which replaces it with nothing.
void TestSessionModule::placeholders_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("values");
    QTest::addColumn<QString>("expected");
    const QString three = QStringLiteral("a=:P1 b=:P2 c=:P3");
    QTest::newRow("5;abc") << three << "5;abc"
                           << "a=5 b=abc c=:P3";
    // A leading semicolon is dropped and does not count as an empty first value, so 5 goes to :P1
    // and not to :P2.
    QTest::newRow(";5") << three << ";5"
                        << "a=5 b=:P2 c=:P3";
    // A trailing semicolon does add an empty value: :P2 is replaced by nothing, while :P3 has no
    // value at all and stays.
    QTest::newRow("5;") << three << "5;"
                        << "a=5 b= c=:P3";
    // An empty value in the middle keeps its position, so 7 still lands in :P3.
    QTest::newRow("5;;7") << three << "5;;7"
                          << "a=5 b= c=7";
    QTest::newRow("empty list") << three << "" << three;
    // Literals keep their case; a lower-case placeholder is still one.
    QTest::newRow("literals") << QStringLiteral("select * from T where a=:p1 and b='Abc'") << "1"
                              << "select * from T where a=1 and b='Abc'";
    // :P1 is a whole token: it never fills the start of :P10 or :P1x.
    QTest::newRow(":P10 first") << QStringLiteral("x=:P10 y=:P1x z=:P1") << "9"
                                << "x=:P10 y=:P1x z=9";
    // One value fills one occurrence; a repeated placeholder stays in the text.
    QTest::newRow("first only") << QStringLiteral(":P1 :P1") << "4"
                                << "4 :P1";
}

void TestSessionModule::placeholders()
{
    QFETCH(QString, text);
    QFETCH(QString, values);
    QFETCH(QString, expected);
    QCOMPARE(n47::Tk47ProviderItem::FillPlaceholders(text, values), expected);
}

// Follows column types and values from the database to the client's data set, then checks how a
// provider is found by name, re-pointed to other SQL and reported when its query fails.
void TestSessionModule::openQueryTyped()
{
    NV_SECURITY_SERVER(server);
    QFETCH(QString, transport);
    db::Connection &conn = server.db.connection();
    // Written before the client opens the query, so that user 7 has known values in both expiry
    // columns to compare after the transfer.
    conn.exec(QStringLiteral(
        "UPDATE secUsers SET Expires = 1, Expire_date = 20261231 WHERE User_id = 7"));
    // The Arabic name and the amount with four decimals are values that a wrong text encoding or a
    // rounded number would change on the way.
    conn.exec(QStringLiteral(
        "INSERT INTO Customers (Cust_id, Cust_Code, Cust_name, Cust_nameE, "
        "Max_credits, Is_active) VALUES (1, 'C1', 'عميل', 'Client', 1234.5678, 1)"));
    ClientSide c(server, transport);
    QVERIFY(dataaccess::OpenQuery(c.ds, provider, QStringLiteral("Select * from secUsers")));
    // The fixture's users have the ids 1, 2, 3, 5, 6 and 7.
    QCOMPARE(c.ds.recordCount(), 6);
    // The declared width of a column must survive the transfer: Expires arrives as a 16-bit
    // integer and Expire_date as a 32-bit one, on both engines.
    QCOMPARE(c.ds.fieldByName(u"User_id")->dataType(), FieldType::Int32);
    QCOMPARE(c.ds.fieldByName(u"Expires")->dataType(), FieldType::Int16);
    QCOMPARE(c.ds.fieldByName(u"Expire_date")->dataType(), FieldType::Int32);
    QCOMPARE(c.ds.fieldByName(u"User_name")->dataType(), FieldType::String);
    QVERIFY(c.ds.locate(QStringLiteral("User_id"), 7));
    QCOMPARE(c.ds.fieldByName(u"Expires")->asInteger(), 1);
    QCOMPARE(c.ds.fieldByName(u"Expire_date")->asInteger(), 20261231);
    QCOMPARE(c.ds.fieldByName(u"User_name")->asString(), QStringLiteral("Seller"));

    // Money and flags of the predefined Cust provider, opened by a name in another case.
    remotedata::RemoteDataProvider remote(*c.client);
    // This data set talks to the remote provider directly and sends no SQL, so the rows come from
    // the query the server already has under that name.
    DataSet cust;
    cust.setProvider(&remote);
    cust.setProviderName(QStringLiteral("CUST"));
    cust.open();
    QCOMPARE(cust.recordCount(), 1);
    QCOMPARE(cust.fieldByName(u"Max_credits")->dataType(), FieldType::Currency);
    // Compared as Currency and not as a double, so all four decimals must match exactly.
    QCOMPARE(cust.fieldByName(u"Max_credits")->asCurrency(), *Currency::parse(u"1234.5678"));
    QCOMPARE(cust.fieldByName(u"Cust_nameE")->asString(), QStringLiteral("Client"));

    // The client's provider name is found without regard to case.
    DataSet again;
    again.setProvider(&remote);
    again.setProviderName(provider.toLower());
    again.open();
    QCOMPARE(again.recordCount(), 6);

    // Re-pointed with new SQL (criteria '*' arrives as '%'), only the new rows show.
    QVERIFY(callOne(*c.client, "SetProviderSQLEncr",
                    {EncryptStr(provider.toUpper()),
                     FullEncode(QStringLiteral("Select * from secUsers")),
                     FullEncode(QStringLiteral("User_name Like 'Cl*'"))})
                .toBool());
    // The call above changed the query on the server only. The open data set shows the new rows
    // once it fetches again; of the six names, just Clerk matches 'Cl*'.
    again.refresh();
    QCOMPARE(again.recordCount(), 1);
    // OpenQuery on a data set that is already open replaces its query and rows. Users 6 and 7 are
    // the ones above 5.
    QVERIFY(dataaccess::OpenQuery(c.ds, provider,
                                  QStringLiteral("Select * from secUsers Where User_id > 5")));
    QCOMPARE(c.ds.recordCount(), 2);

    // A failing query is shown and the data set stays closed.
    QVERIFY(!dataaccess::OpenQuery(c.ds, provider, QStringLiteral("Select * from NoSuchTable")));
    QVERIFY(!c.ds.isActive());
    // One box in total, so the successful opens earlier in the test showed none.
    QCOMPARE(c.shown().size(), 1);
    QVERIFY(c.shown().at(0).startsWith(u"Error: "));
}

// Saves an edit, a delete and an insert in one delta, checks the single-value wrappers against the
// result, then picks up a row that another session inserted.
void TestSessionModule::applyAndRefresh()
{
    NV_SECURITY_SERVER(server);
    QFETCH(QString, transport);
    db::Connection &conn = server.db.connection();
    ClientSide c(server, transport);
    QVERIFY(dataaccess::OpenQuery(c.ds, provider, QStringLiteral("Select * from secUsers")));
    c.edit(7, QStringLiteral("555"));
    QVERIFY(c.ds.locate(QStringLiteral("User_id"), 6));
    c.ds.deleteRecord();
    c.ds.append();
    c.ds.fieldByName(u"User_id")->setAsInteger(8);
    c.ds.fieldByName(u"Parent_id")->setAsInteger(3);
    c.ds.fieldByName(u"User_name")->setAsString(QStringLiteral("بائع"));
    c.ds.post();
    // The result is the number of rows that failed, so 0 means the whole delta was saved.
    QCOMPARE(c.ds.applyUpdates(0), 0);
    // User 6 is gone, user 8 is new and user 7 has the new phone, read back on the server's own
    // connection.
    QCOMPARE(users(conn), QStringLiteral("1|Admins|- 2|admin|- 3|Sellers|- 5|Clerk|- "
                                         "7|Seller|555 8|بائع|-"));

    // The single-value services through the client's wrappers.
    QCOMPARE(dataaccess::RemoteDLookup(QStringLiteral("secUsers"), QStringLiteral("User_name"),
                                       QStringLiteral("User_id = 8")),
             QStringLiteral("بائع"));
    QCOMPARE(dataaccess::RemoteDMax(QStringLiteral("secUsers"), QStringLiteral("User_id"), {}),
             QStringLiteral("8"));
    // Sellers and Seller match.
    QCOMPARE(dataaccess::RemoteDCount(QStringLiteral("secUsers"),
                                      QStringLiteral("User_name Like 'S%'")),
             2);
    // Users 7 and 8 are above 6, and 7 + 8 = 15.
    QCOMPARE(dataaccess::RemoteDSum(QStringLiteral("secUsers"), QStringLiteral("User_id"),
                                    QStringLiteral("User_id > 6")),
             Currency::fromUnits(15));
    // The highest id in use is 8, so the next one is 9.
    QCOMPARE(dataaccess::RemoteNextID(QStringLiteral("secUsers"), QStringLiteral("User_id"), {}),
             9);
    QVERIFY(c.shown().isEmpty());
    // A failing statement returns false and also shows a box, the first one in this test.
    QVERIFY(!dataaccess::RemoteExec(QStringLiteral("Update NoSuchTable Set x = 1")));
    QCOMPARE(c.shown().size(), 1);
    QVERIFY(!c.shown().at(0).isEmpty());

    // Another session inserts; after RefreshProvider the next fetch shows the row.
    {
        ClientSide other(server,
                         transport == u"tcp" ? QStringLiteral("http") : QStringLiteral("tcp"));
        // Goes through the other session, because building it has just taken over the data path.
        QVERIFY(dataaccess::RemoteExec(QStringLiteral(
            "Insert Into secUsers (User_id, Parent_id, User_name) Values (9, 3, 'Other')")));
    }
    // The other client's destructor cleared the data path, so this one has to be put back in use
    // before its data set can fetch again.
    c.use();
    QVERIFY(callOne(*c.client, "RefreshProvider", {EncryptStr(provider)}).toBool());
    QVERIFY(
        !callOne(*c.client, "RefreshProvider", {EncryptStr(QStringLiteral("Never"))}).toBool());
    c.ds.refresh();
    QVERIFY(c.ds.locate(QStringLiteral("User_id"), 9));
    QCOMPARE(c.ds.fieldByName(u"User_name")->asString(), QStringLiteral("Other"));
}

// A delta is saved as a whole or not at all, and its error can be read in three places that must
// agree: the data set, the session and the log file.
void TestSessionModule::failedDelta()
{
    NV_SECURITY_SERVER(server);
    QFETCH(QString, transport);
    db::Connection &conn = server.db.connection();
    const QString before = users(conn);
    ClientSide c(server, transport);
    QVERIFY(dataaccess::OpenQuery(c.ds, provider, QStringLiteral("Select * from secUsers")));
    // This valid change comes first, so it is row 0 of the delta and the duplicate insert below is
    // row 1.
    c.edit(7, QStringLiteral("555"));
    c.ds.append();
    c.ds.fieldByName(u"User_id")->setAsInteger(2); // taken
    c.ds.fieldByName(u"User_name")->setAsString(QStringLiteral("dup"));
    c.ds.post();
    QCOMPARE(c.ds.applyUpdates(0), 1);
    QCOMPARE(c.ds.lastApplyErrors().value(0).deltaRow, 1);
    // The new phone of user 7 was not kept either, although that row had no error of its own.
    QCOMPARE(users(conn), before);
    // The session keeps the last error, so the client can still ask for it after the failed save.
    const QString message = callOne(*c.client, "ErrorMessage").toString();
    QVERIFY(!message.isEmpty());
    QCOMPARE(message, c.ds.lastApplyErrors().value(0).message);
    const qint32 code = callOne(*c.client, "ErrorMessageCode").toInt32();
    QVERIFY(code != 0);
    QFile log(n47::LogFilename());
    QVERIFY(log.open(QIODevice::ReadOnly));
    QVERIFY(QString::fromUtf8(log.readAll())
                .contains(QStringLiteral("Update Error:%1:%2").arg(code).arg(message)));
}

// Both clients read user 7 before either saves. The second one therefore sends its change with the
// old phone as the original value, the server finds no such row any more, and the first client's
// change must survive.
void TestSessionModule::twoClientsSameRow()
{
    NV_SECURITY_SERVER(server);
    QFETCH(QString, transport);
    db::Connection &conn = server.db.connection();
    ClientSide first(server, transport);
    QVERIFY(dataaccess::OpenQuery(first.ds, provider, QStringLiteral("Select * from secUsers")));
    ClientSide second(server,
                      transport == u"tcp" ? QStringLiteral("http") : QStringLiteral("tcp"));
    QVERIFY(dataaccess::OpenQuery(second.ds, provider, QStringLiteral("Select * from secUsers")));
    // Building the second client moved the data path to it, so it is switched back before the
    // first one saves.
    first.use();
    first.edit(7, QStringLiteral("111"));
    QCOMPARE(first.ds.applyUpdates(0), 0);
    second.use();
    second.edit(7, QStringLiteral("222"));
    QCOMPARE(second.ds.applyUpdates(0), 1);
    // The code tells a changed row apart from an error raised by the database itself.
    QCOMPARE(second.ds.lastApplyErrors().value(0).code, providers::RecordChangedCode);
    QCOMPARE(callOne(*second.client, "ErrorMessage").toString(),
             QStringLiteral("Record not found or changed by another user"));
    QVERIFY(users(conn).contains(u"7|Seller|111"));
}

// A data set opened while one connection was in use saves through the connection in use now,
// inside that session's transaction: the transaction holds its change and its rollback undoes
// it. Saved through the session it opened on, the change would wait for the write lock the
// other session's transaction holds (SQLite), or be committed on its own (PostgreSQL).
void TestSessionModule::savesInSessionInUse()
{
    NV_SECURITY_SERVER(server);
    QFETCH(QString, transport);
    db::Connection &conn = server.db.connection();
    ClientSide first(server, transport);
    QVERIFY(dataaccess::OpenQuery(first.ds, provider, QStringLiteral("Select * from secUsers")));
    ClientSide second(server, transport);
    // The second client was built last, so the data path already points at it, while the data set
    // being saved belongs to the first.
    rpc::Client &inUse = *second.client;
    // Runs one change inside a transaction of the session in use and ends it with the named
    // method. The checks in between compare two views: the session in use sees the new phone, and
    // the server's separate connection does not.
    const auto save = [&](const QString &phone, const char *end) {
        QVERIFY(callOne(inUse, "BeginTrans").toBool());
        first.edit(7, phone);
        QCOMPARE(first.ds.applyUpdates(0), 0);
        // The change is the open transaction's: only its session sees it before the end.
        QCOMPARE(dataaccess::RemoteDLookup(QStringLiteral("secUsers"), QStringLiteral("Phone"),
                                           QStringLiteral("User_id = 7")),
                 phone);
        QVERIFY(!users(conn).contains(QStringLiteral("7|Seller|") + phone));
        QVERIFY(callOne(inUse, end).toBool());
    };
    save(QStringLiteral("444"), "CommitTrans");
    QVERIFY(users(conn).contains(u"7|Seller|444"));
    save(QStringLiteral("555"), "RollbackTrans");
    // The phone is still 444, because 555 was written inside the transaction that was rolled back.
    QVERIFY(users(conn).contains(u"7|Seller|444"));
    // Back on the first connection, the data set saves there again.
    first.use();
    // The rollback took place on the server only, and the data set was told its save of 555 had
    // succeeded. Fetching again brings back 444; otherwise the next save would send an outdated
    // original value and be refused as changed by another user.
    first.ds.refresh();
    first.edit(7, QStringLiteral("666"));
    QCOMPARE(first.ds.applyUpdates(0), 0);
    QVERIFY(users(conn).contains(u"7|Seller|666"));
    QVERIFY(first.shown().isEmpty() && second.shown().isEmpty());
}

// Covers what a session remembers between calls: a provider's text and parameters, the last error
// and the language. It ends with the providers of the accounting database.
void TestSessionModule::paramsAndSessionState()
{
    NV_SECURITY_SERVER(server);
    auto c = login(server, QStringLiteral("tcp"));
    remotedata::RemoteDataProvider remote(*c);
    DataSet ds;
    ds.setProvider(&remote);
    ds.setProviderName(QStringLiteral("generalsearch"));

    // Placeholders filled on the server; the literal 'Seller' keeps its case.
    const QString sql = QStringLiteral("Select User_id From secUsers Where User_id = :P1 "
                                       "Or User_name = 'Seller' Order By User_id");
    QVERIFY(
        callOne(*c, "SetProviderSQL", {QStringLiteral("GeneralSearch"), sql, QStringLiteral("5")})
            .toBool());
    ds.open();
    // User 5 matches the filled placeholder and user 7 matches the literal name.
    QCOMPARE(ds.recordCount(), 2);
    QVERIFY(ds.locate(QStringLiteral("User_id"), 5));
    // New values may be set while the provider is open, unlike new SQL. They are filled into the
    // text that still has its placeholder, so 6 takes the place of 5.
    QVERIFY(
        callOne(*c, "SetProviderParams", {QStringLiteral("GENERALSEARCH"), QStringLiteral("6")})
            .toBool());
    ds.refresh();
    QVERIFY(ds.locate(QStringLiteral("User_id"), 6));
    QVERIFY(!ds.locate(QStringLiteral("User_id"), 5));
    // An open entry keeps its text until it is closed.
    QVERIFY(!callOne(*c, "SetProviderSQL",
                     {QStringLiteral("GeneralSearch"), QStringLiteral("Select 1"), QString()})
                 .toBool());
    QVERIFY(!callOne(*c, "ErrorMessage").toString().isEmpty());
    QVERIFY(callOne(*c, "CloseProvider", {QStringLiteral("GeneralSearch")}).toBool());
    // The refused call above left a message, and the successful close has cleared it.
    QVERIFY(callOne(*c, "ErrorMessage").toString().isEmpty());
    QVERIFY(callOne(*c, "SetProviderSQL",
                    {QStringLiteral("GeneralSearch"),
                     QStringLiteral("Select User_id From secUsers"), QString()})
                .toBool());
    ds.refresh();
    QCOMPARE(ds.recordCount(), 6);
    // Failures answer false.
    QVERIFY(
        !callOne(*c, "SetProviderParams", {QStringLiteral("Nope"), QStringLiteral("1")}).toBool());
    QVERIFY(!callOne(*c, "SetProviderSQL", {QStringLiteral("Nope"), sql, QString()}).toBool());
    QVERIFY(!callOne(*c, "CloseProvider", {QStringLiteral("Nope")}).toBool());
    QVERIFY(
        !callOne(*c, "SetProviderSQL",
                 {QStringLiteral("GeneralSearch"),
                  QStringLiteral("Select * From NoSuchTable Where a = :P1"), QStringLiteral("1")})
             .toBool());
    QVERIFY(!callOne(*c, "ErrorMessage").toString().isEmpty());
    QVERIFY(!callOne(*c, "SetProviderSQLEncr",
                     {EncryptStr(QStringLiteral("not a name")), FullEncode(sql), QString()})
                 .toBool());

    // The predefined user-log provider reads the schema's columns.
    ds.close();
    ds.setProviderName(QStringLiteral("User_log"));
    ds.open();
    // The log has no entries, but opening still delivers the columns, which the next line relies
    // on.
    QCOMPARE(ds.recordCount(), 0);
    QVERIFY(ds.fieldByName(u"Sec_ID"));

    // The language is per session; without an accounting database the accounting providers
    // answer false with the reason in the session's language.
    auto english = login(server, QStringLiteral("http"));
    // Switches only this session to Arabic. The English session opened just before must keep its
    // own language, which the two messages below prove.
    QCOMPARE(callOne(*c, "SetBidimode", {true}).toString(), QString());
    const QList<rpc::Value> account = {EncryptStr(QStringLiteral("Acc")), FullEncode(sql),
                                       QString()};
    QVERIFY(!callOne(*c, "SetAccountProviderSQLEncr", account).toBool());
    QCOMPARE(callOne(*c, "ErrorMessage").toString(),
             QStringLiteral("لا توجد قاعدة بيانات محاسبية مرتبطة بالخادم"));
    QVERIFY(!callOne(*english, "SetAccountProviderSQLEncr", account).toBool());
    QCOMPARE(callOne(*english, "ErrorMessage").toString(),
             QStringLiteral("No accounting database is configured on the server"));

    // With an accounting database its providers open like the session's.
    const db::ConnectParams params = server.db.params();
    // The factory is set for the whole process and holds its own copy of the parameters. It opens
    // the test's own database again as the accounting one, so the users table can serve as the
    // accounting data.
    services::setAccountingConnectionFactory([params] { return db::Connection::open(params); });
    QVERIFY(callOne(*english, "SetAccountProviderSQLEncr",
                    {EncryptStr(QStringLiteral("Acc")),
                     FullEncode(QStringLiteral("Select * From secUsers")), QString()})
                .toBool());
    // Reset at once so that later runs start without an accounting database. The data set below
    // still opens, so the session does not need the factory again once its provider is set.
    services::setAccountingConnectionFactory({});
    remotedata::RemoteDataProvider remote2(*english);
    DataSet acc;
    acc.setProvider(&remote2);
    // An accounting provider is opened through the same remote provider as the session's own, and
    // its name ignores case too.
    acc.setProviderName(QStringLiteral("acc"));
    acc.open();
    QCOMPARE(acc.recordCount(), 6);
}

} // namespace sessionmodule_test

// The moc include after this line is needed because the test class has Q_OBJECT and is declared in
// a .cpp file.
NV_TEST_GUILESS_MAIN(sessionmodule_test::TestSessionModule)
#include "tst_sessionmodule.moc"
