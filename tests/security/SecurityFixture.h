#pragma once
// A server container with the generic data services and the user-security service on a fresh
// database of the test's engine (NV_SERVER_DATABASE: a copy of one built once per process),
// reached over TCP like a client. The database holds the full schema and a few users:
//   group 1 "Admins" (all rights), user 2 "admin" in it (all rights, password AdminPassword),
//   user 5 "Clerk" in group 1 with only CanAddUser and CanDelUser (password ClerkPassword) and
//   the screen rights S1 (open, add) and S2 (open),
//   user 6 "Legend" in group 1 without rights (password LegendPassword: holds ';' and '@'),
//   group 3 "Sellers" with user 7 "Seller" (password "seller").
#include "library/components/core/ProgramPaths.h"
#include "library/components/core/WireText.h"
#include "server/foundation/adminservices/AdminServices.h"
#include "server/foundation/kit/ServiceKit.h"
#include "server/foundation/container/ServerContainer.h"
#include "server/foundation/passwords/PasswordHash.h"
#include "server/foundation/guards/ClientAuthority.h"
#include "server/foundation/schema/CreateSchema.h"
#include "server/foundation/usersecurity/UserSecurity.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestServer.h"

#include <QTest>

namespace norvane::test {

inline const QString AdminPassword = QStringLiteral("Adm1n-Secret");
inline const QString ClerkPassword = QStringLiteral("clerk-pw");
inline const QString LegendPassword = QStringLiteral("p@ss;word");

// Quick hashes: the tests check behaviour, not the hash's cost.
inline QString testHash(const QString &password)
{
    return passwords::hashPassword(password, passwords::MinIterations);
}

inline void addUsers(db::Connection &conn)
{
    const QString user = QStringLiteral("Insert Into secUsers (User_id, Parent_id, User_name,"
                                        " User_pass, Features) Values (?, ?, ?, ?, ?)");
    conn.exec(user, {1, 0, QStringLiteral("Admins"), QVariant(), 4095});
    conn.exec(user, {2, 1, QStringLiteral("admin"), testHash(AdminPassword), 4095});
    conn.exec(user, {5, 1, QStringLiteral("Clerk"), testHash(ClerkPassword), 12});
    conn.exec(user, {6, 1, QStringLiteral("Legend"), testHash(LegendPassword), 0});
    conn.exec(user, {3, 0, QStringLiteral("Sellers"), QVariant(), 0});
    conn.exec(user, {7, 3, QStringLiteral("Seller"), testHash(QStringLiteral("seller")), 0});
    const QString screen = QStringLiteral("Insert Into secUsersList (User_id, Sec_ID, Sec_name,"
                                          " Features) Values (?, ?, ?, ?)");
    conn.exec(screen, {5, 1, QStringLiteral("S1"), 3});
    conn.exec(screen, {5, 2, QStringLiteral("S2"), 1});
}

// The full schema with the users above, as the server's start-up upgrade leaves it.
inline void buildSecurityDatabase(db::Connection &conn)
{
    schema::createSchema(conn);
    addUsers(conn);
    schema::grantClientRoles(conn);
}

// The security server's database, built once per process and engine and copied for each test.
inline const DatabaseTemplate *securityDatabase()
{
    static const DatabaseTemplate tmpl{QStringLiteral("security"), buildSecurityDatabase};
    return &tmpl;
}

class SecurityServer : public TestServer
{
public:
    // `more` registers further services before the server starts. The database is built here
    // unless it is a copy of securityDatabase().
    explicit SecurityServer(TestDatabase &database, rpc::ServerOptions options = {},
                            const std::function<void(rpc::Registry &)> &more = {})
        : TestServer(std::move(options)), db(database)
    {
        n47::SetProgramHome(db.home().path());
        if (db.templateName() != securityDatabase()->name)
            buildSecurityDatabase(db.connection());
        services::registerAdminServices(container.registry());
        services::registerUserSecurity(container.registry());
        if (more)
            more(container.registry());
        container.server().setCredentialCheck(services::UserCredentialCheck());
        const db::ConnectParams params = db.params();
        container.setConnectionFactory([params] {
            auto conn = std::make_unique<n47::Tk47AdoConnection>();
            conn->SetConnectParams(params);
            conn->Open();
            return conn;
        });
        start();
    }

    // A client logged in as that user over "tcp" or "http" (full encoding of both texts, as the
    // client sends them).
    std::unique_ptr<rpc::Client> loggedIn(const QString &user, const QString &password,
                                          const QString &transport = QStringLiteral("tcp")) const
    {
        auto client = connect(transport);
        const auto answer = client->call("TUserSecurity", "Login_User",
                                         {n47::FullEncode(user), n47::FullEncode(password)});
        if (!answer.value(0).toBool())
            qWarning("login of %s failed", qPrintable(user));
        return client;
    }
    std::unique_ptr<rpc::Client> asAdmin() const
    {
        return loggedIn(QStringLiteral("admin"), AdminPassword);
    }
    std::unique_ptr<rpc::Client> asClerk() const
    {
        return loggedIn(QStringLiteral("Clerk"), ClerkPassword);
    }

    TestDatabase &db;
};

// A value of each kind a method takes (one, false or an empty value), for calls whose
// refusal comes before any argument is read.
inline QList<rpc::Value> sampleArgs(const rpc::MethodInfo &m)
{
    QList<rpc::Value> args;
    for (const rpc::ParamInfo &p : m.params) {
        if (p.direction == rpc::Direction::Out)
            continue;
        switch (p.kind) {
        case rpc::Kind::String:
            args << rpc::Value(QStringLiteral("1"));
            break;
        case rpc::Kind::Int16:
            args << rpc::Value(qint16(1));
            break;
        case rpc::Kind::Int32:
            args << rpc::Value(qint32(1));
            break;
        case rpc::Kind::Int64:
            args << rpc::Value(qint64(1));
            break;
        case rpc::Kind::Boolean:
            args << rpc::Value(false);
            break;
        case rpc::Kind::Currency:
            args << rpc::Value(Currency::fromUnits(1));
            break;
        case rpc::Kind::Double:
            args << rpc::Value(1.0);
            break;
        default:
            args << rpc::Value();
        }
    }
    return args;
}

} // namespace norvane::test

// A fresh copy of the security server's database as `var` (NV_TEST_DATABASE otherwise).
#define NV_SERVER_DATABASE(var) NV_TEST_DATABASE_FROM(var, norvane::test::securityDatabase())

#define NV_SECURITY_SERVER(var)                                                                   \
    NV_SERVER_DATABASE(var##Db);                                                                  \
    norvane::test::SecurityServer var(var##Db);                                                   \
    QVERIFY(var.started)
