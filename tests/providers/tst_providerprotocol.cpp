// Client data sets opening and saving through a real server over TCP and HTTP, on both engines.
#include "platform/db/Dialect.h"
#include "platform/remotedata/RemoteDataProvider.h"
#include "platform/rpc/Server.h"
#include "server/foundation/providers/ProviderMethods.h"
#include "tests/support/TestDatabase.h"
#include "ProviderFixture.h"
#include "tests/support/TestMain.h"

#include <QtTest>

#include <map>

namespace providerprotocol_test {

using namespace norvane;
using namespace norvane::data;

namespace {

// Not owned. Each test sets it before starting its server, because the holder opens its connection
// from it later, on the first SetProviderSQL. The database is declared before the server in each
// test, so it outlives the sessions.
const test::TestDatabase *currentDb = nullptr;

// A server class holding named providers on its session's own connection.
class TProvHolder : public rpc::ServerObject
{
public:
    explicit TProvHolder(rpc::Session &s) : ServerObject(s) {}

    // The latest row error, written by the hook in registerHolder and read back by the client
    // through ErrorMessage and ErrorMessageCode.
    QString ErrorMsg;
    qint32 ErrorCode = 0;

    // Names are stored and looked up in lower case, so "SecUser" and "secuser" are one provider.
    // An unknown name gives null, which the client sees as a "not found" error.
    providers::SqlProvider *find(const QString &name)
    {
        auto it = m_provs.find(name.toLower());
        return it == m_provs.end() ? nullptr : it->second.get();
    }

    bool SetProviderSQL(const QString &name, const QString &sql)
    {
        // The connection opens on the first call and is then shared by all providers of this
        // holder.
        if (!m_conn)
            m_conn = currentDb->openConnection();
        // A known name keeps its provider object and gets new text; an unknown one leaves an empty
        // slot that is filled here.
        auto &p = m_provs[name.toLower()];
        if (!p)
            p = std::make_unique<providers::SqlProvider>(*m_conn);
        p->setCommandText(sql);
        return true;
    }

private:
    // Declared before the providers, which hold a reference to it: members are destroyed in
    // reverse order, so the providers go first.
    std::unique_ptr<db::Connection> m_conn;
    std::map<QString, std::unique_ptr<providers::SqlProvider>> m_provs;
};

// Registers the holder's own methods and then the general provider methods on the same class. Two
// hooks tie those to the holder: one finds a provider by name, the other receives each row error.
void registerHolder(rpc::Registry &registry)
{
    registry.addClass<TProvHolder>(QStringLiteral("TProvHolder"))
        .method(QStringLiteral("Login_User"),
                [](TProvHolder &self, const QString &, const QString &) {
                    self.session().bindUser(1, 0);
                    return true;
                })
        .method(QStringLiteral("SetProviderSQL"), &TProvHolder::SetProviderSQL)
        .method(QStringLiteral("ErrorMessage"), [](TProvHolder &self) { return self.ErrorMsg; })
        .method(QStringLiteral("ErrorMessageCode"),
                [](TProvHolder &self) { return self.ErrorCode; });
    providers::registerProviderMethods(
        registry.bind<TProvHolder>(QStringLiteral("TProvHolder")),
        providers::ProviderHooks<TProvHolder>{
            [](TProvHolder &self, const QString &name) { return self.find(name); },
            [](TProvHolder &self, const ApplyResult::RowError &e) {
                // A later row error overwrites an earlier one, so the client can ask for the last
                // one only.
                self.ErrorMsg = e.message;
                self.ErrorCode = e.code;
            }});
}

void createItems(db::Connection &c)
{
    // The money column's type differs between the engines, so the dialect supplies it.
    const db::Dialect sql(c.engine());
    c.exec(QStringLiteral("CREATE TABLE secUsers (User_id INTEGER NOT NULL PRIMARY KEY, "
                          "User_name VARCHAR(50) NOT NULL, Salary ")
           + sql.moneyType() + QStringLiteral(", Is_admin SMALLINT, Birth_date INTEGER)"));
    // The rows cover money with four decimals, the smallest money step, a NULL amount and Arabic
    // text, values that a careless conversion would alter.
    c.exec(
        QStringLiteral("INSERT INTO secUsers (User_id, User_name, Salary, Is_admin, Birth_date) "
                       "VALUES (1, 'admin', 123456789.1234, 1, 19800101), "
                       "(2, 'مدير المخزن', 0.0001, 0, 14000101), (3, 'clerk', NULL, 0, NULL)"));
}

QString dump(db::Connection &c)
{
    return test::dumpRows(
        c, QStringLiteral(
               "SELECT User_id, User_name, Salary, Is_admin FROM secUsers ORDER BY User_id"));
}

// The registry comes before the server that refers to it, and the classes are registered before
// the ports open, so a client cannot connect too early.
struct Server {
    rpc::Registry registry;
    rpc::Server server{registry};
    bool started = false;

