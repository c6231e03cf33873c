#include "platform/rpc/HttpService.h"

#include "platform/rpc/CallHandoff.h"
#include "platform/rpc/HttpConnection.h"
#include "platform/rpc/HttpGate.h"
#include "platform/rpc/HttpStream.h"
#include "platform/rpc/Wire.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScopeGuard>

#include <httplib.h>

#include <algorithm>
#include <cerrno>
#include <deque>
#include <optional>
#include <utility>

#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace norvane::rpc {

namespace {
// The session whose worker runs on this thread, if any.
thread_local HttpSession *t_worker = nullptr;
// The logged-in session the last request served on this thread was for, if any.
thread_local std::weak_ptr<HttpSession> t_served;
// The connection whose request this thread is serving.
thread_local HttpConnection *t_connection = nullptr;
} // namespace

// An HTTP session: while logged in it has its own worker thread, on which the session lives and
// every call runs. The worker also serves the kept-alive connections its client uses, so a call
// that arrives on one is read, run and answered on that one thread. A session that has not
// logged in gets a thread for one call at a time and keeps no database connection between
// calls.
class HttpSession
{
public:
    HttpSession(HttpService &service, ServerCore &core, QString id)
        : m_service(service), m_id(id), m_key(id.toStdString()),
          m_pragma(QStringLiteral("dssession=%1,dssessionexpires=%2")
                       .arg(id)
                       .arg(core.options.httpSessionTimeout.count())
                       .toStdString()),
          m_session(std::make_unique<Session>(core, std::move(id), Transport::Http))
    {}
    ~HttpSession() { shutdown(); }

    const QString &id() const { return m_id; }
    const std::string &key() const { return m_key; }
    // The Pragma header of the session's answers.
    const std::string &pragma() const { return m_pragma; }
    const Session *session() const { return m_session.get(); }

    // Runs f(session) on the worker thread and waits for it (at once on the worker itself).
    template <class F>
    auto run(F &&f)
    {
        using Result = decltype(f(std::declval<Session &>()));
        struct Call {
            HttpSession *self;
            F *f;
            std::optional<Result> result;
            std::exception_ptr error;
        } c{this, &f, std::nullopt, nullptr};
        const auto work = [](void *context) {
            Call &c = *static_cast<Call *>(context);
            Session &s = *c.self->m_session;
            try {
                c.result.emplace((*c.f)(s));
            } catch (...) {
                c.error = std::current_exception();
            }
            if (!s.isLoggedIn())
                s.releaseResources();
            c.self->loggedIn = s.isLoggedIn();
            c.self->userId = s.isLoggedIn() ? s.userId() : 0;
            c.self->inTransaction = s.inTransaction();
            c.self->transactionBegan =
                (std::chrono::steady_clock::now() - s.transactionAge()).time_since_epoch().count();
        };
        if (t_worker == this) {
            // Calls of the session come one at a time on its own thread anyway.
            work(&c);
        } else {
            std::lock_guard call(m_callMutex);
            startWorker();
            m_handoff.call(work, &c, t_worker ? &t_worker->m_handoff : nullptr);
            if (!loggedIn)
                stopWorker(); // a stranger holds no thread between calls
        }
        if (c.error)
            std::rethrow_exception(c.error);
        return std::move(*c.result);
    }

    // Gives the worker a connection to serve; false when it has none (a stranger's session,
    // or one ending).
    bool adopt(std::unique_ptr<HttpConnection> &connection)
    {
        std::lock_guard lock(m_adoptMutex);
        if (!m_serving || !loggedIn)
            return false;
        m_adopted.push_back(std::move(connection));
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t n = ::write(m_handoff.bell(), &one, sizeof one);
        return true;
    }

    // Ends the session on its own thread.
    void shutdown()
    {
        std::lock_guard call(m_callMutex);
        if (m_thread.joinable()) {
            m_handoff.call([](void *self) { static_cast<HttpSession *>(self)->m_session.reset(); },
                           this);
            stopWorker();
        }
        m_session.reset();
    }

    // Guarded by the service's mutex.
    int busy = 0;
    std::chrono::steady_clock::time_point lastUsed = std::chrono::steady_clock::now();
    // As after the last call.
    std::atomic<bool> loggedIn{false};
    std::atomic<int> userId{0};
    std::atomic<bool> inTransaction{false};
    // When the open transaction began (steady clock ticks).
    std::atomic<std::chrono::steady_clock::rep> transactionBegan{0};

private:
    void startWorker()
    {
        if (m_thread.joinable())
            return;
        {
            std::lock_guard lock(m_adoptMutex);
            m_serving = true;
        }
        m_thread = std::thread([this] { serve(); });
    }

