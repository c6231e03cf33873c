// Remote calls over TCP and HTTP: the container's classes, sessions, values, streams, callbacks,
// login and errors.
#include "tests/rpc/RpcFixture.h"
#include "platform/core/ProgramVersion.h"
#include "library/components/core/ProgramPaths.h"
#include "tests/support/TestHome.h"
#include "tests/support/TestMain.h"

#include <QFile>
#include <QTcpSocket>
#include <QTest>
#include <QtEndian>

#include <functional>
#include <optional>
#include <thread>
#include <vector>

namespace rpc_test {

using namespace norvane;
using namespace norvane::rpc;
using norvane::test::remoteError;
using norvane::test::RpcServer;
using norvane::test::TProbe;

// Qt Test runs the private slots one by one; a slot named like a test with _data at its end fills
// that test's rows first. Helpers stay under plain private, or they would be run as tests too.
// Except for the test of a bare container, each test starts its own RpcServer inside this process,
// so it can read session and instance counts directly while it talks to the server over a real
// socket.
class TestRpc : public QObject
{
    Q_OBJECT
private:
    // True when a connection to the local port has been closed by that side and not yet by
    // ours (the kernel's CLOSE_WAIT state).
    static bool closedByServer(quint16 port)
    {
        // Linux lists its IPv4 sockets here, so the client's end is found without touching the
        // client object. Where the file cannot be opened the answer is false, and a QTRY_VERIFY on
        // it runs out of time.
        QFile table(QStringLiteral("/proc/net/tcp"));
        if (!table.open(QIODevice::ReadOnly))
            return false;
        // The kernel writes ports as four upper-case hex digits: port 8080 is looked for as :1F90,
        // port 80 as :0050. The colon keeps the match from starting inside the address.
        const QByteArray remote =
            ':' + QByteArray::number(port, 16).toUpper().rightJustified(4, '0');
        for (const QByteArray &line : table.readAll().split('\n')) {
            const QList<QByteArray> f = line.simplified().split(' ');
            // A row splits into slot, local address, remote address and state. The server's port
            // is matched as the remote one, which picks the client's end of the connection and not
            // the server's.
            if (f.size() > 3 && f.at(2).endsWith(remote) && f.at(3) == "08")
                return true;
        }
        return false;
    }

    // The threads of this process (the server's included).
    static int threadCount()
    {
        QFile status(QStringLiteral("/proc/self/status"));
        if (!status.open(QIODevice::ReadOnly))
            return -1;
        for (const QByteArray &line : status.readAll().split('\n')) {
            // The label is 8 characters long, so mid(8) leaves the padded number. The -1 given
            // when no number is found cannot be mistaken for a real count.
            if (line.startsWith("Threads:"))
                return line.mid(8).trimmed().toInt();
        }
        return -1;
    }

    // Rows shared by the tests that must behave alike on both transports; the string goes to
    // RpcServer::connect, which makes the matching client.
    void transports()
    {
        QTest::addColumn<QString>("transport");
        QTest::newRow("tcp") << "tcp";
        QTest::newRow("http") << "http";
    }

private slots:
    void version_data() { transports(); }
    void version()
    {
        QFETCH(QString, transport);
        RpcServer server;
        QVERIFY(server.started);
        auto client = server.connect(transport);
        // No login comes first: GetVersion is one of the calls a session may make before it.
        const auto answer = client->call("TMethodAdmin", "GetVersion");
        QCOMPARE(answer.size(), 1);
        QCOMPARE(answer.at(0).toString(), QLatin1String(norvane::core::ProgramVersion));
        // Class and method names are found without regard to case.
        QCOMPARE(client->call("tmethodadmin", "getversion").at(0).toString(),
                 QLatin1String(norvane::core::ProgramVersion));
    }

    void sessionsHaveTheirOwnInstances_data() { transports(); }
    void sessionsHaveTheirOwnInstances()
    {
        QFETCH(QString, transport);
        RpcServer server;
        auto a = server.connect(transport);
        auto b = server.connect(transport);
        RpcServer::login(*a);
        RpcServer::login(*b);
        // Instance tells one server object from another: the same number twice shows that the
        // session kept its object, different numbers that the two sessions do not share one.
        const qint64 a1 = a->call("TProbe", "Instance").at(0).toInt64();
        const qint64 b1 = b->call("TProbe", "Instance").at(0).toInt64();
        QCOMPARE(a->call("TProbe", "Instance").at(0).toInt64(), a1);
        QCOMPARE(b->call("TProbe", "Instance").at(0).toInt64(), b1);
        QVERIFY(a1 != b1);
        QCOMPARE(server.container.server().sessionCount(), 2);
        // TUserSecurity and TProbe in each session.
        QCOMPARE(server.container.server().instanceCount(), 4);
    }

    void sessionCallsRunOnTheSessionsOwnThread_data() { transports(); }
    void sessionCallsRunOnTheSessionsOwnThread()
    {
        QFETCH(QString, transport);
        RpcServer server;
        auto a = server.connect(transport);
        auto b = server.connect(transport);
        RpcServer::login(*a);
        RpcServer::login(*b);
        // Server and test share a process, so thread ids can be compared directly; a server that
        // ran calls on the test's own thread would show up as this id.
        const QString here = QString::number(quintptr(QThread::currentThreadId()));
        const QString threadOfA = a->call("TProbe", "Thread").at(0).toString();
        const QString threadOfB = b->call("TProbe", "Thread").at(0).toString();
        QVERIFY(threadOfA != threadOfB);
        QVERIFY(threadOfA != here && threadOfB != here);
        // Calls of the two sessions in turn, a failing one among them: each stays on its own.
        for (int round = 0; round < 3; ++round) {
            QCOMPARE(b->call("TProbe", "Thread").at(0).toString(), threadOfB);
            // Fail raises an error on the server, and the next call of the same session must still
            // find the old thread: an error may not cost the session its thread.
            QCOMPARE(remoteError([&] { a->call("TProbe", "Fail", {QStringLiteral("no")}); }),
                     QStringLiteral("no"));
            QCOMPARE(a->call("TProbe", "Thread").at(0).toString(), threadOfA);
        }
    }

