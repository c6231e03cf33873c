#include "platform/rpc/FrameSocket.h"

#include <QtEndian>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/uio.h>

#include <utility>
#include <vector>

namespace norvane::rpc::wire {

namespace {
// How often a wait looks at the stop and drop flags.
constexpr int pollMs = 100;
// What one receive takes at most into the buffer of frames to come.
constexpr qint64 receiveBytes = 64 * 1024;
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
    // One deadline for the whole frame, from the first wait for more of it: a peer sending a
    // byte now and then gains nothing. A frame that came whole reads no clock.
    std::optional<QDeadlineTimer> frameDeadline;
    const auto deadline = [&]() -> const QDeadlineTimer & {
        if (!frameDeadline)
            frameDeadline.emplace(m_limits.frameTimeout);
        return *frameDeadline;
    };
    while (m_in.size() < 4)
        receive(m_in, receiveBytes, deadline(), false);
    const quint32 length = qFromBigEndian<quint32>(m_in.constData());
    if (length == 0)
        throw ProtocolError(QStringLiteral("Malformed frame: empty"));
    if (qint64(length) > m_limits.maxFrameBytes) {
        const qint64 rest = std::max<qint64>(qint64(length) - (m_in.size() - 4), 0);
        m_in.clear();
        throw FrameTooLarge(QStringLiteral("Frame too large: %1 bytes").arg(length), rest);
    }
    const qsizetype total = 4 + qsizetype(length);
    if (m_in.size() >= total) {
        const qsizetype after = m_in.size() - total;
        if (after >= qsizetype(length) || qsizetype(length) < m_in.capacity() / 2) {
            QByteArray payload = m_in.mid(4, length);
            // A buffer read to its end keeps its start, so the next receive fits in it without
            // a new allocation; otherwise only the start moves.
            if (after == 0)
                m_in.resize(0);
            else
                m_in.remove(0, total);
            return payload;
        }
        // A frame filling most of the buffer (a stream's chunk) becomes the payload where it
        // lies; the fewer bytes after it are copied out instead.
        QByteArray payload = std::exchange(m_in, QByteArray());
        m_in = payload.sliced(total);
        payload.truncate(total);
        payload.remove(0, 4);
        return payload;
    }
    // The rest goes straight into the payload as it arrives, so a false length costs no memory
    // beyond about what was sent; what has come stays in the buffer it came into.
    QByteArray payload = std::exchange(m_in, QByteArray());
    payload.remove(0, 4);
    while (payload.size() < qsizetype(length)) {
        const qint64 missing = qint64(length) - payload.size();
        receive(payload, std::min(missing, std::max<qint64>(receiveBytes, payload.size())),
                deadline(), false);
    }
    return payload;
}

void FrameSocket::discard(qint64 bytes)
{
    const QDeadlineTimer deadline(m_limits.frameTimeout);
    QByteArray sink;
    while (bytes > 0) {
        sink.resize(0);
        receive(sink, std::min<qint64>(bytes, receiveBytes), deadline, false);
        bytes -= sink.size();
    }
}

void FrameSocket::send(const char *data, qint64 size)
{
    // A frame goes out whole in one plain send as a rule (no message header to copy in); what
    // the socket's buffer did not take goes on as pieces.
    const ssize_t n = ::send(m_socket, data, size_t(size), MSG_NOSIGNAL);
    if (n == size)
        return;
    const qint64 sent = std::max<qint64>(n, 0);
    if (n < 0 && errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK) {
        m_closed = true;
        throw Disconnected(QStringLiteral("Connection closed"));
    }
    iovec piece{const_cast<char *>(data) + sent, size_t(size - sent)};
    send(&piece, 1);
}

void FrameSocket::write(const QByteArray &frame)
{
    if (m_closed)
        throw Disconnected(QStringLiteral("Connection closed"));
    send(frame.constData(), frame.size());
}

void FrameSocket::send(iovec *pieces, int count)
{
    const QDeadlineTimer deadline(m_limits.frameTimeout);
    while (count > 0) {
        if (m_closed)
            throw Disconnected(QStringLiteral("Connection closed"));
        msghdr message{};
        message.msg_iov = pieces;
        message.msg_iovlen = size_t(std::min(count, 64));
        ssize_t n = ::sendmsg(m_socket, &message, MSG_NOSIGNAL);
        if (n > 0) {
            // Drops what went out: whole pieces, then the start of a piece sent in part.
            while (count > 0 && size_t(n) >= pieces->iov_len) {
                n -= ssize_t(pieces->iov_len);
                ++pieces;
                --count;
            }
            if (count > 0) {
                pieces->iov_base = static_cast<char *>(pieces->iov_base) + n;
                pieces->iov_len -= size_t(n);
            }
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

void FrameSocket::write(const OutgoingParts &parts, const QByteArray &frame)
{
    if (m_closed)
        throw Disconnected(QStringLiteral("Connection closed"));
    qsizetype chunks = 0;
    for (const QByteArray &data : parts.streams)
        chunks += (data.size() + chunkBytes - 1) / chunkBytes;
    if (chunks == 0)
        return write(frame);
    std::vector<char> headers(size_t(chunks) * chunkHeaderBytes);
    std::vector<iovec> pieces;
    pieces.reserve(size_t(chunks) * 2 + 1);
    char *header = headers.data();
    for (qsizetype id = 0; id < parts.streams.size(); ++id) {
        const QByteArray &data = parts.streams.at(id);
        for (qsizetype pos = 0; pos < data.size(); pos += chunkBytes) {
            const qsizetype n = std::min<qsizetype>(chunkBytes, data.size() - pos);
            chunkHeader(header, quint32(id), n);
            pieces.push_back({header, size_t(chunkHeaderBytes)});
            pieces.push_back({const_cast<char *>(data.constData() + pos), size_t(n)});
            header += chunkHeaderBytes;
        }
    }
    pieces.push_back({const_cast<char *>(frame.constData()), size_t(frame.size())});
    send(pieces.data(), int(pieces.size()));
}

void FrameSocket::shutdown()
{
    if (m_closed)
        return;
    m_closed = true;
    ::shutdown(m_socket, SHUT_RDWR);
}

} // namespace norvane::rpc::wire