    void stopWorker()
    {
        if (!m_thread.joinable())
            return;
        m_handoff.stop();
        m_thread.join();
    }

    // The worker: runs the calls handed to it and serves the connections it was given, until
    // stopped; then gives the connections back to the service.
    void serve();

    HttpService &m_service;
    QString m_id;
    const std::string m_key;
    const std::string m_pragma;
    std::unique_ptr<Session> m_session;
    std::thread m_thread;
    std::mutex m_callMutex; // one call of the session at a time from other threads
    CallHandoff m_handoff;
    // Connections given to the worker and not yet taken by it.
    std::mutex m_adoptMutex;
    std::vector<std::unique_ptr<HttpConnection>> m_adopted;
    bool m_serving = false;

public:
    HttpSession(const HttpSession &) = delete;
    HttpSession &operator=(const HttpSession &) = delete;
};

// The library's server, fed one request at a time from connections the service accepts and
// waits on itself.
class GuardedHttpServer : public httplib::Server
{
public:
    // Reads one request from the stream, handles it and writes the answer (gathered in the
    // stream until its flush); false when the connection is to end.
    bool serveRequest(wire::HttpStream &stream)
    {
        bool closed = false;
        return process_request(stream, false, closed, nullptr) && !closed;
    }
};

void HttpSession::serve()
{
    t_worker = this;
    std::vector<std::unique_ptr<HttpConnection>> owned;
    std::vector<pollfd> waits;
    for (;;) {
        const CallHandoff::Served served = m_handoff.serve();
        if (served == CallHandoff::Served::Stopped)
            break;
        if (served == CallHandoff::Served::Work)
            continue;
        {
            std::lock_guard lock(m_adoptMutex);
            for (auto &c : m_adopted)
                owned.push_back(std::move(c));
            m_adopted.clear();
        }
        // One wait for a call handed over and for the next request on any connection.
        waits.assign(1, pollfd{m_handoff.bell(), POLLIN, 0});
        qint64 timeout = -1;
        for (const auto &c : owned) {
            waits.push_back(pollfd{c->socket, POLLIN, 0});
            // A request that came with the last one waits for nothing.
            const qint64 left = c->stream.hasInput() ? 0 : c->begin.remainingTime();
            timeout = timeout < 0 ? left : std::min(timeout, left);
        }
        if (::poll(waits.data(), nfds_t(waits.size()), int(std::min<qint64>(timeout, 60000))) < 0)
            continue;
        if (waits[0].revents) {
            std::uint64_t count;
            [[maybe_unused]] const ssize_t n = ::read(m_handoff.bell(), &count, sizeof count);
        }
        for (size_t i = owned.size(); i-- > 0;) {
            const bool ready = waits[i + 1].revents != 0 || owned[i]->stream.hasInput();
            if (!ready && !owned[i]->begin.hasExpired())
                continue;
            std::unique_ptr<HttpConnection> c = std::move(owned[i]);
            owned.erase(owned.begin() + qsizetype(i));
            if (!ready)
                m_service.closeConnection(std::move(c)); // kept alive long enough
            else if (auto kept = m_service.serveOne(std::move(c)); kept && loggedIn)
                owned.push_back(std::move(kept));
            else if (kept)
                m_service.requeue(std::move(kept));
        }
    }
    {
        std::lock_guard lock(m_adoptMutex);
        m_serving = false;
        for (auto &c : m_adopted)
            owned.push_back(std::move(c));
        m_adopted.clear();
    }
    for (auto &c : owned)
        m_service.requeue(std::move(c)); // their next requests are answered by the pool
    t_worker = nullptr;
}

