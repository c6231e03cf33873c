// What a logged-in user without rights (and a stranger) can no longer do through a real server:
// client SQL kept from the password columns and the security tables, rights checked per row of
// the "SecUser" provider, the document folder confined, rights that follow the security tables
// at once, throttled logins, idle transactions rolled back, and strangers kept small.
#include "tests/security/SecurityFixture.h"

#include "common/shared/DocumentAccess.h"
#include "library/components/core/IniFile.h"
#include "library/components/core/Log.h"
#include "platform/remotedata/ProviderWire.h"
#include "server/foundation/adminservices/DocumentStore.h"
#include "server/foundation/usersecurity/LoginThrottle.h"
#include "tests/support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QTcpSocket>

#include <latch>
#include <mutex>
#include <thread>

#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

namespace hardening_test {

using namespace norvane;
using namespace norvane::test;
using rpc::Value;

namespace {

QString enc(const QString &s)
{
    return n47::FullEncode(s);
}

bool exec(rpc::Client &client, const QString &sql)
{
    return client.call("TMethodAdmin", "Exec", {enc(sql)}).value(0).toBool();
}

qint64 features(db::Connection &conn, int user)
{
    return conn.query(QStringLiteral("Select Features From secUsers Where User_id = ?"), {user})
        .value(0, 0)
        .toLongLong();
}

int count(db::Connection &conn, const QString &sql)
{
    return conn.query(sql).value(0, 0).toInt();
}

// The rows of the "SecUser" provider, as the client's data set opens them.
data::DataPacket secUsers(rpc::Client &client)
{
    return remotedata::packetFromValue(
        client.call("TMethodAdmin", "AS_GetRecords", {QStringLiteral("SecUser")}).value(0));
}

// Applies a delta to "SecUser"; answers the error count.
int apply(rpc::Client &client, const data::Delta &delta)
{
    const QList<Value> r = client.call(
        "TMethodAdmin", "AS_ApplyUpdates",
        {QStringLiteral("SecUser"), remotedata::deltaValue(delta, rpc::Transport::Tcp), -1});
    return r.value(0).toInt32();
}

// One changed value of a user's row.
data::Delta modifyUser(const data::DataPacket &p, int user, const char *field, const QVariant &v)
{
    data::Delta d;
    d.fields = p.fields;
    const int id = p.indexOf(u"User_id");
    const int f = p.indexOf(QString::fromLatin1(field));
    for (const data::Row &row : p.rows) {
        if (row.value(id).toInt() != user)
            continue;
        data::DeltaRow r;
        r.kind = data::UpdateKind::Modify;
        r.original = row;
        r.current = row;
        r.current[f] = v;
        r.changed = {f};
        d.rows << r;
    }
    return d;
}

data::Delta newUser(const data::DataPacket &p, int id, const QString &name, qint64 rights)
{
    data::Delta d;
    d.fields = p.fields;
    data::DeltaRow r;
    r.kind = data::UpdateKind::Insert;
    r.current = data::Row(p.fields.size());
    r.current[p.indexOf(u"User_id")] = id;
    r.current[p.indexOf(u"Parent_id")] = 1;
    r.current[p.indexOf(u"User_name")] = name;
    r.current[p.indexOf(u"Features")] = rights;
    d.rows << r;
    return d;
}

std::unique_ptr<rpc::Client> asLegend(const SecurityServer &server)
{
    return server.loggedIn(QStringLiteral("Legend"), LegendPassword);
}

qint64 residentKilobytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return 0;
}

// The server's default limits with every time divided by `divisor`: a wait of 90 s at the
// defaults becomes 90 s / divisor here, against limits shortened in the same proportion. The
// time a new connection has for its first request's head stays whole: the waits here come
// between requests, and a busy machine can take more than 50 ms from connecting to sending.
rpc::ServerOptions shortenedDefaults(int divisor)
{
    rpc::ServerOptions o;
    o.host = QStringLiteral("127.0.0.1");
    for (std::chrono::milliseconds *t :
         {&o.httpSessionTimeout, &o.frameTimeout, &o.httpKeepAlive, &o.anonymousIdleTimeout,
          &o.transactionIdleTimeout, &o.callbackTimeout}) {
        *t /= divisor;
    }
    return o;
}

// A class whose method holds a stream while it reports its size back: the stream's bytes are
// held by the server while the client answers.
class TStreamHolder : public rpc::ServerObject
{
public:
    using rpc::ServerObject::ServerObject;
};

void registerStreamHolder(rpc::Registry &registry)
{
    registry.addClass<TStreamHolder>(QStringLiteral("TStreamHolder"))
        .method("Hold", [](TStreamHolder &, const rpc::Stream &data, const rpc::Callback &report) {
            report(QJsonValue(double(data.size())));
            return qint32(data.size() / 1024);
        });
}

// Open file descriptors of this process.
int openDescriptors()
{
    return int(QDir(QStringLiteral("/proc/self/fd"))
                   .entryList(QDir::NoDotAndDotDot | QDir::System | QDir::Files | QDir::Dirs)
                   .size());
}

// The soft limit of open files raised to the hard one; answers the limit now in force.
rlim_t raiseDescriptorLimit()
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return 1024;
    limit.rlim_cur = limit.rlim_max;
    ::setrlimit(RLIMIT_NOFILE, &limit);
    ::getrlimit(RLIMIT_NOFILE, &limit);
    return limit.rlim_cur;
}

// A raw connection to the loopback port that has sent `bytes`; -1 when it failed.
int sendRaw(quint16 port, const QByteArray &bytes)
{
    const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (s < 0 || ::connect(s, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0
        || ::send(s, bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL) != bytes.size()) {
        if (s >= 0)
            ::close(s);
        return -1;
    }
    return s;
}

// True once the server has closed the connection (within `ms`).
bool closedByServer(int socket, int ms)
{
    pollfd p{socket, POLLIN, 0};
    if (::poll(&p, 1, ms) <= 0)
        return false;
    char c;
    return ::recv(socket, &c, 1, MSG_DONTWAIT) == 0;
}

// True once the server has answered on the connection or closed it (within `ms`).
bool answeredOrClosed(int socket, int ms)
{
    pollfd p{socket, POLLIN, 0};
    return ::poll(&p, 1, ms) > 0;
}

// Logs admin in over a session opened earlier; false when refused or the session is gone.
bool logsIn(rpc::Client &client)
{
    try {
        return client
            .call("TUserSecurity", "Login_User",
                  {enc(QStringLiteral("admin")), enc(AdminPassword)})
            .value(0)
            .toBool();
    } catch (const std::exception &) {
        return false;
    }
}

} // namespace

