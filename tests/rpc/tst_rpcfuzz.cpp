// Random and broken input at both ports while a well-behaved client keeps being served.
#include "tests/rpc/RpcFixture.h"
#include "platform/core/ProgramVersion.h"
#include "tests/support/TestMain.h"

#include <QRandomGenerator>
#include <QTcpSocket>
#include <QTest>
#include <QtEndian>

#include <httplib.h>

namespace rpcfuzz_test {

using namespace norvane;
using namespace norvane::rpc;
using norvane::test::RpcServer;

namespace {

// The length counts the payload alone, not its own four bytes: a 3-byte payload becomes 00 00 00
// 03 plus the payload, 7 bytes in all.
QByteArray withLength(const QByteArray &payload)
{
    QByteArray f(4, '\0');
    qToBigEndian(quint32(payload.size()), f.data());
    return f + payload;
}

// The generator comes by reference so that each call moves the caller's sequence on; a copy would
// hand out the same bytes again. Size 0 gives an empty array.
QByteArray randomBytes(QRandomGenerator &rng, int size)
{
    QByteArray b(size, Qt::Uninitialized);
    for (char &c : b)
        c = char(rng.bounded(256));
    return b;
}

// A well-formed call of TProbe.Echo with a text argument, as a client would send it.
QByteArray echoCall(const QString &text)
{
    QByteArray p("\x01", 1);
    // Appends a big-endian byte count and then the bytes, so "Echo" goes out as 00 00 00 04 and
    // four letters. The count is of UTF-8 bytes, not characters.
    auto str = [&](const QByteArray &s) {
        QByteArray n(4, '\0');
        qToBigEndian(quint32(s.size()), n.data());
        p += n + s;
    };
    str("TProbe");
    str("Echo");
    // The explicit 3 matters: the literal starts with a zero byte, where a length-less constructor
    // would stop and add nothing.
    p += QByteArray("\0\x01\x01", 3);
    str(text.toUtf8());
    return p;
}

} // namespace

class TestRpcFuzz : public QObject
{
    Q_OBJECT
private:
    // A server with a logged-in client on each transport, and random numbers from a seed that
    // the log shows.
    struct Attack {
        // Must stay the first member: the initializers of both clients use it, and reverse
        // destruction ends the clients before the server.
        RpcServer server;
        std::unique_ptr<Client> good = server.connect("tcp");
        std::unique_ptr<Client> goodHttp = server.connect("http");
        QRandomGenerator rng = makeRng();
        Attack()
        {
            RpcServer::login(*good);
            RpcServer::login(*goodHttp);
        }
        static QRandomGenerator makeRng()
        {
            // To replay a failed run, put the logged seed here; the rounds then draw the same
            // values in the same order.
            const quint32 seed = QRandomGenerator::global()->generate();
            qInfo("seed %u", seed);
            return QRandomGenerator(seed);
        }
    };

    // The good clients are served correctly between the attacks.
    void checkGoodClients(Client &tcp, Client &http, int round)
    {
        // The round number makes a late answer from an earlier round fail the comparison, and the
        // Arabic word makes byte and character counts differ.
        const QString text = QStringLiteral("round %1 جولة").arg(round);
        QCOMPARE(tcp.call("TProbe", "Echo", {text}).at(0).toString(), text);
        QCOMPARE(http.call("TProbe", "Echo", {text}).at(0).toString(), text);
        QCOMPARE(tcp.call("TMethodAdmin", "GetVersion").at(0).toString(),
                 QLatin1String(norvane::core::ProgramVersion));
    }

private slots:
    void tcpGarbage()
    {
        Attack a;
        // The names bind to Attack's members by position, so reordering those members means
        // reordering these.
        auto &[server, good, goodHttp, rng] = a;
        for (int round = 0; round < 300; ++round) {
            QTcpSocket raw;
            raw.connectToHost("127.0.0.1", server.container.server().tcpPort());
            QVERIFY(raw.waitForConnected(5000));
            QByteArray data;
            // Set only by the cases that send exactly one complete frame; after the others no
            // reply is waited for.
            bool expectAnswer = false;
            switch (round % 5) {
            case 0: // anything at all
                data = randomBytes(rng, rng.bounded(1, 300));
                break;
            case 1: // a well-sized frame of random bytes: answered with an error
                data = withLength(randomBytes(rng, rng.bounded(1, 300)));
                expectAnswer = true;
                break;
            case 2: { // a good call cut short
                const QByteArray f = withLength(echoCall(QStringLiteral("x")));
                // The upper bound is exclusive, so at least one byte is missing: this frame has 31
                // bytes (4 + 27) and 1 to 30 are sent.
                data = f.left(rng.bounded(1, int(f.size())));
                break;
            }
            case 3: { // a good call with bytes changed inside its payload
                QByteArray p = echoCall(QStringLiteral("abc"));
                // One to three changes, made before the length is added so that the frame stays
                // complete. A change may hit the same place twice or write the old value, so a
                // still valid call is possible and a result is as acceptable as an error.
                for (int i = 0, n = rng.bounded(1, 4); i < n; ++i)
                    p[rng.bounded(int(p.size()))] = char(rng.bounded(256));
                data = withLength(p);
                expectAnswer = true;
                break;
            }
            case 4: { // stream chunks with random ids and sizes, then a truncated frame
                for (int i = 0, n = rng.bounded(1, 5); i < n; ++i) {
                    QByteArray p("\x06", 1);
                    // Bytes 0 to 3 hold the random id, bytes 4 to 7 the chunk's true size. A
                    // 10-byte chunk thus makes a payload of 1 + 8 + 10 = 19 bytes.
                    QByteArray head(8, '\0');
                    const QByteArray chunk = randomBytes(rng, rng.bounded(0, 2000));
                    qToBigEndian(rng.generate(), head.data());
                    qToBigEndian(quint32(chunk.size()), head.data() + 4);
                    data += withLength(p + head + chunk);
                }
                // Four bytes stand where a length belongs and three follow, so the frame is cut
                // short unless the random length is 3 or less.
                data += randomBytes(rng, 7);
                break;
            }
            }
            raw.write(data);
            // abort() below discards unsent data, so the bytes must leave the socket's buffer
            // first.
            raw.waitForBytesWritten(5000);
            if (expectAnswer) {
                // Every complete frame gets an answer (a result or an error), never silence.
                while (raw.bytesAvailable() < 5 && raw.state() == QAbstractSocket::ConnectedState)
                    raw.waitForReadyRead(5000);
                // The wait also ends when the connection closes, so the count is checked before
                // byte 4, the first after the length prefix, is read.
                QVERIFY2(raw.bytesAvailable() >= 5, qPrintable(QString::number(round)));
                const char type = raw.peek(5).at(4);
                QVERIFY(type == 2 || type == 3);
            }
            raw.abort();
            if (round % 25 == 0)
                checkGoodClients(*good, *goodHttp, round);
        }
        // The last check in the loop follows round 275; this one covers rounds 276 to 299.
        checkGoodClients(*good, *goodHttp, -1);
        // Every broken connection ended its session: only the two good ones remain.
        QTRY_COMPARE(server.container.server().sessionCount(), 2);
    }

