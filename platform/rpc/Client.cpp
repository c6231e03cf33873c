/*
 * Calls methods of a remote server over framed TCP or over HTTP with JSON bodies. Client::call
 * attaches a pending transaction begin or commit to the next call and settles the flags from its
 * outcome; the transport's callWith sends the arguments, runs callbacks and returns the result
 * values. RemoteError carries an error the server itself answered with, while lost connections and
 * malformed answers surface as ConnectionError. TcpClient holds one socket from its constructor
 * until close(); HttpClient refills one request and one response object for each call.
 */
#include "platform/rpc/Client.h"

#include "platform/rpc/FrameSocket.h"
#include "platform/rpc/HttpClientConnection.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScopeGuard>
#include <QUrl>

#include <httplib.h>

#include <cerrno>
#include <cstring>
#include <string_view>

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace norvane::rpc {

using namespace wire;

namespace {
// An answer buffer larger than this is let go after its call.
constexpr size_t keptAnswerBytes = 1024 * 1024;

// A value of an answer as its kind.
Value valueOfAnswer(const QJsonValue &json, Kind kind)
{
    // A value that does not fit its kind is the server's mistake here, so it is reported as a
    // ConnectionError like other malformed answers.
    try {
        return fromJson(json, kind);
    } catch (const Error &e) {
        throw ConnectionError(
            QStringLiteral("Malformed answer from the server: %1").arg(e.message()));
    }
}

} // namespace

QList<Value> Client::call(const QString &className, const QString &method,
                          const QList<Value> &args)
{
    if (!m_beginPending && !m_commitPending)
        return callWith(className, method, args, {});
    const CallOptions options{.beginTransaction = m_beginPending,
                              .commitTransaction = m_commitPending};
    // A call that carries the commit ends the transaction whatever it answers (a lost
    // connection ends the session, and the transaction with it).
    const auto ended = qScopeGuard([&] {
        if (!options.commitTransaction)
            return;
        // The begin is cleared as well: a call that carried both and failed with a RemoteError
        // would otherwise leave it pending for the next call.
        m_beginPending = m_commitPending = false;
        m_commitCarried = true;
    });
    // After a RemoteError without a commit m_beginPending stays set, so the next call carries the
    // begin again. Success and other exceptions clear it.
    try {
        QList<Value> answer = callWith(className, method, args, options);
        m_beginPending = false;
        return answer;
    } catch (const RemoteError &) {
        throw; // the server began nothing, or took the begin back with the failed call
    } catch (...) {
        m_beginPending = false; // whether the server began is not known
        throw;
    }
}

std::unique_ptr<Client> Client::connectTcp(const QString &host, quint16 port,
                                           std::chrono::milliseconds timeout)
{
    // The constructor connects, so a failure leaves here as a ConnectionError and the result is
    // never null.
    return std::make_unique<TcpClient>(host, port, timeout);
}

std::unique_ptr<Client> Client::connectHttp(const QString &host, quint16 port)
{
    return std::make_unique<HttpClient>(host, port);
}

namespace {

// A connected socket to host:port within the timeout; -1 and the reason otherwise.
int connectSocket(const QString &host, quint16 port, std::chrono::milliseconds timeout,
                  QString *error)
{
    addrinfo hints{};
    // Both IPv4 and IPv6 addresses may come back; they are tried in the order of the list until
    // one connects.
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *found = nullptr;
    const int lookup = ::getaddrinfo(host.toUtf8().constData(),
                                     QByteArray::number(port).constData(), &hints, &found);
    if (lookup != 0) {
        *error = QStringLiteral("Host not found");
        return -1;
    }
    // One deadline covers all addresses: with 5000 ms, a first address that fails after 3000 ms
    // leaves 2000 ms for the rest. It starts after the name lookup, which is not counted. A
    // negative timeout waits without limit.
    const QDeadlineTimer deadline(timeout.count() < 0 ? QDeadlineTimer(QDeadlineTimer::Forever)
                                                      : QDeadlineTimer(timeout));
    int socket = -1;
    int reason = ETIMEDOUT;
    for (addrinfo *a = found; a && socket < 0; a = a->ai_next) {
        const int s =
            ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, a->ai_protocol);
        if (s < 0) {
            reason = errno;
            continue;
        }
        // The socket does not block, so connect() usually answers EINPROGRESS and the outcome has
        // to be waited for.
        int state = ::connect(s, a->ai_addr, a->ai_addrlen) == 0 ? 0 : errno;
        if (state == EINPROGRESS) {
            pollfd p{s, POLLOUT, 0};
            int ready;
            do {
                // Worked out anew on each turn, so that a signal interrupting poll() does not
                // lengthen the wait.
                const qint64 left = deadline.remainingTime();
                ready = ::poll(&p, 1, left < 0 ? -1 : int(left));
            } while (ready < 0 && errno == EINTR);
            // A writable socket only means the attempt has ended; SO_ERROR tells whether it
            // succeeded.
            socklen_t size = sizeof state;
            if (ready <= 0)
                state = ETIMEDOUT;
            else if (::getsockopt(s, SOL_SOCKET, SO_ERROR, &state, &size) != 0)
                state = errno;
        }
        if (state == 0) {
            socket = s;
        } else {
            // Each failure replaces the one before, so the error text names the reason of the last
            // address tried.
            reason = state;
            ::close(s);
        }
    }
    ::freeaddrinfo(found);
    if (socket < 0) {
        *error = QString::fromLocal8Bit(std::strerror(reason));
        return -1;
    }
    FrameSocket::prepare(socket);
    return socket;
}

} // namespace

