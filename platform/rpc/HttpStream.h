#pragma once
// The byte stream the HTTP library reads requests and answers from and writes them to, on a
// connected socket prepared by FrameSocket::prepare (internal to the remote-call layer).
//
// Unlike the library's own stream it waits only in the receive itself (no poll before each
// read or write), keeps what arrived beyond one message for the next, and gathers what is
// written until flush() (or a read) sends it in one system call: the head and body of a
// message leave in one segment.
#include "platform/rpc/FrameSocket.h"

#include <httplib.h>

#include <QByteArray>
#include <QDeadlineTimer>

#include <string>
#include <string_view>
#include <vector>

namespace norvane::rpc::wire {

class HttpStream : public httplib::Stream
{
public:
    // `sendTimeout` bounds each flush; `stop` (optional) ends every wait when set.
    HttpStream(int socket, std::chrono::milliseconds sendTimeout,
               const std::atomic<bool> *stop = nullptr);

    // Reads fail once this has passed (the time allowed for a whole message).
    void setReadDeadline(const QDeadlineTimer &deadline) { m_readDeadline = deadline; }
    // True when a message has begun (bytes have come) before `deadline`; false when it has not
    // or the peer has gone.
    bool waitForInput(const QDeadlineTimer &deadline);
    // True when bytes beyond the messages read so far have come.
    bool hasInput() const { return m_inPos < m_in.size(); }
    // The bytes come beyond the messages read so far.
    std::string_view input() const
    {
        return std::string_view(m_in.constData() + m_inPos, size_t(m_in.size() - m_inPos));
    }
    // Adds bytes received on the socket by someone else to those to be read.
    void addInput(const char *data, size_t size);
    // Sends what was written since the last flush; false when the connection failed.
    bool flush();
    // Reads exactly `size` bytes into `out` (a message body of known length); false when the
    // connection fails or the read deadline passes first.
    bool readExactly(std::string &out, size_t size);
    // Reads `size` bytes and keeps none of them; false as readExactly.
    bool skip(size_t size);

    bool is_readable() const override;
    bool is_writable() const override;
    ssize_t read(char *ptr, size_t size) override;
    ssize_t write(const char *ptr, size_t size) override;
    void get_remote_ip_and_port(std::string &ip, int &port) const override;
    void get_local_ip_and_port(std::string &ip, int &port) const override;
    socket_t socket() const override { return m_socket; }

private:
    // Receives into the empty input buffer; false on failure or a passed deadline.
    bool fill(const QDeadlineTimer &deadline, bool idle) const;
    bool sendPieces(iovec *pieces, int count);

    int m_socket;
    // mutable: is_readable() is const in the library's interface but may receive.
    mutable FrameSocket m_io;
    mutable QByteArray m_in;
    mutable qsizetype m_inPos = 0;
    QDeadlineTimer m_readDeadline{QDeadlineTimer::Forever};
    std::string m_out;
    mutable bool m_failed = false;
    mutable std::string m_remoteIp, m_localIp;
    mutable int m_remotePort = -1, m_localPort = -1;
};

} // namespace norvane::rpc::wire