    void httpGarbage()
    {
        Attack a;
        auto &[server, good, goodHttp, rng] = a;
        httplib::Client http("127.0.0.1", server.container.server().httpPort());
        const std::string paths[] = {"/datasnap/rest/TProbe/Echo",
                                     "/datasnap/rest/TMethodAdmin/GetVersion",
                                     "/datasnap/rest/TProbe/Exchange",
                                     "/datasnap/rest/TNo/Such",
                                     "/datasnap/cache/1",
                                     "/datasnap/rest/",
                                     "/"};
        // Mostly valid JSON of the wrong shape or argument count. "1e400" exceeds the range of a
        // double, and the last entry breaks off before its colon.
        const std::string bodies[] = {"{\"_parameters\":5}",
                                      "{\"_parameters\":[{\"a\":1}]}",
                                      "[1,2]",
                                      "null",
                                      "{\"_parameters\":[\"a\",\"b\",\"c\",\"d\"]}",
                                      "{\"_parameters\":[\"x\",\"1e400\",99999]}",
                                      "{\"_parameters\":[\"x\",\"1.5\",1.5]}",
                                      "{\"_parameters\":[[],[],[]]}",
                                      "{\"_parameters\""};
        for (int round = 0; round < 200; ++round) {
            const std::string &path = paths[rng.bounded(int(std::size(paths)))];
            std::string body;
            if (round % 2)
                body = bodies[rng.bounded(int(std::size(bodies)))];
            else
                body = randomBytes(rng, rng.bounded(0, 400)).toStdString();
            // The body kind and the two headers follow the remainders by 2, 3 and 7, so every
            // combination comes up within 42 rounds. Hex and base64 keep the random bytes legal in
            // a header.
            httplib::Headers headers;
            if (round % 3 == 0)
                headers.emplace("Pragma",
                                "dssession=" + randomBytes(rng, 8).toHex().toStdString());
            if (round % 7 == 0)
                headers.emplace("Authorization",
                                "Basic " + randomBytes(rng, 12).toBase64().toStdString());
            const auto res = http.Post(path, headers, body, "application/json");
            // The result is empty when no HTTP response arrived, so a dropped connection fails
            // here, before the status is read.
            QVERIFY(res);
            QVERIFY2(res->status == 200 || res->status == 500 || res->status == 404,
                     qPrintable(QString::number(res->status)));
            if (res->status != 200)
                QVERIFY2(res->body.find("\"error\"") != std::string::npos, res->body.c_str());
            if (round % 25 == 0)
                checkGoodClients(*good, *goodHttp, round);
        }
        // Covers rounds 176 to 199, which come after the loop's last check.
        checkGoodClients(*good, *goodHttp, -1);
    }
};

} // namespace rpcfuzz_test

NV_TEST_GUILESS_MAIN(rpcfuzz_test::TestRpcFuzz)
#include "tst_rpcfuzz.moc"
