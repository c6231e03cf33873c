#include "platform/rpc/HttpService.h"

#include "platform/rpc/Wire.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <httplib.h>

#include <deque>
#include <future>

namespace norvane::rpc {

// An HTTP session: its own worker thread, on which the session lives and every call runs.
class HttpSession {
public:
    HttpSession(ServerCore &core, QString id) : m_id(std::move(id))
    {
        m_thread = std::thread([this, &core] { work(core); });
    }
    ~HttpSession() { shutdown(); }

    const QString &id() const { return m_id; }

    // Runs f(session) on the worker thread and waits for it.
    template<class F>
    auto run(F &&f)
    {
        std::packaged_task<decltype(f(std::declval<Session &>()))()> task(
            [&] { return f(*m_session); });
        auto result = task.get_future();
        {
            std::lock_guard lock(m_mutex);
            m_tasks.emplace_back([&task] { task(); });
        }
        m_wake.notify_one();
        return result.get();
    }

    void shutdown()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_one();
        if (m_thread.joinable())
            m_thread.join();
    }

    // Guarded by the service's mutex.
    int busy = 0;
    std::chrono::steady_clock::time_point lastUsed = std::chrono::steady_clock::now();

private:
    void work(ServerCore &core)
    {
        m_session = std::make_unique<Session>(core, m_id, Transport::Http);
        for (;;) {
            std::function<void()> task;
            {
                std::unique_lock lock(m_mutex);
                m_wake.wait(lock, [this] { return m_stop || !m_tasks.empty(); });
                if (m_tasks.empty())
                    break;
                task = std::move(m_tasks.front());
                m_tasks.pop_front();
            }
            task();
        }
        m_session.reset(); // ends the session on its own thread
    }

    QString m_id;
    std::unique_ptr<Session> m_session;
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_tasks;
    bool m_stop = false;
};