TcpClient::TcpClient(const QString &host, quint16 port, std::chrono::milliseconds timeout)
{
    QString error;
    m_socket = connectSocket(host, port, timeout, &error);
    if (m_socket < 0)
        throw ConnectionError(
            QStringLiteral("Could not connect to %1:%2: %3").arg(host).arg(port).arg(error));
    m_io = std::make_unique<FrameSocket>(m_socket, FrameSocket::Limits());
}

TcpClient::~TcpClient()
{
    close();
    if (m_socket >= 0)
        ::close(m_socket);
}

bool TcpClient::isConnected() const
{
    return m_io && m_io->isOpen();
}

void TcpClient::close()
{
    if (!m_io)
        return;
    // Inside a call only the shutdown happens, because callWith still holds a reference to the
    // FrameSocket. Its guard calls close() again at the end to release the object and the
    // descriptor. A repeated close() finds m_io empty and does nothing.
    m_io->shutdown();
    if (m_inCall) // a callback may close the client during its call
        return;
    m_io.reset();
    ::close(m_socket);
    m_socket = -1;
}

QList<Value> TcpClient::callWith(const QString &className, const QString &method,
                                 const QList<Value> &args, CallOptions options)
{
    if (!isConnected())
        throw ConnectionError(QStringLiteral("Not connected"));
    // Sends one call frame, then reads frames until a Result or an Error ends the call; stream
    // chunks are collected and callbacks answered in between.
    FrameSocket &io = *m_io;
    FrameSocket::Limits &limits = io.limits();
    // Set for each call, so a changed timeout takes effect from the next one.
    limits.idleTimeout = m_callTimeout;
    m_inCall = true;
    const auto done = qScopeGuard([this] {
        // The flag must fall first, or close() would take its early return and keep the socket.
        m_inCall = false;
        if (m_io && !m_io->isOpen())
            close(); // closed by a callback: let go of the socket now
    });
    try {
        OutgoingParts parts;
        // Begin and commit travel in the frame type itself, so a transaction's start or end needs
        // no exchange of its own.
        const FrameType type =
            options.beginTransaction
                ? (options.commitTransaction ? FrameType::BeginCallAndCommit
                                             : FrameType::BeginAndCall)
                : (options.commitTransaction ? FrameType::CallAndCommit : FrameType::Call);
        Writer w(type);
        w.string(className);
        w.string(method);
        writeValues(w, args, parts);
        io.write(parts, w.frame());

        IncomingStreams streams;
        for (;;) {
            QByteArray payload = io.readFrame();
            Reader r(payload);
            switch (r.type()) {
            case FrameType::StreamChunk:
                streams.add(r, payload, limits.maxFrameBytes * 64);
                break;
            case FrameType::Callback: {
                const quint32 id = r.u32();
                const QJsonValue argument = jsonFromBytes(r.bytes());
                QJsonValue reply;
                // The id is an index into the callbacks collected from the arguments. An id out of
                // range, or a callback that throws a std::exception, is answered with a null
                // reply, so the server still gets the reply it waits for.
                if (id < quint32(parts.callbacks.size())) {
                    try {
                        reply = parts.callbacks.at(id)(argument);
                    } catch (const std::exception &e) {
                        qWarning("rpc: callback failed: %s", e.what());
                    }
                }
                Writer answer(FrameType::CallbackReply);
                answer.bytes(jsonBytes(reply));
                io.write(answer.frame());
                break;
            }
            case FrameType::Result: {
                QList<Value> values = readValues(r, streams, nullptr);
                r.expectEnd();
                return values;
            }
            case FrameType::Error:
                throw RemoteError(r.string());
            default:
                throw ProtocolError(QStringLiteral("Unexpected frame from the server"));
            }
        }
    } catch (const RemoteError &) {
        // The server has answered in full, so the connection stays open for the next call.
        throw;
    } catch (const Error &e) {
        // Parts of the broken answer may still be on their way, and a next call could take them
        // for its own, so the connection is given up.
        close();
        throw ConnectionError(e.message());
    }
}

