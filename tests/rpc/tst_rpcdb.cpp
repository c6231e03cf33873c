// Sessions and their database connection: one connection per session, transactions that bracket
// several calls, writing calls in one transaction, rollback when the client goes away.
#include "server/foundation/guards/ClientAuthority.h"
#include "tests/rpc/RpcFixture.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"

#include <QTest>

#include <atomic>

namespace rpcdb_test {

using namespace norvane;
using namespace norvane::rpc;
using norvane::test::remoteError;
using norvane::test::RpcServer;
using norvane::test::TProbe;

namespace {

qint64 addRow(TProbe &self, qint32 id)
{
    return SessionConn(self).Connection()->exec(QStringLiteral("INSERT INTO T (Id) VALUES (?)"),
                                                {id});
}

// The server on the test database, with writing methods on the probe class.
struct DbServer {
    DbServer(test::TestDatabase &db, ServerOptions options = {}) : server(options)
    {
        db.connection().exec(QStringLiteral("CREATE TABLE T (Id INTEGER PRIMARY KEY)"));
        schema::grantClientRoles(db.connection()); // client SQL runs under the client roles
        server.container.registry()
            .bind<TProbe>(QStringLiteral("TProbe"))
            .method(
                "AddRow", [](TProbe &self, qint32 id) { return addRow(self, id) == 1; }, Writes)
            .method(
                "AddRowThenFail",
                [](TProbe &self, qint32 id) -> bool {
                    addRow(self, id);
                    throw Error(QStringLiteral("refused"));
                },
                Writes)
            // Reports failure through its result, as the data services do.
            .method(
                "AddRowQuietFail",
                [](TProbe &self, qint32 id) {
                    addRow(self, id);
                    self.session().abortWrites();
                    return false;
                },
                Writes)
            .method("ConnectionId",
                    [](TProbe &self) { return qint64(quintptr(&SessionConn(self))); });
        const db::ConnectParams params = db.params();
        server.container.setConnectionFactory([params] {
            auto conn = std::make_unique<n47::Tk47AdoConnection>();
            conn->SetConnectParams(params);
            conn->Open();
            return conn;
        });
    }
    RpcServer server;
};

QList<int> rows(test::TestDatabase &db)
{
    QList<int> ids;
    const db::Result r = db.connection().query(QStringLiteral("SELECT Id FROM T ORDER BY Id"));
    for (qsizetype i = 0; i < r.rowCount(); ++i)
        ids << r.value(i, 0).toInt();
    return ids;
}

} // namespace

class TestRpcDb : public QObject
{
    Q_OBJECT
private:
    void enginesAndTransports()
    {
        QTest::addColumn<QString>("transport");
        QTest::addRow("tcp") << QStringLiteral("tcp");
        QTest::addRow("http") << QStringLiteral("http");
    }

private slots:
    void initTestCase_data() { test::addEngineRows(); }
    void sessionTransactions_data() { enginesAndTransports(); }
    void sessionTransactions()
    {
        NV_TEST_DATABASE(db);
        QFETCH(QString, transport);
        DbServer s(db);
        auto client = s.server.connect(transport);
        RpcServer::login(*client);

        // Rolled back: nothing stays.
        QVERIFY(client->call("TMethodAdmin", "BeginTrans").at(0).toBool());
        QVERIFY(client->call("TProbe", "AddRow", {1}).at(0).toBool());
        QVERIFY(client->call("TProbe", "AddRow", {2}).at(0).toBool());
        QVERIFY(client->call("TMethodAdmin", "RollbackTrans").at(0).toBool());
        QCOMPARE(rows(db), QList<int>{});

        // A failing call inside the bracket undoes only its own changes.
        client->call("TMethodAdmin", "BeginTrans");
        client->call("TProbe", "AddRow", {3});
        QCOMPARE(remoteError([&] { client->call("TProbe", "AddRowThenFail", {4}); }),
                 QStringLiteral("refused"));
        QCOMPARE(client->call("TProbe", "AddRowQuietFail", {5}).at(0).toBool(), false);
        client->call("TProbe", "AddRow", {6});
        QCOMPARE(remoteError([&] { client->call("TMethodAdmin", "BeginTrans"); }),
                 QStringLiteral("A transaction is already open"));
        client->call("TMethodAdmin", "CommitTrans");
        QCOMPARE(rows(db), (QList<int>{3, 6}));

        // Outside a bracket every writing call is its own transaction.
        QCOMPARE(remoteError([&] { client->call("TProbe", "AddRowThenFail", {7}); }),
                 QStringLiteral("refused"));
        client->call("TProbe", "AddRowQuietFail", {8});
        client->call("TProbe", "AddRow", {9});
        QCOMPARE(rows(db), (QList<int>{3, 6, 9}));
        // A duplicate key fails the call with the engine's message and leaves the rest.
        QVERIFY(!remoteError([&] { client->call("TProbe", "AddRow", {9}); }).isEmpty());
        QCOMPARE(remoteError([&] { client->call("TMethodAdmin", "CommitTrans"); }),
                 QStringLiteral("No transaction is open"));
        QCOMPARE(rows(db), (QList<int>{3, 6, 9}));
    }

