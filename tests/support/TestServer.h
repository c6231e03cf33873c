#pragma once
// A server container on free loopback ports, reached over TCP or HTTP like a client: the base of
// the remote-call and the security fixtures. Header only; a test that includes it links
// server_container.
#include "platform/rpc/Client.h"
#include "server/foundation/container/ServerContainer.h"

#include <QTest>

#include <functional>

namespace norvane::test {

class TestServer
{
public:
    explicit TestServer(rpc::ServerOptions options = {}) : container(loopback(std::move(options)))
    {}

    // Starts both transports on free ports once the classes are registered.
    void start()
    {
        QString error;
        started = container.start(0, 0, &error);
        if (!started)
            qWarning("server did not start: %s", qPrintable(error));
    }

    // A new session over "tcp" or "http".
    std::unique_ptr<rpc::Client> connect(const QString &transport = QStringLiteral("tcp")) const
    {
        if (transport == QLatin1String("http"))
            return connectHttp();
        return rpc::Client::connectTcp(QStringLiteral("127.0.0.1"), container.server().tcpPort());
    }
    std::unique_ptr<rpc::HttpClient> connectHttp() const
    {
        return std::make_unique<rpc::HttpClient>(QStringLiteral("127.0.0.1"),
                                                 container.server().httpPort());
    }

    // The options with both transports on the loopback address.
    static rpc::ServerOptions loopback(rpc::ServerOptions options)
    {
        options.host = QStringLiteral("127.0.0.1");
        return options;
    }

    mutable TServerContainer container;
    bool started = false;
};

// The server's message when the call fails, or "(no error)".
inline QString remoteError(const std::function<void()> &call)
{
    try {
        call();
    } catch (const rpc::RemoteError &e) {
        return e.message();
    }
    return QStringLiteral("(no error)");
}

} // namespace norvane::test
