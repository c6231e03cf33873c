#include "platform/rpc/TcpTransport.h"

#include "platform/rpc/FrameSocket.h"

#include <QHostAddress>
#include <QScopeGuard>
#include <QTcpServer>

#include <thread>
#include <utility>

#include <sys/socket.h>
#include <unistd.h>

namespace norvane::rpc {

using namespace wire;

namespace {

class Listener : public QTcpServer
{
public:
    explicit Listener(TcpTransport &transport) : m_transport(transport) {}

protected:
    void incomingConnection(qintptr descriptor) override { m_transport.accept(descriptor); }

private:
    TcpTransport &m_transport;
};

QByteArray errorFrame(const QString &message)
{
    Writer w(FrameType::Error);
    w.string(message);
    return w.frame();
}

// One connection: reads frames and answers them until the peer goes away.
class Connection
{
public:
    Connection(ServerCore &core, int socket, const std::atomic<bool> &stop)
        : m_core(core), m_io(socket,
                             {core.options.maxFrameBytes, core.options.frameTimeout,
                              std::chrono::milliseconds(-1)},
                             &stop, m_drop.get()),
          m_session(core, ServerCore::newSessionId(), Transport::Tcp)
    {
        sockaddr_storage address{};
        socklen_t length = sizeof address;
        QHostAddress peer;
        if (::getpeername(socket, reinterpret_cast<sockaddr *>(&address), &length) == 0)
            peer.setAddress(reinterpret_cast<const sockaddr *>(&address));
        if (const auto v4 = peer.toIPv4Address(); v4 != 0)
            peer = QHostAddress(v4);
        m_session.setPeerAddress(peer.toString());
        // A stranger's connection may be dropped to make room for a newer one.
        m_core.limits.addAnonymous(&m_session, m_session.peerAddress(),
                                   [drop = m_drop] { *drop = true; });
    }

    ~Connection() { releaseStreams(); }

    void run()
    {
        try {
            while (!m_broken) {
                QByteArray payload;
                try {
                    payload = readNext();
                } catch (const IdleTimeout &) {
                    if (!m_session.isLoggedIn())
                        return; // a stranger's time is up
                    m_session.expireTransaction(m_session.transactionAge()
                                                >= m_core.options.transactionLifeTimeout);
                    continue;
                } catch (const FrameTooLarge &e) {
                    // A user's call is refused once its bytes are let go (the stream is whole
                    // again after them); a stranger's connection just ends.
                    if (!m_session.isLoggedIn())
                        throw;
                    m_io.discard(e.rest());
                    m_io.write(errorFrame(e.message()));
                    continue;
                }
                // A session dropped to make room serves no further call, however soon it
                // comes (the wait for a frame looks at the flag only while nothing arrives).
                if (m_drop->load())
                    return;
                handle(std::move(payload));
            }
        } catch (const Disconnected &) {
        } catch (const ProtocolError &e) {
            // Oversized or empty frame: the stream cannot be trusted any more.
            sendQuietly(errorFrame(e.message()));
        } catch (const std::exception &e) {
            qWarning("rpc: session %s ended: %s", qPrintable(m_session.id()), e.what());
        }
    }

private:
    // The next frame, under the limits of the session's state: a stranger sends small frames
    // and ends when idle; an idle transaction is rolled back after its time.
    QByteArray readNext()
    {
        const ServerOptions &o = m_core.options;
        FrameSocket::Limits &limits = m_io.limits();
        const bool in = m_session.isLoggedIn();
        limits.maxFrameBytes = in ? o.maxFrameBytes : o.anonymousMaxBytes;
        limits.idleTimeout = !in                         ? o.anonymousIdleTimeout
                             : m_session.inTransaction() ? transactionWait()
                                                         : std::chrono::milliseconds(-1);
        return m_io.readFrame();
    }

    // How long an open transaction may wait for the next call: its idle time, and no longer
    // than what is left of its life.
    std::chrono::milliseconds transactionWait() const
    {
        const ServerOptions &o = m_core.options;
        const auto left = o.transactionLifeTimeout - m_session.transactionAge();
        return std::max(std::chrono::milliseconds(1), std::min(o.transactionIdleTimeout, left));
    }