    // The begin travels with the next call. A refused begin (one is open already, or the call
    // check refuses it) runs nothing of the call and leaves the open transaction as it was; a
    // call that fails after its begin leaves nothing open or written, and the begin waits for
    // the next call.
    void beginTravelsWithACall_data() { enginesAndTransports(); }
    void beginTravelsWithACall()
    {
        NV_TEST_DATABASE(db);
        QFETCH(QString, transport);
        DbServer s(db);
        const QString refusal = QStringLiteral("no transactions for this user");
        std::atomic<bool> refuseBegin = false;
        s.server.container.server().setCallCheck(
            [&](Session &, const ClassInfo &, const MethodInfo &m,
                const QList<Value> &) -> std::optional<QString> {
                if (refuseBegin && m.name == u"BeginTrans")
                    return refusal;
                return std::nullopt;
            });
        auto client = s.server.connect(transport);
        RpcServer::login(*client);
        const auto noneOpen = [&] {
            client->dropPendingBegin();
            return remoteError([&] { client->call("TMethodAdmin", "RollbackTrans"); })
                   == QStringLiteral("No transaction is open");
        };

        client->beginWithNextCall();
        QVERIFY(client->call("TProbe", "AddRow", {1}).at(0).toBool());
        QVERIFY(!client->beginPending());
        client->call("TProbe", "AddRow", {2});
        QVERIFY(client->call("TMethodAdmin", "RollbackTrans").at(0).toBool());
        QCOMPARE(rows(db), QList<int>{});

        client->beginWithNextCall();
        QCOMPARE(remoteError([&] { client->call("TProbe", "AddRowThenFail", {3}); }),
                 QStringLiteral("refused"));
        QVERIFY(client->beginPending());
        client->call("TProbe", "AddRow", {4});
        QVERIFY(!client->beginPending());
        client->call("TMethodAdmin", "CommitTrans");
        QCOMPARE(rows(db), QList<int>{4});
        // Wrong arguments fail before the begin.
        client->beginWithNextCall();
        QVERIFY(!remoteError([&] { client->call("TProbe", "AddRow"); }).isEmpty());
        QVERIFY(noneOpen());

        client->call("TMethodAdmin", "BeginTrans");
        client->call("TProbe", "AddRow", {5});
        client->beginWithNextCall();
        QCOMPARE(remoteError([&] { client->call("TProbe", "AddRow", {6}); }),
                 QStringLiteral("A transaction is already open"));
        client->dropPendingBegin();
        client->call("TMethodAdmin", "CommitTrans");
        QCOMPARE(rows(db), (QList<int>{4, 5}));

        refuseBegin = true;
        client->beginWithNextCall();
        QCOMPARE(remoteError([&] { client->call("TProbe", "AddRow", {7}); }), refusal);
        QVERIFY(noneOpen());
        QCOMPARE(rows(db), (QList<int>{4, 5}));
    }

