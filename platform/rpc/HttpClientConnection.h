#pragma once
// The HTTP client's connection to the server (internal to the remote-call layer). The library
// writes each request and reads its answer, on our stream: kept with its buffers while the
// connection lasts, it sends a request in one system call and waits only in the receive.
#include "platform/rpc/HttpStream.h"

#include <httplib.h>

#include <memory>
#include <string>

namespace norvane::rpc::wire {

class HttpClientConnection : public httplib::ClientImpl
{
public:
    HttpClientConnection(const std::string &host, int port);
    ~HttpClientConnection() override;

    // Sends `req` and reads its answer into `res`, connecting first when no connection is open;
    // false with `error` when that fails. A kept connection the server had closed (it ends idle
    // ones), so that it took not one byte of the request, is replaced by a new one and the
    // request sent again, once; a request the server took is never sent twice.
    bool exchange(httplib::Request &req, httplib::Response &res, httplib::Error &error);
    // Closes the connection; the next exchange opens a new one.
    void disconnect();

private:
    class Stream;
    bool exchangeOnce(httplib::Request &req, httplib::Response &res, httplib::Error &error,
                      bool *untaken);

    std::unique_ptr<Stream> m_stream;
};

} // namespace norvane::rpc::wire