HttpClient::HttpClient(const QString &host, quint16 port)
    : m_http(std::make_unique<HttpClientConnection>(host.toStdString(), port)),
      m_request(std::make_unique<httplib::Request>()),
      m_response(std::make_unique<httplib::Response>())
{
    m_http->set_keep_alive(true);
    m_http->set_tcp_nodelay(true);
    m_http->set_read_timeout(300, 0);
    m_http->set_connection_timeout(10, 0);
    // The path's parts are percent-encoded here already.
    m_http->set_url_encode(false);
    // The request object lives as long as the client, so the method and content type are set only
    // once.
    m_request->method = "POST";
    m_request->headers.emplace("Content-Type", "application/json");
}

HttpClient::~HttpClient() = default;

void HttpClient::close()
{
    setSessionId(QString());
    m_connected = false;
    m_http->disconnect();
}

void HttpClient::setHeader(const char *name, const std::string &value)
{
    // The headers are a multimap: adding without erasing would send the same name twice. An empty
    // value just removes the header.
    m_request->headers.erase(name);
    if (!value.empty())
        m_request->headers.emplace(name, value);
}

void HttpClient::setSessionId(const QString &id)
{
    m_sessionId = id;
    // The bytes are kept beside the QString so that callWith can compare them with the id in an
    // answer without converting.
    m_sessionIdBytes = id.toStdString();
    setHeader("Pragma", id.isEmpty() ? std::string() : "dssession=" + m_sessionIdBytes);
}

void HttpClient::setBasicAuth(const QString &user, const QString &password)
{
    setHeader("Authorization",
              "Basic " + (user + u':' + password).toUtf8().toBase64().toStdString());
}

void HttpClient::setCallTimeout(std::chrono::seconds timeout)
{
    m_http->set_read_timeout(timeout.count(), 0);
}

void HttpClient::setUrlPath(const QString &path)
{
    // Empty parts are dropped and each part is encoded by itself, so the slashes between them
    // survive: "/a b//c/" becomes "/a%20b/c". A path without parts gives an empty prefix.
    QStringList parts;
    for (const QString &part : path.split(u'/', Qt::SkipEmptyParts))
        parts << QString::fromLatin1(QUrl::toPercentEncoding(part));
    m_urlPath = parts.isEmpty() ? QString() : u'/' + parts.join(u'/');
    m_pathClass.clear(); // the next call builds its path anew
    m_pathMethod.clear();
}