    // The commit travels with the transaction's last call: committed when the call succeeds,
    // taken back whole when the call fails, answers a failure with its writes undone, or the
    // commit is refused. Either way the transaction is over after that call.
    void commitTravelsWithACall_data() { enginesAndTransports(); }
    void commitTravelsWithACall()
    {
        NV_TEST_DATABASE(db);
        QFETCH(QString, transport);
        DbServer s(db);
        const QString refusal = QStringLiteral("no commits for this user");
        std::atomic<bool> refuseCommit = false;
        s.server.container.server().setCallCheck(
            [&](Session &, const ClassInfo &, const MethodInfo &m,
                const QList<Value> &) -> std::optional<QString> {
                if (refuseCommit && m.name == u"CommitTrans")
                    return refusal;
                return std::nullopt;
            });
        auto client = s.server.connect(transport);
        RpcServer::login(*client);
        const auto noneOpen = [&] {
            return remoteError([&] { client->call("TMethodAdmin", "RollbackTrans"); })
                   == QStringLiteral("No transaction is open");
        };

        // Begun and committed by one call; then begun by one call and committed by the next.
        client->beginWithNextCall();
        client->commitWithNextCall();
        QVERIFY(client->call("TProbe", "AddRow", {1}).at(0).toBool());
        QVERIFY(!client->beginPending() && !client->commitPending() && client->commitCarried());
        QVERIFY(noneOpen());
        client->beginWithNextCall();
        QVERIFY(!client->commitCarried());
        client->call("TProbe", "AddRow", {2});
        client->commitWithNextCall();
        client->call("TProbe", "AddRow", {3});
        QVERIFY(client->commitCarried());
        QVERIFY(noneOpen());
        QCOMPARE(rows(db), (QList<int>{1, 2, 3}));

        // A last call that fails, or answers a failure, takes the earlier calls back with it.
        client->beginWithNextCall();
        client->call("TProbe", "AddRow", {4});
        client->commitWithNextCall();
        QCOMPARE(remoteError([&] { client->call("TProbe", "AddRowThenFail", {5}); }),
                 QStringLiteral("refused"));
        QVERIFY(!client->commitPending() && client->commitCarried());
        QVERIFY(noneOpen());
        client->beginWithNextCall();
        client->call("TProbe", "AddRow", {6});
        client->commitWithNextCall();
        QCOMPARE(client->call("TProbe", "AddRowQuietFail", {7}).at(0).toBool(), false);
        QVERIFY(noneOpen());
        QCOMPARE(rows(db), (QList<int>{1, 2, 3}));

        // A refused commit takes the transaction back and is the call's error.
        refuseCommit = true;
        client->beginWithNextCall();
        client->call("TProbe", "AddRow", {8});
        client->commitWithNextCall();
        QCOMPARE(remoteError([&] { client->call("TProbe", "AddRow", {9}); }), refusal);
        QVERIFY(noneOpen());
        QCOMPARE(rows(db), (QList<int>{1, 2, 3}));
    }

    void vanishedClientLeavesNoRow_data() { enginesAndTransports(); }
    void vanishedClientLeavesNoRow()
    {
        NV_TEST_DATABASE(db);
        QFETCH(QString, transport);
        ServerOptions options;
        options.httpSessionTimeout = std::chrono::seconds(1);
        DbServer s(db, options);
        auto client = s.server.connect(transport);
        RpcServer::login(*client);
        client->call("TMethodAdmin", "BeginTrans");
        client->call("TProbe", "AddRow", {1});
        client->call("TProbe", "AddRow", {2});
        // TCP: the connection drops; HTTP: the client stops calling and the session expires.
        client->close();
        QTRY_COMPARE_WITH_TIMEOUT(s.server.container.server().sessionCount(), 0, 15000);
        QCOMPARE(rows(db), QList<int>{});
        // The database is free for the next session.
        auto next = s.server.connect(transport);
        RpcServer::login(*next);
        QVERIFY(next->call("TProbe", "AddRow", {3}).at(0).toBool());
        QCOMPARE(rows(db), QList<int>{3});
    }

    void sessionsHaveTheirOwnConnections_data() { enginesAndTransports(); }
    void sessionsHaveTheirOwnConnections()
    {
        NV_TEST_DATABASE(db);
        QFETCH(QString, transport);
        DbServer s(db);
        auto a = s.server.connect(transport);
        auto b = s.server.connect(transport);
        // Sessions that only ask for the version open no connection.
        a->call("TMethodAdmin", "GetVersion");
        QCOMPARE(s.server.container.connectionsOpened(), 0);
        RpcServer::login(*a);
        RpcServer::login(*b);
        const qint64 connA = a->call("TProbe", "ConnectionId").at(0).toInt64();
        const qint64 connB = b->call("TProbe", "ConnectionId").at(0).toInt64();
        QVERIFY(connA != connB);
        a->call("TProbe", "AddRow", {1});
        QCOMPARE(a->call("TProbe", "ConnectionId").at(0).toInt64(), connA);
        QCOMPARE(s.server.container.connectionsOpened(), 2);
    }
};

} // namespace rpcdb_test

NV_TEST_GUILESS_MAIN(rpcdb_test::TestRpcDb)
#include "tst_rpcdb.moc"
