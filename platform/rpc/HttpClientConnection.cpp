#include "platform/rpc/HttpClientConnection.h"

#include <QDeadlineTimer>

#include <cstddef>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

namespace norvane::rpc::wire {

namespace {
std::chrono::milliseconds limit(time_t seconds, time_t micros)
{
    return std::chrono::milliseconds(qint64(seconds) * 1000 + micros / 1000);
}

// The bytes of ours the peer has acknowledged, our SYN counting as one (the kernel's count,
// whose field the C library's tcp_info does not name); -1 when unknown.
qint64 bytesAcknowledged(int socket)
{
    struct {
        tcp_info known;
        quint64 pacingRate;
        quint64 maxPacingRate;
        quint64 bytesAcked;
    } info{};
    static_assert(offsetof(decltype(info), pacingRate) == 104);
    socklen_t size = sizeof info;
    if (::getsockopt(socket, IPPROTO_TCP, TCP_INFO, &info, &size) != 0
        || size < offsetof(decltype(info), bytesAcked) + sizeof info.bytesAcked)
        return -1;
    return qint64(info.bytesAcked);
}
} // namespace

// Our stream, counting the bytes written on the connection.
class HttpClientConnection::Stream : public HttpStream
{
public:
    using HttpStream::HttpStream;

    // Starts an exchange whose answer must have come whole by `deadline`.
    void begin(const QDeadlineTimer &deadline)
    {
        setReadDeadline(deadline);
        m_before = m_written;
    }
    // What was written before this exchange.
    qint64 writtenBefore() const { return m_before; }

    ssize_t write(const char *ptr, size_t size) override
    {
        const ssize_t n = HttpStream::write(ptr, size);
        if (n > 0)
            m_written += n;
        return n;
    }

private:
    qint64 m_written = 0;
    qint64 m_before = 0;
};

HttpClientConnection::HttpClientConnection(const std::string &host, int port)
    : ClientImpl(host, port)
{}

HttpClientConnection::~HttpClientConnection() = default;

bool HttpClientConnection::exchange(httplib::Request &req, httplib::Response &res,
                                    httplib::Error &error)
{
    bool untaken = false;
    if (exchangeOnce(req, res, error, &untaken))
        return true;
    if (!untaken)
        return false;
    res = httplib::Response();
    error = httplib::Error::Success;
    return exchangeOnce(req, res, error, &untaken);
}

bool HttpClientConnection::exchangeOnce(httplib::Request &req, httplib::Response &res,
                                        httplib::Error &error, bool *untaken)
{
    *untaken = false;
    const bool kept = m_stream != nullptr;
    if (!kept) {
        if (!create_and_connect_socket(socket_, error))
            return false;
        // The library leaves its own long waits on a new socket; ours give up now and then to
        // look at the deadlines, so that a call's time limit holds.
        FrameSocket::prepare(socket_.sock);
        m_stream =
            std::make_unique<Stream>(socket_.sock, limit(write_timeout_sec_, write_timeout_usec_));
    }
    m_stream->begin(QDeadlineTimer(limit(read_timeout_sec_, read_timeout_usec_)));
    if (process_request(*m_stream, req, res, false, error) && m_stream->flush()) {
        if (!socket_.is_open())
            m_stream.reset(); // the answer ended the connection and the library closed it
        return true;
    }
    // Not one byte of the request acknowledged: the server had closed the connection before
    // the request came (its closed socket answers with a reset), so it cannot have read it.
    if (kept) {
        const qint64 acknowledged = bytesAcknowledged(socket_.sock);
        *untaken = acknowledged >= 0 && acknowledged <= 1 + m_stream->writtenBefore();
    }
    disconnect();
    if (error == httplib::Error::Success)
        error = httplib::Error::Unknown;
    return false;
}

void HttpClientConnection::disconnect()
{
    m_stream.reset();
    std::lock_guard lock(socket_mutex_);
    shutdown_socket(socket_);
    close_socket(socket_);
}

} // namespace norvane::rpc::wire