namespace {

void answer(httplib::Response &res, int status, const QJsonObject &body)
{
    res.status = status;
    const QByteArray text = QJsonDocument(body).toJson(QJsonDocument::Compact);
    res.set_content(text.constData(), size_t(text.size()), "application/json");
}

void answerError(httplib::Response &res, const QString &message, int status = 500)
{
    answer(res, status, QJsonObject{{QStringLiteral("error"), message}});
}

// User and password of a Basic Authorization header.
std::optional<std::pair<QString, QString>> basicCredentials(std::string_view header)
{
    constexpr std::string_view scheme = "Basic ";
    if (!header.starts_with(scheme))
        return std::nullopt;
    header.remove_prefix(scheme.size());
    const auto decoded = QByteArray::fromBase64Encoding(
        QByteArray(header.data(), qsizetype(header.size())).trimmed(),
        QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    const QString text = QString::fromUtf8(*decoded);
    const qsizetype colon = text.indexOf(u':');
    if (colon < 0)
        return std::nullopt;
    return std::make_pair(text.left(colon), text.mid(colon + 1));
}

// The class and method a path names: /datasnap/rest/<Class>/<Method>, a slash may end it. The
// library has decoded the path.
std::optional<std::pair<std::string_view, std::string_view>> restTarget(std::string_view path)
{
    constexpr std::string_view prefix = "/datasnap/rest/";
    if (!path.starts_with(prefix))
        return std::nullopt;
    path.remove_prefix(prefix.size());
    if (path.ends_with('/'))
        path.remove_suffix(1);
    const size_t slash = path.find('/');
    if (slash == 0 || slash == std::string_view::npos || slash + 1 == path.size()
        || path.find('/', slash + 1) != std::string_view::npos)
        return std::nullopt;
    return std::make_pair(path.substr(0, slash), path.substr(slash + 1));
}

} // namespace

// The request headers the service reads, found in one pass over them (the first of each).
struct HttpRequestHead {
    int lengthCount = 0;
    std::string_view length;
    bool transferEncoding = false;
    std::string_view contentEncoding;
    std::string_view pragma;
    std::string_view authorization;
    // The call begins the session's transaction first, and ends it with a commit after.
    CallEnds ends;
    // The body's length once refuseEarly() has let the request through.
    qint64 bodyBytes = 0;

    explicit HttpRequestHead(const httplib::Request &req)
    {
        const auto first = [](std::string_view &field, const std::string &value) {
            if (field.data() == nullptr)
                field = value;
        };
        for (const auto &[name, value] : req.headers) {
            if (wire::sameText(name, "Content-Length")) {
                if (lengthCount++ == 0)
                    length = value;
            } else if (wire::sameText(name, "Transfer-Encoding")) {
                transferEncoding = true;
            } else if (wire::sameText(name, "Content-Encoding")) {
                first(contentEncoding, value);
            } else if (wire::sameText(name, "Pragma")) {
                first(pragma, value);
            } else if (wire::sameText(name, "Authorization")) {
                first(authorization, value);
            } else if (wire::sameText(name, wire::beginTransactionHeader)) {
                ends.begin = wire::trimmed(value) == "1";
            } else if (wire::sameText(name, wire::commitTransactionHeader)) {
                ends.commit = wire::trimmed(value) == "1";
            }
        }
    }
};

HttpService::HttpService(ServerCore &core) : m_core(core)
{}

HttpService::~HttpService()
{
    stop();
}

namespace {

using Clock = std::chrono::steady_clock;

// The listening socket the library bound on that port.
int listeningSocket(quint16 port)
{
    for (int fd = 3; fd < 65536; ++fd) {
        int listening = 0;
        socklen_t size = sizeof listening;
        if (getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &listening, &size) != 0 || !listening)
            continue;
        sockaddr_storage addr{};
        socklen_t len = sizeof addr;
        if (getsockname(fd, reinterpret_cast<sockaddr *>(&addr), &len) != 0)
            continue;
        const int family = addr.ss_family;
        const quint16 bound =
            family == AF_INET    ? ntohs(reinterpret_cast<sockaddr_in *>(&addr)->sin_port)
            : family == AF_INET6 ? ntohs(reinterpret_cast<sockaddr_in6 *>(&addr)->sin6_port)
                                 : 0;
        if (bound == port)
            return fd;
    }
    return -1;
}

} // namespace