    // An HTTP connection is not tied to a session: requests of other sessions on it still run
    // on their own sessions' threads, also when two connections carry each other's sessions at
    // the same moment (each session's thread then waits on the other's).
    void httpConnectionsCarryAnySession_data()
    {
        QTest::addColumn<bool>("atOnce");
        QTest::newRow("one connection, sessions in turn") << false;
        QTest::newRow("two connections, sessions swapped at once") << true;
    }
    void httpConnectionsCarryAnySession()
    {
        QFETCH(bool, atOnce);
        RpcServer server;
        const quint16 port = server.container.server().httpPort();
        HttpClient a("127.0.0.1", port), b("127.0.0.1", port);
        a.setCallTimeout(std::chrono::seconds(20)); // a thread waiting for ever fails the test
        b.setCallTimeout(std::chrono::seconds(20));
        RpcServer::login(a);
        RpcServer::login(b);
        const QString idA = a.sessionId(), idB = b.sessionId();
        const QString threadOfA = a.call("TProbe", "Thread").at(0).toString();
        const QString threadOfB = b.call("TProbe", "Thread").at(0).toString();
        QVERIFY(threadOfA != threadOfB);
        const auto threadOf = [&](const QString &id) { return id == idA ? threadOfA : threadOfB; };
        for (int round = 0; round < 60; ++round) {
            // Even rounds send the other client's session id, odd rounds the client's own: in
            // round 0 a carries B's session, in round 1 its own again.
            const bool swapped = round % 2 == 0;
            a.setSessionId(swapped ? idB : idA);
            b.setSessionId(swapped ? idA : idB);
            if (!atOnce) {
                QCOMPARE(a.call("TProbe", "Thread").at(0).toString(), threadOf(a.sessionId()));
                // Going back to the own session on the same connection shows that the foreign
                // request left nothing behind on it.
                a.setSessionId(idA);
                QCOMPARE(a.call("TProbe", "Thread").at(0).toString(), threadOfA);
                continue;
            }
            QString seenByA, seenByB;
            std::thread other([&] { seenByB = b.call("TProbe", "Thread").at(0).toString(); });
            seenByA = a.call("TProbe", "Thread").at(0).toString();
            // The join comes before the comparisons: seenByB is written by the other thread, and a
            // failed QCOMPARE returns at once, which with a std::thread still joinable would end
            // the process.
            other.join();
            QCOMPARE(seenByA, threadOf(a.sessionId()));
            QCOMPARE(seenByB, threadOf(b.sessionId()));
        }
    }

    void closingTcpClientFreesItsSession()
    {
        RpcServer server;
        auto client = server.connect("tcp");
        RpcServer::login(*client);
        client->call("TProbe", "Instance");
        client->call("TMethodAdmin", "GetVersion");
        QCOMPARE(server.container.server().sessionCount(), 1);
        // Three classes were called in this one session: TUserSecurity by the login, then TProbe
        // and TMethodAdmin.
        QCOMPARE(server.container.server().instanceCount(), 3);
        client->close();
        // The server notices the closing in its own time, so this count is polled. The instance
        // count is read once right after it, so the objects must be gone by the time the session
        // no longer counts.
        QTRY_COMPARE(server.container.server().sessionCount(), 0);
        QCOMPARE(server.container.server().instanceCount(), 0);
    }

    void idleHttpSessionExpires()
    {
        rpc::ServerOptions options;
        options.httpSessionTimeout = std::chrono::seconds(1);
        RpcServer server(options);
        HttpClient client("127.0.0.1", server.container.server().httpPort());
        RpcServer::login(client);
        const QString id = client.sessionId();
        QCOMPARE(id.size(), 32);
        const qint64 first = client.call("TProbe", "Instance").at(0).toInt64();
        QCOMPARE(client.sessionId(), id);
        QCOMPARE(client.call("TProbe", "Instance").at(0).toInt64(), first);
        QCOMPARE(server.container.server().sessionCount(), 1);
        // Reading the count sends no request and so leaves the session idle. The wait is far
        // longer than the one-second timeout because a session goes when the server next looks for
        // expired ones, not at the moment it expires.
        QTRY_COMPARE_WITH_TIMEOUT(server.container.server().sessionCount(), 0, 15000);
        QCOMPARE(server.container.server().instanceCount(), 0);
        // The client still sends the old id, which must be refused and not quietly replaced by a
        // new session with fresh instances.
        QCOMPARE(remoteError([&] { client.call("TMethodAdmin", "GetVersion"); }),
                 QStringLiteral("Session expired or unknown"));
        // A request without a session starts a new one.
        client.setSessionId(QString());
        QCOMPARE(client.call("TMethodAdmin", "GetVersion").at(0).toString(),
                 QLatin1String(norvane::core::ProgramVersion));
        QVERIFY(client.sessionId() != id);
    }

