// Calls per second of a trivial remote method of a logged-in session, in the same run:
// - over loopback TCP with 1 and 8 clients, next to a raw TCP echo of the same message size
//   (blocking sockets, a thread per connection);
// - over HTTP on a kept-alive connection, next to a raw exchange of the same sizes through the
//   same HTTP library (its server and client, kept alive, no delay);
// - with 50 clients over HTTP against 50 over TCP.
// Every client logs in as a user of its own.
// Run pinned to two cores (taskset -c 0,1); each figure is the best of several rounds.
#include "platform/rpc/Client.h"
#include "platform/rpc/Server.h"
#include "platform/rpc/Wire.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScopeGuard>

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <map>
#include <cstdio>
#include <ctime>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace norvane::rpc;

namespace {

class TBench : public ServerObject
{
public:
    using ServerObject::ServerObject;
};

const QString payload = QStringLiteral("0123456789abcdef0123456789abcdef");
// The most clients of a run; each logs in as a user of its own.
constexpr int many = 50;
constexpr int totalCalls = 40000;
constexpr int httpCalls = 10000;
constexpr int rounds = 5;

// CPU time of the calling thread, and of the whole process, in nanoseconds.
qint64 cpuNanos(clockid_t clock)
{
    timespec t{};
    clock_gettime(clock, &t);
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// CPU time the client threads spent, against the process's: the rest is the server's.
struct CpuSplit {
    std::atomic<qint64> clientNanos{0};
    qint64 processStart = cpuNanos(CLOCK_PROCESS_CPUTIME_ID);
    qint64 serverNanos() const
    {
        return cpuNanos(CLOCK_PROCESS_CPUTIME_ID) - processStart - clientNanos;
    }
};

// Microseconds of CPU per call on the client side and on the server side of the last run of
// each kind of many-client run.
struct PerCall {
    double client = 0;
    double server = 0;
};
PerCall lastSplit;

void keepSplit(const CpuSplit &split, int calls)
{
    const qint64 server = split.serverNanos();
    lastSplit = {split.clientNanos / 1e3 / calls, server / 1e3 / calls};
}

bool readAll(int fd, char *buf, size_t n)
{
    while (n > 0) {
        const ssize_t r = ::read(fd, buf, n);
        if (r <= 0)
            return false;
        buf += r;
        n -= size_t(r);
    }
    return true;
}

bool writeAll(int fd, const char *buf, size_t n)
{
    while (n > 0) {
        const ssize_t r = ::write(fd, buf, n);
        if (r <= 0)
            return false;
        buf += r;
        n -= size_t(r);
    }
    return true;
}

// The raw baseline: a listener that echoes fixed-size messages, a thread per connection.
class EchoServer
{
public:
    explicit EchoServer(size_t messageSize) : m_size(messageSize)
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr);
        ::listen(m_fd, 64);
        socklen_t len = sizeof addr;
        ::getsockname(m_fd, reinterpret_cast<sockaddr *>(&addr), &len);
        m_port = ntohs(addr.sin_port);
        m_thread = std::thread([this] {
            for (;;) {
                const int c = ::accept(m_fd, nullptr, nullptr);
                if (c < 0)
                    return;
                std::thread([this, c] {
                    int one = 1;
                    setsockopt(c, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
                    std::vector<char> buf(m_size);
                    while (readAll(c, buf.data(), m_size) && writeAll(c, buf.data(), m_size)) {
                    }
                    ::close(c);
                }).detach();
            }
        });
    }
    ~EchoServer()
    {
        ::shutdown(m_fd, SHUT_RDWR);
        ::close(m_fd);
        m_thread.join();
    }
    quint16 port() const { return m_port; }

private:
    size_t m_size;
    int m_fd;
    quint16 m_port = 0;
    std::thread m_thread;
};

double rawCallsPerSecond(quint16 port, size_t size, int clients)
{
    std::vector<std::thread> threads;
    CpuSplit split;
    QElapsedTimer timer;
    timer.start();
    for (int t = 0; t < clients; ++t) {
        threads.emplace_back([=, &split] {
            const qint64 cpu = cpuNanos(CLOCK_THREAD_CPUTIME_ID);
            const auto counted =
                qScopeGuard([&] { split.clientNanos += cpuNanos(CLOCK_THREAD_CPUTIME_ID) - cpu; });
            const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in addr{};
            addr.sin_family = AF_INET;
            addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            addr.sin_port = htons(port);
            ::connect(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr);
            int one = 1;
            setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
            std::vector<char> buf(size, 'x');
            for (int i = 0; i < totalCalls / clients; ++i) {
                if (!writeAll(fd, buf.data(), size) || !readAll(fd, buf.data(), size))
                    break;
            }
            ::close(fd);
        });
    }
    for (auto &t : threads)
        t.join();
    const double seconds = timer.nsecsElapsed() / 1e9;
    keepSplit(split, totalCalls);
    return totalCalls / seconds;
}

// The user client `index` logs in as.
QString userName(int index)
{
    return QStringLiteral("bench%1").arg(index + 1, 2, 10, QLatin1Char('0'));
}

double rpcCallsPerSecond(Transport transport, quint16 port, int clients, int calls)
{
    std::vector<std::thread> threads;
    std::atomic<int> failures{0};
    CpuSplit split;
    QElapsedTimer timer;
    timer.start();
    for (int t = 0; t < clients; ++t) {
        threads.emplace_back([&, port, t] {
            pthread_setname_np(pthread_self(), "bench-client"); // apart from the server's
            const qint64 cpu = cpuNanos(CLOCK_THREAD_CPUTIME_ID);
            const auto counted =
                qScopeGuard([&] { split.clientNanos += cpuNanos(CLOCK_THREAD_CPUTIME_ID) - cpu; });
            try {
                const QString host = QStringLiteral("127.0.0.1");
                // A call that hangs fails the run instead of holding it.
                std::unique_ptr<Client> client;
                if (transport == Transport::Tcp) {
                    auto tcp = std::make_unique<TcpClient>(host, port, std::chrono::seconds(5));
                    tcp->setCallTimeout(std::chrono::seconds(60));
                    client = std::move(tcp);
                } else {
                    auto http = std::make_unique<HttpClient>(host, port);
                    http->setCallTimeout(std::chrono::seconds(60));
                    client = std::move(http);
                }
                if (!client->call("TBench", "Login_User", {userName(t)}).at(0).toBool())
                    throw Error(QStringLiteral("login refused"));
                for (int i = 0; i < calls / clients; ++i) {
                    if (client->call("TBench", "Echo", {payload}).at(0).toString().size()
                        != payload.size())
                        ++failures;
                }
            } catch (const Error &e) {
                std::fprintf(stderr, "call failed: %s\n", e.what());
                ++failures;
            }
        });
    }
    for (auto &t : threads)
        t.join();
    const double seconds = timer.nsecsElapsed() / 1e9;
    keepSplit(split, calls);
    if (failures)
        std::fprintf(stderr, "%d failures\n", int(failures));
    return calls / seconds;
}

// The raw HTTP baseline: the library's own server answering a body of the size of our answer to
// a request of the size of our call, on a kept-alive connection; with the library's pool of
// threads or with as many as our service has (a kept-alive connection holds its thread).
class RawHttpServer
{
public:
    RawHttpServer(std::string answer, int threads = 0) : m_answer(std::move(answer))
    {
        if (threads > 0)
            m_server.new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
        m_server.set_tcp_nodelay(true);
        m_server.set_keep_alive_max_count(1000000);
        m_server.Post("/echo", [this](const httplib::Request &, httplib::Response &res) {
            res.set_content(m_answer, "application/json");
        });
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        while (!m_server.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~RawHttpServer()
    {
        m_server.stop();
        m_thread.join();
    }
    int port() const { return m_port; }

private:
    std::string m_answer;
    httplib::Server m_server;
    int m_port = 0;
    std::thread m_thread;
};

// Calls per second that were answered; calls that failed (a client waiting for a pool thread
// beyond its timeout) are left out and counted.
double rawHttpCallsPerSecond(int port, const std::string &body, int clients, int calls)
{
    std::vector<std::thread> threads;
    std::atomic<int> answered{0}, failed{0};
    CpuSplit split;
    QElapsedTimer timer;
    timer.start();
    for (int t = 0; t < clients; ++t) {
        threads.emplace_back([=, &body, &answered, &failed, &split] {
            pthread_setname_np(pthread_self(), "bench-client"); // apart from the server's
            const qint64 cpu = cpuNanos(CLOCK_THREAD_CPUTIME_ID);
            const auto counted =
                qScopeGuard([&] { split.clientNanos += cpuNanos(CLOCK_THREAD_CPUTIME_ID) - cpu; });
            httplib::Client client("127.0.0.1", port);
            client.set_keep_alive(true);
            client.set_tcp_nodelay(true);
            for (int i = 0; i < calls / clients; ++i) {
                const auto res = client.Post("/echo", body, "application/json");
                if (!res || res->status != 200) {
                    ++failed;
                    break;
                }
                ++answered;
            }
        });
    }
    for (auto &t : threads)
        t.join();
    const double seconds = timer.nsecsElapsed() / 1e9;
    keepSplit(split, std::max(1, int(answered)));
    if (failed)
        std::fprintf(stderr, "raw HTTP: %d clients gave up\n", int(failed));
    return answered / seconds;
}

// The best of the rounds; `split`, when given, gets that round's CPU split.
template <class F>
double best(F &&f, PerCall *split = nullptr)
{
    double top = 0;
    for (int round = 0; round < rounds; ++round) {
        const double perSecond = f();
        if (perSecond > top && split)
            *split = lastSplit;
        top = std::max(top, perSecond);
    }
    return top;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // One part only (for a profiler): "tcp", "http" or "many"; all without an argument.
    // "httpmany", "tcpmany" and "rawmany" run only that side of the 50 clients.
    const QString only = argc > 1 ? QString::fromLatin1(argv[1]) : QString();
    const auto runs = [&](const char *part) {
        return only.isEmpty() || only == QLatin1String(part);
    };
    // One user per client, so that no user's ceiling of sessions drops a client's session.
    QHash<QString, int> users;
    for (int i = 0; i < many; ++i)
        users.insert(userName(i), i + 1);
    Registry registry;
    registry.addClass<TBench>(QStringLiteral("TBench"))
        .method("Login_User",
                [&users](TBench &self, const QString &user) {
                    const int id = users.value(user);
                    if (id > 0)
                        self.session().bindUser(id, 0);
                    return id > 0;
                })
        .method("Echo", [](TBench &, const QString &text) { return text; });
    ServerOptions options;
    options.host = QStringLiteral("127.0.0.1");
    Server server(registry, options);
    QString error;
    if (!server.startTcp(0, &error) || !server.startHttp(0, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    // The raw echo moves a message of the size of the call frame.
    wire::Writer w(wire::FrameType::Call);
    w.string(QStringLiteral("TBench"));
    w.string(QStringLiteral("Echo"));
    wire::OutgoingParts parts;
    wire::writeValues(w, {payload}, parts);
    const size_t size = size_t(w.frame().size());
    EchoServer echo(size);

    std::printf("trivial call over loopback TCP, %zu-byte message, %d calls per round, "
                "best of %d rounds\n",
                size, totalCalls, rounds);
    // The split: CPU microseconds per call of the client threads and of the rest of the process
    // (the server's threads, the kernel's work on their behalf included), in the best round.
    std::printf("%-8s %14s %14s %8s %8s   %s\n", "clients", "rpc calls/s", "raw echo/s", "ratio",
                "target", "CPU us/call client + server: rpc; raw");
    for (int clients : {1, 8}) {
        if (!runs("tcp"))
            break;
        rpcCallsPerSecond(Transport::Tcp, server.tcpPort(), clients, totalCalls); // warm up
        PerCall ours, bare;
        const double rpc = best(
            [&] {
                return rpcCallsPerSecond(Transport::Tcp, server.tcpPort(), clients, totalCalls);
            },
            &ours);
        const double raw =
            best([&] { return rawCallsPerSecond(echo.port(), size, clients); }, &bare);
        std::printf("%-8d %14.0f %14.0f %7.2fx %8s   %.1f + %.1f; %.1f + %.1f\n", clients, rpc,
                    raw, raw / rpc, clients == 8 ? "1.15" : "-", ours.client, ours.server,
                    bare.client, bare.server);
    }

    // The raw HTTP exchange carries bodies of the sizes of our request and answer.
    const QJsonArray kinds{QStringLiteral("String")};
    const std::string request =
        QJsonDocument(QJsonObject{{QStringLiteral("_parameters"), QJsonArray{payload}},
                                  {QStringLiteral("_kinds"), kinds}})
            .toJson(QJsonDocument::Compact)
            .toStdString();
    const std::string answer =
        QJsonDocument(QJsonObject{{QStringLiteral("result"), QJsonArray{payload}},
                                  {QStringLiteral("_kinds"), kinds}})
            .toJson(QJsonDocument::Compact)
            .toStdString();
    RawHttpServer rawHttp(answer);
    if (runs("http")) {
        std::printf("\ntrivial call over HTTP on a kept-alive connection, %zu-byte request, "
                    "%zu-byte answer body, %d calls per round\n",
                    request.size(), answer.size(), httpCalls);
        rpcCallsPerSecond(Transport::Http, server.httpPort(), 1, httpCalls / 10); // warm up
        const double http = best(
            [&] { return rpcCallsPerSecond(Transport::Http, server.httpPort(), 1, httpCalls); });
        const double rawH =
            best([&] { return rawHttpCallsPerSecond(rawHttp.port(), request, 1, httpCalls); });
        std::printf("%-8s %14s %14s %8s\n", "clients", "rpc calls/s", "raw http/s", "ratio");
        std::printf("%-8d %14.0f %14.0f %7.2fx\n", 1, http, rawH, rawH / http);
    }
    if (!runs("many") && !only.endsWith(QLatin1String("many"))) {
        server.stop();
        return 0;
    }

    // What the HTTP library itself does with as many clients, with our service's pool size.
    RawHttpServer rawPooled(answer, options.httpWorkers);
    // One side only, for a profiler or a count of system calls.
    const std::map<QString, std::function<double()>> sides{
        {QStringLiteral("httpmany"),
         [&] { return rpcCallsPerSecond(Transport::Http, server.httpPort(), many, httpCalls); }},
        {QStringLiteral("tcpmany"),
         [&] { return rpcCallsPerSecond(Transport::Tcp, server.tcpPort(), many, httpCalls); }},
        {QStringLiteral("rawmany"),
         [&] { return rawHttpCallsPerSecond(rawPooled.port(), request, many, httpCalls); }},
    };
    if (const auto side = sides.find(only); side != sides.end()) {
        for (int round = 0; round < rounds; ++round) {
            const std::clock_t cpu = std::clock();
            const double perSecond = side->second();
            const double cpuSeconds = double(std::clock() - cpu) / CLOCKS_PER_SEC;
            std::printf("%d clients, %s: %.0f calls/s, %.0f calls per CPU second, CPU per call "
                        "%.1f us client side, %.1f us server side\n",
                        many, qPrintable(only), perSecond, httpCalls / cpuSeconds,
                        lastSplit.client, lastSplit.server);
        }
        server.stop();
        return 0;
    }
    std::printf("\n%d concurrent clients, %d calls per round, %d rounds alternating; raw http "
                "with the library's pool and with a pool of our service's size (%d), each "
                "kept-alive connection holding a thread\n",
                many, httpCalls, rounds, options.httpWorkers);
    struct Column {
        const char *name;
        std::function<double()> run;
        std::vector<double> perSecond, client, server;
    };
    std::vector<Column> columns{
        {"ours http", sides.at(QStringLiteral("httpmany"))},
        {"ours tcp", sides.at(QStringLiteral("tcpmany"))},
        {"raw http",
         [&] { return rawHttpCallsPerSecond(rawHttp.port(), request, many, httpCalls); }},
        {"raw same pool", sides.at(QStringLiteral("rawmany"))},
    };
    std::vector<double> shares;
    for (int round = 0; round < rounds; ++round) { // alternating, so that load hits all alike
        for (Column &c : columns) {
            c.perSecond.push_back(c.run());
            c.client.push_back(lastSplit.client);
            c.server.push_back(lastSplit.server);
        }
        shares.push_back(columns[0].perSecond.back() / columns[1].perSecond.back());
    }
    const auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
    };
    const auto top = [](const std::vector<double> &v) {
        return *std::max_element(v.begin(), v.end());
    };
    std::printf("%-14s %12s %12s %16s %16s\n", "side", "median/s", "best/s", "client us/call",
                "server us/call");
    for (const Column &c : columns)
        std::printf("%-14s %12.0f %12.0f %16.1f %16.1f\n", c.name, median(c.perSecond),
                    top(c.perSecond), median(c.client), median(c.server));
    const double tcp = median(columns[1].perSecond);
    std::printf("share of tcp, per round: median %.2fx, best %.2fx (target 0.5); raw http "
                "%.2fx (library's pool), %.2fx (same pool); ours of raw with the same pool: "
                "%.2fx\n",
                median(shares), top(shares), median(columns[2].perSecond) / tcp,
                median(columns[3].perSecond) / tcp,
                median(columns[0].perSecond) / median(columns[3].perSecond));
    server.stop();
    return 0;
}