QList<Value> HttpClient::callWith(const QString &className, const QString &method,
                                  const QList<Value> &args, CallOptions options)
{
    if (!m_connected)
        throw ConnectionError(QStringLiteral("Not connected"));
    httplib::Request &req = *m_request;
    // The path is built again only when the class or method differs from the last call. With the
    // prefix "/app", class "Orders" and method "Get" it is "/app/datasnap/rest/Orders/Get".
    if (req.path.empty() || className != m_pathClass || method != m_pathMethod) {
        req.path = QString(m_urlPath
                           + QStringLiteral("/datasnap/rest/%1/%2")
                                 .arg(QString::fromLatin1(QUrl::toPercentEncoding(className)),
                                      QString::fromLatin1(QUrl::toPercentEncoding(method))))
                       .toStdString();
        m_pathClass = className;
        m_pathMethod = method;
    }
    // Gathered in argument order, because the answer names a callback by its position among the
    // callbacks, not among all arguments: in (5, callback) the callback has id 0.
    QList<Callback> callbacks;
    for (const Value &v : args) {
        if (v.kind() == Kind::Callback)
            callbacks.append(v.toCallback());
    }
    // Headers stay in the request between calls, so each flag is compared with what the last call
    // sent. A call without the flag has to remove the header, or it would begin or commit again.
    if (options.beginTransaction != m_beginHeader) {
        setHeader(beginTransactionHeader, options.beginTransaction ? "1" : "");
        m_beginHeader = options.beginTransaction;
    }
    if (options.commitTransaction != m_commitHeader) {
        setHeader(commitTransactionHeader, options.commitTransaction ? "1" : "");
        m_commitHeader = options.commitTransaction;
    }
    req.body.clear();
    appendCallBody(req.body, args);
    // The library adds the length only when it is missing; a kept one is changed in place.
    const auto length = req.headers.equal_range("Content-Length");
    if (length.first != length.second)
        length.first->second = std::to_string(req.body.size());
    else
        req.headers.emplace("Content-Length", std::to_string(req.body.size()));

    httplib::Response &res = *m_response;
    // The response object is reused, so each field is reset; otherwise headers or a body from the
    // call before could be taken for this answer.
    res.version.clear();
    res.status = -1;
    res.reason.clear();
    res.headers.clear();
    res.body.clear();
    res.location.clear();
    httplib::Error error = httplib::Error::Success;
    if (!m_http->exchange(req, res, error))
        throw ConnectionError(QStringLiteral("HTTP request failed: %1")
                                  .arg(QString::fromStdString(httplib::to_string(error))));
    // Done before the status is looked at, so a new session id is taken over from an error answer
    // too.
    if (const auto pragma = res.headers.equal_range("Pragma"); pragma.first != pragma.second) {
        const auto id = wire::sessionIdOfPragma(pragma.first->second);
        if (id && *id != m_sessionIdBytes)
            setSessionId(QString::fromUtf8(id->data(), qsizetype(id->size())));
    }
    // A large answer's buffer is not kept for the next call.
    const auto release = qScopeGuard([&res] {
        // clear() would keep the capacity; the swap with an empty string gives the memory back.
        // This also runs when the call ends in an exception.
        if (res.body.capacity() > keptAnswerBytes)
            std::string().swap(res.body);
    });
    QList<Value> values;
    QList<QJsonValue> plainResult;
    QList<Kind> plainKinds;
    // The short way for answers that readPlainValues can take apart itself; when it returns false,
    // the body is parsed as a whole document below. A value without a kind counts as Variant.
    if (res.status == 200 && readPlainValues(res.body, "result", plainResult, plainKinds)) {
        values.reserve(plainResult.size());
        for (qsizetype i = 0; i < plainResult.size(); ++i)
            values.append(valueOfAnswer(plainResult.at(i), plainKinds.value(i, Kind::Variant)));
        return values;
    }
    // The body stays where it is while it is parsed.
    QJsonParseError err;
    const QJsonDocument doc = QJsonDocument::fromJson(
        QByteArray::fromRawData(res.body.data(), qsizetype(res.body.size())), &err);
    const QJsonObject answer = doc.object();
    // Checked before the parse error: an error page that is not JSON gives an empty object and is
    // reported by its HTTP status.
    if (res.status != 200) {
        if (answer.contains(QLatin1String("error")))
            throw RemoteError(answer.value(QLatin1String("error")).toString());
        throw ConnectionError(QStringLiteral("HTTP status %1").arg(res.status));
    }
    if (err.error != QJsonParseError::NoError || !answer.value(QLatin1String("result")).isArray())
        throw ConnectionError(QStringLiteral("Malformed answer from the server"));
    // Callbacks of the call, in the order the server made them.
    for (const QJsonValue &c : answer.value(QLatin1String("_callbacks")).toArray()) {
        // Each entry is an array of id and argument. A missing or non-numeric id becomes -1 and is
        // skipped, as is one beyond the list. What the callback returns is not used, since the
        // exchange is already over.
        const int id = c.toArray().at(0).toInt(-1);
        if (id >= 0 && id < callbacks.size())
            callbacks.at(id)(c.toArray().at(1));
    }
    const QJsonArray result = answer.value(QLatin1String("result")).toArray();
    const QJsonArray answerKinds = answer.value(QLatin1String("_kinds")).toArray();
    values.reserve(result.size());
    for (qsizetype i = 0; i < result.size(); ++i) {
        // Kinds are matched to the results by index; a name that kindFromName does not know makes
        // the value a Variant.
        const Kind kind = kindFromName(answerKinds.at(i).toString()).value_or(Kind::Variant);
        values.append(valueOfAnswer(result.at(i), kind));
    }
    return values;
}

} // namespace norvane::rpc
