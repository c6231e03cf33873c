#pragma once
// The remote-call server: one registry of server classes published over a TCP transport and an
// HTTP service. Each client session has its own worker thread, instances and database connection.
#include "platform/rpc/Registry.h"
#include "platform/rpc/Session.h"

#include <QString>

#include <chrono>
#include <memory>
#include <optional>

namespace norvane::rpc {

struct ServerOptions {
    // Address both transports listen on; empty listens on every IPv4 interface (clients on the
    // network reach the server); tests give "127.0.0.1".
    QString host;
    // An HTTP session ends after this long without requests.
    std::chrono::milliseconds httpSessionTimeout{1200000};
    // Largest TCP frame accepted; a larger length ends the connection.
    qint64 maxFrameBytes = 64 * 1024 * 1024;
    // Largest total of the streams of one call, either way.
    qint64 maxStreamBytes = 512 * 1024 * 1024;
    // Largest HTTP request body.
    qint64 maxHttpBodyBytes = 700 * 1024 * 1024;
    // Once a frame has begun, the rest must arrive within this time or the connection ends.
    std::chrono::milliseconds frameTimeout{60000};
    // Sessions open at once over HTTP; more are refused until some expire.
    int maxHttpSessions = 1000;
};

// Who an HTTP request's Basic credentials name, when they are valid.
struct UserBinding {
    int userId = 0;
    qint64 rightsBits = 0;
};
// Checks a user name and password on the session's worker thread (its database is at hand).
using CredentialCheck =
    std::function<std::optional<UserBinding>(Session &, const QString &user, const QString &password)>;

class ServerCore;
class TcpTransport;
class HttpService;

class Server {
public:
    explicit Server(Registry &registry, ServerOptions options = {});
    ~Server(); // stops both transports and ends every session
    Server(const Server &) = delete;
    Server &operator=(const Server &) = delete;

    ServerOptions &options();
    void setDatabaseFactory(DatabaseFactory factory);
    void setCredentialCheck(CredentialCheck check);

    // Port 0 picks a free port; the port in use is answered by tcpPort()/httpPort().
    // Each returns false with a message when the port cannot be bound.
    bool startTcp(quint16 port, QString *error = nullptr);
    bool startHttp(quint16 port, QString *error = nullptr);
    void stop();
    quint16 tcpPort() const;
    quint16 httpPort() const;

    // Open sessions and live server-class instances over all transports.
    int sessionCount() const;
    int instanceCount() const;

private:
    std::unique_ptr<ServerCore> m_core;
    std::unique_ptr<TcpTransport> m_tcp;
    std::unique_ptr<HttpService> m_http;
};

} // namespace norvane::rpc