    void handle(QByteArray payload)
    {
        Reader r(payload);
        FrameType type;
        try {
            type = r.type();
        } catch (const ProtocolError &e) {
            m_io.write(errorFrame(e.message()));
            return;
        }
        if (type == FrameType::StreamChunk) {
            if (!m_session.isLoggedIn()) {
                sendQuietly(errorFrame(m_session.text(QStringLiteral("لم يتم تسجيل الدخول"),
                                                      QStringLiteral("not logged in"))));
                m_broken = true;
                return;
            }
            // The rest of a call whose streams were refused is read and let go.
            if (!m_refusedStreams.isEmpty())
                return;
            if (!holdStreamBytes(payload.size())) {
                // What came of the call's streams is freed now; the call is answered with the
                // refusal when it comes.
                releaseStreams();
                m_refusedStreams =
                    m_session.text(QStringLiteral("تجاوزت بيانات المستخدم الحد المسموح به"),
                                   QStringLiteral("Streams too large for this user"));
                return;
            }
            try {
                m_streams.add(r, payload, m_core.options.maxStreamBytes);
            } catch (const ProtocolError &e) {
                // Half a stream is useless and the rest is still coming: end the connection,
                // and what came of the call's streams is freed now.
                releaseStreams();
                sendQuietly(errorFrame(e.message()));
                m_broken = true;
            }
            return;
        }
        if (!m_refusedStreams.isEmpty()) {
            m_io.write(errorFrame(std::exchange(m_refusedStreams, QString())));
            return;
        }
        // The streams count against the user's ceiling until the call has been answered.
        const auto release = qScopeGuard([this] { releaseStreams(); });
        const CallEnds ends{
            .begin = type == FrameType::BeginAndCall || type == FrameType::BeginCallAndCommit,
            .commit = type == FrameType::CallAndCommit || type == FrameType::BeginCallAndCommit};
        if (type != FrameType::Call && !ends.begin && !ends.commit) {
            m_streams = {};
            m_io.write(errorFrame(
                QStringLiteral("Malformed frame: unexpected frame type %1").arg(int(type))));
            return;
        }
        QString className, method;
        QList<Value> args;
        try {
            className = r.string();
            method = r.string();
            args = readValues(r, m_streams, [this](quint32 id) {
                return Callback([this, id](const QJsonValue &v) { return callBack(id, v); });
            });
            r.expectEnd();
        } catch (const Error &e) {
            m_streams = {};
            m_io.write(errorFrame(e.message()));
            return;
        }
        m_streams = {};
        QList<Value> results;
        try {
            // The streams are let go before the answer leaves.
            const auto done = qScopeGuard([&] {
                args.clear();
                releaseStreams();
            });
            results = m_core.dispatch(m_session, className, method, args, ends);
        } catch (const Disconnected &) {
            throw;
        } catch (const std::exception &e) {
            if (m_broken)
                throw Disconnected(QStringLiteral("Connection lost during a callback"));
            m_session.releaseResources();
            m_io.write(errorFrame(QString::fromUtf8(e.what())));
            return;
        } catch (...) {
            m_io.write(errorFrame(QStringLiteral("Internal server error")));
            return;
        }
        if (m_broken)
            throw Disconnected(QStringLiteral("Connection lost during a callback"));
        m_session.releaseResources(); // a stranger holds no database connection
        OutgoingParts parts;
        Writer w(FrameType::Result);
        writeValues(w, results, parts);
        m_io.write(parts, w.frame());
    }

