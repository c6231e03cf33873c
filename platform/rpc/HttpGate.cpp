/*
 * Holds connections that wait for a request, on one thread around an epoll set, so that a worker
 * gets a connection only when its request can be served. Other threads hand a connection in
 * through admit() or keep(), which queue it under the mutex and ring an eventfd. The gate's thread
 * then takes it into its tables, gathers its bytes and passes it to m_ready once the request is
 * whole, or to m_close when it is too long, late, broken or pushed out. The tables have no lock:
 * stop() touches them only after joining the thread.
 */
#include "platform/rpc/HttpGate.h"

#include "platform/rpc/Wire.h"

#include <algorithm>
#include <array>
#include <cerrno>

#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace norvane::rpc {

namespace wire {

namespace {
// A head longer than this is no request the service serves.
constexpr size_t maxHeadBytes = 16 * 1024;
} // namespace

// Bodies above smallBody count as whole once the head is there, so the gate never gathers a large
// body. With no Content-Length the length stays 0 and the end of the head is enough.
RequestState requestState(std::string_view bytes, qint64 smallBody)
{
    const size_t end = bytes.find("\r\n\r\n");
    if (end == std::string_view::npos)
        return bytes.size() > maxHeadBytes ? RequestState::TooLong : RequestState::Partial;
    // The last header keeps its line end, so every line the loop cuts out has one. In "GET /
    // HTTP/1.1", "Content-Length: 5" and the blank line, end is 33 and head has 35 bytes: the loop
    // reads the line at 16 to 32 and stops at the line end at 33.
    const std::string_view head = bytes.substr(0, end + 2);
    // The body's length, when one valid Content-Length gives it.
    qint64 length = 0;
    int lengths = 0;
    for (size_t pos = head.find("\r\n"); pos != std::string_view::npos && pos + 2 < head.size();) {
        const size_t next = head.find("\r\n", pos + 2);
        const std::string_view line = head.substr(pos + 2, next - pos - 2);
        pos = next;
        const size_t colon = line.find(':');
        if (colon == std::string_view::npos
            || !sameText(trimmed(line.substr(0, colon)), "Content-Length"))
            continue;
        const std::string_view value = trimmed(line.substr(colon + 1));
        // Eighteen digits always fit in a qint64, so the sum below cannot overflow.
        if (++lengths > 1 || value.empty() || value.size() > 18
            || !std::all_of(value.begin(), value.end(),
                            [](char c) { return c >= '0' && c <= '9'; }))
            return RequestState::Whole; // refused by the worker without reading a body
        for (char c : value)
            length = length * 10 + (c - '0');
    }
    if (length > smallBody)
        return RequestState::Whole;
    return bytes.size() - (end + 4) >= size_t(length) ? RequestState::Whole
                                                      : RequestState::Partial;
}

} // namespace wire

HttpGate::HttpGate(Limits limits, Handoff ready, Handoff close)
    : m_limits(limits), m_ready(std::move(ready)), m_close(std::move(close))
{}

HttpGate::~HttpGate()
{
    stop();
}

bool HttpGate::start()
{
    m_epoll = ::epoll_create1(EPOLL_CLOEXEC);
    m_bell = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    epoll_event e{};
    e.events = EPOLLIN;
    e.data.fd = m_bell;
    if (m_epoll < 0 || m_bell < 0 || ::epoll_ctl(m_epoll, EPOLL_CTL_ADD, m_bell, &e) != 0) {
        stop();
        return false;
    }
    // Cleared before the thread starts, as run() returns at once when it finds it set.
    m_stopping = false;
    m_thread = std::thread([this] { run(); });
    return true;
}

// The flag goes up first, under the lock, so a connection handed in from then on is closed by
// add() instead of queued. A second call finds no thread, empty tables and descriptors of -1, and
// does nothing.
void HttpGate::stop()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    if (m_thread.joinable()) {
        ring();
        m_thread.join();
    }
    // Swapped out so that m_close runs without the lock, which add() also takes.
    std::vector<Incoming> incoming;
    {
        std::lock_guard lock(m_mutex);
        incoming.swap(m_incoming);
    }
    for (Incoming &i : incoming)
        m_close(std::move(i.connection));
    for (auto &[socket, entry] : m_entries)
        m_close(std::move(entry.connection));
    m_entries.clear();
    m_byDeadline.clear();
    m_waiting = 0;
    for (int *fd : {&m_epoll, &m_bell}) {
        if (*fd >= 0)
            ::close(*fd);
        *fd = -1;
    }
}

void HttpGate::admit(std::unique_ptr<HttpConnection> connection)
{
    // Counted as begun from the start, so the first byte does not renew the head timeout.
    add({std::move(connection), Clock::now() + m_limits.headTimeout, true});
}

void HttpGate::keep(std::unique_ptr<HttpConnection> connection, std::chrono::milliseconds idle)
{
    add({std::move(connection), Clock::now() + idle, false});
}

int HttpGate::waiting() const
{
    return m_waiting;
}

void HttpGate::add(Incoming incoming)
{
    {
        std::lock_guard lock(m_mutex);
        if (!m_stopping) {
            m_incoming.push_back(std::move(incoming));
            ++m_waiting;
            // Rung under the lock: stop() must take it to set the flag before it closes the bell,
            // so the descriptor is still open here.
            ring();
            return;
        }
    }
    m_close(std::move(incoming.connection));
}