    Server()
    {
        registerHolder(registry);
        // Port 0 lets the system pick a free port; client() then asks the server which one it got.
        // Both transports must start for the flag to be true.
        started = server.startTcp(0) && server.startHttp(0);
    }

    std::unique_ptr<rpc::Client> client(const QString &transport)
    {
        auto c = transport == u"http"
                     ? rpc::Client::connectHttp(QStringLiteral("127.0.0.1"), server.httpPort())
                     : rpc::Client::connectTcp(QStringLiteral("127.0.0.1"), server.tcpPort());
        // The login binds the session to a user before the client is handed out, so later calls
        // run in a session that has one.
        c->call(QStringLiteral("TProvHolder"), QStringLiteral("Login_User"), {"u", "p"});
        return c;
    }
};

// A client data set on the server's provider.
struct RemoteSet {
    // The order matters: the provider uses the client and the data set uses the provider, so they
    // are built in this order and destroyed in reverse.
    std::unique_ptr<rpc::Client> client;
    remotedata::RemoteDataProvider provider;
    DataSet ds;

    RemoteSet(Server &s, const QString &transport, const QString &sql)
        : client(s.client(transport)), provider(*client, QStringLiteral("TProvHolder"))
    {
        // The provider must exist on the server before the data set opens, since opening fetches
        // from it by name.
        client->call(QStringLiteral("TProvHolder"), QStringLiteral("SetProviderSQL"),
                     {QStringLiteral("SecUser"), sql});
        ds.setProvider(&provider);
        ds.setProviderName(QStringLiteral("secuser")); // found without regard to case
        ds.open();
    }

