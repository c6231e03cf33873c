// The remote-method table, the proxies made from it and the server's registrations held to it.
#include "client/foundation/access/DatabaseType.h"
#include "client/foundation/access/Proxies.h"
#include "common/remote/RemoteTable.h"
#include "library/components/core/IniFile.h"
#include "library/components/core/ProgramPaths.h"
#include "platform/rpc/Server.h"
#include "server/ServerServices.h"
#include "server/foundation/container/ServerContainer.h"
#include "tests/clientsession/NotServedYet.h"
#include "tests/support/TestHome.h"
#include "tests/support/TestMain.h"

#include <QJsonArray>
#include <QJsonObject>

#include <QMutex>
#include <QTest>

#include <tuple>

namespace remotemethods_test {

using namespace norvane;
using remote::Encoding;
using rpc::Kind;
using rpc::Value;

namespace {

// Distinct values of every kind, with the extremes of each range and Arabic text.
Value sampleValue(Kind kind, int seed)
{
    switch (kind) {
    case Kind::String:
        return Value(QStringLiteral("نص عربي O'Brien|;%+ ") + QString::number(seed));
    case Kind::Int32:
        return Value(qint32(seed % 2 ? -2147483647 - 1 + seed : 2147483647 - seed));
    case Kind::Int16:
        return Value(qint16(-32768 + seed));
    case Kind::Boolean:
        return Value(seed % 2 == 0);
    case Kind::Currency:
        return Value(Currency::fromRaw(1234567891234LL + seed * 10000LL));
    case Kind::Stream: {
        QByteArray bytes("\x00\xff\x01 stream ", 10);
        bytes += QByteArray::number(seed);
        return Value::stream(bytes);
    }
    case Kind::Json:
        return Value(QJsonValue(QJsonArray{QJsonObject{
            {QStringLiteral("Item_id"), QStringLiteral("صنف ") + QString::number(seed)},
            {QStringLiteral("Qty"), QStringLiteral("-12.5")}}}));
    default:
        return Value();
    }
}

// Letter-encoded texts carry only characters below 256.
Value sentSample(const remote::RemoteParam &p, int seed)
{
    if (p.kind == Kind::String && p.encoding == Encoding::E)
        return Value(QStringLiteral("Table_") + QString::number(seed));
    return sampleValue(p.kind, seed);
}

// What the table-made server saw of the last call.
struct Received {
    QString method;
    QList<Value> values; // in and var values, encoded texts decoded
    QStringList problems;
};

QMutex receivedMutex;
Received received;

class TEcho : public rpc::ServerObject
{
public:
    using ServerObject::ServerObject;
};

// Each method of the table with a handler that records its arguments, checks their kinds, calls
// the callbacks it is given and answers the var and out values and the result from the samples.
void registerEcho(rpc::Registry &registry)
{
    std::map<QString, rpc::ClassBinding<TEcho>> classes;
    for (const remote::RemoteMethod &m : remote::RemoteMethods()) {
        if (!classes.count(m.className))
            classes.emplace(m.className, registry.addClass<TEcho>(m.className));
        rpc::MethodInfo info;
        info.name = m.name;
        for (const remote::RemoteParam &p : m.params)
            info.params.append({p.kind, p.direction});
        info.result = m.result;
        info.invoke = [m](rpc::ServerObject &self, const QList<Value> &in) {
            if (m.name == QLatin1String("Login_User"))
                self.session().bindUser(1, 63);
            Received r;
            r.method = m.fullName();
            QList<Value> answer;
            int sent = 0;
            for (int i = 0; i < m.params.size(); ++i) {
                const remote::RemoteParam &p = m.params.at(i);
                if (p.direction != rpc::Direction::Out) {
                    Value v = in.at(sent++);
                    if (v.kind() != p.kind && !(p.kind == Kind::Callback && v.isNull()))
                        r.problems
                            << QStringLiteral("%1: kind %2").arg(p.name, rpc::kindName(v.kind()));
                    if (p.kind == Kind::String)
                        v = Value(remote::DecodeArgument(p.encoding, v.toString()));
                    if (p.kind == Kind::Callback)
                        v.toCallback()(QJsonValue(QStringLiteral("ping ") + p.name));
                    r.values.append(v);
                }
                if (p.direction != rpc::Direction::In)
                    answer.append(sampleValue(p.kind, 100 + i));
            }
            if (m.result)
                answer.append(sampleValue(*m.result, 200));
            QMutexLocker lock(&receivedMutex);
            received = r;
            return answer;
        };
        classes.at(m.className).method(std::move(info));
    }
}

struct ProxySet {
    explicit ProxySet(rpc::Client &c)
        : TMethodAdmin(c), TUserSecurity(c), TTStock(c), TCashLedger(c), TTCustody(c)
    {}
    access::TMethodAdminClient TMethodAdmin;
    access::TUserSecurityClient TUserSecurity;
    access::TTStockClient TTStock;
    access::TCashLedgerClient TCashLedger;
    access::TTCustodyClient TTCustody;
};

// The arguments of one proxy call, made in parameter order from the samples.
class Samples
{
public:
    explicit Samples(const remote::RemoteMethod &method) : m_method(method) {}

