#include "platform/rpc/FrameSocket.h"

#include <QtEndian>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/time.h>

namespace norvane::rpc::wire {

namespace {
// How often a wait looks at the stop and drop flags.
constexpr int pollMs = 100;
// What one receive takes at most into the buffer of frames to come.
constexpr qint64 receiveBytes = 64 * 1024;
// Outgoing frames gathered into one send up to this size.
constexpr qsizetype batchBytes = 256 * 1024;
} // namespace

void FrameSocket::checkAlive(const QDeadlineTimer &deadline) const
{
    if ((m_stop && m_stop->load()) || (m_drop && m_drop->load()))
        throw Disconnected(QStringLiteral("Server stopping"));
    if (m_closed)
        throw Disconnected(QStringLiteral("Connection closed"));
    if (deadline.hasExpired())
        throw Disconnected(QStringLiteral("Connection timed out"));
}

void FrameSocket::prepare(int socket)
{
    // Blocking calls that give up after a short time: a frame that has come costs one call, and
    // a wait still looks at the flags and deadlines several times a second.
    const int flags = ::fcntl(socket, F_GETFL);
    if (flags >= 0 && (flags & O_NONBLOCK))
        ::fcntl(socket, F_SETFL, flags & ~O_NONBLOCK);
    const timeval period{0, pollMs * 1000};
    ::setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &period, sizeof period);
    ::setsockopt(socket, SOL_SOCKET, SO_SNDTIMEO, &period, sizeof period);
    int one = 1;
    ::setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}

void FrameSocket::receive(QByteArray &out, qint64 most, const QDeadlineTimer &deadline, bool idle)
{
    for (;;) {
        if (m_closed)
            throw Disconnected(QStringLiteral("Connection closed"));
        const qsizetype old = out.size();
        out.resize(old + most);
        const ssize_t n = ::recv(m_socket, out.data() + old, size_t(most), 0);
        const int error = errno;
        out.resize(old + std::max<qsizetype>(n, 0));
        if (n > 0)
            return;
        if (n < 0 && error == EINTR)
            continue;
        if (n == 0 || (error != EAGAIN && error != EWOULDBLOCK)) {
            m_closed = true;
            throw Disconnected(QStringLiteral("Connection closed"));
        }
        if (idle && deadline.hasExpired())
            throw IdleTimeout(QStringLiteral("No call within the idle time"));
        checkAlive(idle ? QDeadlineTimer(QDeadlineTimer::Forever) : deadline);
    }
}

QByteArray FrameSocket::readFrame()
{
    if (m_in.isEmpty()) {
        const auto idle = m_limits.idleTimeout;
        const QDeadlineTimer idleDeadline(
            idle.count() < 0 ? QDeadlineTimer(QDeadlineTimer::Forever) : QDeadlineTimer(idle));
        receive(m_in, receiveBytes, idleDeadline, true);
    }
    // One deadline for the whole frame: a peer sending a byte now and then gains nothing.
    const QDeadlineTimer deadline(m_limits.frameTimeout);
    while (m_in.size() < 4)
        receive(m_in, receiveBytes, deadline, false);
    const quint32 length = qFromBigEndian<quint32>(m_in.constData());
    if (length == 0)
        throw ProtocolError(QStringLiteral("Malformed frame: empty"));
    if (qint64(length) > m_limits.maxFrameBytes)
        throw ProtocolError(QStringLiteral("Frame too large: %1 bytes").arg(length));
    const qsizetype total = 4 + qsizetype(length);
    if (m_in.size() >= total) {
        QByteArray payload = m_in.mid(4, length);
        m_in.remove(0, total);
        return payload;
    }
    // The rest goes straight into the payload as it arrives, so a false length costs no memory
    // beyond about what was sent.
    QByteArray payload = m_in.sliced(4);
    m_in.resize(0);
    while (payload.size() < qsizetype(length)) {
        const qint64 missing = qint64(length) - payload.size();
        receive(payload, std::min(missing, std::max<qint64>(receiveBytes, payload.size())),
                deadline, false);
    }
    return payload;
}

void FrameSocket::send(const char *data, qint64 size)
{
    const QDeadlineTimer deadline(m_limits.frameTimeout);
    while (size > 0) {
        if (m_closed)
            throw Disconnected(QStringLiteral("Connection closed"));
        const ssize_t n = ::send(m_socket, data, size_t(size), MSG_NOSIGNAL);
        if (n > 0) {
            data += n;
            size -= n;
            continue;
        }
        const int error = errno;
        if (n < 0 && error == EINTR)
            continue;
        if (n == 0 || (error != EAGAIN && error != EWOULDBLOCK)) {
            m_closed = true;
            throw Disconnected(QStringLiteral("Connection closed"));
        }
        checkAlive(deadline);
    }
}

void FrameSocket::write(const QByteArray &frame)
{
    if (m_closed)
        throw Disconnected(QStringLiteral("Connection closed"));
    send(frame.constData(), frame.size());
}

void FrameSocket::write(const QList<QByteArray> &frames)
{
    if (frames.size() == 1)
        return write(frames.front());
    QByteArray batch;
    for (const QByteArray &f : frames) {
        if (!batch.isEmpty() && batch.size() + f.size() > batchBytes) {
            write(batch);
            batch.resize(0);
        }
        batch += f;
    }
    if (!batch.isEmpty())
        write(batch);
}

void FrameSocket::shutdown()
{
    if (m_closed)
        return;
    m_closed = true;
    ::shutdown(m_socket, SHUT_RDWR);
}

} // namespace norvane::rpc::wire