    // A session dropped while one of its calls runs on the session's own thread: expiring as the
    // call ends, by the 21st login of its user, or logged out from another connection and then
    // dropped for a newcomer. Every time the call is answered, the thread ends and the server
    // answers a new client.
    void httpSessionDroppedDuringItsCall_data()
    {
        QTest::addColumn<QString>("drop");
        QTest::newRow("expiry") << "expiry";
        QTest::newRow("21st login of the user") << "login";
        QTest::newRow("logout from another connection") << "logout";
    }
    void httpSessionDroppedDuringItsCall()
    {
        QFETCH(QString, drop);
        rpc::ServerOptions options;
        // With a timeout of zero a session has expired as soon as it is idle, which puts the drop
        // as close as possible to the end of a call.
        if (drop == QLatin1String("expiry"))
            options.httpSessionTimeout = std::chrono::milliseconds(0);
        if (drop == QLatin1String("logout"))
            options.maxAnonymousPerAddress = 1; // a newcomer drops the logged-out session
        RpcServer server(options);
        const quint16 port = server.container.server().httpPort();
        const auto newClient = [port] {
            auto client = std::make_unique<HttpClient>(QStringLiteral("127.0.0.1"), port);
            client->setCallTimeout(std::chrono::seconds(20)); // a call waiting for ever fails
            return client;
        };
        const auto loggedIn = [&] {
            auto client = newClient();
            RpcServer::login(*client);
            return client;
        };
        // A fresh client has no session id yet, so this shows that the server still makes new
        // sessions. A server stuck on the dropped one would run into the call timeout of 20
        // seconds.
        const auto answersNewClient = [&] {
            return newClient()->call("TMethodAdmin", "GetVersion").at(0).toString()
                   == QLatin1String(norvane::core::ProgramVersion);
        };
        // The call runs on the session's thread while the session is dropped.
        const auto held = [&](HttpClient &client, const std::function<void()> &dropping) {
            // Runs Hold on a second thread and the drop on this one. TProbe::held tells that the
            // call has begun on the server, TProbe::released lets it finish. The result is true
            // when the drop went through and Hold still answered true; an empty answer means that
            // its call failed.
            std::optional<bool> answer;
            std::thread call([&] {
                // An exception that leaves a std::thread's function ends the process, so a failed
                // call is caught here and shows as an empty answer.
                try {
                    answer = client.call("TProbe", "Hold").at(0).toBool();
                } catch (const Error &) {
                }
            });
            const bool began = TProbe::held.tryAcquire(1, 20000);
            bool dropped = false;
            try {
                if (began)
                    dropping();
                dropped = began;
            } catch (const Error &) {
            }
            // Released whether or not the drop worked, since the join would otherwise wait for a
            // call that cannot end. The answer is read after the join, when the other thread no
            // longer writes it.
            TProbe::released.release();
            call.join();
            return dropped && answer == true;
        };

        // For the 21st login: the user's 19 other sessions, all less idle than the held one.
        std::vector<std::unique_ptr<HttpClient>> others;
        if (drop == QLatin1String("login")) {
            // Starting at 1 leaves room for the held session: with a limit of 20 this makes 19
            // logins, the held session is the 20th and the newcomer in the loop the 21st.
            for (int i = 1; i < options.maxSessionsPerUser; ++i)
                others.push_back(loggedIn());
        }
        // Each logged-in session has a thread; an expiring one only for a moment.
        const int threads = threadCount() + (drop == QLatin1String("expiry") ? 0 : 1);
        // Logs in after the thread count was taken, which already includes the threads of the
        // other sessions. The expected number therefore adds one for this session, except for
        // expiry, where its thread soon ends.
        std::unique_ptr<HttpClient> session = loggedIn();
        QVERIFY(answersNewClient());
        for (int round = 0; round < 100; ++round) {
            if (drop == QLatin1String("expiry")) {
                // Expired at the reaper's next look once the call has ended, or before it began.
                try {
                    // The session may expire before the call begins, so both an answer and this
                    // one refusal are accepted. What counts is that the call comes back and that
                    // the number of threads settles again.
                    session->call("TProbe", "Slow", {qint32(1)});
                } catch (const RemoteError &e) {
                    QCOMPARE(e.message(), QStringLiteral("Session expired or unknown"));
                }
                session = loggedIn();
            } else if (drop == QLatin1String("login")) {
                std::unique_ptr<HttpClient> newcomer;
                QVERIFY(held(*session, [&] {
                    // A call in each of the other sessions makes the held one the longest idle,
                    // and so the one that the login over the limit drops.
                    for (const auto &other : others)
                        other->call("TMethodAdmin", "GetVersion");
                    newcomer = loggedIn();
                }));
                // The held call was still answered, but from here on its session id is unknown to
                // the server.
                QCOMPARE(remoteError([&] { session->call("TMethodAdmin", "GetVersion"); }),
                         QStringLiteral("Session expired or unknown"));
                // The newcomer takes the dropped session's place, so the next round starts at the
                // limit again and with the same number of threads.
                session = std::move(newcomer);
            } else {
                std::optional<bool> loggedOut;
                std::thread logout;
                // Logout goes to the same session and waits there behind Hold, so it gets a thread
                // of its own. Called directly, it would keep held from releasing Hold, and both
                // would wait until a timeout.
                const bool answered = held(*session, [&] {
                    logout = std::thread([&] {
                        auto other = newClient();
                        other->setSessionId(session->sessionId());
                        try {
                            loggedOut = other->call("TUserSecurity", "Logout").at(0).toBool();
                        } catch (const Error &) {
                        }
                    });
                });
                // The thread is not joinable when Hold did not begin and so no logout was started.
                // The join stands before the checks because a failed check returns, and destroying
                // a joinable std::thread ends the process.
                if (logout.joinable())
                    logout.join();
                QVERIFY(answered);
                QCOMPARE(loggedOut, std::optional<bool>(true));
                QVERIFY(answersNewClient()); // drops the logged-out session
                session = loggedIn();
            }
            QVERIFY(answersNewClient());
            // Polled, since a session's thread may end a little after the drop. The comparison is
            // made in every round, so a thread left behind shows at once and not after 100 rounds.
            QTRY_COMPARE(threadCount(), threads);
        }
    }

    // A kept-alive connection the server has ended after its keep-alive time: the next call goes
    // on a new connection in the same session, whether the request fits in one send or the
    // server's closing stops it midway.
    void httpConnectionClosedBetweenCalls_data()
    {
        QTest::addColumn<int>("streamBytes");
        QTest::newRow("small request") << 0;
        QTest::newRow("request beyond the socket buffers") << 8 * 1024 * 1024;
    }
    void httpConnectionClosedBetweenCalls()
    {
        QFETCH(int, streamBytes);
        rpc::ServerOptions options;
        // Short enough that the server ends the connection soon after the Instance call, while the
        // session has to outlive it.
        options.httpKeepAlive = std::chrono::milliseconds(50);
        RpcServer server(options);
        const quint16 port = server.container.server().httpPort();
        HttpClient client("127.0.0.1", port);
        RpcServer::login(client);
        const QString id = client.sessionId();
        const qint64 instance = client.call("TProbe", "Instance").at(0).toInt64();
        // Waits until the server has closed its end and the client has not, so the next call
        // surely starts on a closed connection and not on one that closes a moment later.
        QTRY_VERIFY(closedByServer(port));
        const QByteArray data(streamBytes, 'x');
        // Digest answers with the hash of the bytes the server received, so a request sent again
        // with part of its stream missing would give another value. In the row of 0 bytes the hash
        // of empty data is compared.
        QCOMPARE(client.call("TProbe", "Digest", {Value::stream(data)}).at(0).toString(),
                 QString::fromLatin1(
                     QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex()));
        QCOMPARE(client.sessionId(), id);
        // The instance number must be the old one too: a new login after the reconnect would have
        // brought a new object.
        QCOMPARE(client.call("TProbe", "Instance").at(0).toInt64(), instance);
    }