    template <class T>
    T next()
    {
        const remote::RemoteParam &p = m_method.params.at(m_position);
        const int seed = m_position++;
        if constexpr (std::is_same_v<T, rpc::Callback>) {
            return rpc::Callback([this](const QJsonValue &v) {
                pings << v.toString();
                return QJsonValue();
            });
        } else {
            Value v = sentSample(p, seed);
            if (p.kind == Kind::String)
                v = Value(remote::EncodeArgument(p.encoding, v.toString()));
            return remote::types::Wire<T>::from(v);
        }
    }

    QStringList pings;

private:
    const remote::RemoteMethod &m_method;
    int m_position = 0;
};

template <class T>
Value asValue(const T &v)
{
    if constexpr (std::is_same_v<T, rpc::Callback>)
        return Value();
    else
        return remote::types::Wire<T>::to(v);
}

// The parameters after the call, then the result (a null value for a procedure).
template <class R, class F, class Tuple>
QList<Value> callWith(F &&call, Tuple &args)
{
    QList<Value> after;
    Value result;
    if constexpr (std::is_void_v<R>)
        std::apply(call, args);
    else
        result = asValue(std::apply(call, args));
    std::apply([&](const auto &...a) { (after.append(asValue(a)), ...); }, args);
    after.append(result);
    return after;
}

using ProxyCall = std::function<QList<Value>(ProxySet &, Samples &)>;

#define NV_TEST_TYPE(p) NV_TEST_TYPE_ p
#define NV_TEST_TYPE_(Dir, Type, Name, Enc) remote::types::Type
#define NV_TEST_ARG(p) NV_TEST_ARG_ p
#define NV_TEST_ARG_(Dir, Type, Name, Enc) gen.next<remote::types::Type>()

QMap<QString, ProxyCall> proxyCalls()
{
    QMap<QString, ProxyCall> calls;
#define NV_CLASS_BEGIN(Class)
#define NV_CLASS_END(Class)
#define NV_METHOD(Class, Method, Result, ...)                                                     \
    calls.insert(QStringLiteral(#Class "." #Method), [](ProxySet &p, Samples &gen) {              \
        std::tuple<NV_REMOTE_MAP(NV_TEST_TYPE, __VA_ARGS__)> args{                                \
            NV_REMOTE_MAP(NV_TEST_ARG, __VA_ARGS__)};                                             \
        return callWith<remote::types::Result>([&p](auto &...a) { return p.Class.Method(a...); }, \
                                               args);                                             \
    });
#include "common/remote/RemoteMethods.def"
#undef NV_METHOD
#undef NV_CLASS_END
#undef NV_CLASS_BEGIN
    return calls;
}

} // namespace

class tst_remotemethods : public QObject
{
    Q_OBJECT

private slots:
    void tableHoldsEveryMethod()
    {
        QMap<QString, int> perClass;
        for (const remote::RemoteMethod &m : remote::RemoteMethods())
            ++perClass[m.className];
        // The published methods the client calls, plus the language, transaction and password
        // calls, and the custody sums and maintenance no screen calls.
        QCOMPARE(perClass.value("TMethodAdmin"), 40 + 4 + 8 + 15);
        // and the password change, its error and the logout
        QCOMPARE(perClass.value("TUserSecurity"), 8 + 3);
        // and the receipts, issues, reservations, transfers and adjustments of many lines, the
        // stock facts of many items, the facts of a line's item and unit, a sales line's stock
        // and ledger, a sales invoice's line save and line deletion, a till ticket's line save,
        // line deletion and ticket deletion, a till return's quantity onto its sale line, and
        // the same with its goods back into stock, a sales invoice's header save and the
        // removal of its empty header, the same two for the cash sale and for a sales return,
        // a sales return's line save, line deletion and deletion, and the cash sale's line save
        // and line deletion
        QCOMPARE(perClass.value("TTStock"),
                 29 + 5 + 1 + 2 + 1 + 2 + 3 + 1 + 1 + 2 + 2 + 2 + 3
                     + 2
                     // the sales returns' repair and their lines' invoice numbers
                     + 2
                     // a till return's deletion
                     + 1);
        // and a till ticket's payment, and a till return's refund
        QCOMPARE(perClass.value("TCashLedger"), 16 + 1 + 1);
        // and the custody receipt's deletion
        QCOMPARE(perClass.value("TTCustody"), 5 + 1);
        const remote::RemoteMethod *m = remote::FindRemoteMethod(u"ttstock", u"dooutfrxomstock");
        QVERIFY(m);
        QCOMPARE(m->name, QStringLiteral("DoOuTfrxomStock"));
        QCOMPARE(m->params.at(4).kind, Kind::Int16);
        const remote::RemoteMethod *info =
            remote::FindRemoteMethod(u"TUserSecurity", u"GetUserInfo");
        QCOMPARE(info->params.at(1).direction, rpc::Direction::Out);
        QCOMPARE(info->params.at(1).encoding, Encoding::UE);
        QVERIFY(!info->result);
    }

