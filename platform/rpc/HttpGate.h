#pragma once
// Where HTTP connections wait for their next request (internal to the remote-call layer).
//
// One thread watches every connection that has no whole request yet and receives what comes,
// so a slow or half-sent request holds no worker: a connection is handed to the workers only
// once its request head has come, with its body when that is small. A connection whose head
// is not whole by its deadline is closed, and so is the longest waiting one when too many wait.
#include "platform/rpc/HttpConnection.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

namespace norvane::rpc {

namespace wire {
enum class RequestState { Partial, Whole, TooLong };
// Whether `bytes` begin with a whole HTTP request head, and with its body too when that is
// at most `smallBody` bytes long (a larger body is read by the worker).
RequestState requestState(std::string_view bytes, qint64 smallBody);
} // namespace wire

class HttpGate
{
public:
    struct Limits {
        // Time for a request's head to come whole once it has begun (for a new connection:
        // once the connection is made).
        std::chrono::milliseconds headTimeout{10000};
        // Connections waiting at most; the longest waiting one is closed for a newcomer.
        int maxWaiting = 4096;
        // Bodies up to this size are waited for here too.
        qint64 smallBody = 64 * 1024;
    };
    using Handoff = std::function<void(std::unique_ptr<HttpConnection>)>;

    // `ready` receives connections with a request to serve, `close` those to end.
    HttpGate(Limits limits, Handoff ready, Handoff close);
    ~HttpGate();

    bool start();
    // Ends the thread; connections still waiting go to `close`.
    void stop();
    // A new connection: its first request's head must be whole within the head time.
    void admit(std::unique_ptr<HttpConnection> connection);
    // A kept-alive connection: its next request must begin within `idle`.
    void keep(std::unique_ptr<HttpConnection> connection, std::chrono::milliseconds idle);
    // Connections waiting for their request.
    int waiting() const;

private:
    using Clock = std::chrono::steady_clock;
    struct Entry {
        std::unique_ptr<HttpConnection> connection;
        Clock::time_point deadline;
        bool begun = false;
    };
    struct Incoming {
        std::unique_ptr<HttpConnection> connection;
        Clock::time_point deadline;
        bool begun;
    };

    void add(Incoming incoming);
    void run();
    void take(Incoming incoming);
    // Receives what has come on the socket and passes the connection on when its request is
    // whole or it is to end.
    void receive(int socket);
    // Passes the connection on when its buffered bytes make a whole request.
    bool passIfWhole(int socket);
    void setDeadline(Entry &entry, Clock::time_point deadline);
    std::unique_ptr<HttpConnection> remove(int socket);
    void ring();

    const Limits m_limits;
    const Handoff m_ready;
    const Handoff m_close;
    int m_epoll = -1;
    int m_bell = -1;
    std::thread m_thread;
    mutable std::mutex m_mutex;
    bool m_stopping = false;
    std::vector<Incoming> m_incoming;
    std::atomic<int> m_waiting{0};
    // Owned by the thread.
    std::unordered_map<int, Entry> m_entries;
    std::set<std::pair<Clock::time_point, int>> m_byDeadline;
};

} // namespace norvane::rpc
