#pragma once
// The HTTP service: POST /datasnap/rest/<Class>/<Method> with {"_parameters":[...]} answers
// {"result":[...]}; the session travels in "Pragma: dssession=<id>" (internal to the layer).
//
// The library parses requests; the service accepts connections itself and serves them on a
// fixed pool of workers, with a deadline for each whole request (headers and body) that a
// watchdog enforces by shutting the socket, so slow clients cannot hold the workers. A session
// that has not logged in holds no thread and no database connection between its calls.
#include "platform/rpc/ServerCore.h"

#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <thread>
#include <vector>

namespace httplib {
class Server;
struct Request;
struct Response;
} // namespace httplib

namespace norvane::rpc {

class HttpSession;
class GuardedHttpServer;

class HttpService
{
public:
    explicit HttpService(ServerCore &core);
    ~HttpService();

    bool start(quint16 port, QString *error);
    void stop();
    quint16 port() const { return m_port; }

private:
    void handle(const httplib::Request &req, httplib::Response &res, const QString &className,
                const QString &method);
    // Refuses a request before its body is read: a bad length, or a stranger's large body.
    bool refuseEarly(const httplib::Request &req, httplib::Response &res);
    std::shared_ptr<HttpSession> acquire(const QString &id);
    std::shared_ptr<HttpSession> create(const QString &address);
    void release(const std::shared_ptr<HttpSession> &session);
    void reap();
    void acceptLoop();
    void work();
    void watch();
    // The connection of a request's peer: its deadline moves while a call runs and after.
    void setDeadline(const httplib::Request &req, bool handling);

    struct Connection {
        int socket;
        std::chrono::steady_clock::time_point deadline;
        bool handling = false;
    };

    ServerCore &m_core;
    std::unique_ptr<GuardedHttpServer> m_server;
    int m_listener = -1;
    std::thread m_acceptThread;
    std::vector<std::thread> m_workers;
    std::thread m_watchdog;
    std::thread m_reaper;
    quint16 m_port = 0;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stopping = false;
    std::map<QString, std::shared_ptr<HttpSession>> m_sessions;
    // Accepted sockets waiting for a worker, and those being served (by peer "address:port").
    std::mutex m_connMutex;
    std::condition_variable m_connWake;
    std::deque<int> m_queue;
    std::map<std::string, Connection> m_connections;
};

} // namespace norvane::rpc