    void serverAgreesWithTheTable()
    {
        rpc::Registry registry;
        registerServerClasses(registry);
        server::registerServerServices(registry);
        const QStringList problems = remote::CheckRegistrations(registry, test::NotServedYet);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
    }

    void checkFindsDisagreements_data()
    {
        QTest::addColumn<QString>("expected");
        QTest::newRow("parameter kind") << "TMethodAdmin.FreeFileList: the table has (in Int32): "
                                           "Boolean, the server (in String): Boolean";
        QTest::newRow("result") << "TMethodAdmin.GetVersion: the table has (): String, the server "
                                   "(): Int32";
        QTest::newRow("direction") << "TTStock.GetUnitPrices: the table has (in String, in Int16, "
                                      "var Currency, var Currency): none, the server (in String, "
                                      "in Int16, in Currency, out Currency): none";
        QTest::newRow("served but listed") << "TTStock.GetUnitPrices: served now, remove it from "
                                              "the not-served list";
        QTest::newRow("missing") << "TMethodAdmin.DLookup: not served by the server";
        QTest::newRow("unknown listed") << "TTStock.NoSuchMethod: listed as not served but not in "
                                           "the table";
    }
    void checkFindsDisagreements()
    {
        QFETCH(QString, expected);
        // Deliberately wrong registrations.
        rpc::Registry registry;
        registerServerClasses(registry);
        server::registerServerServices(registry);
        rpc::Registry wrong;
        auto admin = wrong.addClass<TMethodAdmin>("TMethodAdmin");
        admin.method("FreeFileList", [](TMethodAdmin &, const QString &) { return true; })
            .method("GetVersion", [](TMethodAdmin &) { return qint32(3); });
        wrong.addClass<TTStock>("TTStock").method(
            "GetUnitPrices",
            [](TTStock &, const QString &, qint16, Currency, rpc::Out<Currency> &) {});
        QStringList notServed = test::NotServedYet;
        // GetUnitPrices is served by the real server; listing it shows the "served" check.
        notServed << QStringLiteral("TTStock.NoSuchMethod")
                  << QStringLiteral("TTStock.GetUnitPrices");
        const QStringList problems = remote::CheckRegistrations(wrong, notServed);
        QVERIFY2(problems.contains(expected), qPrintable(problems.join(u'\n')));
        // The real server's registrations stay clean with the real list.
        QVERIFY(remote::CheckRegistrations(registry, test::NotServedYet).isEmpty());
    }

