#pragma once
// The TCP transport: a listener thread and one worker thread per connection, which is the
// session (internal to the remote-call layer).
#include "platform/rpc/ServerCore.h"

#include <QThread>

#include <condition_variable>

class QTcpServer;

namespace norvane::rpc {

class TcpTransport
{
public:
    explicit TcpTransport(ServerCore &core);
    ~TcpTransport();

    bool start(quint16 port, QString *error);
    void stop();
    quint16 port() const { return m_port; }

    void accept(qintptr descriptor);

private:
    void serve(qintptr descriptor);

    ServerCore &m_core;
    QThread m_thread;
    QTcpServer *m_listener = nullptr;
    quint16 m_port = 0;
    std::atomic<bool> m_stop{false};
    std::mutex m_mutex;
    std::condition_variable m_done;
    int m_workers = 0;
};

} // namespace norvane::rpc
