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
    // Largest TCP frame accepted of a logged-in session; a larger length ends the connection.
    qint64 maxFrameBytes = 64 * 1024 * 1024;
    // Largest total of the streams of one call, either way.
    qint64 maxStreamBytes = 512 * 1024 * 1024;
    // Largest total of the streams and request bodies that the calls of one user hold at once,
    // over all the user's sessions (an exchange package carries up to 64 MB).
    qint64 maxUserStreamBytes = 128 * 1024 * 1024;
    // Largest HTTP request body of a logged-in session.
    qint64 maxHttpBodyBytes = 64 * 1024 * 1024;
    // Before login: the largest TCP frame (no stream chunks at all) and HTTP body.
    qint64 anonymousMaxBytes = 64 * 1024;
    // Once a frame (or an HTTP request) has begun, the whole of it must arrive within this time
    // or the connection ends; the time does not restart with each byte.
    std::chrono::milliseconds frameTimeout{60000};
    // An HTTP connection kept alive waits this long for its next request.
    std::chrono::milliseconds httpKeepAlive{5000};
    // An HTTP request's head (and a small body) comes whole within this time of its start, or of
    // the connection's: until then it waits apart from the workers, then its connection ends.
    std::chrono::milliseconds httpHeadTimeout{10000};
    // HTTP connections waiting for a request at most; the longest waiting goes for a newcomer.
    int maxWaitingHttpConnections = 2048;
    // Threads serving HTTP connections; a slow client holds one only until its deadline.
    int httpWorkers = 64;
    // A session that has not logged in ends after this long without a call.
    std::chrono::milliseconds anonymousIdleTimeout{600000};
    // Sessions that have not logged in: at most this many, and this many per client address;
    // the oldest is dropped to make room for a new one.
    int maxAnonymousSessions = 1000;
    int maxAnonymousPerAddress = 200;
    // Logged-in sessions: at most this many, and this many per client address; a login beyond
    // them is refused.
    int maxSessions = 1000;
    int maxSessionsPerAddress = 500;
    // Logged-in sessions of one user: a login beyond this many drops that user's oldest session,
    // so that one user cannot fill the ceilings above.
    int maxSessionsPerUser = 20;
    // A session transaction left without a call this long is rolled back; the session's next
    // call is told so.
    std::chrono::milliseconds transactionIdleTimeout{60000};
    // A session transaction is rolled back once it has been open this long, busy or not, so
    // that nobody else waits longer on what it holds; the session's next call is told so.
    std::chrono::milliseconds transactionLifeTimeout{60000};
    // A callback (progress report) the client does not answer within this time fails its call.
    std::chrono::milliseconds callbackTimeout{60000};
};

// Who an HTTP request's Basic credentials name, when they are valid.
struct UserBinding {
    int userId = 0;
    qint64 rightsBits = 0;
};
// Checks a user name and password on the session's worker thread (its database is at hand).
using CredentialCheck = std::function<std::optional<UserBinding>(Session &, const QString &user,
                                                                 const QString &password)>;

// Runs before every call of a logged-in session with the call's class, method and sent values.
// Throws Error to refuse the call outright (a user deleted or deactivated since login) and may
// rebind the user's current rights. Answers a refusal text when the user may not make this call:
// the call then runs nothing; a method answering Boolean answers false and a procedure answers
// (its object hears the text through ServerObject::refused); any other fails with the text.
using CallCheck = std::function<std::optional<QString>(Session &, const ClassInfo &,
                                                       const MethodInfo &, const QList<Value> &)>;

class ServerCore;
class TcpTransport;
class HttpService;

class Server
{
public:
    explicit Server(Registry &registry, ServerOptions options = {});
    ~Server(); // stops both transports and ends every session
    Server(const Server &) = delete;
    Server &operator=(const Server &) = delete;

    ServerOptions &options();
    void setDatabaseFactory(DatabaseFactory factory);
    void setCredentialCheck(CredentialCheck check);
    void setCallCheck(CallCheck check);
    // The method (without parameters) that a call asking for a begin runs first, on the
    // session's instance of its class and under the call check as a call of its own.
    void setBeginMethod(const QString &className, const QString &method);
    // The same for the method that commits the session's transaction after a call asking for
    // a commit (the call's own success first: one that fails, or answers a failure with its
    // changes undone, rolls the transaction back instead).
    void setCommitMethod(const QString &className, const QString &method);

    // Port 0 picks a free port; the port in use is answered by tcpPort()/httpPort().
    // Each returns false with a message when the port cannot be bound.
    bool startTcp(quint16 port, QString *error = nullptr);
    bool startHttp(quint16 port, QString *error = nullptr);
    void stop();
    quint16 tcpPort() const;
    quint16 httpPort() const;

    // Open sessions and live server-class instances over all transports.
    int sessionCount() const;
    // Sessions that have not logged in.
    int anonymousSessionCount() const;
    // Logged-in sessions of one user.
    int sessionsOfUser(int userId) const;
    // Bytes of streams and request bodies that the calls of one user hold now.
    qint64 bytesHeldByUser(int userId) const;
    int instanceCount() const;
    // HTTP connections waiting for a whole request, and HTTP workers serving one.
    int httpWaitingConnections() const;
    int httpBusyWorkers() const;

private:
    std::unique_ptr<ServerCore> m_core;
    std::unique_ptr<TcpTransport> m_tcp;
    std::unique_ptr<HttpService> m_http;
};

} // namespace norvane::rpc
