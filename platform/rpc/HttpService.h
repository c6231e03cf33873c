#pragma once
// The HTTP service: POST /datasnap/rest/<Class>/<Method> with {"_parameters":[...]} answers
// {"result":[...]}; the session travels in "Pragma: dssession=<id>" (internal to the layer).
#include "platform/rpc/ServerCore.h"

#include <condition_variable>
#include <map>
#include <memory>
#include <thread>

namespace httplib {
class Server;
struct Request;
struct Response;
} // namespace httplib

namespace norvane::rpc {

class HttpSession;

class HttpService {
public:
    explicit HttpService(ServerCore &core);
    ~HttpService();

    bool start(quint16 port, QString *error);
    void stop();
    quint16 port() const { return m_port; }

private:
    void handle(const httplib::Request &req, httplib::Response &res, const QString &className,
                const QString &method);
    std::shared_ptr<HttpSession> acquire(const QString &id);
    std::shared_ptr<HttpSession> create();
    void reap();

    ServerCore &m_core;
    std::unique_ptr<httplib::Server> m_server;
    std::thread m_listenThread;
    std::thread m_reaper;
    quint16 m_port = 0;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stopping = false;
    std::map<QString, std::shared_ptr<HttpSession>> m_sessions;
};

} // namespace norvane::rpc