void HttpGate::ring()
{
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = ::write(m_bell, &one, sizeof one);
}

void HttpGate::run()
{
    std::array<epoll_event, 256> events;
    for (;;) {
        std::vector<Incoming> incoming;
        {
            std::lock_guard lock(m_mutex);
            if (m_stopping)
                return;
            incoming.swap(m_incoming);
        }
        for (Incoming &i : incoming)
            take(std::move(i));
        int timeout = 1000;
        if (!m_byDeadline.empty()) {
            // Rounded up, since 0.4 ms cut to 0 would make the loop spin until the deadline; one
            // already past gives 0.
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(
                m_byDeadline.begin()->first - Clock::now());
            timeout = int(std::clamp<qint64>(left.count(), 0, 1000));
        }
        const int n = ::epoll_wait(m_epoll, events.data(), int(events.size()), timeout);
        for (int i = 0; i < n; ++i) {
            const int fd = events[size_t(i)].data.fd;
            if (fd == m_bell) {
                std::uint64_t count;
                // Reading sets the count back to zero; otherwise epoll would report the bell again
                // at once. Several rings before it make one wake.
                [[maybe_unused]] const ssize_t r = ::read(m_bell, &count, sizeof count);
            } else {
                receive(fd);
            }
        }
        // Requests not whole by their deadline end their connections.
        const auto now = Clock::now();
        while (!m_byDeadline.empty() && m_byDeadline.begin()->first <= now)
            m_close(remove(m_byDeadline.begin()->second));
    }
}

// A limit below one counts as one, so the table is never empty when a connection has to go.
void HttpGate::take(Incoming incoming)
{
    const int socket = incoming.connection->socket;
    // Room for the newcomer: the connection nearest its deadline goes.
    if (int(m_entries.size()) >= std::max(1, m_limits.maxWaiting))
        m_close(remove(m_byDeadline.begin()->second));
    Entry &entry = m_entries[socket];
    entry.connection = std::move(incoming.connection);
    entry.begun = incoming.begun || entry.connection->stream.hasInput();
    setDeadline(entry, incoming.deadline);
    epoll_event e{};
    e.events = EPOLLIN | EPOLLRDHUP;
    e.data.fd = socket;
    // Registered after both tables are filled, so that remove() can undo everything on failure,
    // the count included.
    if (::epoll_ctl(m_epoll, EPOLL_CTL_ADD, socket, &e) != 0) {
        m_close(remove(socket));
        return;
    }
    // A request that came with the last one waits for nothing.
    passIfWhole(socket);
}

void HttpGate::setDeadline(Entry &entry, Clock::time_point deadline)
{
    const int socket = entry.connection->socket;
    // The old key is built from entry.deadline, so it must go before that is overwritten. For a
    // new entry this finds nothing.
    m_byDeadline.erase({entry.deadline, socket});
    entry.deadline = deadline;
    m_byDeadline.insert({deadline, socket});
}

// The socket must be in the table. It leaves the epoll set before its new owner gets it, so the
// two never read it at once.
std::unique_ptr<HttpConnection> HttpGate::remove(int socket)
{
    const auto it = m_entries.find(socket);
    std::unique_ptr<HttpConnection> c = std::move(it->second.connection);
    m_byDeadline.erase({it->second.deadline, socket});
    m_entries.erase(it);
    ::epoll_ctl(m_epoll, EPOLL_CTL_DEL, socket, nullptr);
    --m_waiting;
    return c;
}

// True means the connection has left the gate, and references to its entry are dead.
bool HttpGate::passIfWhole(int socket)
{
    Entry &entry = m_entries.at(socket);
    switch (wire::requestState(entry.connection->stream.input(), m_limits.smallBody)) {
    case wire::RequestState::Partial:
        return false;
    case wire::RequestState::Whole:
        m_ready(remove(socket));
        return true;
    case wire::RequestState::TooLong:
        m_close(remove(socket));
        return true;
    }
    return false;
}

void HttpGate::receive(int socket)
{
    const auto it = m_entries.find(socket);
    if (it == m_entries.end())
        return;
    Entry &entry = it->second;
    char buffer[16 * 1024];
    // At most 64 KiB a turn, so one busy sender does not hold up the others; epoll reports what is
    // left again.
    for (int round = 0; round < 4; ++round) {
        const ssize_t n = ::recv(socket, buffer, sizeof buffer, MSG_DONTWAIT);
        if (n > 0) {
            // Only the first byte moves the deadline: with a head timeout of 10 s, a byte at 3 s
            // sets it to 13 s, and later bytes gain nothing.
            if (!entry.begun) {
                entry.begun = true;
                setDeadline(entry, Clock::now() + m_limits.headTimeout);
            }
            entry.connection->stream.addInput(buffer, size_t(n));
            // A short read means the socket was emptied, which spares a call that would find
            // nothing.
            if (size_t(n) < sizeof buffer)
                break;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            break;
        // The peer has gone: a whole request it left is still served, else the connection ends.
        if (!passIfWhole(socket))
            m_close(remove(socket));
        return;
    }
    passIfWhole(socket);
}

} // namespace norvane::rpc
