#pragma once
// Blocking frame input and output on a TCP socket, for a thread without an event loop
// (internal to the remote-call layer).
#include "platform/rpc/Wire.h"

#include <QDeadlineTimer>
#include <QTcpSocket>

#include <atomic>
#include <chrono>

namespace norvane::rpc::wire {

// The peer closed the connection, or the wait was abandoned.
class Disconnected : public ConnectionError {
public:
    using ConnectionError::ConnectionError;
};

// No frame began within the idle time (the connection itself is fine).
class IdleTimeout : public Disconnected {
public:
    using Disconnected::Disconnected;
};

class FrameSocket {
public:
    struct Limits {
        qint64 maxFrameBytes = 64 * 1024 * 1024;
        // Time allowed for the whole of a frame once its first byte has come.
        std::chrono::milliseconds frameTimeout{60000};
        // Time allowed to wait for a frame to begin; negative waits for ever.
        std::chrono::milliseconds idleTimeout{-1};
    };

    FrameSocket(QTcpSocket &socket, Limits limits, const std::atomic<bool> *stop = nullptr,
                const std::atomic<bool> *drop = nullptr)
        : m_socket(socket), m_limits(limits), m_stop(stop), m_drop(drop) {}

    Limits &limits() { return m_limits; }

    // The next frame's payload (type byte and body). Throws IdleTimeout when no frame begins
    // within the idle time, Disconnected when the connection ends or the frame's deadline
    // passes, ProtocolError for an empty or oversized frame.
    QByteArray readFrame();
    void write(const QByteArray &frame);
    void write(const QList<QByteArray> &frames);

private:
    void waitForBytes(qint64 wanted, const QDeadlineTimer &deadline);
    // Throws Disconnected when the server stops, the peer is gone or the deadline has passed.
    void checkAlive(const QDeadlineTimer &deadline) const;

    QTcpSocket &m_socket;
    Limits m_limits;
    const std::atomic<bool> *m_stop;
    const std::atomic<bool> *m_drop;
};

} // namespace norvane::rpc::wire
