// Random values of random kinds and sizes for every method of the remote-method table, sent by a
// logged-in administrator over TCP and HTTP from a fixed seed: the server answers every call (a
// result or an error), keeps serving new clients, and leaves its database sound.
#include "tests/stock/StockFixture.h"

#include "common/remote/RemoteTable.h"
#include "server/foundation/schema/Schema.h"
#include "server/foundation/usersecurity/LoginThrottle.h"
#include "server/services/custody/CustodyStockServices.h"
#include "server/services/exchange/BranchExchange.h"
#include "server/services/ledgers/CustodyServices.h"
#include "server/services/ledgers/LedgerServices.h"
#include "tests/support/TestMain.h"

#include <QRandomGenerator>

#include <cmath>
#include <limits>

namespace callfuzz_test {

using namespace norvane;
using namespace norvane::test;
using rpc::Kind;
using rpc::Value;

namespace {

// Calls that would hold the database for the other client (an open session transaction) are
// left out; everything else in the table is called.
bool leftOut(const remote::RemoteMethod &m)
{
    // Logout is left out for a second reason: one client makes all the random calls and needs its
    // session to the end. Only the method name is compared, so a method so named in any class is
    // skipped.
    return m.name == u"BeginTrans" || m.name == u"Logout";
}

// Makes the random arguments. All draws come from one generator in a fixed order, so a seed always
// gives the same calls; one more draw anywhere changes everything after it.
class Fuzzer
{
public:
    explicit Fuzzer(quint32 seed) : m_rng(seed) {}

    // A number from 0 to n - 1. n must be positive: a negative one would turn into a huge unsigned
    // bound.
    int below(int n) { return int(m_rng.bounded(quint32(n))); }

    // Joins pieces that are awkward for SQL, paths, dates and numbers with random characters.
    // Among them are half of a surrogate pair, a NUL character and a number just past
    // 922337203685477.5807, the top of a 64-bit integer with four decimals.
    QString text()
    {
        static const QStringList pieces = {
            QStringLiteral("1"),          QStringLiteral("'"),
            QStringLiteral(";"),          QStringLiteral("--"),
            QStringLiteral("%"),          QStringLiteral("مرحبا"),
            QStringLiteral("Items"),      QStringLiteral("secUsers"),
            QStringLiteral(" Where 1=1"), QStringLiteral("../"),
            QString(QChar(0xD800)),       QString(QChar(0)),
            QStringLiteral("\r\n"),       QStringLiteral("20241399"),
            QStringLiteral("1e300"),      QStringLiteral("922337203685477.9999"),
            QStringLiteral("-1")};
        QString s;
        // One text in five is long, 200 to 2199 parts; the others have 0 to 5, so empty texts
        // occur too.
        const int parts = below(5) == 0 ? 200 + below(2000) : below(6);
        for (int i = 0; i < parts; ++i) {
            // A third of the parts is one code unit from 1 to 0xFFFE. Surrogates are not left out,
            // so the text need not be valid UTF-16.
            if (below(3) == 0)
                s += QChar(char16_t(1 + below(0xFFFE)));
            else
                s += pieces.at(below(int(pieces.size())));
        }
        return s;
    }

    // Callers cut the value down to their own width, which turns some limits into others: the
    // 32-bit maximum becomes -1 as a 16-bit number.
    qint64 integer()
    {
        static const qint64 edges[] = {0,
                                       1,
                                       -1,
                                       2,
                                       std::numeric_limits<qint16>::max(),
                                       std::numeric_limits<qint16>::min(),
                                       std::numeric_limits<qint32>::max(),
                                       std::numeric_limits<qint32>::min(),
                                       std::numeric_limits<qint64>::max(),
                                       std::numeric_limits<qint64>::min()};
        // Half of the values are limits, which plain random 64-bit numbers would almost never hit.
        return below(2) ? edges[below(int(std::size(edges)))] : qint64(m_rng.generate64());
    }

