#pragma once
// Blocking frame input and output on a connected TCP socket, for a thread without an event loop
// (internal to the remote-call layer). Works on the descriptor itself: a frame costs one send
// and, when it has arrived whole, one receive.
#include "platform/rpc/Wire.h"

#include <QDeadlineTimer>

#include <atomic>
#include <chrono>

#include <sys/uio.h>

namespace norvane::rpc::wire {

// The peer closed the connection, or the wait was abandoned.
class Disconnected : public ConnectionError
{
public:
    using ConnectionError::ConnectionError;
};

// No frame began within the idle time (the connection itself is fine).
class IdleTimeout : public Disconnected
{
public:
    using Disconnected::Disconnected;
};

// A frame longer than the limit. Its peer hears the refusal once the frame's bytes have been
// read and let go (FrameSocket::discard): closing on unread bytes would reset the connection
// before the answer is read.
class FrameTooLarge : public ProtocolError
{
public:
    FrameTooLarge(const QString &message, qint64 rest) : ProtocolError(message), m_rest(rest) {}
    // The bytes of the frame not received yet.
    qint64 rest() const { return m_rest; }

private:
    qint64 m_rest;
};

class FrameSocket
{
public:
    struct Limits {
        qint64 maxFrameBytes = 64 * 1024 * 1024;
        // Time allowed for the whole of a frame once its first byte has come.
        std::chrono::milliseconds frameTimeout{60000};
        // Time allowed to wait for a frame to begin; negative waits for ever.
        std::chrono::milliseconds idleTimeout{-1};
    };

    // The socket stays its owner's, made ready by prepare(): its calls block for a short time
    // at most, so the server's stop and drop flags are seen while a read waits.
    FrameSocket(int socket, Limits limits, const std::atomic<bool> *stop = nullptr,
                const std::atomic<bool> *drop = nullptr)
        : m_socket(socket), m_limits(limits), m_stop(stop), m_drop(drop)
    {}

    Limits &limits() { return m_limits; }
    // Sets a connected socket up for frames: blocking with a short timeout, no send delay.
    static void prepare(int socket);

    // The next frame's payload (type byte and body). Throws IdleTimeout when no frame begins
    // within the idle time, Disconnected when the connection ends or the frame's deadline
    // passes, ProtocolError for an empty frame and FrameTooLarge for an oversized one.
    QByteArray readFrame();
    // Receives and drops that many bytes within the frame time (the rest of an oversized
    // frame); throws Disconnected as a read does.
    void discard(qint64 bytes);
    void write(const QByteArray &frame);
    // The streams of a call or answer in chunk frames, then its own frame, sent from where they
    // are (no copy of the streams into frames).
    void write(const OutgoingParts &parts, const QByteArray &frame);
    // Ends the connection both ways; later reads and writes throw Disconnected.
    void shutdown();
    bool isOpen() const { return !m_closed; }

    // Raw bytes, for a protocol of its own on the socket (HTTP):
    // receives what has come (at most `most` bytes) into `out`, waiting until something has;
    // throws IdleTimeout (idle) or Disconnected once the deadline passes.
    void receive(QByteArray &out, qint64 most, const QDeadlineTimer &deadline, bool idle);
    // Sends every byte of the pieces, as few system calls as the socket's buffer allows, within
    // the frame time.
    void send(iovec *pieces, int count);

private:
    void send(const char *data, qint64 size);
    // Throws Disconnected when the server stops, the connection is closed or the deadline has
    // passed.
    void checkAlive(const QDeadlineTimer &deadline) const;

    int m_socket;
    Limits m_limits;
    const std::atomic<bool> *m_stop;
    const std::atomic<bool> *m_drop;
    bool m_closed = false;
    // Bytes received beyond the frames read so far.
    QByteArray m_in;
};

} // namespace norvane::rpc::wire