    // A call whose answer does not come in time fails; the server took the request, so it is
    // not sent again on a new connection.
    void httpCallTheServerTookIsNotSentAgain()
    {
        RpcServer server;
        HttpClient client("127.0.0.1", server.container.server().httpPort());
        RpcServer::login(client);
        client.setCallTimeout(std::chrono::seconds(1));
        // The counter is static and other tests call Slow as well, so its present value is the
        // base. If it is 7, the slow call makes it 8 and the last one answers 9; a request sent
        // twice would make that 10.
        const qint32 before = TProbe::slowCalls;
        // One second against a call of 5000 ms: the client gives up while the server is still busy
        // with it.
        QVERIFY_THROWS_EXCEPTION(ConnectionError, client.call("TProbe", "Slow", {qint32(5000)}));
        // Long enough to sit out the rest of the slow call, behind which the next one waits.
        client.setCallTimeout(std::chrono::seconds(60));
        // The session runs its calls in turn: this one comes after the slow one (and after a
        // repeat of it, had there been one).
        QCOMPARE(client.call("TProbe", "Slow", {qint32(0)}).at(0).toInt32(), before + 2);
    }

    void uploadReportsProgress_data() { transports(); }
    void uploadReportsProgress()
    {
        QFETCH(QString, transport);
        RpcServer server;
        auto client = server.connect(transport);
        RpcServer::login(*client);
        QByteArray data(40000, Qt::Uninitialized);
        // The pattern takes in every byte value, zero included: 7 has no factor in common with
        // 256, so a run of 256 bytes holds each value once.
        for (int i = 0; i < data.size(); ++i)
            data[i] = char(i * 7 + 3);
        QList<QJsonValue> progress;
        const auto answer = client->call(
            "TProbe", "Upload", {Value::stream(data), Value::callback([&](const QJsonValue &v) {
                                     progress.append(v);
                                     return QJsonValue();
                                 })});
        // 40000 bytes are 16384 + 16384 + 7232. The values match the size of the piece that comes
        // next: 16384 after the first, 7232 after the second, 0 after the last. They are not the
        // bytes left over, which would be 23616 after the first piece.
        QCOMPARE(progress, (QList<QJsonValue>{16384, 7232, 0}));
        QCOMPARE(answer.at(0).toStream().data(), data);

        // An empty stream calls the callback never; a nil callback is allowed.
        progress.clear();
        client->call("TProbe", "Upload",
                     {Value::stream({}), Value::callback([&](const QJsonValue &v) {
                          progress.append(v);
                          return QJsonValue();
                      })});
        QVERIFY(progress.isEmpty());
        // A null Value stands in the callback's place; the upload must still run through and hand
        // back the same number of bytes.
        QCOMPARE(client->call("TProbe", "Upload", {Value::stream(data), Value()})
                     .at(0)
                     .toStream()
                     .size(),
                 40000);
    }

    void largeStreamsBothWays_data() { transports(); }
    void largeStreamsBothWays()
    {
        QFETCH(QString, transport);
        RpcServer server;
        auto client = server.connect(transport);
        RpcServer::login(*client);
        // The 17 bytes beyond three full megabytes keep the size from being a multiple of a round
        // piece size, so that a partial last piece is tried too.
        const int size = 3 * 1024 * 1024 + 17;
        const QByteArray down = client->call("TProbe", "Download", {size}).at(0).toStream().data();
        QCOMPARE(down.size(), size);
        // Adding i / 251 to i * 131 keeps the pattern from simply repeating after 256 bytes. At
        // the last index, 3145744, the product leaves 48 and the quotient 12532 leaves 244 modulo
        // 256; together they are 292, so the byte is 36.
        QCOMPARE(down.at(size - 1), char(((size - 1) * 131 + (size - 1) / 251) & 0xff));
        // Sends the same bytes back up and compares the server's digest with one computed here, so
        // damage on the way up shows without a second download.
        const QString digest =
            client->call("TProbe", "Digest", {Value::stream(down)}).at(0).toString();
        QCOMPARE(digest, QString::fromLatin1(
                             QCryptographicHash::hash(down, QCryptographicHash::Sha256).toHex()));
    }

    void valuesRoundTripExactly_data()
    {
        QTest::addColumn<QString>("transport");
        QTest::addColumn<Value>("value");
        // Edges where a transport could lose something: a double cannot hold the largest int64
        // exactly, 0.1 has no exact binary form, and the stream contains a zero and a 0xff byte.
        // The int32 minimum is written as a subtraction because 2147483648 does not fit an int.
        const QList<std::pair<const char *, Value>> values = {
            {"currency", Value(Currency::fromRaw(1234567891234))},
            {"negative currency", Value(Currency::fromRaw(-9223372036854775807LL))},
            {"int16 min", Value(qint16(-32768))},
            {"int32 min", Value(qint32(-2147483647 - 1))},
            {"int64 max", Value(qint64(9223372036854775807LL))},
            {"boolean", Value(false)},
            {"double", Value(0.1)},
            {"date-time", Value(DateTime{45000.5})},
            {"arabic", Value(QStringLiteral("فاتورة مبيعات رقم ١٢ \u00e9"))},
            {"null", Value()},
            {"json", Value(QJsonValue(QJsonObject{{"rows", QJsonArray{1, "x", QJsonValue()}}}))},
            {"stream", Value::stream(QByteArray("\0\1\2\xff", 4))},
        };
        // 12 values on two transports give 24 rows, with names such as "http int64 max".
        for (const char *t : {"tcp", "http"}) {
            for (const auto &[name, value] : values)
                QTest::addRow("%s %s", t, name) << QString::fromLatin1(t) << value;
        }
    }
    void valuesRoundTripExactly()
    {
        QFETCH(QString, transport);
        QFETCH(Value, value);
        RpcServer server;
        auto client = server.connect(transport);
        RpcServer::login(*client);
        const Value back = client->call("TProbe", "Echo", {value}).at(0);
        QVERIFY2(back == value, qPrintable(back.debugText() + " != " + value.debugText()));
    }

    void typedParameters_data() { transports(); }
    void typedParameters()
    {
        QFETCH(QString, transport);
        RpcServer server;
        auto client = server.connect(transport);
        RpcServer::login(*client);
        // Typed answers with a JSON array of what it received, so the check sees the values as
        // they are after the server has turned them into typed parameters.
        const auto r = client->call("TProbe", "Typed",
                                    {qint16(-32768), qint32(7), qint64(1) << 60, true,
                                     Currency::fromRaw(1234567891234), 2.5, DateTime{1.25},
                                     QJsonValue(QStringLiteral("j"))});
        // Int64 and Currency stand as text in the array, the other numbers as JSON numbers. 1 <<
        // 60 is 1152921504606846976, above the 53 bits within which a double holds every whole
        // number, and raw 1234567891234 with its four decimals is 123456789.1234.
        QCOMPARE(r.at(0).toJson(), QJsonValue(QJsonArray{-32768, 7, "1152921504606846976", true,
                                                         "123456789.1234", 2.5, 1.25, "j"}));
    }