namespace {

void answer(httplib::Response &res, int status, const QJsonObject &body)
{
    res.status = status;
    res.set_content(QJsonDocument(body).toJson(QJsonDocument::Compact).toStdString(),
                    "application/json");
}

void answerError(httplib::Response &res, const QString &message, int status = 500)
{
    answer(res, status, QJsonObject{{QStringLiteral("error"), message}});
}

QString sessionIdOf(const httplib::Request &req)
{
    const QString pragma = QString::fromStdString(req.get_header_value("Pragma"));
    for (const QString &part : pragma.split(u',')) {
        const QString p = part.trimmed();
        if (p.startsWith(QLatin1String("dssession="), Qt::CaseInsensitive))
            return p.mid(10).trimmed();
    }
    return {};
}

// User and password of a Basic Authorization header.
std::optional<std::pair<QString, QString>> basicCredentials(const httplib::Request &req)
{
    const QByteArray header = QByteArray::fromStdString(req.get_header_value("Authorization"));
    if (!header.startsWith("Basic "))
        return std::nullopt;
    const auto decoded = QByteArray::fromBase64Encoding(header.mid(6).trimmed(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    const QString text = QString::fromUtf8(*decoded);
    const qsizetype colon = text.indexOf(u':');
    if (colon < 0)
        return std::nullopt;
    return std::make_pair(text.left(colon), text.mid(colon + 1));
}

} // namespace

HttpService::HttpService(ServerCore &core) : m_core(core) {}

HttpService::~HttpService() { stop(); }

bool HttpService::start(quint16 port, QString *error)
{
    if (m_server)
        return true;
    m_server = std::make_unique<httplib::Server>();
    m_server->set_payload_max_length(size_t(m_core.options.maxHttpBodyBytes));
    m_server->set_read_timeout(std::chrono::duration_cast<std::chrono::seconds>(m_core.options.frameTimeout).count(), 0);
    // SO_REUSEADDR only: the library's default also sets SO_REUSEPORT, which would let a second
    // server bind the same port.
    m_server->set_socket_options([](int sock) {
        int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    const char *restPath = R"(/datasnap/rest/([^/]+)/([^/]+)/?)";
    auto route = [this](const httplib::Request &req, httplib::Response &res) {
        handle(req, res, QString::fromStdString(req.matches[1]),
               QString::fromStdString(req.matches[2]));
    };
    m_server->Post(restPath, route);
    m_server->Get(restPath, route);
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

    const std::string host =
        m_core.options.host.isEmpty() ? std::string("0.0.0.0") : m_core.options.host.toStdString();
    bool bound;
    if (port == 0) {
        const int p = m_server->bind_to_any_port(host);
        bound = p > 0;
        m_port = bound ? quint16(p) : 0;
    } else {
        bound = m_server->bind_to_port(host, port);
        m_port = bound ? port : 0;
    }
    if (!bound) {
        if (error)
            *error = QStringLiteral("Could not bind socket. Address and port are already in use");
        m_server.reset();
        return false;
    }
    m_stopping = false;
    m_listenThread = std::thread([this] { m_server->listen_after_bind(); });
    // stop() only ends a server that has entered its accept loop.
    for (int i = 0; i < 5000 && !m_server->is_running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    m_reaper = std::thread([this] { reap(); });
    return true;
}

void HttpService::stop()
{
    if (!m_server)
        return;
    m_server->stop();
    if (m_listenThread.joinable())
        m_listenThread.join();
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    if (m_reaper.joinable())
        m_reaper.join();
    std::map<QString, std::shared_ptr<HttpSession>> sessions;
    {
        std::lock_guard lock(m_mutex);
        sessions.swap(m_sessions);
    }
    sessions.clear(); // each ends its worker thread
    m_server.reset();
    m_port = 0;
}

void HttpService::reap()
{
    const auto timeout = m_core.options.httpSessionTimeout;
    const auto period = std::clamp<std::chrono::milliseconds>(timeout / 4, std::chrono::milliseconds(20),
                                                              std::chrono::milliseconds(1000));
    std::unique_lock lock(m_mutex);
    while (!m_stopping) {
        m_wake.wait_for(lock, period);
        const auto now = std::chrono::steady_clock::now();
        std::vector<std::shared_ptr<HttpSession>> expired;
        for (auto it = m_sessions.begin(); it != m_sessions.end();) {
            if (it->second->busy == 0 && now - it->second->lastUsed > timeout) {
                expired.push_back(it->second);
                it = m_sessions.erase(it);
            } else {
                ++it;
            }
        }
        lock.unlock();
        expired.clear(); // ends the sessions outside the lock
        lock.lock();
    }
}

std::shared_ptr<HttpSession> HttpService::acquire(const QString &id)
{
    std::lock_guard lock(m_mutex);
    const auto it = m_sessions.find(id);
    if (it == m_sessions.end())
        return nullptr;
    ++it->second->busy;
    return it->second;
}

std::shared_ptr<HttpSession> HttpService::create()
{
    std::lock_guard lock(m_mutex);
    if (int(m_sessions.size()) >= m_core.options.maxHttpSessions || m_stopping)
        return nullptr;
    auto s = std::make_shared<HttpSession>(m_core, ServerCore::newSessionId());
    s->busy = 1;
    m_sessions.emplace(s->id(), s);
    return s;
}

void HttpService::handle(const httplib::Request &req, httplib::Response &res,
                         const QString &className, const QString &method)
{
    // The request is checked before a session is made for it.
    QJsonArray params;
    QJsonArray sentKinds; // our client names the kinds of its values; others leave them out
    if (!req.body.empty()) {
        QJsonParseError err;
        const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(req.body), &err);
        if (err.error != QJsonParseError::NoError || !doc.isObject())
            return answerError(res, QStringLiteral("Malformed request: the body must be a JSON object"));
        const QJsonValue p = doc.object().value(QLatin1String("_parameters"));
        if (!p.isUndefined() && !p.isArray())
            return answerError(res, QStringLiteral("Malformed request: _parameters must be an array"));
        params = p.toArray();
        sentKinds = doc.object().value(QLatin1String("_kinds")).toArray();
    }
    const ClassInfo *cls = m_core.registry.findClass(className);
    if (!cls)
        return answerError(res, QStringLiteral("Unknown class: %1").arg(className));

    const QString requestedId = sessionIdOf(req);
    std::shared_ptr<HttpSession> session = requestedId.isEmpty() ? create() : acquire(requestedId);
    if (!session) {
        return answerError(res, requestedId.isEmpty()
                                    ? QStringLiteral("Too many sessions")
                                    : QStringLiteral("Session expired or unknown"));
    }
    res.set_header("Pragma", QStringLiteral("dssession=%1,dssessionexpires=%2")
                                 .arg(session->id())
                                 .arg(m_core.options.httpSessionTimeout.count())
                                 .toStdString());
    const auto credentials = basicCredentials(req);

    struct Outcome {
        QList<Value> results;
        QJsonArray callbacks;
        QString error;
    };
    const Outcome outcome = session->run([&](Session &s) {
        Outcome o;
        try {
            if (credentials && !s.isLoggedIn() && m_core.credentialCheck) {
                if (const auto user = m_core.credentialCheck(s, credentials->first, credentials->second))
                    s.bindUser(user->userId, user->rightsBits);
            }
            const MethodInfo &m = m_core.resolve(s, className, method, nullptr);
            QList<Value> args;
            if (params.size() == m.sentCount()) {
                int i = 0;
                for (const ParamInfo &p : m.params) {
                    if (p.direction == Direction::Out)
                        continue;
                    const QJsonValue json = params.at(i++);
                    if (p.kind == Kind::Callback) {
                        // Callback values are collected and answered with the result.
                        if (!json.isNull()) {
                            args.append(Value::callback([&o, json](const QJsonValue &v) {
                                o.callbacks.append(QJsonArray{json, v});
                                return QJsonValue();
                            }));
                        } else {
                            args.append(Value());
                        }
                        continue;
                    }
                    Kind kind = p.kind;
                    if (kind == Kind::Variant) {
                        const auto named = kindFromName(sentKinds.at(i - 1).toString());
                        if (named && *named != Kind::Callback && *named != Kind::Variant)
                            kind = *named;
                    }
                    try {
                        args.append(wire::fromJson(json, kind));
                    } catch (const Error &e) {
                        detail::badArgument(cls->name + u'.' + m.name, i, e);
                    }
                }
            } else {
                for (qsizetype i = 0; i < params.size(); ++i)
                    args.append(Value()); // the dispatcher reports the count
            }
            o.results = m_core.dispatch(s, className, method, args);
        } catch (const std::exception &e) {
            o.error = QString::fromUtf8(e.what());
        } catch (...) {
            o.error = s.text(QStringLiteral("خطأ داخلي في الخادم"),
                                 QStringLiteral("Internal server error"));
        }
        return o;
    });
    {
        std::lock_guard lock(m_mutex);
        --session->busy;
        session->lastUsed = std::chrono::steady_clock::now();
    }
    if (!outcome.error.isNull())
        return answerError(res, outcome.error);
    QJsonArray result, kinds;
    for (const Value &v : outcome.results) {
        result.append(wire::toJson(v));
        kinds.append(kindName(v.kind()));
    }
    QJsonObject body{{QStringLiteral("result"), result}, {QStringLiteral("_kinds"), kinds}};
    if (!outcome.callbacks.isEmpty())
        body.insert(QStringLiteral("_callbacks"), outcome.callbacks);
    answer(res, 200, body);
}

} // namespace norvane::rpc