bool HttpService::start(quint16 port, QString *error)
{
    if (m_server)
        return true;
    const ServerOptions &o = m_core.options;
    m_server = std::make_unique<GuardedHttpServer>();
    m_server->set_payload_max_length(size_t(o.maxHttpBodyBytes));
    // The service waits for requests and times them itself (serveOne); these only fill the
    // answer's Keep-Alive header.
    m_server->set_keep_alive_timeout(
        std::max<time_t>(1, time_t((o.httpKeepAlive.count() + 999) / 1000)));
    m_server->set_keep_alive_max_count(1000000);
    // SO_REUSEADDR only: the library's default also sets SO_REUSEPORT, which would let a second
    // server bind the same port.
    m_server->set_socket_options([](int sock) {
        int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    // The methods' paths are answered before the library's routes, which answer the rest.
    m_server->set_pre_routing_handler([this](const httplib::Request &req, httplib::Response &res) {
        return route(req, res) ? httplib::Server::HandlerResponse::Handled
                               : httplib::Server::HandlerResponse::Unhandled;
    });
    m_server->Get(R"(/datasnap/cache/.*)", [](const httplib::Request &, httplib::Response &res) {
        answerError(res, QStringLiteral("No cached item"), 404);
    });
    m_server->set_error_handler([](const httplib::Request &, httplib::Response &res) {
        if (res.body.empty())
            answerError(res, QStringLiteral("Not found"), res.status);
    });
    m_server->set_exception_handler(
        [](const httplib::Request &, httplib::Response &res, std::exception_ptr) {
            answerError(res, QStringLiteral("Internal server error"));
        });

    const std::string host = o.host.isEmpty() ? std::string("0.0.0.0") : o.host.toStdString();
    bool bound;
    if (port == 0) {
        const int p = m_server->bind_to_any_port(host);
        bound = p > 0;
        m_port = bound ? quint16(p) : 0;
    } else {
        bound = m_server->bind_to_port(host, port);
        m_port = bound ? port : 0;
    }
    m_listener = bound ? listeningSocket(m_port) : -1;
    if (!bound || m_listener < 0) {
        if (error)
            *error = QStringLiteral("Could not bind socket. Address and port are already in use");
        m_server.reset();
        m_port = 0;
        return false;
    }
    // The service accepts by itself, with a backlog that a burst of clients does not overflow.
    ::listen(m_listener, 1024);
    m_stopping = false;
    HttpGate::Limits gate;
    gate.headTimeout = o.httpHeadTimeout;
    gate.maxWaiting = o.maxWaitingHttpConnections;
    gate.smallBody = o.anonymousMaxBytes;
    m_gate = std::make_unique<HttpGate>(
        gate, [this](std::unique_ptr<HttpConnection> c) { enqueue(std::move(c)); },
        [this](std::unique_ptr<HttpConnection> c) { closeConnection(std::move(c)); });
    if (!m_gate->start()) {
        if (error)
            *error = QStringLiteral("The HTTP service could not start");
        ::close(m_listener);
        m_listener = -1;
        m_gate.reset();
        m_server.reset();
        m_port = 0;
        return false;
    }
    m_acceptThread = std::thread([this] { acceptLoop(); });
    for (int i = 0; i < std::max(2, o.httpWorkers); ++i)
        m_workers.emplace_back([this] { work(); });
    m_reaper = std::thread([this] { reap(); });
    return true;
}

void HttpService::stop()
{
    if (!m_server)
        return;
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    {
        std::lock_guard lock(m_connMutex);
        for (int sock : m_connections)
            ::shutdown(sock, SHUT_RDWR);
    }
    m_server->stop(); // kept-alive connections end
    m_connWake.notify_all();
    m_wake.notify_all();
    for (std::thread *t : {&m_acceptThread, &m_reaper}) {
        if (t->joinable())
            t->join();
    }
    m_gate->stop(); // the connections waiting there are closed
    for (std::thread &t : m_workers)
        t.join();
    m_workers.clear();
    // The library closes its listening socket only when its own listen loop ran, and ours
    // accepted instead: without this the port kept taking connections nobody would serve.
    if (m_listener >= 0)
        ::close(m_listener);
    m_listener = -1;
    Sessions sessions;
    {
        std::lock_guard lock(m_mutex);
        sessions.swap(m_sessions);
    }
    sessions.clear(); // each ends its worker thread
    // Those whose last call still ran end as their workers let go of them.
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            destroyLeft(lock);
            if (m_alive == 0)
                break;
            m_wake.wait(lock);
        }
    }
    m_server.reset();
    m_port = 0;
}

void HttpService::acceptLoop()
{
    for (;;) {
        {
            std::lock_guard lock(m_mutex);
            if (m_stopping)
                return;
        }
        pollfd p{m_listener, POLLIN, 0};
        const int ready = ::poll(&p, 1, 100);
        if (ready <= 0)
            continue;
        if (p.revents & (POLLERR | POLLNVAL))
            return;
        const int sock = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (sock < 0) {
            // Out of descriptors: the waiting connections give some back at their deadlines.
            if (errno == EMFILE || errno == ENFILE)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            continue;
        }
        wire::FrameSocket::prepare(sock); // no send delay, waits that see the stop flag
        const ServerOptions &o = m_core.options;
        // The first request arrives whole within the frame time of the connection's start.
        auto c = std::make_unique<HttpConnection>(sock, o.httpKeepAlive + o.frameTimeout,
                                                  &m_stopping, o.frameTimeout);
        {
            std::lock_guard lock(m_connMutex);
            m_connections.insert(sock);
        }
        m_gate->admit(std::move(c));
    }
}