    // Moves to the row with this key first, because edit() works on the current record. Values may
    // be given as text, such as "5" for money, and the field converts them.
    void edit(int id, const char *field, const QVariant &value)
    {
        QVERIFY(ds.locate(QStringLiteral("User_id"), id));
        ds.edit();
        ds.fieldByName(QString::fromLatin1(field))->setValue(value);
        ds.post();
    }
};

const QString allUsers = QStringLiteral("Select * from secUsers");

} // namespace

class TestProviderProtocol : public QObject
{
    Q_OBJECT

private slots:
    // Data on initTestCase is global in Qt Test, so each test function runs for each engine row,
    // combined with its own transport rows.
    void initTestCase_data() { norvane::test::addEngineRows(); }
    void openEditApply_data() { addRows(); }
    void openEditApply();
    void failedRowAppliesNothing_data() { addRows(); }
    void failedRowAppliesNothing();
    void twoClientsSameRow_data() { addRows(); }
    void twoClientsSameRow();

private:
    static void addRows() { test::addTransportRows(); }
};

void TestProviderProtocol::openEditApply()
{
    NV_TEST_DATABASE(db);
    QFETCH(QString, transport);
    currentDb = &db;
    createItems(db.connection());
    Server s;
    QVERIFY(s.started);
    RemoteSet r(s, transport, allUsers);
    DataSet &ds = r.ds;
    QCOMPARE(ds.recordCount(), 3);
    // The types must survive the trip to the client, and field names are found in any case.
    QCOMPARE(ds.fieldByName(u"user_id")->dataType(), FieldType::Int32);
    QCOMPARE(ds.fieldByName(u"Salary")->dataType(), FieldType::Currency);
    QCOMPARE(ds.fieldByName(u"Is_admin")->dataType(), FieldType::Int16);
    QCOMPARE(ds.fieldByName(u"Birth_date")->dataType(), FieldType::Int32);
    QVERIFY(ds.locate(QStringLiteral("User_id"), 1));
    QCOMPARE(ds.fieldByName(u"Salary")->asCurrency(), *Currency::parse(u"123456789.1234"));
    QCOMPARE(ds.fieldByName(u"Birth_date")->asInteger(), 19800101);

    r.edit(2, "User_name", QStringLiteral("أمين المستودع"));
    QVERIFY(ds.locate(QStringLiteral("User_id"), 3));
    ds.deleteRecord();
    ds.append();
    ds.fieldByName(u"User_id")->setAsInteger(4);
    ds.fieldByName(u"User_name")->setAsString(QStringLiteral("new"));
    ds.fieldByName(u"Salary")->setAsString(QStringLiteral("99.9999"));
    ds.post();
    // The return value is the number of row errors, so 0 means that the edit, the delete and the
    // insert were all saved.
    QCOMPARE(ds.applyUpdates(0), 0);
    QCOMPARE(dump(db.connection()), QStringLiteral("1|admin|123456789.1234|1 "
                                                   "2|أمين المستودع|0.0001|0 4|new|99.9999|-"));

    // Re-pointed with new SQL, the provider shows only the new rows.
    r.client->call(
        QStringLiteral("TProvHolder"), QStringLiteral("SetProviderSQL"),
        {QStringLiteral("SECUSER"), QStringLiteral("Select * from secUsers where Is_admin = 1")});
    // The new text was set through the same client, so it reached the same session's holder, and
    // the open data set reads it on refresh.
    ds.refresh();
    QCOMPARE(ds.recordCount(), 1);
    QCOMPARE(ds.fieldByName(u"User_name")->asString(), QStringLiteral("admin"));

    // An unknown provider is the server's error.
    ds.close();
    ds.setProviderName(QStringLiteral("Nope"));
    try {
        ds.open();
        QFAIL("opened");
    } catch (const rpc::RemoteError &e) {
        QCOMPARE(e.message(), QStringLiteral("Provider 'Nope' not found"));
    }
}

void TestProviderProtocol::failedRowAppliesNothing()
{
    NV_TEST_DATABASE(db);
    QFETCH(QString, transport);
    currentDb = &db;
    createItems(db.connection());
    Server s;
    RemoteSet r(s, transport, allUsers);
    r.edit(1, "User_name", QStringLiteral("root"));
    r.ds.append();
    r.ds.fieldByName(u"User_id")->setAsInteger(2); // taken
    r.ds.fieldByName(u"User_name")->setAsString(QStringLiteral("dup"));
    r.ds.post();
    QCOMPARE(r.ds.applyUpdates(0), 1);
    QCOMPARE(r.ds.changeCount(), 2);
    // Rows of the delta count from 0: the edit of user 1 is row 0 and the insert with the taken
    // key is row 1.
    QCOMPARE(r.ds.lastApplyErrors().value(0).deltaRow, 1);
    // The first dumped line still says admin, so the valid edit before the bad insert was undone
    // as well.
    QCOMPARE(dump(db.connection()).section(u' ', 0, 0),
             QStringLiteral("1|admin|123456789.1234|1"));
    // The method's return value is the last item of the list that call() gives back.
    const QString message =
        r.client->call(QStringLiteral("TProvHolder"), QStringLiteral("ErrorMessage"))
            .last()
            .toString();
    QCOMPARE(message, r.ds.lastApplyErrors().value(0).message);
    QVERIFY(!message.isEmpty());
    // The number comes from the database engine, so the test asks only that it is not zero.
    QVERIFY(r.client->call(QStringLiteral("TProvHolder"), QStringLiteral("ErrorMessageCode"))
                .last()
                .toInt32()
            != 0);
}

void TestProviderProtocol::twoClientsSameRow()
{
    NV_TEST_DATABASE(db);
    QFETCH(QString, transport);
    currentDb = &db;
    createItems(db.connection());
    Server s;
    RemoteSet first(s, transport, allUsers);
    // The second client takes the other transport, so a conflict is seen between sessions of
    // different kinds. Both data sets have read the row before either saves.
    RemoteSet second(s, transport == u"tcp" ? QStringLiteral("http") : QStringLiteral("tcp"),
                     allUsers);
    first.edit(2, "Salary", QStringLiteral("5"));
    QCOMPARE(first.ds.applyUpdates(0), 0);
    // This client still holds 0.0001 as the original salary while the table now has 5, so its save
    // finds no matching row.
    second.edit(2, "Salary", QStringLiteral("6"));
    QCOMPARE(second.ds.applyUpdates(0), 1);
    QCOMPARE(second.ds.lastApplyErrors().value(0).code, providers::RecordChangedCode);
    QCOMPARE(second.ds.lastApplyErrors().value(0).message,
             QStringLiteral("Record not found or changed by another user"));
    QVERIFY(dump(db.connection()).contains(u"2|مدير المخزن|5|0"));
    // After a refresh the second client saves on the new values.
    second.ds.cancelUpdates();
    // The refresh brings 5 in as the new original value. Without it the same edit would be refused
    // again.
    second.ds.refresh();
    second.edit(2, "Salary", QStringLiteral("6"));
    QCOMPARE(second.ds.applyUpdates(0), 0);
    QVERIFY(dump(db.connection()).contains(u"2|مدير المخزن|6|0"));
}

} // namespace providerprotocol_test

NV_TEST_GUILESS_MAIN(providerprotocol_test::TestProviderProtocol)
#include "tst_providerprotocol.moc"
