/*
 * Buffers both directions of one connected socket: received bytes wait in m_in from m_inPos on,
 * written ones gather in m_out. A read or waitForInput that finds the input used up flushes the
 * output before it receives, so a question has left before its answer is awaited. A socket Error
 * other than an idle timeout sets m_failed for good; nothing more is received or sent then, though
 * input already buffered can still be read.
 */
#include "platform/rpc/HttpStream.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include <netdb.h>
#include <sys/socket.h>

namespace norvane::rpc::wire {

namespace {
// What one receive takes at most: a whole ordinary request or answer.
constexpr qint64 messageBytes = 16 * 1024;
// Written bytes gathered before they go out even without a flush.
constexpr size_t gatheredBytes = 64 * 1024;

void socketAddress(int socket, bool peer, std::string &ip, int &port)
{
    sockaddr_storage addr{};
    socklen_t len = sizeof addr;
    const int got = peer ? ::getpeername(socket, reinterpret_cast<sockaddr *>(&addr), &len)
                         : ::getsockname(socket, reinterpret_cast<sockaddr *>(&addr), &len);
    char host[NI_MAXHOST];
    char service[NI_MAXSERV];
    // The numeric flags avoid a name lookup and make the service a decimal string for atoi.
    if (got != 0
        || ::getnameinfo(reinterpret_cast<sockaddr *>(&addr), len, host, sizeof host, service,
                         sizeof service, NI_NUMERICHOST | NI_NUMERICSERV)
               != 0) {
        // Port 0 differs from the -1 that marks an address not yet asked for, so the callers
        // remember a failure too.
        ip.clear();
        port = 0;
        return;
    }
    ip = host;
    port = std::atoi(service);
}
} // namespace

HttpStream::HttpStream(int socket, std::chrono::milliseconds sendTimeout,
                       const std::atomic<bool> *stop)
    : m_socket(socket), m_io(socket, {0, sendTimeout, std::chrono::milliseconds(-1)}, stop)
{}

// Discards the buffer's content, so callers must first have read it to its end.
bool HttpStream::fill(const QDeadlineTimer &deadline, bool idle) const
{
    if (m_failed)
        return false;
    m_in.resize(0);
    m_inPos = 0;
    try {
        m_io.receive(m_in, messageBytes, deadline, idle);
        return true;
    } catch (const IdleTimeout &) {
        return false; // the connection itself is fine
    } catch (const Error &) {
        m_failed = true;
        return false;
    }
}

void HttpStream::addInput(const char *data, size_t size)
{
    if (m_inPos == m_in.size()) {
        m_in.resize(0);
        m_inPos = 0;
    }
    m_in.append(data, qsizetype(size));
}

bool HttpStream::waitForInput(const QDeadlineTimer &deadline)
{
    // Input already buffered answers at once and leaves the gathered output unsent.
    return m_inPos < m_in.size() || (flush() && fill(deadline, true));
}

bool HttpStream::is_readable() const
{
    return m_inPos < m_in.size() || fill(m_readDeadline, false);
}

bool HttpStream::is_writable() const
{
    return !m_failed && m_io.isOpen();
}

ssize_t HttpStream::read(char *ptr, size_t size)
{
    // The library reads a message's head one byte at a time.
    if (size == 1 && m_inPos < m_in.size()) {
        *ptr = m_in.at(m_inPos++);
        return 1;
    }
    // What was written is the question this read waits for the answer to.
    if (m_inPos == m_in.size() && (!flush() || !fill(m_readDeadline, false)))
        return -1;
    // May give fewer bytes than asked: with 40 buffered and 100 wanted it returns 40 without
    // receiving.
    const size_t n = std::min(size, size_t(m_in.size() - m_inPos));
    std::memcpy(ptr, m_in.constData() + m_inPos, n);
    m_inPos += qsizetype(n);
    return ssize_t(n);
}

bool HttpStream::readExactly(std::string &out, size_t size)
{
    // The buffer grows as the bytes come, so a false length costs no memory beyond about what
    // was sent.
    out.clear();
    while (out.size() < size) {
        const size_t done = out.size();
        // From empty, 64 KiB is offered; if 16 KiB came, the next round offers 80 KiB, and once
        // 100 KiB is in, doubling offers 200 KiB, never more than `size`.
        out.resize(std::min(size, std::max(done * 2, done + gatheredBytes)));
        const ssize_t n = read(out.data() + done, out.size() - done);
        // Cuts off the part the read did not fill; a failed read's -1 counts as nothing.
        out.resize(done + size_t(std::max<ssize_t>(n, 0)));
        if (n <= 0)
            return false;
    }
    return true;
}

bool HttpStream::skip(size_t size)
{
    char buffer[16 * 1024];
    while (size > 0) {
        const ssize_t n = read(buffer, std::min(size, sizeof buffer));
        if (n <= 0)
            return false;
        size -= size_t(n);
    }
    return true;
}

ssize_t HttpStream::write(const char *ptr, size_t size)
{
    if (m_failed)
        return -1;
    // Success here means only gathered: a failure to send shows at a later flush, read or larger
    // write. With 60 KiB gathered, 10 KiB more exceeds the limit and both go out now.
    if (m_out.size() + size <= gatheredBytes) {
        m_out.append(ptr, size);
        return ssize_t(size);
    }
    // A large piece goes out with what was gathered before it, from where it is.
    iovec pieces[2] = {{m_out.data(), m_out.size()}, {const_cast<char *>(ptr), size}};
    const bool sent = m_out.empty() ? sendPieces(pieces + 1, 1) : sendPieces(pieces, 2);
    // Emptied even after a failure, since m_failed bars any further sending.
    m_out.clear();
    return sent ? ssize_t(size) : -1;
}

bool HttpStream::flush()
{
    // With nothing to send, an earlier failure is still reported.
    if (m_out.empty())
        return !m_failed;
    iovec piece{m_out.data(), m_out.size()};
    const bool sent = sendPieces(&piece, 1);
    m_out.clear();
    return sent;
}

bool HttpStream::sendPieces(iovec *pieces, int count)
{
    if (m_failed)
        return false;
    try {
        m_io.send(pieces, count);
        return true;
    } catch (const Error &) {
        m_failed = true;
        return false;
    }
}

void HttpStream::get_remote_ip_and_port(std::string &ip, int &port) const
{
    // Asked of the system once, then answered from the remembered values.
    if (m_remotePort < 0)
        socketAddress(m_socket, true, m_remoteIp, m_remotePort);
    ip = m_remoteIp;
    port = m_remotePort;
}

void HttpStream::get_local_ip_and_port(std::string &ip, int &port) const
{
    if (m_localPort < 0)
        socketAddress(m_socket, false, m_localIp, m_localPort);
    ip = m_localIp;
    port = m_localPort;
}

} // namespace norvane::rpc::wire