    void varAndOutParameters_data() { transports(); }
    void varAndOutParameters()
    {
        QFETCH(QString, transport);
        RpcServer server;
        auto client = server.connect(transport);
        RpcServer::login(*client);
        // Sent: text (var), amount (var), small (in); answered: text, amount, negated, wide,
        // result.
        const auto r =
            client->call("TProbe", "Exchange",
                         {QStringLiteral("نص"), Currency::fromRaw(1234567891234), qint16(12)});
        QCOMPARE(r.size(), 5);
        QCOMPARE(r.at(0).toString(), QStringLiteral("نص!"));
        // One raw unit more, which is 0.0001: 123456789.1234 went out and 123456789.1235 comes
        // back, so a loss in the last decimal shows.
        QCOMPARE(r.at(1).toCurrency(), Currency::fromRaw(1234567891235));
        // The kind is checked besides the number, since an out parameter has to keep its declared
        // width. The 12 that was sent comes back here as -13.
        QCOMPARE(r.at(2).kind(), Kind::Int16);
        QCOMPARE(r.at(2).toInt16(), qint16(-13));
        // 12 times 1000000000000 does not fit in 32 bits, so a value cut to that width on the way
        // would fail.
        QCOMPARE(r.at(3).toInt64(), qint64(12000000000000));
        QCOMPARE(r.at(4).toInt32(), 12);
    }

    void loginGuardsDataCalls_data() { transports(); }
    void loginGuardsDataCalls()
    {
        QFETCH(QString, transport);
        RpcServer server;
        auto client = server.connect(transport);
        QCOMPARE(remoteError([&] { client->call("TProbe", "Instance"); }),
                 QStringLiteral("not logged in"));
        QCOMPARE(remoteError([&] { client->call("TMethodAdmin", "BeginTrans"); }),
                 QStringLiteral("not logged in"));
        // Nor may a call of the allow-list carry a begin.
        client->beginWithNextCall();
        QCOMPARE(remoteError([&] { client->call("TMethodAdmin", "GetVersion"); }),
                 QStringLiteral("not logged in"));
        // Takes back the begin that was announced above; left pending, it could ride along with a
        // later call and have the plain GetVersion below refused too.
        client->dropPendingBegin();
        // Methods that do not exist are refused the same way before login.
        QCOMPARE(remoteError([&] { client->call("TMethodAdmin", "NoSuchMethod"); }),
                 QStringLiteral("not logged in"));
        QCOMPARE(client->call("TMethodAdmin", "GetVersion").at(0).toString(),
                 QLatin1String(norvane::core::ProgramVersion));
        // A wrong password is an ordinary answer of false and not an error, and it leaves the
        // session as closed as before.
        QCOMPARE(client->call("TUserSecurity", "Login_User", {"admin", "wrong"}).at(0).toBool(),
                 false);
        QCOMPARE(remoteError([&] { client->call("TProbe", "Instance"); }),
                 QStringLiteral("not logged in"));
        // The same session may try again after a failed login, and a good one opens it for TProbe
        // at once.
        QCOMPARE(client->call("TUserSecurity", "Login_User", {"admin", "secret"}).at(0).toBool(),
                 true);
        QVERIFY(client->call("TProbe", "Instance").at(0).toInt64() > 0);
    }

    void httpBasicCredentialsLogIn()
    {
        RpcServer server;
        HttpClient client("127.0.0.1", server.container.server().httpPort());
        // No Login_User call is made in this test: the credentials set on the client have to log
        // the session in by themselves, and wrong ones get the same refusal as none.
        client.setBasicAuth("admin", "wrong");
        QCOMPARE(remoteError([&] { client.call("TProbe", "Instance"); }),
                 QStringLiteral("not logged in"));
        // A second client, so that the good credentials start without the session of the refused
        // one.
        HttpClient good("127.0.0.1", server.container.server().httpPort());
        good.setBasicAuth("admin", "secret");
        QVERIFY(good.call("TProbe", "Instance").at(0).toInt64() > 0);
    }

    void errorsAreCarriedBack_data()
    {
        QTest::addColumn<QString>("transport");
        QTest::addColumn<QString>("className");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QList<Value>>("args");
        QTest::addColumn<QString>("message");
        for (const char *t : {"tcp", "http"}) {
            const QString tr = QString::fromLatin1(t);
            QTest::addRow("%s server exception", t)
                << tr << "TProbe"
                << "Fail" << QList<Value>{QStringLiteral("رصيد غير كاف")}
                << QStringLiteral("رصيد غير كاف");
            QTest::addRow("%s unknown class", t)
                << tr << "TNoSuch"
                << "GetVersion" << QList<Value>{} << QStringLiteral("Unknown class: TNoSuch");
            // The test logs in first, so the unknown method is named; before a login the same kind
            // of call is answered with "not logged in".
            QTest::addRow("%s unknown method", t)
                << tr << "TMethodAdmin"
                << "NoSuch" << QList<Value>{}
                << QStringLiteral("Unknown method: TMethodAdmin.NoSuch");
            QTest::addRow("%s too many arguments", t)
                << tr << "TMethodAdmin"
                << "GetVersion" << QList<Value>{1}
                << QStringLiteral("Wrong number of parameters for TMethodAdmin.GetVersion: "
                                  "expected 0, got 1");
            // The expected number counts the parameters a caller sends: Exchange takes three,
            // though five values come back from it.
            QTest::addRow("%s too few arguments", t)
                << tr << "TProbe"
                << "Exchange" << QList<Value>{"a"}
                << QStringLiteral(
                       "Wrong number of parameters for TProbe.Exchange: expected 3, got 1");
            QTest::addRow("%s wrong type", t)
                << tr << "TProbe"
                << "Download" << QList<Value>{"x"}
                << QStringLiteral("Parameter 1 of TProbe.Download: expected Int32, got text");
            // The argument is a qint32 for a 16-bit parameter. It is refused for its value, 40000
            // being above 32767, and not for its kind.
            QTest::addRow("%s out of range", t)
                << tr << "TProbe"
                << "Exchange" << QList<Value>{"a", Currency(), qint32(40000)}
                << QStringLiteral("Parameter 3 of TProbe.Exchange: 40000 is out of range");
        }
    }
    void errorsAreCarriedBack()
    {
        QFETCH(QString, transport);
        QFETCH(QString, className);
        QFETCH(QString, method);
        QFETCH(QList<Value>, args);
        QFETCH(QString, message);
        RpcServer server;
        auto client = server.connect(transport);
        RpcServer::login(*client);
        QString got = remoteError([&] { client->call(className, method, args); });
        // The message names the argument's kind as String over TCP and as text over HTTP. Evening
        // that out lets one expected message serve both; the other rows do not contain "got
        // String" and stay as they are.
        if (transport == QLatin1String("tcp"))
            got.replace(QLatin1String("got String"), QLatin1String("got text"));
        QCOMPARE(got, message);
        // The session goes on.
        QVERIFY(client->call("TProbe", "Instance").at(0).toInt64() > 0);
    }