    // A callback to the client during a call: the client answers with one reply frame.
    QJsonValue callBack(quint32 id, const QJsonValue &argument)
    {
        if (m_broken)
            throw Disconnected(QStringLiteral("Connection lost"));
        try {
            Writer w(FrameType::Callback);
            w.u32(id);
            w.bytes(jsonBytes(argument));
            m_io.write(w.frame());
            // An unanswered callback fails its call (the connection ends, the call's changes
            // are undone).
            m_io.limits().idleTimeout = m_core.options.callbackTimeout;
            m_io.limits().maxFrameBytes = m_core.options.maxFrameBytes;
            const QByteArray payload = m_io.readFrame();
            Reader r(payload);
            if (r.type() != FrameType::CallbackReply)
                throw ProtocolError(QStringLiteral("Malformed frame: callback reply expected"));
            const QJsonValue reply = jsonFromBytes(r.bytes());
            r.expectEnd();
            return reply;
        } catch (const Error &) {
            m_broken = true;
            throw Disconnected(QStringLiteral("Connection lost during a callback"));
        }
    }

    // Counts a stream chunk's bytes against the ceiling of the session's user; false when the
    // user's calls hold too much already.
    bool holdStreamBytes(qint64 bytes)
    {
        if (m_heldBytes == 0)
            m_heldUser = m_session.userId();
        if (!m_core.limits.reserveBytes(m_heldUser, bytes))
            return false;
        m_heldBytes += bytes;
        return true;
    }

    void releaseStreams()
    {
        m_streams = {};
        m_core.limits.releaseBytes(m_heldUser, m_heldBytes);
        m_heldBytes = 0;
    }

    void sendQuietly(const QByteArray &frame)
    {
        try {
            m_io.write(frame);
        } catch (...) {
        }
    }

    ServerCore &m_core;
    // Shared with the drop callback, which may run on another thread after this ends.
    std::shared_ptr<std::atomic<bool>> m_drop = std::make_shared<std::atomic<bool>>(false);
    FrameSocket m_io;
    Session m_session;
    IncomingStreams m_streams;
    // Bytes of m_streams counted against the ceiling of this user.
    qint64 m_heldBytes = 0;
    int m_heldUser = 0;
    // Set when the streams of the call being sent were refused: the call's answer.
    QString m_refusedStreams;
    bool m_broken = false;
};

} // namespace

TcpTransport::TcpTransport(ServerCore &core) : m_core(core)
{}

TcpTransport::~TcpTransport()
{
    stop();
}

bool TcpTransport::start(quint16 port, QString *error)
{
    if (m_listener)
        return true;
    m_stop = false;
    m_thread.start();
    auto *listener = new Listener(*this);
    listener->moveToThread(&m_thread);
    bool ok = false;
    QString message;
    QMetaObject::invokeMethod(
        listener,
        [&] {
            const QString &host = m_core.options.host;
            ok = listener->listen(
                host.isEmpty() ? QHostAddress(QHostAddress::AnyIPv4) : QHostAddress(host), port);
            message = listener->errorString();
            m_port = listener->serverPort();
        },
        Qt::BlockingQueuedConnection);
    m_listener = listener;
    if (!ok) {
        if (error)
            *error = message;
        stop();
    }
    return ok;
}

void TcpTransport::accept(qintptr descriptor)
{
    std::lock_guard lock(m_mutex);
    if (m_stop) {
        ::close(int(descriptor));
        return;
    }
    ++m_workers;
    std::thread([this, descriptor] { serve(descriptor); }).detach();
}

void TcpTransport::serve(qintptr descriptor)
{
    {
        const int socket = int(descriptor);
        FrameSocket::prepare(socket);
        Connection(m_core, socket, m_stop).run();
        ::close(socket);
    }
    std::lock_guard lock(m_mutex);
    --m_workers;
    m_done.notify_all();
}

void TcpTransport::stop()
{
    if (!m_listener)
        return;
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    QMetaObject::invokeMethod(
        m_listener,
        [l = m_listener] {
            l->close();
            delete l;
        },
        Qt::BlockingQueuedConnection);
    m_listener = nullptr;
    m_thread.quit();
    m_thread.wait();
    std::unique_lock lock(m_mutex);
    m_done.wait(lock, [this] { return m_workers == 0; });
    m_port = 0;
}

} // namespace norvane::rpc