    // Besides NaN and the infinities, -1e19 is below the 64-bit integer range. The other half lies
    // between 0 and a million.
    double number()
    {
        static const double edges[] = {std::nan(""),
                                       std::numeric_limits<double>::infinity(),
                                       -std::numeric_limits<double>::infinity(),
                                       1e300,
                                       -1e19,
                                       9.3e14,
                                       0.5,
                                       -50};
        return below(2) ? edges[below(int(std::size(edges)))] : m_rng.generateDouble() * 1e6;
    }

    // One stream in four may reach 65535 bytes; the rest stay below 64, and both may be empty.
    QByteArray bytes()
    {
        QByteArray b(below(4) == 0 ? below(64 * 1024) : below(64), Qt::Uninitialized);
        for (char &c : b)
            c = char(m_rng.bounded(256));
        return b;
    }

    // Objects and arrays are nested one level at most. number() can give NaN or infinity here, for
    // which JSON has no notation.
    QJsonValue json()
    {
        switch (below(4)) {
        case 0:
            return QJsonArray{QJsonObject{{text(), text()}}, double(integer())};
        case 1:
            return QJsonValue(text());
        case 2:
            return QJsonArray{QJsonArray{text(), number()}};
        default:
            return QJsonValue(QJsonValue::Null);
        }
    }

    // A value of `kind`, or now and then of another kind or null.
    Value value(Kind kind)
    {
        // One draw decides: 0 sends null, 1 picks a kind at random, and the other eight keep the
        // declared kind. The random pick may hit the declared kind again. Callback is not in the
        // list, so one is sent only where the method declares it.
        const int other = below(10);
        if (other == 0)
            return Value();
        if (other == 1) {
            static const Kind kinds[] = {Kind::String, Kind::Int16,   Kind::Int32,
                                         Kind::Int64,  Kind::Boolean, Kind::Currency,
                                         Kind::Double, Kind::Stream,  Kind::Json};
            kind = kinds[below(int(std::size(kinds)))];
        }
        switch (kind) {
        case Kind::String:
            return Value(text());
        case Kind::Int16:
            return Value(qint16(integer()));
        case Kind::Int32:
            return Value(qint32(integer()));
        case Kind::Int64:
            return Value(integer());
        case Kind::Boolean:
            return Value(below(2) == 1);
        case Kind::Currency:
            // Any 64-bit raw value may occur, including the smallest, whose sign cannot be turned.
            return Value(Currency::fromRaw(integer()));
        case Kind::Double:
            return Value(number());
        case Kind::Stream:
            return Value::stream(bytes());
        case Kind::Json:
            return Value(json());
        case Kind::Callback:
            return Value::callback([](const QJsonValue &) { return QJsonValue(); });
        default:
            return Value();
        }
    }

    // Out parameters are skipped, as their values come from the server. About one list in twenty
    // loses its last value, and one in twenty of the others gains a text, so wrong counts are
    // tried too.
    QList<Value> arguments(const remote::RemoteMethod &m)
    {
        QList<Value> args;
        for (const remote::RemoteParam &p : m.params) {
            if (p.direction != rpc::Direction::Out)
                args << value(p.kind);
        }
        // Now and then one value too few or too many.
        if (below(20) == 0 && !args.isEmpty())
            args.removeLast();
        else if (below(20) == 0)
            args << value(Kind::String);
        return args;
    }

private:
    QRandomGenerator m_rng;
};

// Adds the ledger, custody and branch exchange services to the stock server, so more methods of
// the table reach their real code.
class FuzzServer : public StockServer
{
public:
    explicit FuzzServer(TestDatabase &database) : StockServer(database)
    {
        services::registerLedgerServices(container.registry());
        services::registerCustodyLedgers(container.registry());
        services::registerCustodyServices(container.registry());
        exchange::registerBranchExchange(container.registry());
    }
};

// Opens a new connection and makes one call without a login. Exceptions become false, so the
// caller can report the failure together with the method last called.
bool answers(const FuzzServer &server, const QString &transport)
{
    try {
        return server.connect(transport)->call("TMethodAdmin", "GetVersion", {}).size() == 1;
    } catch (const std::exception &) {
        return false;
    }
}

} // namespace

class TestCallFuzz : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase_data() { addEngineRows(); }

