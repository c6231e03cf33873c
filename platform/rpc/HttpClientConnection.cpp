#include "platform/rpc/HttpClientConnection.h"

#include <QDeadlineTimer>

namespace norvane::rpc::wire {

namespace {
std::chrono::milliseconds limit(time_t seconds, time_t micros)
{
    return std::chrono::milliseconds(qint64(seconds) * 1000 + micros / 1000);
}
} // namespace

// Our stream, counting the bytes of the answer read so far.
class HttpClientConnection::Stream : public HttpStream
{
public:
    using HttpStream::HttpStream;

    // Starts an exchange whose answer must have come whole by `deadline`.
    void begin(const QDeadlineTimer &deadline)
    {
        setReadDeadline(deadline);
        m_answered = 0;
    }
    qint64 answered() const { return m_answered; }

    ssize_t read(char *ptr, size_t size) override
    {
        const ssize_t n = HttpStream::read(ptr, size);
        if (n > 0)
            m_answered += n;
        return n;
    }

private:
    qint64 m_answered = 0;
};

HttpClientConnection::HttpClientConnection(const std::string &host, int port)
    : ClientImpl(host, port)
{}

HttpClientConnection::~HttpClientConnection() = default;

bool HttpClientConnection::exchange(httplib::Request &req, httplib::Response &res,
                                    httplib::Error &error)
{
    bool closedUnanswered = false;
    if (exchangeOnce(req, res, error, &closedUnanswered))
        return true;
    if (!closedUnanswered)
        return false;
    res = httplib::Response();
    error = httplib::Error::Success;
    return exchangeOnce(req, res, error, &closedUnanswered);
}

bool HttpClientConnection::exchangeOnce(httplib::Request &req, httplib::Response &res,
                                        httplib::Error &error, bool *closedUnanswered)
{
    *closedUnanswered = false;
    const bool kept = m_stream != nullptr;
    if (!kept) {
        if (!create_and_connect_socket(socket_, error))
            return false;
        m_stream = std::make_unique<Stream>(socket_.sock,
                                            limit(write_timeout_sec_, write_timeout_usec_));
    }
    const QDeadlineTimer deadline(limit(read_timeout_sec_, read_timeout_usec_));
    m_stream->begin(deadline);
    if (process_request(*m_stream, req, res, false, error) && m_stream->flush()) {
        if (!socket_.is_open())
            m_stream.reset(); // the answer ended the connection and the library closed it
        return true;
    }
    // Not a wait that ran out: the peer closed or reset the connection.
    *closedUnanswered = kept && m_stream->answered() == 0 && !deadline.hasExpired();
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
