#pragma once
// The HTTP service: POST /datasnap/rest/<Class>/<Method> with {"_parameters":[...]} answers
// {"result":[...]}; the session travels in "Pragma: dssession=<id>", and a call that begins the
// session's transaction carries "Begin-Transaction: 1" (internal to the layer).
//
// The library parses requests and writes answers; the service routes the methods' requests
// itself, ahead of the library's routes. It accepts connections itself; they wait for their
// requests in a gate apart from the workers (a slow or half-sent request holds none until its
// head has come) and are served on a fixed pool of workers, with a deadline for each whole
// request.
// A session that has not logged in holds no thread and no database connection between its
// calls.
#include "platform/rpc/ServerCore.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

namespace httplib {
class Server;
struct Request;
struct Response;
} // namespace httplib

namespace norvane::rpc {

class HttpSession;
class GuardedHttpServer;
class HttpGate;
struct HttpConnection;
struct HttpRequestHead;

class HttpService
{
public:
    explicit HttpService(ServerCore &core);
    ~HttpService();

    bool start(quint16 port, QString *error);
    void stop();
    quint16 port() const { return m_port; }
    int waitingConnections() const;
    int busyWorkers() const { return m_busyWorkers; }

private:
    // Answers the requests for /datasnap/rest/<Class>/<Method> before the library's routes see
    // them (reading their bodies itself); true when the request was answered.
    bool route(const httplib::Request &req, httplib::Response &res);
    void handle(const httplib::Request &req, const HttpRequestHead &head, const std::string &body,
                httplib::Response &res, const QString &className, const QString &method);
    // Refuses a request before its body is read: a bad length, a stranger's large body, or a
    // compressed one; the connection then ends after the answer. Otherwise notes the body's
    // length in `head`.
    bool refuseEarly(HttpRequestHead &head, httplib::Response &res);
    // The user of the logged-in session a request names; 0 when it names none.
    int userOf(const HttpRequestHead &head);
    // The session a request names, or a new one when it names none; null with the error text
    // when there is none to be had.
    std::shared_ptr<HttpSession> sessionOf(const HttpRequestHead &head, const QString &peer,
                                           QString &error);
    // Logs the session in by the request's Basic credentials, when it is not yet and they hold.
    void logInByCredentials(Session &session, const HttpRequestHead &head);
    std::shared_ptr<HttpSession> acquire(std::string_view id);
    std::shared_ptr<HttpSession> create(const QString &address);
    void release(const std::shared_ptr<HttpSession> &session);
    // The deleter of a session: ends it here, or, on a session's worker thread (which must not
    // wait for a worker), leaves it to the reaper.
    void dispose(HttpSession *session);
    void destroy(HttpSession *session);
    // Ends the sessions left to the reaper; called and returns with m_mutex held.
    void destroyLeft(std::unique_lock<std::mutex> &lock);
    void reap();
    void acceptLoop();
    void work();
    // Serves the connection's next request on this thread. Answers the connection when it is
    // to be served here further; null when it was closed or given to the worker of the session
    // the request was for.
    std::unique_ptr<HttpConnection> serveOne(std::unique_ptr<HttpConnection> connection);
    void closeConnection(std::unique_ptr<HttpConnection> connection);
    // To the workers, its request having come (closed when the service stops).
    void enqueue(std::unique_ptr<HttpConnection> connection);
    // Back to the gate to wait for its next request (closed when the service stops).
    void requeue(std::unique_ptr<HttpConnection> connection);

    friend class HttpSession;

    ServerCore &m_core;
    std::unique_ptr<GuardedHttpServer> m_server;
    std::unique_ptr<HttpGate> m_gate;
    std::atomic<int> m_busyWorkers{0};
    int m_listener = -1;
    std::thread m_acceptThread;
    std::vector<std::thread> m_workers;
    std::thread m_reaper;
    quint16 m_port = 0;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::atomic<bool> m_stopping{false};
    // By session id.
    struct IdHash {
        using is_transparent = void;
        size_t operator()(std::string_view id) const { return std::hash<std::string_view>()(id); }
    };
    using Sessions =
        std::unordered_map<std::string, std::shared_ptr<HttpSession>, IdHash, std::equal_to<>>;
    Sessions m_sessions;
    // Sessions not yet destroyed, and those left to the reaper to end (guarded by m_mutex).
    int m_alive = 0;
    std::vector<HttpSession *> m_left;
    // Connections with a request waiting for a worker, and every open one.
    std::mutex m_connMutex;
    std::condition_variable m_connWake;
    std::deque<std::unique_ptr<HttpConnection>> m_queue;
    std::set<int> m_connections;
};

} // namespace norvane::rpc