    void everyMethodTakesRandomValues_data()
    {
        QTest::addColumn<QString>("transport");
        QTest::newRow("tcp") << QStringLiteral("tcp");
        QTest::newRow("http") << QStringLiteral("http");
    }
    // Sends 1000 random calls over one session and checks at intervals that new clients are
    // served, then checks the database. It runs for each pair of engine and transport.
    void everyMethodTakesRandomValues()
    {
        QFETCH(QString, transport);
        // Random logins fail by the hundred: their wait is kept short here.
        auto &throttle = services::LoginThrottle::instance();
        // The throttle is shared by the whole process, so its settings are saved first. The guard
        // puts them back even when a failed check leaves the test early, and being declared before
        // the server it runs after the server is gone.
        const auto saved = throttle.settings();
        auto restore = qScopeGuard([&] {
            throttle.setSettings(saved);
            throttle.clear();
        });
        auto quick = saved;
        quick.step = std::chrono::milliseconds(1);
        throttle.setSettings(quick);
        NV_SERVER_DATABASE(db);
        FuzzServer server(db);
        QVERIFY(server.started);
        QList<remote::RemoteMethod> methods;
        for (const remote::RemoteMethod &m : remote::RemoteMethods()) {
            if (!leftOut(m))
                methods << m;
        }
        // Guards against a table that is empty or mostly filtered out, with which the loop would
        // test little or have nothing to pick from.
        QVERIFY(methods.size() > 100);
        // Fixed seeds make a failure repeatable; each transport has its own and so sees different
        // calls.
        Fuzzer fuzz(transport == u"tcp" ? 20261215 : 20261216);
        auto client = server.loggedIn(QStringLiteral("admin"), AdminPassword, transport);
        constexpr int Calls = 1000;
        int refused = 0;
        for (int i = 0; i < Calls; ++i) {
            const remote::RemoteMethod &m = methods.at(fuzz.below(int(methods.size())));
            const QList<Value> args = fuzz.arguments(m);
            // A refusal is an answer; a lost connection escapes as a failure of the test.
            if (remoteError([&] { client->call(m.className, m.name, args); })
                != QLatin1String("(no error)"))
                ++refused;
            // Runs at calls 0, 250, 500 and 750. The method named is only the last one called; the
            // cause may be any call since the previous check.
            if (i % 250 == 0)
                QVERIFY2(answers(server, transport), qPrintable(m.fullName()));
        }
        // The number of refusals is only reported: with random values no particular count is right
        // or wrong.
        qInfo("%d calls, %d answered with an error", Calls, refused);
        // Both transports are checked whichever one carried the calls, since they lead to the same
        // server.
        QVERIFY(answers(server, QStringLiteral("tcp")));
        QVERIFY(answers(server, QStringLiteral("http")));

        // The database is sound: every table reads, and SQLite's own check passes.
        db::Connection &conn = db.connection();
        // The counts themselves do not matter: a table that is missing or cannot be read makes the
        // query throw, which fails the test.
        for (const schema::Table &t : schema::Schema::instance().tables())
            conn.query(QStringLiteral("SELECT COUNT(*) FROM ") + t.name);
        // integrity_check is a SQLite command and answers the single row "ok" when it finds no
        // damage.
        if (conn.engine() == db::Engine::SQLite)
            QCOMPARE(conn.query(QStringLiteral("PRAGMA integrity_check")).value(0, 0).toString(),
                     QStringLiteral("ok"));
    }
};

} // namespace callfuzz_test

NV_TEST_GUILESS_MAIN(callfuzz_test::TestCallFuzz)
#include "tst_callfuzz.moc"
