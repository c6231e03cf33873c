#include "platform/rpc/FrameSocket.h"

#include <QDeadlineTimer>
#include <QtEndian>

namespace norvane::rpc::wire {

namespace {
constexpr int pollMs = 100;
}

void FrameSocket::checkAlive(const QDeadlineTimer &deadline) const
{
    if ((m_stop && m_stop->load()) || (m_drop && m_drop->load()))
        throw Disconnected(QStringLiteral("Server stopping"));
    if (m_socket.state() != QAbstractSocket::ConnectedState)
        throw Disconnected(QStringLiteral("Connection closed"));
    if (deadline.hasExpired())
        throw Disconnected(QStringLiteral("Connection timed out"));
}

void FrameSocket::waitForBytes(qint64 wanted, const QDeadlineTimer &deadline)
{
    while (m_socket.bytesAvailable() < wanted) {
        checkAlive(deadline);
        m_socket.waitForReadyRead(pollMs);
    }
}

QByteArray FrameSocket::readFrame()
{
    const auto idle = m_limits.idleTimeout;
    const QDeadlineTimer idleDeadline(idle.count() < 0 ? QDeadlineTimer(QDeadlineTimer::Forever)
                                                       : QDeadlineTimer(idle));
    while (m_socket.bytesAvailable() < 1) {
        if (idleDeadline.hasExpired())
            throw IdleTimeout(QStringLiteral("No call within the idle time"));
        checkAlive(QDeadlineTimer(QDeadlineTimer::Forever));
        m_socket.waitForReadyRead(pollMs);
    }
    // One deadline for the whole frame: a peer sending a byte now and then gains nothing.
    const QDeadlineTimer deadline(m_limits.frameTimeout);
    waitForBytes(4, deadline);
    char header[4];
    m_socket.read(header, 4);
    const quint32 length = qFromBigEndian<quint32>(header);
    if (length == 0)
        throw ProtocolError(QStringLiteral("Malformed frame: empty"));
    if (qint64(length) > m_limits.maxFrameBytes)
        throw ProtocolError(QStringLiteral("Frame too large: %1 bytes").arg(length));
    // Read as the bytes arrive, so a false length costs no memory beyond what was sent.
    QByteArray payload;
    while (payload.size() < qsizetype(length)) {
        waitForBytes(1, deadline);
        payload.append(m_socket.read(qint64(length) - payload.size()));
    }
    return payload;
}

void FrameSocket::write(const QByteArray &frame)
{
    if (m_socket.state() != QAbstractSocket::ConnectedState)
        throw Disconnected(QStringLiteral("Connection closed"));
    m_socket.write(frame);
    QDeadlineTimer deadline(m_limits.frameTimeout);
    while (m_socket.bytesToWrite() > 0) {
        checkAlive(deadline);
        m_socket.waitForBytesWritten(pollMs);
    }
}

void FrameSocket::write(const QList<QByteArray> &frames)
{
    for (const QByteArray &f : frames)
        write(f);
}

} // namespace norvane::rpc::wire