    void badFramesAreAnsweredNotFatal()
    {
        // A raw socket plays a client that breaks the protocol. It does not log in, so the errors
        // must come from reading the frames and not from the checks made on a call.
        RpcServer server;
        QTcpSocket raw;
        raw.connectToHost("127.0.0.1", server.container.server().tcpPort());
        QVERIFY(raw.waitForConnected(5000));
        // A frame is a four-byte big-endian length followed by the payload; the length does not
        // count its own four bytes.
        auto frame = [](QByteArray payload) {
            QByteArray f(4, '\0');
            qToBigEndian(quint32(payload.size()), f.data());
            return f + payload;
        };
        // Reads one whole answer. The texts in brackets stand for no answer, a cut one and another
        // frame type, so a failed comparison tells which it was.
        auto readError = [&]() -> QByteArray {
            while (raw.bytesAvailable() < 5) {
                if (!raw.waitForReadyRead(10000))
                    return "(nothing)";
            }
            // peek leaves the length in the buffer until the whole frame is there. Then exactly 4
            // + n bytes are taken, so an answer that follows stays for the next call.
            const quint32 n = qFromBigEndian<quint32>(raw.peek(4).constData());
            while (raw.bytesAvailable() < 4 + n) {
                if (!raw.waitForReadyRead(10000))
                    return "(short)";
            }
            const QByteArray f = raw.read(4 + n);
            // Byte 4 is the frame type, 3 for an error. The four bytes after it are the length of
            // the text and are skipped, so the text starts at 9.
            return f.mid(4, 1) == QByteArray("\3") ? f.mid(9) : QByteArray("(not an error)");
        };
        // Unknown frame type, truncated call, unknown value kind: each answered, then a good call.
        raw.write(frame("\x63"));
        // 0x63 is 99, the number in the message.
        QCOMPARE(readError(), QByteArray("Malformed frame: unexpected frame type 99"));
        // The first string claims 0x20 = 32 bytes while 3 follow: the reader has to notice the end
        // of the payload and not read on.
        raw.write(frame(QByteArray("\x01\0\0\0\x20TMe", 8)));
        QCOMPARE(readError(), QByteArray("Malformed frame: truncated"));
        // Class T and method M are well formed, one byte each, so reading gets as far as the
        // value, whose kind byte 0x7f is 127.
        raw.write(frame(QByteArray("\x01\0\0\0\x01T\0\0\0\x01M\0\x01\x7f", 15)));
        QCOMPARE(readError(), QByteArray("Malformed frame: unknown value kind 127"));
        // An empty frame is refused without ending the connection either... but a frame longer
        // than the limit ends it.
        raw.write(QByteArray("\x7f\xff\xff\xff", 4));
        // The length sent was 7f ff ff ff, which is 2147483647, with no payload behind it: the
        // refusal has to come from the length alone, without waiting for the rest.
        QCOMPARE(readError(), QByteArray("Frame too large: 2147483647 bytes"));
        QTRY_COMPARE(server.container.server().sessionCount(), 0);
        // waitForDisconnected returns false on a socket that is already unconnected, so the state
        // is looked at first.
        QVERIFY(raw.state() == QAbstractSocket::UnconnectedState || raw.waitForDisconnected(5000));
    }

    // A user's call larger than a frame may be is answered with the refusal, not with a reset
    // connection, and the session goes on.
    void oversizedCallIsAnswered()
    {
        rpc::ServerOptions options;
        // 1 << 20 is 1048576 bytes. The text sent below has that many characters, so together with
        // the class and method names its call is above the limit, while the login stays far under
        // it.
        options.maxFrameBytes = 1 << 20;
        RpcServer server(options);
        auto client = server.connect(QStringLiteral("tcp"));
        RpcServer::login(*client);
        const QString error =
            remoteError([&] { client->call("TProbe", "Echo", {Value(QString(1 << 20, u'x'))}); });
        // The message goes on after these words, so its start alone is compared.
        QVERIFY2(error.startsWith(QLatin1String("Frame too large")), qPrintable(error));
        QCOMPARE(client->call("TProbe", "Echo", {Value("ok")}).at(0).toString(),
                 QStringLiteral("ok"));
    }

    // The same over HTTP: a logged-in user's body above the HTTP limit (70 MB against 64 MB) is
    // answered with the refusal, not with a reset or silence, and the server goes on serving
    // that client and others.
    void oversizedHttpCallIsAnswered()
    {
        RpcServer server;
        auto client = server.connect(QStringLiteral("http"));
        RpcServer::login(*client);
        // 70 << 20 is 73400320 characters and so at least as many bytes in the body, against a
        // limit of 67108864.
        const QString error =
            remoteError([&] { client->call("TProbe", "Echo", {Value(QString(70 << 20, u'x'))}); });
        QVERIFY2(error.contains(QLatin1String("Request body too large")),
                 qPrintable(error.left(300)));
        QCOMPARE(client->call("TProbe", "Echo", {Value("ok")}).at(0).toString(),
                 QStringLiteral("ok"));
        // A second client with its own login shows that the refused body held up nothing beyond
        // the connection it came on.
        auto other = server.connect(QStringLiteral("http"));
        RpcServer::login(*other);
        QCOMPARE(other->call("TProbe", "Echo", {Value("also")}).at(0).toString(),
                 QStringLiteral("also"));
    }