    void everyMethodThroughItsProxy_data()
    {
        QTest::addColumn<bool>("http");
        QTest::newRow("tcp") << false;
        QTest::newRow("http") << true;
    }
    void everyMethodThroughItsProxy()
    {
        QFETCH(bool, http);
        rpc::Registry registry;
        registerEcho(registry);
        rpc::ServerOptions options;
        options.host = QStringLiteral("127.0.0.1");
        rpc::Server server(registry, options);
        QVERIFY(server.startTcp(0) && server.startHttp(0));
        std::unique_ptr<rpc::Client> client;
        if (http) {
            auto h = std::make_unique<rpc::HttpClient>("127.0.0.1", server.httpPort());
            client = std::move(h);
        } else {
            client = rpc::Client::connectTcp("127.0.0.1", server.tcpPort());
        }
        ProxySet proxies(*client);
        // The table-made server binds a user at login, like the real one.
        QVERIFY(proxies.TUserSecurity.Login_User(QString(), QString()));
        const QMap<QString, ProxyCall> calls = proxyCalls();
        QCOMPARE(calls.size(), remote::RemoteMethods().size());
        for (const remote::RemoteMethod &m : remote::RemoteMethods()) {
            Samples gen(m);
            QList<Value> after;
            try {
                after = calls.value(m.fullName())(proxies, gen);
            } catch (const rpc::Error &e) {
                QFAIL(qPrintable(m.fullName() + QStringLiteral(": ") + e.message()));
            }
            Received r;
            {
                QMutexLocker lock(&receivedMutex);
                r = received;
            }
            QCOMPARE(r.method, m.fullName());
            QVERIFY2(r.problems.isEmpty(),
                     qPrintable(m.fullName() + QStringLiteral(": ") + r.problems.join(u", ")));
            int sent = 0;
            QStringList expectedPings;
            for (int i = 0; i < m.params.size(); ++i) {
                const remote::RemoteParam &p = m.params.at(i);
                const QString where = m.fullName() + u'.' + p.name;
                if (p.kind == Kind::Callback) {
                    expectedPings << QStringLiteral("ping ") + p.name;
                    ++sent;
                    continue;
                }
                if (p.direction != rpc::Direction::Out)
                    QVERIFY2(r.values.at(sent++) == sentSample(p, i), qPrintable(where));
                if (p.direction != rpc::Direction::In)
                    QVERIFY2(after.at(i) == sampleValue(p.kind, 100 + i), qPrintable(where));
            }
            QCOMPARE(sent, r.values.size());
            QCOMPARE(gen.pings, expectedPings);
            QVERIFY2(after.last() == (m.result ? sampleValue(*m.result, 200) : Value()),
                     qPrintable(m.fullName()));
        }
    }

    void varAndOutValuesComeBack()
    {
        rpc::Registry registry;
        registerEcho(registry);
        rpc::ServerOptions options;
        options.host = QStringLiteral("127.0.0.1");
        rpc::Server server(registry, options);
        QVERIFY(server.startTcp(0));
        auto client = rpc::Client::connectTcp("127.0.0.1", server.tcpPort());
        QVERIFY(access::TUserSecurityClient(*client).Login_User(QString(), QString()));
        access::TTStockClient stock(*client);
        Currency purchase = Currency::fromRaw(1234567891234LL), sales = Currency::fromUnits(-7);
        stock.GetUnitPrices(QStringLiteral("صنف 1"), qint16(-32768), purchase, sales);
        {
            QMutexLocker lock(&receivedMutex);
            QCOMPARE(received.values,
                     (QList<Value>{QStringLiteral("صنف 1"), qint16(-32768),
                                   Currency::fromRaw(1234567891234LL), Currency::fromUnits(-7)}));
        }
        QCOMPARE(Value(purchase), sampleValue(Kind::Currency, 102));
        QCOMPARE(Value(sales), sampleValue(Kind::Currency, 103));
        access::TMethodAdminClient admin(*client);
        bool isAccess = false;
        QCOMPARE(admin.GetConnectionType(isAccess), true);
        QCOMPARE(isAccess, true); // the sample Boolean of position 0 + 100
        QMutexLocker lock(&receivedMutex);
        QVERIFY(received.values.isEmpty());
    }

    void unknownDatabaseTypeEndsTheProgram()
    {
        test::TestHome home;
        n47::SetProgramHome(home.path());
        rpc::Registry registry;
        registry.addClass<TEcho>("TMethodAdmin")
            .method("GetConnectionType", [](TEcho &, rpc::Out<bool> &isAccess) {
                isAccess = false;
                return false;
            });
        rpc::ServerOptions options;
        options.host = QStringLiteral("127.0.0.1");
        rpc::Server server(registry, options);
        QVERIFY(server.startTcp(0));
        auto client = rpc::Client::connectTcp("127.0.0.1", server.tcpPort());
        access::TMethodAdminClient admin(*client);
        QVERIFY(!access::TerminationRequested());
        QVERIFY(!access::DetectDBType(admin));
        QVERIFY(access::TerminationRequested());
        // The steps after the question still run.
        QCOMPARE(access::DBType(), 2);
        QCOMPARE(n47::ReadSetting("AppDBType", "DBType").toInt(), 2);
    }
};

} // namespace remotemethods_test

NV_TEST_GUILESS_MAIN(remotemethods_test::tst_remotemethods)
#include "tst_remotemethods.moc"
