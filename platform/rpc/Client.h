#pragma once
// The client side of remote calls, over TCP or HTTP with one interface:
//
//   auto client = rpc::Client::connectTcp("127.0.0.1", 2013);
//   QString v = client->call("TMethodAdmin", "GetVersion").last().toString();
//   // var and out values come back in parameter order, then the function result:
//   auto r = client->call("TMethodAdmin", "GetServerDateAndTime");  // r[0] ADate, r[1] ATime
//   // streams and callbacks are values too:
//   client->call("TMethodAdmin", "DocCheckIn_2", {1, code, rpc::Value::stream(bytes),
//                rpc::Value::callback([](const QJsonValue &v) { return QJsonValue(); })});
//
// call() throws RemoteError with the server's message when the server answers an error, and
// ConnectionError when the connection fails (the client is then closed). A client is used from
// one thread at a time, the thread that made it.
#include "platform/rpc/Value.h"

#include <QList>
#include <QString>

#include <chrono>
#include <memory>
#include <string>

namespace httplib {
struct Request;
struct Response;
} // namespace httplib

namespace norvane::rpc {

namespace wire {
class FrameSocket;
class HttpClientConnection;
} // namespace wire

class Client
{
public:
    virtual ~Client() = default;

    // Throws ConnectionError when no connection can be made.
    static std::unique_ptr<Client>
    connectTcp(const QString &host, quint16 port,
               std::chrono::milliseconds timeout = std::chrono::seconds(10));
    static std::unique_ptr<Client> connectHttp(const QString &host, quint16 port);

    virtual QList<Value> call(const QString &className, const QString &method,
                              const QList<Value> &args = {}) = 0;
    virtual bool isConnected() const = 0;
    // Ends the session (TCP); an HTTP client forgets its session, which then expires.
    virtual void close() = 0;
};

class TcpClient : public Client
{
public:
    TcpClient(const QString &host, quint16 port, std::chrono::milliseconds timeout);
    ~TcpClient() override;

    QList<Value> call(const QString &className, const QString &method,
                      const QList<Value> &args = {}) override;
    bool isConnected() const override;
    void close() override;

    // How long a call may wait for the server's answer; negative waits for ever (the default).
    void setCallTimeout(std::chrono::milliseconds timeout) { m_callTimeout = timeout; }

private:
    int m_socket = -1;
    std::unique_ptr<wire::FrameSocket> m_io;
    bool m_inCall = false;
    std::chrono::milliseconds m_callTimeout{-1};
};

class HttpClient : public Client
{
public:
    HttpClient(const QString &host, quint16 port);
    ~HttpClient() override;

    QList<Value> call(const QString &className, const QString &method,
                      const QList<Value> &args = {}) override;
    bool isConnected() const override { return m_connected; }
    void close() override;

    // Basic credentials sent with every request (log the session in without a login call).
    void setBasicAuth(const QString &user, const QString &password);
    // The session id the server handed out; empty before the first call.
    QString sessionId() const { return m_sessionId; }
    void setSessionId(const QString &id);
    void setCallTimeout(std::chrono::seconds timeout);
    // A folder in front of "datasnap/rest/" (a server published under a path); empty for none.
    void setUrlPath(const QString &path);

private:
    void setHeader(const char *name, const std::string &value);

    std::unique_ptr<wire::HttpClientConnection> m_http;
    // The request, kept from call to call: its headers change only when their values do.
    std::unique_ptr<httplib::Request> m_request;
    std::unique_ptr<httplib::Response> m_response;
    QString m_urlPath;
    QString m_sessionId;
    std::string m_sessionIdBytes; // m_sessionId as sent
    // The path of the last method called.
    QString m_pathClass, m_pathMethod;
    bool m_connected = true;
};

} // namespace norvane::rpc
