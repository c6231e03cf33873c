#pragma once
// The client's data path on a real server: the proxies of the program made on a logged-in
// client, the prompts recorded, and the client's daily log read back.
#include "client/foundation/access/ServerProxies.h"
#include "common/shared/SharedTypes.h"
#include "library/components/core/ProgramPaths.h"
#include "platform/core/Clock.h"
#include "tests/security/SecurityFixture.h"
#include "tests/support/PromptRecorder.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>

#include <atomic>
#include <functional>

namespace norvane::test {

// A client that counts the calls it passes on (the calls the proxies make).
class CountingClient : public rpc::Client
{
public:
    explicit CountingClient(std::unique_ptr<rpc::Client> inner) : m_inner(std::move(inner)) {}
    QList<rpc::Value> callWith(const QString &className, const QString &method,
                               const QList<rpc::Value> &args, rpc::CallOptions options) override
    {
        ++calls;
        methods << className + u'.' + method;
        if (options.beginTransaction)
            begins << methods.size() - 1;
        if (beforeCall)
            beforeCall(methods.constLast());
        QElapsedTimer t;
        t.start();
        auto answer = m_inner->callWith(className, method, args, options);
        callMs += t.nsecsElapsed() / 1e6;
        return answer;
    }
    bool isConnected() const override { return m_inner->isConnected(); }
    void close() override { m_inner->close(); }

    int calls = 0;
    // The time spent in calls, wire and server (for the benchmarks' splits).
    double callMs = 0;
    QStringList methods;
    // The places in `methods` of the calls that carried the begin of the session's transaction.
    QList<qsizetype> begins;
    // Runs before each call is passed on, with its "Class.Method".
    std::function<void(const QString &)> beforeCall;

private:
    std::unique_ptr<rpc::Client> m_inner;
};

// The program's proxies on a logged-in client for as long as it lives.
struct ProgramSession {
    explicit ProgramSession(std::unique_ptr<rpc::Client> c)
        : client(std::make_unique<CountingClient>(std::move(c)))
    {
        use();
    }
    ~ProgramSession() { access::ReleaseProxies(); }
    void use() { access::CreateProxies(*client); }

    std::unique_ptr<CountingClient> client;
};

// The lines of today's daily log of the client.
inline QStringList dailyLog()
{
    QFile f(n47::ProgPath() + n47::AppName() + clock::today().toString(QStringLiteral("yyyyMMdd"))
            + QStringLiteral(".log"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll())
        .split(QRegularExpression(QStringLiteral("[\r\n]+")), Qt::SkipEmptyParts);
}

// Transport rows, run on each engine row of the class.
inline void addTransportRows()
{
    QTest::addColumn<QString>("transport");
    QTest::newRow("tcp") << QStringLiteral("tcp");
    QTest::newRow("http") << QStringLiteral("http");
}

} // namespace norvane::test