    void clientThatVanishesMidCallFreesItsSession()
    {
        RpcServer server;
        {
            // Half a frame, then gone.
            QTcpSocket raw;
            raw.connectToHost("127.0.0.1", server.container.server().tcpPort());
            QVERIFY(raw.waitForConnected(5000));
            // The length bytes 00 00 01 00 promise 256 bytes, of which 3 are sent, so the server
            // is left waiting for 253 more.
            raw.write(QByteArray("\0\0\1\0\x01\0\0", 7));
            QVERIFY(raw.waitForBytesWritten(5000));
            // Without this wait the later check for 0 could pass before the server had taken up
            // the connection. It also shows that a TCP session counts from the connection on,
            // before a login.
            QTRY_COMPARE(server.container.server().sessionCount(), 1);
            raw.abort();
        }
        QTRY_COMPARE(server.container.server().sessionCount(), 0);
        {
            // Gone while the server waits for a callback's answer.
            TcpClient client("127.0.0.1", server.container.server().tcpPort(),
                             std::chrono::seconds(5));
            RpcServer::login(client);
            int calls = 0;
            try {
                // The client is closed from inside the second callback, while the server waits for
                // its answer. A whole upload of 100000 bytes in pieces of 16384 would make 7
                // calls, so a count of 2 shows that it stopped there.
                client.call("TProbe", "Upload",
                            {Value::stream(QByteArray(100000, 'x')),
                             Value::callback([&](const QJsonValue &) {
                                 if (++calls == 2)
                                     client.close();
                                 return QJsonValue();
                             })});
                QFAIL("the call should fail");
            } catch (const ConnectionError &) {
            }
            QCOMPARE(calls, 2);
        }
        // The session's call was under way when the client went. It has to end and free the
        // instances made by the login and the upload, not just the connection.
        QTRY_COMPARE(server.container.server().sessionCount(), 0);
        QCOMPARE(server.container.server().instanceCount(), 0);
    }

    void containerWithoutLegacySettingsTouchesNoDatabase()
    {
        test::TestHome home;
        // Points the program at this test's own directory before the container is made, so that
        // settings from a real installation are not picked up.
        n47::SetProgramHome(home.path());
        TServerContainer container;
        // One flag serves both steps handed over, since neither may run when DataModuleCreate
        // stops early and returns false.
        bool stepRan = false;
        QVERIFY(!container.DataModuleCreate(
            {[&](const QString &) { stepRan = true; }, [&] { stepRan = true; }}));
        QVERIFY(!stepRan);
        QVERIFY(!container.dmConn().Connected());
        QCOMPARE(container.connectionsOpened(), 0);
    }

