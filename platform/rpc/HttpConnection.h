#pragma once
// An accepted HTTP connection of the service (internal to the remote-call layer): its stream,
// with any bytes already come, and the deadlines of its next request.
#include "platform/rpc/HttpStream.h"

#include <QDeadlineTimer>
#include <QString>

#include <atomic>
#include <chrono>

namespace norvane::rpc {

struct HttpConnection {
    HttpConnection(int socket, std::chrono::milliseconds sendTimeout,
                   const std::atomic<bool> *stop, std::chrono::milliseconds frameTimeout)
        : socket(socket), stream(socket, sendTimeout, stop), begin(frameTimeout), whole(begin)
    {}
    int socket;
    wire::HttpStream stream;
    // When the next request must have begun, and when it must have come whole.
    QDeadlineTimer begin;
    QDeadlineTimer whole;
    // The client's address, as sessions are told it (taken from the first request).
    QString peer;
    // Set when the answer being written is the connection's last.
    bool closing = false;
};

} // namespace norvane::rpc