void HttpService::work()
{
    for (;;) {
        std::unique_ptr<HttpConnection> c;
        {
            std::unique_lock lock(m_connMutex);
            m_connWake.wait(lock, [this] { return m_stopping.load() || !m_queue.empty(); });
            if (m_queue.empty())
                return;
            c = std::move(m_queue.front());
            m_queue.pop_front();
        }
        ++m_busyWorkers;
        c = serveOne(std::move(c));
        --m_busyWorkers;
        if (c)
            requeue(std::move(c));
    }
}

std::unique_ptr<HttpConnection> HttpService::serveOne(std::unique_ptr<HttpConnection> c)
{
    const ServerOptions &o = m_core.options;
    t_served.reset();
    bool kept = c->stream.waitForInput(c->begin);
    if (kept) {
        c->stream.setReadDeadline(c->whole);
        t_connection = c.get();
        kept = m_server->serveRequest(c->stream) && !c->closing;
        t_connection = nullptr;
        kept = c->stream.flush() && kept;
    }
    if (!kept) {
        closeConnection(std::move(c));
        return nullptr;
    }
    // The next request begins within the keep-alive time and then arrives whole within the
    // frame time; no time runs while a call runs, and slow clients cannot hold the workers.
    c->begin = QDeadlineTimer(o.httpKeepAlive);
    c->whole = QDeadlineTimer(o.httpKeepAlive + o.frameTimeout);
    // A logged-in session's worker serves the connection its calls come on from now on.
    const std::shared_ptr<HttpSession> served = t_served.lock();
    t_served.reset();
    if (served && served.get() != t_worker && served->adopt(c))
        return nullptr;
    return c;
}

void HttpService::closeConnection(std::unique_ptr<HttpConnection> c)
{
    std::lock_guard lock(m_connMutex);
    m_connections.erase(c->socket);
    ::shutdown(c->socket, SHUT_RDWR);
    ::close(c->socket);
}

void HttpService::enqueue(std::unique_ptr<HttpConnection> c)
{
    {
        std::lock_guard lock(m_connMutex);
        if (!m_stopping) {
            m_queue.push_back(std::move(c));
            m_connWake.notify_one();
            return;
        }
    }
    closeConnection(std::move(c));
}

void HttpService::requeue(std::unique_ptr<HttpConnection> c)
{
    // The gate closes it when the service is stopping.
    m_gate->keep(std::move(c), m_core.options.httpKeepAlive);
}

int HttpService::waitingConnections() const
{
    return m_gate ? m_gate->waiting() : 0;
}