class TestHardening : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase_data() { norvane::test::addEngineRows(); }
    void init() { services::LoginThrottle::instance().clear(); }

    void clientSqlKeptFromTheKeys()
    {
        NV_SECURITY_SERVER(server);
        db::Connection &conn = serverDb.connection();
        conn.exec(QStringLiteral("Create Table THard (Id INTEGER PRIMARY KEY, Note VARCHAR(20))"));
        auto legend = asLegend(server);

        // Each of these would make Legend an administrator or leave his authority.
        const QStringList refused = {
            QStringLiteral("UPDATE secUsers SET Features = 4095 WHERE User_id = 6"),
            QStringLiteral("RESET ROLE; UPDATE secUsers SET Features = 4095 WHERE User_id = 6"),
            QStringLiteral("SELECT set_config('role', 'postgres', false)"),
            QStringLiteral("SELECT \"set_config\"('role', 'postgres', false)"),
            QStringLiteral("SELECT pg_catalog.\"SET_CONFIG\"('nv.touched_pos_vouchers', '',"
                           " true)"),
            QStringLiteral("SELECT U&\"\\0073et_config\"('role', 'postgres', false)"),
            QStringLiteral("CREATE TRIGGER Grab AFTER INSERT ON THard BEGIN UPDATE secUsers"
                           " SET Features = 4095; END"),
            QStringLiteral("CREATE TEMP TRIGGER Grab AFTER INSERT ON THard BEGIN UPDATE secUsers"
                           " SET Features = 4095; END"),
            QStringLiteral("INSERT INTO secUsersList (User_id, Sec_ID, Sec_name, Features)"
                           " VALUES (6, 1, 'S1', 15)"),
            QStringLiteral("DROP TABLE Items"),
            QStringLiteral("ALTER TABLE Items ADD Grab INTEGER"),
            QStringLiteral("PRAGMA writable_schema = 1"),
            QStringLiteral("ATTACH DATABASE '/etc/passwd' AS x"),
            QStringLiteral("SET ROLE NONE"),
            QStringLiteral("COPY secUsers TO '/tmp/x'"),
            QStringLiteral("DO $$ BEGIN RESET ROLE; END $$"),
        };
        for (const QString &sql : refused)
            QVERIFY2(!exec(*legend, sql), qPrintable(sql));
        QCOMPARE(features(conn, 6), 0);
        QCOMPARE(
            count(conn, QStringLiteral("Select Count(*) From secUsersList Where User_id = 6")), 0);

        // Ordinary work still runs: data statements. Temporary tables are an administrator's
        // (a later statement of a script would read what no check saw).
        QVERIFY(exec(*legend, QStringLiteral("INSERT INTO THard (Id, Note) VALUES (1, 'a')")));
        QVERIFY(!exec(*legend, QStringLiteral("CREATE TEMP TABLE Scratch (A INTEGER)")));
        QCOMPARE(features(conn, 6), 0);

        // No client reads a password hash, not even an administrator.
        auto admin = server.asAdmin();
        for (rpc::Client *client : {legend.get(), admin.get()}) {
            const QString hash = client
                                     ->call("TMethodAdmin", "DLookup",
                                            {n47::EncryptStr("secUsers"),
                                             n47::EncryptStr("User_pass"), enc("User_id = 2")})
                                     .value(0)
                                     .toString();
            QVERIFY2(!hash.contains(QLatin1String("pbkdf2")), qPrintable(hash));
            const int matches =
                client
                    ->call("TMethodAdmin", "DCount",
                           {n47::EncryptStr("secUsers"), enc("User_pass Like 'pbkdf2%'")})
                    .value(0)
                    .toInt32();
            QCOMPARE(matches, 0);
        }
        // The administrator keeps his authority over users, but not over the passwords.
        QVERIFY(
            exec(*admin, QStringLiteral("UPDATE secUsers SET Phone = '555' WHERE User_id = 7")));
        QVERIFY(!exec(*admin,
                      QStringLiteral("UPDATE secUsers SET User_pass = 'x' WHERE User_id = 7")));
        QVERIFY(exec(*admin, QStringLiteral("CREATE TABLE TAdmin (Id INTEGER)")));
        QVERIFY(conn.query(QStringLiteral("Select User_pass From secUsers Where User_id = 7"))
                    .value(0, 0)
                    .toString()
                    .startsWith(QLatin1String("pbkdf2$")));
        // The server's own login path still reads the hashes.
        QVERIFY(server.loggedIn(QStringLiteral("Seller"), QStringLiteral("seller"))
                    ->call("TMethodAdmin", "GetVersion", {})
                    .size()
                == 1);
    }

    void secUserRowsChecked()
    {
        NV_SECURITY_SERVER(server);
        db::Connection &conn = serverDb.connection();

        // Legend cannot raise his own rights through the provider.
        auto legend = asLegend(server);
        const data::DataPacket rows = secUsers(*legend);
        QVERIFY(rows.indexOf(u"User_pass") < 0);
        QVERIFY(apply(*legend, modifyUser(rows, 6, "Features", 4095)) > 0);
        QCOMPARE(features(conn, 6), 0);

        // Clerk (CanAddUser, CanDelUser) adds a user with a right he holds, not with one he lacks.
        auto clerk = server.asClerk();
        const data::DataPacket clerkRows = secUsers(*clerk);
        QVERIFY(apply(*clerk, newUser(clerkRows, 20, QStringLiteral("Helper"), 16)) > 0);
        QCOMPARE(count(conn, QStringLiteral("Select Count(*) From secUsers Where User_id = 20")),
                 0);
        QCOMPARE(apply(*clerk, newUser(clerkRows, 21, QStringLiteral("Helper"), 4)), 0);
        QCOMPARE(features(conn, 21), 4);
        // Changing a row needs CanEditPerm, which Clerk lacks.
        QVERIFY(apply(*clerk, modifyUser(clerkRows, 7, "User_name", QStringLiteral("X"))) > 0);

        // The administrator edits users through it; a password is never written through it.
        auto admin = server.asAdmin();
        const data::DataPacket adminRows = secUsers(*admin);
        QCOMPARE(apply(*admin, modifyUser(adminRows, 7, "Features", 16)), 0);
        QCOMPARE(features(conn, 7), 16);

        // SetUserPassword stores a hash, for the user himself or with CanEditPerm.
        QVERIFY(!legend->call("TUserSecurity", "SetUserPassword", {7, enc("new-pw")})
                     .value(0)
                     .toBool());
        QVERIFY(legend->call("TUserSecurity", "SetUserPassword", {6, enc("legend-2")})
                    .value(0)
                    .toBool());
        const QString stored = conn.query(QStringLiteral("Select User_pass From secUsers"
                                                         " Where User_id = 6"))
                                   .value(0, 0)
                                   .toString();
        QVERIFY(passwords::isPasswordHash(stored));
        QVERIFY(server.loggedIn(QStringLiteral("Legend"), QStringLiteral("legend-2"))
                    ->call("TMethodAdmin", "GetVersion", {})
                    .size()
                == 1);
    }

    void documentFolderConfined()
    {
        NV_SECURITY_SERVER(server);
        QTemporaryDir outside;
        QFile secret(outside.filePath(QStringLiteral("SECRET_0123456789ABCDEF0123456789ABCDEF")));
        QVERIFY(secret.open(QIODevice::WriteOnly));
        secret.write("not for clients");
        secret.close();

        auto admin = server.asAdmin();
        auto preview = [&] {
            return admin
                ->call("TMethodAdmin", "DocCopyOutForPreview_2",
                       {2, QStringLiteral("SECRET_0123456789ABCDEF0123456789ABCDEF")})
                .value(1)
                .toStream()
                .data();
        };
        serverDb.connection().exec(QStringLiteral("DELETE FROM Settings WHERE Setting_id = 2"));
        serverDb.connection().exec(QStringLiteral("INSERT INTO Settings (Setting_id, Setting_name,"
                                                  " Setting_value) VALUES (2, 'Storage path', ?)"),
                                   {outside.path()});
        QVERIFY(preview().isEmpty());
        QVERIFY(!admin->call("TMethodAdmin", "ErrorMessage", {}).value(0).toString().isEmpty());
        QVERIFY(!services::IsAllowedDocumentFolder(outside.path()));
        QVERIFY(
            !services::IsAllowedDocumentFolder(serverDb.home().path() + QStringLiteral("/../")));

        // A root listed in the server's ini file opens it.
        n47::SaveSetting(QStringLiteral("Documents"), QStringLiteral("Roots"), outside.path());
        QVERIFY(services::IsAllowedDocumentFolder(outside.path()));
        QCOMPARE(preview(), QByteArray("not for clients"));
    }

    // A document folder that is, holds or lies inside the server's own folders is refused by
    // every document method, even for a name a row holds: nothing is served, nothing deleted.
    void documentFolderKeptFromOwnFiles_data()
    {
        QTest::addColumn<QString>("folder"); // inside the home; "LINK" is a link to Data
        QTest::addRow("the home") << QString();
        QTest::addRow("data") << QStringLiteral("Data");
        QTest::addRow("inside data") << QStringLiteral("Data/Docs");
        QTest::addRow("temp") << QStringLiteral("Temp");
        QTest::addRow("backup") << QStringLiteral("BackUp");
        QTest::addRow("the home by a detour") << QStringLiteral("Files/..");
        QTest::addRow("link to data") << QStringLiteral("LINK");
        QTest::addRow("dotted data") << QStringLiteral("Files/../Data/");
    }
    void documentFolderKeptFromOwnFiles()
    {
        QFETCH(QString, folder);
        NV_SECURITY_SERVER(server);
        db::Connection &conn = serverDb.connection();
        const QDir home(n47::ProgPath());
        QVERIFY(home.mkpath(QStringLiteral("Data/Docs")) && home.mkpath(QStringLiteral("Temp"))
                && home.mkpath(QStringLiteral("BackUp")) && home.mkpath(QStringLiteral("Files")));
        QVERIFY(QFile::link(home.filePath(QStringLiteral("Data")),
                            home.filePath(QStringLiteral("LINK"))));
        const QString target = home.filePath(folder);
        const QString stored = QStringLiteral("1234567890ABCDEF1234567890ABCDEF");
        QFile file(QDir(target).filePath(stored));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("the database");
        file.close();
        conn.exec(QStringLiteral("Insert Into Asset_Docs (Asset_id, Doc_id, Row_ID, Doc_path)"
                                 " Values (1, 1, 1, ?)"),
                  {stored});
        const QString row = QStringLiteral("(Asset_id = 1) and (Doc_id = 1) and (Row_ID = 1)");
        conn.exec(QStringLiteral("DELETE FROM Settings WHERE Setting_id = 2"));
        conn.exec(QStringLiteral("INSERT INTO Settings (Setting_id, Setting_name, Setting_value)"
                                 " VALUES (2, 'Storage path', ?)"),
                  {target});

        // Stored documents in the folder: a refused upload adds none.
        const auto documents = [&] {
            return QDir(target).entryList({QStringLiteral("*????????????????????????????????")},
                                          QDir::Files);
        };
        const QStringList documentsBefore = documents();
        auto admin = server.asAdmin();
        const auto error = [&] {
            return admin->call("TMethodAdmin", "ErrorMessage", {}).value(0).toString();
        };
        QVERIFY(!services::IsAllowedDocumentFolder(target));
        QVERIFY(admin->call("TMethodAdmin", "DocCopyOutForPreview_2", {2, stored})
                    .value(1)
                    .toStream()
                    .isNull());
        QVERIFY(error().contains(QLatin1String("holds its own files")));
        QVERIFY(admin
                    ->call("TMethodAdmin", "DocCopyOutForPreview",
                           {2, enc("Asset_Docs"), enc("Doc_path"), enc(row), stored})
                    .value(1)
                    .toStream()
                    .isNull());
        QVERIFY(!admin
                     ->call("TMethodAdmin", "DocDelete",
                            {2, enc("Asset_Docs"), enc("Doc_path"), enc(row), Value(), Value(),
                             enc("Asset_Edit")})
                     .value(0)
                     .toBool());
        QVERIFY(QFile::exists(file.fileName()));
        QCOMPARE(count(conn, QStringLiteral("Select Count(*) From Asset_Docs")), 1);
        QVERIFY(admin
                    ->call("TMethodAdmin", "DocCheckIn_2",
                           {2, n47::EncryptStr(shared::UploadAccessCode()), Value::stream("evil"),
                            Value()})
                    .value(0)
                    .toString()
                    .isEmpty());
        QCOMPARE(documents(), documentsBefore);
    }

    // In an allowed folder only a file a record names is served: a row's field for a preview by
    // row, a name of the store's own shape for a preview by name.
    void documentsServedOnlyWhenARecordHoldsThem()
    {
        NV_SECURITY_SERVER(server);
        db::Connection &conn = serverDb.connection();
        const QString store = n47::ProgPath() + QStringLiteral("Files/");
        QVERIFY(QDir().mkpath(store));
        for (const char *name : {"Norvane.db", "AB_1234567890ABCDEF1234567890ABCDEF"}) {
            QFile f(store + QString::fromLatin1(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(name);
        }
        auto clerk = server.asClerk();
        const auto preview = [&](const QList<Value> &args) {
            return clerk
                ->call("TMethodAdmin",
                       args.size() == 2 ? "DocCopyOutForPreview_2" : "DocCopyOutForPreview", args)
                .value(1)
                .toStream()
                .data();
        };
        QVERIFY(preview({5, QStringLiteral("Norvane.db")}).isEmpty());
        QCOMPARE(clerk->call("TMethodAdmin", "ErrorMessage", {}).value(0).toString(),
                 QStringLiteral("The file \"Norvane.db\" is not a document the server stored"));
        QVERIFY(preview({5, enc("secUsers"), enc("User_name"), enc("User_id = 5"),
                         QStringLiteral("Norvane.db")})
                    .isEmpty());
        QCOMPARE(preview({5, QStringLiteral("AB_1234567890ABCDEF1234567890ABCDEF")}),
                 QByteArray("AB_1234567890ABCDEF1234567890ABCDEF"));
        conn.exec(QStringLiteral("Insert Into Asset_Docs (Asset_id, Doc_id, Row_ID, Doc_path)"
                                 " Values (1, 1, 1, 'Norvane.db')"));
        QCOMPARE(preview({5, enc("Asset_Docs"), enc("Doc_path"),
                          enc("(Asset_id = 1) and (Doc_id = 1) and (Row_ID = 1)"),
                          QStringLiteral("Norvane.db")}),
                 QByteArray("Norvane.db"));
    }

    void rightsFollowTheTables()
    {
        NV_SECURITY_SERVER(server);
        auto legend = asLegend(server);
        auto admin = server.asAdmin();
        // Rights given now apply at Legend's next call.
        QVERIFY(
            !exec(*legend, QStringLiteral("UPDATE secUsers SET Phone = '1' WHERE User_id = 7")));
        QVERIFY(
            exec(*admin, QStringLiteral("UPDATE secUsers SET Features = 63 WHERE User_id = 6")));
        QVERIFY(
            exec(*legend, QStringLiteral("UPDATE secUsers SET Phone = '1' WHERE User_id = 7")));
        // A quoted name counts as well; a write of another table changes no one's rights.
        QVERIFY(exec(*admin,
                     QStringLiteral("UPDATE \"secusers\" SET Features = 0 WHERE User_id = 6")));
        QVERIFY(exec(*admin, QStringLiteral("UPDATE Settings SET Setting_value = Setting_value"
                                            " WHERE Setting_id = 1")));
        QVERIFY(
            !exec(*legend, QStringLiteral("UPDATE secUsers SET Phone = '1' WHERE User_id = 7")));
        QVERIFY(
            exec(*admin, QStringLiteral("UPDATE secUsers SET Features = 63 WHERE User_id = 6")));
        // A deleted user's open session is refused at its next call.
        QVERIFY(exec(*admin, QStringLiteral("DELETE FROM secUsers WHERE User_id = 6")));
        QVERIFY(remoteError([&] {
                    legend->call("TMethodAdmin", "GetVersion", {});
                }).contains(QLatin1String("no longer exists")));
        auto http = server.connectHttp();
        http->setBasicAuth(QStringLiteral("Clerk"), ClerkPassword);
        QCOMPARE(http->call("TMethodAdmin", "GetVersion", {}).size(), 1);
        QVERIFY(exec(*admin, QStringLiteral("UPDATE secUsers SET Expired = 1 WHERE User_id = 5")));
        QVERIFY(remoteError([&] {
                    http->call("TMethodAdmin", "GetVersion", {});
                }).contains(QLatin1String("disabled")));
    }

    void loginsThrottledAndLogged()
    {
        NV_SECURITY_SERVER(server);
        auto &throttle = services::LoginThrottle::instance();
        const auto saved = throttle.settings();
        auto restore = qScopeGuard([&] { throttle.setSettings(saved); });
        auto quick = saved;
        quick.step = std::chrono::milliseconds(5);
        throttle.setSettings(quick);

        auto client = server.connect();
        const QString wrong = QStringLiteral("Wrong-Guess-%1");
        for (int i = 0; i < 30; ++i) {
            QVERIFY(!client
                         ->call("TUserSecurity", "Login_User",
                                {enc(QStringLiteral("Clerk")), enc(wrong.arg(i))})
                         .value(0)
                         .toBool());
        }
        QVERIFY(throttle.delayFor(QStringLiteral("Clerk"), QStringLiteral("127.0.0.1")).count()
                > 0);
        QVERIFY(throttle.delayFor(QStringLiteral("nobody"), QStringLiteral("127.0.0.1")).count()
                > 0);
        QVERIFY(client
                    ->call("TUserSecurity", "Login_User",
                           {enc(QStringLiteral("Clerk")), enc(ClerkPassword)})
                    .value(0)
                    .toBool());
        QCOMPARE(throttle.delayFor(QStringLiteral("Clerk"), QStringLiteral("127.0.0.1")).count(),
                 0);

        QFile log(n47::LogFilename());
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(log.readAll());
        QCOMPARE(text.count(QLatin1String("Failed login of user name \"Clerk\" from 127.0.0.1")),
                 30);
        QVERIFY(!text.contains(QLatin1String("Wrong-Guess")));
        // A login that succeeds is logged with its user, address and transport.
        QCOMPARE(
            text.count(QLatin1String("Login of user name \"Clerk\" (5) from 127.0.0.1 over TCP")),
            1);
        QCOMPARE(QFileInfo(log).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup),
                 QFileDevice::Permissions());
    }

    // One user's logins beyond the user's ceiling drop that user's oldest sessions instead of
    // filling the server's; a logout frees its place at once. Others still log in.
    void sessionsCappedPerUser()
    {
        rpc::ServerOptions o;
        o.maxSessionsPerUser = 5;
        o.maxSessions = 12;
        o.maxSessionsPerAddress = 12;
        NV_SERVER_DATABASE(serverDb);
        SecurityServer server(serverDb, o);
        QVERIFY(server.started);
        const rpc::Server &rpcServer = server.container.server();
        std::vector<std::unique_ptr<rpc::Client>> clerks;
        for (int i = 0; i < 30; ++i) {
            clerks.push_back(
                server.connect(i % 2 ? QStringLiteral("http") : QStringLiteral("tcp")));
            QVERIFY(clerks.back()
                        ->call("TUserSecurity", "Login_User",
                               {enc(QStringLiteral("Clerk")), enc(ClerkPassword)})
                        .value(0)
                        .toBool());
            QVERIFY(rpcServer.sessionsOfUser(5) <= 5);
        }
        QCOMPARE(rpcServer.sessionsOfUser(5), 5);
        for (const QString &transport : {QStringLiteral("tcp"), QStringLiteral("http")}) {
            auto admin = server.connect(transport);
            QVERIFY(admin
                        ->call("TUserSecurity", "Login_User",
                               {enc(QStringLiteral("admin")), enc(AdminPassword)})
                        .value(0)
                        .toBool());
        }

        // The newest session logs out: one place fewer, and the session is a stranger again.
        QVERIFY(clerks.back()->call("TUserSecurity", "Logout", {}).value(0).toBool());
        QCOMPARE(rpcServer.sessionsOfUser(5), 4);
        QVERIFY(remoteError([&] {
                    clerks.back()->call("TMethodAdmin", "DCount",
                                        {enc(QStringLiteral("secUsers")), enc(QString())});
                })
                != QLatin1String("(no error)"));
    }

    void longestIdleSessionDropped_data()
    {
        QTest::addColumn<QString>("transport");
        QTest::newRow("tcp") << QStringLiteral("tcp");
        QTest::newRow("http") << QStringLiteral("http");
    }
    // At the user's ceiling a new login drops the session idle longest, not the oldest login:
    // the older session keeps calling and stays, the newer one sits idle and goes.
    void longestIdleSessionDropped()
    {
        QFETCH(QString, transport);
        rpc::ServerOptions o;
        o.maxSessionsPerUser = 2;
        NV_SERVER_DATABASE(serverDb);
        SecurityServer server(serverDb, o);
        QVERIFY(server.started);
        const rpc::Server &rpcServer = server.container.server();
        // "(no error)" while the session serves calls; a dropped one's connection is closed
        // (TCP) or its session gone (HTTP).
        const auto count = [](rpc::Client &client) {
            try {
                return remoteError([&] {
                    client.call("TMethodAdmin", "DCount",
                                {enc(QStringLiteral("secUsers")), enc(QString())});
                });
            } catch (const rpc::ConnectionError &e) {
                return QStringLiteral("closed: ") + e.message();
            }
        };
        auto older = server.loggedIn(QStringLiteral("Clerk"), ClerkPassword, transport);
        auto newer = server.loggedIn(QStringLiteral("Clerk"), ClerkPassword, transport);
        QCOMPARE(rpcServer.sessionsOfUser(5), 2);
        QCOMPARE(count(*older), QStringLiteral("(no error)"));
        auto third = server.loggedIn(QStringLiteral("Clerk"), ClerkPassword, transport);
        QCOMPARE(rpcServer.sessionsOfUser(5), 2);
        QCOMPARE(count(*older), QStringLiteral("(no error)"));
        QCOMPARE(count(*third), QStringLiteral("(no error)"));
        QVERIFY(count(*newer) != QLatin1String("(no error)"));
        QCOMPARE(rpcServer.sessionsOfUser(5), 2);
    }

    // Failures of a name from one address slow that name there and that address, never the
    // name's logins from elsewhere.
    void throttleKeepsOtherAddressesFree()
    {
        NV_SECURITY_SERVER(server);
        auto &throttle = services::LoginThrottle::instance();
        const QString stranger = QStringLiteral("203.0.113.9");
        for (int i = 0; i < 40; ++i)
            throttle.failed(QStringLiteral("Admin"), stranger);
        QVERIFY(throttle.delayFor(QStringLiteral("admin"), stranger).count() > 0);
        QVERIFY(throttle.delayFor(QStringLiteral("Clerk"), stranger).count() > 0);
        QCOMPARE(throttle.delayFor(QStringLiteral("admin"), QStringLiteral("127.0.0.1")).count(),
                 0);
        for (const QString &transport : {QStringLiteral("tcp"), QStringLiteral("http")}) {
            auto admin = server.connect(transport);
            QVERIFY(admin
                        ->call("TUserSecurity", "Login_User",
                               {enc(QStringLiteral("admin")), enc(AdminPassword)})
                        .value(0)
                        .toBool());
        }
    }

    // A refusal's text shows until the class's next call other than ErrorMessage and
    // RollbackTrans: never after a later success, still after the rollback it caused.
    void errorMessageFollowsTheLastCall()
    {
        NV_SECURITY_SERVER(server);
        auto clerk = server.asClerk();
        const auto error = [&] {
            return clerk->call("TMethodAdmin", "ErrorMessage", {}).value(0).toString();
        };
        const QString refusal = QStringLiteral("The file name \"../x\" is not accepted: it must "
                                               "be a name without a folder");
        const QList<Value> refused{5, QStringLiteral("../x")};
        clerk->call("TMethodAdmin", "DocCopyOutForPreview_2", refused);
        QCOMPARE(error(), refusal);
        QCOMPARE(error(), refusal);
        QVERIFY(clerk->call("TMethodAdmin", "BeginTrans", {}).value(0).toBool());
        clerk->call("TMethodAdmin", "DocCopyOutForPreview_2", refused);
        QVERIFY(clerk->call("TMethodAdmin", "RollbackTrans", {}).value(0).toBool());
        QCOMPARE(error(), refusal);
        QCOMPARE(clerk->call("TMethodAdmin", "GetVersion", {}).size(), 1);
        QCOMPARE(error(), QString());
    }

    void idleTransactionRolledBack()
    {
        NV_SECURITY_SERVER(server);
        server.container.server().options().transactionIdleTimeout =
            std::chrono::milliseconds(300);
        serverDb.connection().exec(
            QStringLiteral("Create Table THard (Id INTEGER PRIMARY KEY, Note VARCHAR(20))"));
        auto silent = server.connectHttp();
        silent->setBasicAuth(QStringLiteral("Legend"), LegendPassword);
        silent->call("TMethodAdmin", "BeginTrans", {});
        QVERIFY(
            exec(*silent, QStringLiteral("INSERT INTO THard (Id, Note) VALUES (1, 'silent')")));

        // The other session waits on the same key until the silent one is rolled back.
        auto other = server.asClerk();
        QVERIFY(exec(*other, QStringLiteral("INSERT INTO THard (Id, Note) VALUES (1, 'other')")));
        QCOMPARE(serverDb.connection().query(QStringLiteral("Select Note From THard")).texts(0),
                 QStringList{QStringLiteral("other")});
        QVERIFY(remoteError([&] {
                    silent->call("TMethodAdmin", "CommitTrans", {});
                }).contains(QLatin1String("rolled back")));
    }

    // A user may take his time at the login dialog: the login-idle limit, not the whole-frame
    // deadline or the HTTP keep-alive, decides how long a session may wait before its login.
    void loginTypedLateAfterConnecting_data()
    {
        QTest::addColumn<QString>("transport");
        QTest::addColumn<int>("waitSeconds"); // at the default limits
        QTest::addColumn<bool>("loggedIn");
        QTest::newRow("tcp, 90 s") << QStringLiteral("tcp") << 90 << true;
        QTest::newRow("http, 90 s") << QStringLiteral("http") << 90 << true;
        QTest::newRow("tcp, past the login-idle limit") << QStringLiteral("tcp") << 660 << false;
        QTest::newRow("http, past the login-idle limit") << QStringLiteral("http") << 660 << false;
    }
    void loginTypedLateAfterConnecting()
    {
        QFETCH(QString, transport);
        QFETCH(int, waitSeconds);
        QFETCH(bool, loggedIn);
        constexpr int divisor = 200;
        NV_SERVER_DATABASE(db);
        SecurityServer server(db, shortenedDefaults(divisor));
        QVERIFY(server.started);
        // The 90 s wait outlasts the whole-frame deadline and the keep-alive; only the
        // login-idle limit is longer.
        const rpc::ServerOptions defaults;
        QVERIFY(defaults.frameTimeout < std::chrono::seconds(90));
        QVERIFY(defaults.httpKeepAlive < std::chrono::seconds(90));
        QVERIFY(defaults.anonymousIdleTimeout > std::chrono::seconds(90));

        // The client connects and asks what the login dialog shows, then the user types.
        auto client = server.connect(transport);
        QCOMPARE(client->call("TMethodAdmin", "GetVersion", {}).size(), 1);
        QTest::qWait(waitSeconds * 1000 / divisor);
        QCOMPARE(logsIn(*client), loggedIn);
    }

    // Tests and servers starting at once on a fresh cluster each let their login take the client
    // roles; the membership is one row of the cluster's, so their grants race for it.
    void roleMembershipGrantedFromManyDatabasesAtOnce()
    {
        NV_TEST_DATABASE(db);
        if (db.connection().engine() != db::Engine::PostgreSQL)
            QSKIP("Roles are PostgreSQL's");
        db::Connection &admin = db.connection();
        const QString role =
            QStringLiteral("norvane_race_%1").arg(QCoreApplication::applicationPid());
        admin.exec(QStringLiteral("CREATE ROLE ") + role + QStringLiteral(" NOLOGIN"));
        const auto drop =
            qScopeGuard([&] { admin.exec(QStringLiteral("DROP ROLE IF EXISTS ") + role); });
        constexpr int Sessions = 8;
        std::vector<std::unique_ptr<db::Connection>> sessions;
        for (int i = 0; i < Sessions; ++i)
            sessions.push_back(db.openConnection());
        QStringList errors;
        std::mutex guard;
        for (int round = 0; round < 20; ++round) {
            admin.exec(QStringLiteral("REVOKE ") + role + QStringLiteral(" FROM CURRENT_USER"));
            std::latch start(Sessions);
            std::vector<std::thread> threads;
            for (auto &session : sessions)
                threads.emplace_back([&, conn = session.get()] {
                    start.arrive_and_wait();
                    try {
                        conn->exec(schema::grantRoleToLogin(role));
                    } catch (const db::Error &e) {
                        std::lock_guard lock(guard);
                        errors << e.message();
                    }
                });
            for (auto &t : threads)
                t.join();
        }
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u'\n')));
        QVERIFY(admin
                    .query(QStringLiteral("SELECT pg_has_role(CURRENT_USER, '") + role
                           + QStringLiteral("', 'MEMBER')"))
                    .value(0, 0)
                    .toBool());
    }

    // Requests whose heads (or small bodies) never come whole wait apart from the workers: with
    // a thousand of them open Admin logs in over both transports at once, no worker is held,
    // and at their deadline the server closes them and gives their descriptors back.
    void halfSentRequestsHoldNoWorker()
    {
        rpc::ServerOptions options;
        options.httpWorkers = 8; // far fewer workers than half-sent requests
        options.httpHeadTimeout = std::chrono::seconds(8);
        NV_SERVER_DATABASE(serverDb);
        SecurityServer server(serverDb, options);
        QVERIFY(server.started);
        const rpc::Server &rpcServer = server.container.server();
        const quint16 httpPort = rpcServer.httpPort();
        // Both ends of every connection live in this process.
        const int count = int(std::min<rlim_t>(1000, (raiseDescriptorLimit() - 200) / 2));
        if (count < 1000)
            qWarning("only %d half-sent requests: the open-file limit is low", count);
        const int before = openDescriptors();

        std::vector<int> half;
        auto closeAll = qScopeGuard([&] {
            for (int s : half)
                ::close(s);
        });
        const QByteArray head = "POST /datasnap/rest/TUserSecurity/Login_User HTTP/1.1\r\n"
                                "Host: x\r\n";
        for (int i = 0; i < count; ++i) {
            // Most stop inside the head; some send the head and only part of a small body.
            const QByteArray sent =
                i % 4 == 3 ? head + "Content-Length: 100\r\n\r\n{\"_par" : head;
            half.push_back(sendRaw(httpPort, sent));
            QVERIFY(half.back() >= 0);
        }
        QTRY_COMPARE_WITH_TIMEOUT(rpcServer.httpWaitingConnections(), count, 10000);
        QCOMPARE(rpcServer.httpBusyWorkers(), 0);

        for (const QString &transport : {QStringLiteral("http"), QStringLiteral("tcp")}) {
            auto admin = server.connect(transport);
            QVERIFY2(logsIn(*admin), qPrintable(transport));
        }
        // Still all waiting, none of them on a worker.
        QCOMPARE(rpcServer.httpWaitingConnections(), count);
        QCOMPARE(rpcServer.httpBusyWorkers(), 0);
        for (int s : half)
            QVERIFY(!closedByServer(s, 0));

        // At the deadline every one is closed by the server.
        QTRY_COMPARE_WITH_TIMEOUT(rpcServer.httpWaitingConnections(), 0, 30000);
        for (int s : half)
            QVERIFY(closedByServer(s, 5000));
        for (int s : half)
            ::close(s);
        half.clear();
        QVERIFY2(openDescriptors() <= before + 8,
                 qPrintable(QStringLiteral("%1 -> %2").arg(before).arg(openDescriptors())));
        QCOMPARE(rpcServer.httpBusyWorkers(), 0);
        auto late = server.connect(QStringLiteral("http"));
        QVERIFY(logsIn(*late));
    }

    // The streams and bodies that one user's calls hold are capped over all the user's
    // sessions; a refused call's bytes are freed at once and other users go on.
    void streamsCappedPerUser()
    {
        rpc::ServerOptions options;
        options.maxUserStreamBytes = 8 * 1024 * 1024;
        NV_SERVER_DATABASE(serverDb);
        SecurityServer server(serverDb, options, registerStreamHolder);
        QVERIFY(server.started);
        const rpc::Server &rpcServer = server.container.server();
        const QByteArray six(6 * 1024 * 1024, 'x');
        const QByteArray two(2 * 1024 * 1024, 'z'); // a body of about 2.7 MB over HTTP
        const auto hold = [](rpc::Client &client, const QByteArray &data,
                             const std::function<void()> &meanwhile = {}) {
            return client
                .call("TStreamHolder", "Hold",
                      {Value::stream(data), Value::callback([&](const QJsonValue &) {
                           if (meanwhile)
                               meanwhile();
                           return QJsonValue();
                       })})
                .last()
                .toInt32();
        };
        auto clerk = server.asClerk();
        auto clerkAgain = server.asClerk();
        auto clerkHttp =
            server.loggedIn(QStringLiteral("Clerk"), ClerkPassword, QStringLiteral("http"));
        auto legend = asLegend(server);
        QString refusedTcp, refusedHttp;
        int legendGot = 0;
        // While the clerk's first call holds 6 MB, the clerk's other sessions cannot add 6 MB
        // more; another user can.
        QCOMPARE(hold(*clerk, six,
                      [&] {
                          const qint64 held = rpcServer.bytesHeldByUser(5);
                          QVERIFY(held >= six.size() && held < six.size() + 64 * 1024);
                          refusedTcp = remoteError([&] { hold(*clerkAgain, six); });
                          refusedHttp = remoteError([&] { hold(*clerkHttp, two); });
                          legendGot = hold(*legend, six);
                      }),
                 6 * 1024);
        QVERIFY2(refusedTcp.contains(QLatin1String("too large")), qPrintable(refusedTcp));
        QVERIFY2(refusedHttp.contains(QLatin1String("too large")), qPrintable(refusedHttp));
        QCOMPARE(legendGot, 6 * 1024);
        QCOMPARE(rpcServer.bytesHeldByUser(5), 0);
        QCOMPARE(rpcServer.bytesHeldByUser(6), 0);
        // Once the call has ended the user streams again.
        auto clerkLater = server.asClerk();
        QCOMPARE(hold(*clerkLater, six), 6 * 1024);
        auto clerkHttpLater =
            server.loggedIn(QStringLiteral("Clerk"), ClerkPassword, QStringLiteral("http"));
        QCOMPARE(hold(*clerkHttpLater, two), 2 * 1024);

        // Three users each sending 96 MB: every one refused at the cap, and the server's memory
        // grows by no more than their caps together.
        // The first round leaves the threads and heaps a round needs; the second is measured.
        const QByteArray large(96 * 1024 * 1024, 'y');
        std::vector<std::unique_ptr<rpc::Client>> users;
        users.push_back(server.asAdmin());
        users.push_back(server.asClerk());
        users.push_back(asLegend(server));
        const auto sendAll = [&] {
            std::atomic<int> refused{0};
            std::vector<std::thread> senders;
            for (auto &user : users)
                senders.emplace_back([&, client = user.get()] {
                    if (remoteError([&] { hold(*client, large); }).contains(u"too large"))
                        ++refused;
                });
            for (auto &t : senders)
                t.join();
            return refused.load();
        };
        QCOMPARE(sendAll(), 3);
        const qint64 before = residentKilobytes();
        QCOMPARE(sendAll(), 3);
        const qint64 grown = residentKilobytes() - before;
        QVERIFY2(grown < 3 * 8 * 1024 + 16 * 1024,
                 qPrintable(QStringLiteral("%1 kB more").arg(grown)));
        for (int user : {2, 5, 6})
            QCOMPARE(rpcServer.bytesHeldByUser(user), 0);
    }

    // Requests refused before a call runs leave nothing behind: the server's memory stays put
    // over thousands of them once the first have been served.
    void refusedRequestsLeaveNoMemory()
    {
        NV_SECURITY_SERVER(server);
        const rpc::Server &rpcServer = server.container.server();
        const quint16 httpPort = rpcServer.httpPort();
        const quint16 tcpPort = rpcServer.tcpPort();
        const QByteArray post =
            "POST /datasnap/rest/TMethodAdmin/GetVersion HTTP/1.1\r\nHost: x\r\n";
        const QList<QByteArray> refused = {
            post + "Content-Length: 83886080\r\n\r\n" + QByteArray(32 * 1024, 'x'), // too large
            post + "Content-Length: 1 2\r\n\r\n",                                   // bad length
            post + "Transfer-Encoding: chunked\r\n\r\n",                            // no length
            post + QByteArray(20 * 1024, 'h'),                                      // endless head
            QByteArray("POST /datasnap/rest/TNoSuchClass/Nothing HTTP/1.1\r\nHost: x\r\n"
                       "Content-Length: 17\r\n\r\n{\"_parameters\":[]}"),
            QByteArray("POST /datasnap/rest/TMethodAdmin/Exec HTTP/1.1\r\nHost: x\r\n"
                       "Content-Length: 21\r\n\r\n{\"_parameters\":[\"x\"]}"),
        };
        const QByteArray bigFrame = QByteArray::fromHex("00100000") + QByteArray(1024, 'x');
        const auto round = [&](int times) {
            for (int i = 0; i < times; ++i) {
                for (const QByteArray &request : refused) {
                    const int s = sendRaw(httpPort, request);
                    QVERIFY(s >= 0);
                    QVERIFY(answeredOrClosed(s, 10000));
                    ::close(s);
                }
                const int t = sendRaw(tcpPort, bigFrame);
                QVERIFY(t >= 0);
                QVERIFY(answeredOrClosed(t, 10000));
                ::close(t);
            }
        };
        round(100);
        const qint64 settled = residentKilobytes();
        round(600);
        const qint64 grown = residentKilobytes() - settled;
        qInfo("resident memory %lld kB, %lld kB more after the rounds", settled, grown);
        QVERIFY2(grown < 8 * 1024, qPrintable(QStringLiteral("%1 kB more").arg(grown)));
        // The last refused connection is closed on our side; the server drops it once it has
        // read the close.
        QTRY_COMPARE_WITH_TIMEOUT(rpcServer.httpWaitingConnections(), 0, 10000);
        QVERIFY(logsIn(*server.connect(QStringLiteral("http"))));
    }

    void strangersKeptSmall()
    {
        NV_SERVER_DATABASE(db);
        rpc::ServerOptions options;
        options.host = QStringLiteral("127.0.0.1");
        options.httpWorkers = 8; // fewer workers than half-sent requests
        options.frameTimeout = std::chrono::milliseconds(1500);
        options.maxAnonymousSessions = 300;
        options.maxAnonymousPerAddress = 100;
        SecurityServer server(db, options);
        QVERIFY(server.started);
        const rpc::ServerOptions &o = server.container.server().options();
        const quint16 httpPort = server.container.server().httpPort();
        const quint16 tcpPort = server.container.server().tcpPort();

        // A burst of anonymous requests: each starts a session; none keeps a thread.
        httplib::Client burst("127.0.0.1", httpPort);
        burst.set_keep_alive(true);
        burst.set_tcp_nodelay(true);
        for (int i = 0; i < 2000; ++i) {
            const auto r = burst.Post("/datasnap/rest/TMethodAdmin/GetVersion",
                                      R"({"_parameters":[]})", "application/json");
            QVERIFY(r && r->status == 200);
        }
        QVERIFY(server.container.server().anonymousSessionCount() <= o.maxAnonymousSessions);
        std::vector<std::unique_ptr<QTcpSocket>> idle;
        for (int i = 0; i < 50; ++i) {
            idle.push_back(std::make_unique<QTcpSocket>());
            idle.back()->connectToHost(QStringLiteral("127.0.0.1"), tcpPort);
            QVERIFY(idle.back()->waitForConnected(5000));
        }
        // Admin gets in at once over both transports.
        QCOMPARE(server.asAdmin()->call("TMethodAdmin", "GetVersion", {}).size(), 1);
        auto http = server.connectHttp();
        QVERIFY(http->call("TUserSecurity", "Login_User",
                           {enc(QStringLiteral("admin")), enc(AdminPassword)})
                    .value(0)
                    .toBool());

        // Half-sent requests are cut at their deadline; a new client is still served.
        std::vector<std::unique_ptr<QTcpSocket>> half;
        for (int i = 0; i < 16; ++i) {
            half.push_back(std::make_unique<QTcpSocket>());
            half.back()->connectToHost(QStringLiteral("127.0.0.1"), httpPort);
            QVERIFY(half.back()->waitForConnected(5000));
            half.back()->write(
                "POST /datasnap/rest/TMethodAdmin/GetVersion HTTP/1.1\r\nHost: x\r\n");
            half.back()->flush();
        }
        httplib::Client late("127.0.0.1", httpPort);
        const auto answered = late.Post("/datasnap/rest/TMethodAdmin/GetVersion",
                                        R"({"_parameters":[]})", "application/json");
        QVERIFY(answered && answered->status == 200);

        // Large bodies of strangers are refused before they are read; bad lengths are 400.
        for (int i = 0; i < 8; ++i) {
            QTcpSocket s;
            s.connectToHost(QStringLiteral("127.0.0.1"), httpPort);
            QVERIFY(s.waitForConnected(5000));
            s.write("POST /datasnap/rest/TMethodAdmin/GetVersion HTTP/1.1\r\nHost: x\r\n"
                    "Content-Length: 83886080\r\n\r\n");
            s.write(QByteArray(64 * 1024, 'x'));
            QVERIFY(s.waitForReadyRead(10000));
            QVERIFY(s.readAll().startsWith("HTTP/1.1 413"));
        }
        for (const char *length : {"abc", "-5", "1 2"}) {
            QTcpSocket s;
            s.connectToHost(QStringLiteral("127.0.0.1"), httpPort);
            QVERIFY(s.waitForConnected(5000));
            s.write(
                QByteArray("POST /datasnap/rest/TMethodAdmin/GetVersion HTTP/1.1\r\nHost: x\r\n"
                           "Content-Length: ")
                + length + "\r\n\r\n");
            QVERIFY(s.waitForReadyRead(10000));
            QVERIFY2(s.readAll().startsWith("HTTP/1.1 400"), length);
        }
        const auto get = late.Get("/datasnap/rest/TMethodAdmin/GetVersion");
        QVERIFY(get && get->status == 405);
        // Before login a TCP frame is small.
        {
            QTcpSocket s;
            s.connectToHost(QStringLiteral("127.0.0.1"), tcpPort);
            QVERIFY(s.waitForConnected(5000));
            s.write(QByteArray::fromHex("00100000")); // a frame of 1 MB announced
            s.write(QByteArray(1024, 'x'));
            QVERIFY(s.waitForDisconnected(10000)
                    || s.state() == QAbstractSocket::UnconnectedState);
        }
        QVERIFY2(residentKilobytes() < 200 * 1024,
                 qPrintable(QString::number(residentKilobytes())));
    }
};

} // namespace hardening_test

NV_TEST_GUILESS_MAIN(hardening_test::TestHardening)
#include "tst_hardening.moc"