    // What the HTTP service answers for each path and method, on a kept-alive connection: each
    // request is followed at once by a good call on the same connection, which is answered
    // unless the first answer ended the connection (its body was then never read).
    void httpRequestsRouted_data()
    {
        QTest::addColumn<QByteArray>("head"); // request line and any extra headers
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("answer"); // what the answer's body holds
        QTest::addColumn<bool>("keptAlive");
        const QByteArray none = R"({"_parameters":[]})";
        const QString version = QLatin1String(norvane::core::ProgramVersion);
        const QString notFound = QStringLiteral("Not found");
        // Ends without a line break because request() in the test adds it. A row can therefore
        // append further headers, each with its break in front.
        const auto post = [](const char *path) {
            return "POST " + QByteArray(path) + " HTTP/1.1";
        };
        QTest::newRow("method") << post("/datasnap/rest/TMethodAdmin/GetVersion") << none << 200
                                << version << true;
        QTest::newRow("ending slash")
            << post("/datasnap/rest/TMethodAdmin/GetVersion/") << none << 200 << version << true;
        // %56 is V, so the name has to be decoded before it is looked up.
        QTest::newRow("encoded letter")
            << post("/datasnap/rest/TMethodAdmin/Get%56ersion") << none << 200 << version << true;
        QTest::newRow("names in other case")
            << post("/datasnap/rest/tmethodadmin/GETVERSION") << none << 200 << version << true;
        // What follows the question mark plays no part in finding the method, not even an encoded
        // slash.
        QTest::newRow("query") << post("/datasnap/rest/TMethodAdmin/GetVersion?a=1&b=%2F") << none
                               << 200 << version << true;
        QTest::newRow("no body") << post("/datasnap/rest/TMethodAdmin/GetVersion") << QByteArray()
                                 << 200 << version << true;
        // %D8%A7 is the UTF-8 form of ا. An unknown class is named even without a login, while an
        // unknown method of a known class gets the login refusal of the next row.
        QTest::newRow("encoded class name") << post("/datasnap/rest/T%D8%A7/GetVersion") << none
                                            << 500 << QStringLiteral("Unknown class: Tا") << true;
        QTest::newRow("unknown method before login")
            << post("/datasnap/rest/TMethodAdmin/NoSuch") << none << 500
            << QStringLiteral("not logged in") << true;
        QTest::newRow("parameters not an array")
            << post("/datasnap/rest/TMethodAdmin/GetVersion") << QByteArray(R"({"_parameters":5})")
            << 500 << QStringLiteral("Malformed request: _parameters must be an array") << true;
        // One ending slash is accepted, as an earlier row shows; a second one makes the path
        // unknown.
        QTest::newRow("two ending slashes")
            << post("/datasnap/rest/TMethodAdmin/GetVersion//") << none << 404 << notFound << true;
        QTest::newRow("empty class")
            << post("/datasnap/rest//TMethodAdmin/GetVersion") << none << 404 << notFound << true;
        QTest::newRow("no method")
            << post("/datasnap/rest/TMethodAdmin/") << none << 404 << notFound << true;
        QTest::newRow("extra part")
            << post("/datasnap/rest/TMethodAdmin/GetVersion/x") << none << 404 << notFound << true;
        // %2F is a slash once decoded. The answer is 404 and not "Unknown class", so such a path
        // is turned away before a class is looked up.
        QTest::newRow("encoded slash") << post("/datasnap/rest/TMethod%2FAdmin/GetVersion") << none
                                       << 404 << notFound << true;
        QTest::newRow("prefix in other case")
            << post("/DataSnap/rest/TMethodAdmin/GetVersion") << none << 404 << notFound << true;
        // The refused request's body must still be read off the connection, or its bytes would be
        // taken for the start of the next request.
        QTest::newRow("GET of a method, with a body")
            << QByteArray("GET /datasnap/rest/TMethodAdmin/GetVersion HTTP/1.1") << none << 405
            << QStringLiteral("Methods answer POST only") << true;
        QTest::newRow("PUT of a method")
            << QByteArray("PUT /datasnap/rest/TMethodAdmin/GetVersion HTTP/1.1") << none << 404
            << notFound << true;
        QTest::newRow("cache") << QByteArray("GET /datasnap/cache/1 HTTP/1.1") << QByteArray()
                               << 404 << QStringLiteral("No cached item") << true;
        // Refused for its header, with the body left unread. The connection then cannot go on to
        // the request behind it and is ended.
        QTest::newRow("compressed body")
            << post("/datasnap/rest/TMethodAdmin/GetVersion") + "\r\nContent-Encoding: gzip"
            << none << 415 << QStringLiteral("Unsupported Content-Encoding") << false;
        // request() adds its own Content-Length after this one. The body is 18 bytes long, so both
        // headers are true and agree; the repetition alone is refused.
        QTest::newRow("two lengths")
            << post("/datasnap/rest/TMethodAdmin/GetVersion") + "\r\nContent-Length: 18" << none
            << 400 << QStringLiteral("Bad Content-Length") << false;
    }
    void httpRequestsRouted()
    {
        QFETCH(QByteArray, head);
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(QString, answer);
        QFETCH(bool, keptAlive);
        RpcServer server;
        QTcpSocket socket;
        socket.connectToHost("127.0.0.1", server.container.server().httpPort());
        QVERIFY(socket.waitForConnected(5000));
        const auto request = [](const QByteArray &head, const QByteArray &body) {
            return head + "\r\nHost: x\r\nContent-Length: " + QByteArray::number(body.size())
                   + "\r\n\r\n" + body;
        };
        const QByteArray good = R"({"_parameters":[]})";
        // Both requests go out in one write, before an answer is read. The second lies right
        // behind the first, so a first request measured too short or too long would spoil it.
        socket.write(request(head, body)
                     + request("POST /datasnap/rest/TMethodAdmin/GetVersion HTTP/1.1", good));
        // One answer: its status and body (by its Content-Length); status 0 when none came.
        QByteArray pending;
        // One read can bring both answers, so the bytes beyond the first stay in pending for the
        // next call.
        const auto readAnswer = [&]() -> std::pair<int, QString> {
            qsizetype end;
            while ((end = pending.indexOf("\r\n\r\n")) < 0) {
                if (!socket.waitForReadyRead(10000))
                    return {0, QString()};
                pending += socket.readAll();
            }
            // Lower case, since header names may come in either. The added line break closes the
            // last header too, so the search for the end of its line finds one.
            const QByteArray headers = pending.left(end).toLower() + "\r\n";
            const qsizetype at = headers.indexOf("\r\ncontent-length:");
            // 17 is the length of the searched text with its line break and colon. The search for
            // the end of the line starts at at + 2, past the break in front. Without the header
            // the length is 0.
            const qsizetype length =
                at < 0 ? 0
                       : headers.mid(at + 17, headers.indexOf("\r\n", at + 2) - at - 17)
                             .trimmed()
                             .toLongLong();
            while (pending.size() < end + 4 + length) {
                if (!socket.waitForReadyRead(10000))
                    return {0, QString()};
                pending += socket.readAll();
            }
            // The status line begins with "HTTP/1.1 ", which is 9 characters, and the three digits
            // of the code follow.
            const int code = pending.mid(9, 3).toInt();
            const QString text = QString::fromUtf8(pending.mid(end + 4, length));
            pending.remove(0, end + 4 + length);
            return {code, text};
        };
        const auto [code, text] = readAnswer();
        QCOMPARE(code, status);
        QVERIFY2(text.contains(answer), qPrintable(text));
        // On a connection the server has ended this gives status 0, because waitForReadyRead fails
        // once the socket is disconnected.
        const auto [nextCode, nextText] = readAnswer();
        if (keptAlive) {
            QCOMPARE(nextCode, 200);
            QVERIFY2(nextText.contains(QLatin1String(norvane::core::ProgramVersion)),
                     qPrintable(nextText));
        } else {
            QCOMPARE(nextCode, 0);
            QVERIFY(socket.state() == QAbstractSocket::UnconnectedState
                    || socket.waitForDisconnected(5000));
        }
    }

    // A stopped server refuses new connections on both ports at once, and its ports can be
    // taken again.
    void stoppedServerReleasesItsPorts()
    {
        RpcServer server;
        // Both ports are noted while the server runs, since they are needed after it has stopped.
        const quint16 tcp = server.container.server().tcpPort();
        const quint16 http = server.container.server().httpPort();
        server.container.stop();
        for (const quint16 port : {tcp, http}) {
            QTcpSocket socket;
            socket.connectToHost(QStringLiteral("127.0.0.1"), port);
            QVERIFY2(!socket.waitForConnected(2000), qPrintable(QString::number(port)));
            // The error must be a refusal: a connection attempt that merely timed out would not
            // show that the port is closed.
            QCOMPARE(socket.error(), QAbstractSocket::ConnectionRefusedError);
        }
        // The first container still exists here, so the ports must have been freed by stop() and
        // not by its destructor.
        TServerContainer again(RpcServer::loopback({}));
        QString error;
        QVERIFY2(again.start(tcp, http, &error), qPrintable(error));
    }

    void secondServerOnTakenPortFails()
    {
        RpcServer server;
        TServerContainer other(RpcServer::loopback({}));
        QString error;
        // Port 0 lets the system choose a free one, so the port that clashes is the taken one: TCP
        // here, HTTP in the second try. Both tries use the same container, so a failed start must
        // leave it able to start again.
        QVERIFY(!other.start(server.container.server().tcpPort(), 0, &error));
        QVERIFY(!error.isEmpty());
        QVERIFY(!other.start(0, server.container.server().httpPort(), &error));
        QCOMPARE(error,
                 QStringLiteral("Could not bind socket. Address and port are already in use"));
    }
};

} // namespace rpc_test

// The moc file is included below because the Q_OBJECT class is declared in a source file and not
// in a header; without it the class's meta-object code would be missing at link time.
NV_TEST_GUILESS_MAIN(rpc_test::TestRpc)
#include "tst_rpc.moc"