bool HttpService::refuseEarly(HttpRequestHead &head, httplib::Response &res)
{
    const auto refuse = [&](int status, const QString &message) {
        answerError(res, message, status);
        // The connection ends after the answer; the body is never read.
        res.set_header("Connection", "close");
        t_connection->closing = true;
        return true;
    };
    if (head.transferEncoding)
        return refuse(411, QStringLiteral("A request body needs a Content-Length"));
    if (head.lengthCount > 1)
        return refuse(400, QStringLiteral("Bad Content-Length"));
    qint64 length = 0;
    if (head.lengthCount == 1) {
        const std::string_view text = wire::trimmed(head.length);
        if (text.empty() || text.size() > 18
            || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return refuse(400, QStringLiteral("Bad Content-Length"));
        for (char c : text)
            length = length * 10 + (c - '0');
    }
    const auto loggedIn = [&] {
        const std::string_view id =
            wire::sessionIdOfPragma(head.pragma).value_or(std::string_view());
        if (id.empty())
            return false;
        std::lock_guard lock(m_mutex);
        const auto it = m_sessions.find(id);
        return it != m_sessions.end() && it->second->loggedIn;
    };
    if (length > m_core.options.maxHttpBodyBytes) {
        // A logged-in user's client sends its whole body before it reads an answer: the body
        // (up to four times the limit) is read and let go, so that it hears why rather than
        // meeting a reset connection.
        if (length <= 4 * m_core.options.maxHttpBodyBytes && loggedIn()
            && t_connection->stream.skip(size_t(length))) {
            answerError(res, QStringLiteral("Request body too large"), 413);
            return true;
        }
        return refuse(413, QStringLiteral("Request body too large"));
    }
    if (length > m_core.options.anonymousMaxBytes && !loggedIn())
        return refuse(413, QStringLiteral("Request body too large before login"));
    // Bodies the service reads are taken as they are; the library would decode compressed ones.
    if (!head.contentEncoding.empty()
        && !wire::sameText(wire::trimmed(head.contentEncoding), "identity"))
        return refuse(415, QStringLiteral("Unsupported Content-Encoding"));
    head.bodyBytes = length;
    return false;
}

bool HttpService::route(const httplib::Request &req, httplib::Response &res)
{
    HttpRequestHead head(req);
    if (refuseEarly(head, res))
        return true;
    const auto target = restTarget(req.path);
    const bool post = req.method == "POST";
    if (!target || !(post || req.method == "GET" || req.method == "HEAD"))
        return false;
    // A large body (a logged-in user's) counts against the user's ceiling until it is answered.
    int user = 0;
    qint64 held = 0;
    if (head.bodyBytes > m_core.options.anonymousMaxBytes) {
        user = userOf(head);
        if (!m_core.limits.reserveBytes(user, head.bodyBytes)) {
            // The body is read and let go, so the client hears why.
            if (!t_connection->stream.skip(size_t(head.bodyBytes))) {
                res.set_header("Connection", "close");
                t_connection->closing = true;
            }
            answerError(res, QStringLiteral("Request bodies too large for this user"), 413);
            return true;
        }
        held = head.bodyBytes;
    }
    const auto release = qScopeGuard([&] { m_core.limits.releaseBytes(user, held); });
    std::string body;
    if (!t_connection->stream.readExactly(body, size_t(head.bodyBytes))) {
        answerError(res, QStringLiteral("Request body incomplete"), 400);
        res.set_header("Connection", "close");
        t_connection->closing = true;
        return true;
    }
    if (!post) {
        answerError(res, QStringLiteral("Methods answer POST only"), 405);
        res.set_header("Allow", "POST");
        return true;
    }
    handle(req, head, body, res,
           QString::fromUtf8(target->first.data(), qsizetype(target->first.size())),
           QString::fromUtf8(target->second.data(), qsizetype(target->second.size())));
    return true;
}

void HttpService::reap()
{
    const ServerOptions &o = m_core.options;
    const auto shortest = std::min({o.httpSessionTimeout, o.anonymousIdleTimeout,
                                    o.transactionIdleTimeout, o.transactionLifeTimeout});
    const auto period = std::clamp<std::chrono::milliseconds>(
        shortest / 4, std::chrono::milliseconds(20), std::chrono::milliseconds(1000));
    std::unique_lock lock(m_mutex);
    while (!m_stopping) {
        m_wake.wait_for(lock, period);
        if (m_stopping)
            break;
        destroyLeft(lock);
        const auto now = Clock::now();
        std::vector<std::shared_ptr<HttpSession>> expired, idleTransactions;
        for (auto it = m_sessions.begin(); it != m_sessions.end();) {
            HttpSession &s = *it->second;
            const auto idle = now - s.lastUsed;
            const auto limit = s.loggedIn ? o.httpSessionTimeout : o.anonymousIdleTimeout;
            if (s.busy == 0 && idle > limit) {
                expired.push_back(it->second);
                it = m_sessions.erase(it);
                continue;
            }
            const auto age = now - Clock::time_point(Clock::duration(s.transactionBegan.load()));
            if (s.busy == 0 && s.inTransaction
                && (idle > o.transactionIdleTimeout || age > o.transactionLifeTimeout))
                idleTransactions.push_back(it->second);
            ++it;
        }
        lock.unlock();
        expired.clear(); // ends the sessions outside the lock
        for (const auto &s : idleTransactions)
            s->run([life = o.transactionLifeTimeout](Session &session) {
                session.expireTransaction(session.transactionAge() >= life);
                return 0;
            });
        idleTransactions.clear();
        lock.lock();
    }
}

std::shared_ptr<HttpSession> HttpService::acquire(std::string_view id)
{
    std::lock_guard lock(m_mutex);
    const auto it = m_sessions.find(id);
    if (it == m_sessions.end())
        return nullptr;
    ++it->second->busy;
    return it->second;
}

std::shared_ptr<HttpSession> HttpService::create(const QString &address)
{
    std::shared_ptr<HttpSession> s(new HttpSession(*this, m_core, ServerCore::newSessionId()),
                                   [this](HttpSession *session) { dispose(session); });
    s->busy = 1;
    {
        std::lock_guard lock(m_mutex);
        ++m_alive;
        if (m_stopping)
            return nullptr;
        m_sessions.emplace(s->key(), s);
    }
    // Room for the newcomer: the oldest strangers go (outside the service's lock).
    m_core.limits.addAnonymous(s->session(), address, [this, id = s->key()] {
        std::shared_ptr<HttpSession> dropped;
        std::lock_guard lock(m_mutex);
        const auto it = m_sessions.find(id);
        if (it != m_sessions.end()) {
            dropped = it->second;
            m_sessions.erase(it);
        }
        // `dropped` ends here or when its running call lets go of it.
    });
    return s;
}

void HttpService::release(const std::shared_ptr<HttpSession> &session)
{
    std::lock_guard lock(m_mutex);
    --session->busy;
    session->lastUsed = Clock::now();
}

void HttpService::dispose(HttpSession *session)
{
    // A session ends on its worker thread and joins it. A call of the session (or of another)
    // that lets go of the session last runs on a worker, which cannot wait for itself, nor for
    // another worker that may be waiting for it.
    if (t_worker) {
        std::lock_guard lock(m_mutex);
        m_left.push_back(session);
        m_wake.notify_all();
        return;
    }
    destroy(session);
}

void HttpService::destroy(HttpSession *session)
{
    delete session;
    std::lock_guard lock(m_mutex);
    if (--m_alive == 0)
        m_wake.notify_all(); // stop() waits for the last
}

void HttpService::destroyLeft(std::unique_lock<std::mutex> &lock)
{
    while (!m_left.empty()) {
        const std::vector<HttpSession *> left = std::exchange(m_left, {});
        lock.unlock();
        for (HttpSession *session : left)
            destroy(session);
        lock.lock();
    }
}

namespace {

// What a call answers over HTTP.
struct CallOutcome {
    QList<Value> results;
    QJsonArray callbacks;
    QString error;
};

// The values of "_parameters" and the kinds of "_kinds" of a request's body; an error text
// when the body is no such object. A plain body is read straight from its text, any other
// through QJsonDocument.
QString readParameters(const std::string &body, QList<QJsonValue> &params, QList<Kind> &kinds)
{
    if (body.empty() || wire::readPlainValues(body, "_parameters", params, kinds))
        return QString();
    params.clear();
    kinds.clear();
    QJsonParseError err;
    const QJsonDocument doc = QJsonDocument::fromJson(
        QByteArray::fromRawData(body.data(), qsizetype(body.size())), &err);
    if (err.error != QJsonParseError::NoError || !doc.isObject())
        return QStringLiteral("Malformed request: the body must be a JSON object");
    const QJsonObject object = doc.object();
    const QJsonValue p = object.value(QLatin1String("_parameters"));
    if (!p.isUndefined() && !p.isArray())
        return QStringLiteral("Malformed request: _parameters must be an array");
    for (const QJsonValue &v : p.toArray())
        params.append(v);
    for (const QJsonValue &k : object.value(QLatin1String("_kinds")).toArray())
        kinds.append(kindFromName(k.toString()).value_or(Kind::Variant));
    return QString();
}

// The arguments of a call from its JSON values: each of the kind its parameter has, or for a
// variant the kind the client named; callback values are answered with the result.
QList<Value> decodeArguments(const ClassInfo &cls, const MethodInfo &m,
                             const QList<QJsonValue> &params, const QList<Kind> &kinds,
                             CallOutcome &outcome)
{
    QList<Value> args;
    if (params.size() != m.sentCount()) {
        for (qsizetype i = 0; i < params.size(); ++i)
            args.append(Value()); // the dispatcher reports the count
        return args;
    }
    int i = 0;
    for (const ParamInfo &p : m.params) {
        if (p.direction == Direction::Out)
            continue;
        const QJsonValue json = params.at(i++);
        if (p.kind == Kind::Callback) {
            if (json.isNull()) {
                args.append(Value());
                continue;
            }
            args.append(Value::callback([&outcome, json](const QJsonValue &v) {
                outcome.callbacks.append(QJsonArray{json, v});
                return QJsonValue();
            }));
            continue;
        }
        Kind kind = p.kind;
        if (kind == Kind::Variant) {
            const Kind named = kinds.value(i - 1, Kind::Variant);
            if (named != Kind::Callback && named != Kind::Variant)
                kind = named;
        }
        try {
            args.append(wire::fromJson(json, kind));
        } catch (const Error &e) {
            detail::badArgument(cls.name + u'.' + m.name, i, e);
        }
    }
    return args;
}

// {"_callbacks":[...],"_kinds":[...],"result":[...]}, the keys in the order a JSON object of
// them is written; made straight into the answer's body.
void answerResult(httplib::Response &res, const CallOutcome &outcome)
{
    std::string out = "{";
    if (!outcome.callbacks.isEmpty()) {
        const QByteArray callbacks =
            QJsonDocument(outcome.callbacks).toJson(QJsonDocument::Compact);
        out += "\"_callbacks\":";
        out.append(callbacks.constData(), size_t(callbacks.size()));
        out += ',';
    }
    out += "\"_kinds\":[";
    for (qsizetype i = 0; i < outcome.results.size(); ++i) {
        out += i ? ",\"" : "\"";
        out += kindNameAscii(outcome.results.at(i).kind());
        out += '"';
    }
    out += "],\"result\":[";
    for (qsizetype i = 0; i < outcome.results.size(); ++i) {
        if (i)
            out += ',';
        wire::appendJson(out, outcome.results.at(i));
    }
    out += "]}";
    res.status = 200;
    res.body = std::move(out);
    res.set_header("Content-Type", "application/json");
}

} // namespace

int HttpService::userOf(const HttpRequestHead &head)
{
    const std::string_view id = wire::sessionIdOfPragma(head.pragma).value_or(std::string_view());
    std::lock_guard lock(m_mutex);
    const auto it = m_sessions.find(id);
    return it != m_sessions.end() && it->second->loggedIn ? it->second->userId.load() : 0;
}

std::shared_ptr<HttpSession> HttpService::sessionOf(const HttpRequestHead &head,
                                                    const QString &peer, QString &error)
{
    const std::string_view id = wire::sessionIdOfPragma(head.pragma).value_or(std::string_view());
    std::shared_ptr<HttpSession> session = id.empty() ? create(peer) : acquire(id);
    if (!session) {
        error = id.empty() ? QStringLiteral("Too many sessions")
                           : QStringLiteral("Session expired or unknown");
    }
    return session;
}

void HttpService::logInByCredentials(Session &s, const HttpRequestHead &head)
{
    if (s.isLoggedIn() || !m_core.credentialCheck)
        return;
    const auto credentials = basicCredentials(head.authorization);
    if (!credentials)
        return;
    if (const auto user = m_core.credentialCheck(s, credentials->first, credentials->second)) {
        s.bindUser(user->userId, user->rightsBits);
        if (!m_core.limits.promote(&s))
            s.unbindUser();
    }
}

void HttpService::handle(const httplib::Request &req, const HttpRequestHead &head,
                         const std::string &body, httplib::Response &res, const QString &className,
                         const QString &method)
{
    // The request is checked before a session is made for it.
    QList<QJsonValue> params;
    QList<Kind> sentKinds; // our client names the kinds of its values; others leave them out
    if (const QString malformed = readParameters(body, params, sentKinds); !malformed.isNull())
        return answerError(res, malformed);
    const ClassInfo *cls = m_core.registry.findClass(className);
    if (!cls)
        return answerError(res, QStringLiteral("Unknown class: %1").arg(className));

    HttpConnection &connection = *t_connection;
    if (connection.peer.isNull())
        connection.peer = QString::fromStdString(req.remote_addr);
    const QString &peer = connection.peer;
    QString refused;
    const std::shared_ptr<HttpSession> session = sessionOf(head, peer, refused);
    if (!session)
        return answerError(res, refused);
    res.set_header("Pragma", session->pragma());

    const CallOutcome outcome = session->run([&](Session &s) {
        CallOutcome o;
        s.setPeerAddress(peer);
        try {
            logInByCredentials(s, head);
            const MethodInfo &m = m_core.resolve(s, *cls, method);
            const QList<Value> args = decodeArguments(*cls, m, params, sentKinds, o);
            o.results = m_core.dispatch(s, *cls, m, args, head.ends);
        } catch (const std::exception &e) {
            o.error = QString::fromUtf8(e.what());
        } catch (...) {
            o.error = s.text(QStringLiteral("خطأ داخلي في الخادم"),
                             QStringLiteral("Internal server error"));
        }
        return o;
    });
    release(session);
    if (session->loggedIn)
        t_served = session;
    if (!outcome.error.isNull())
        return answerError(res, outcome.error);
    answerResult(res, outcome);
}

} // namespace norvane::rpc
