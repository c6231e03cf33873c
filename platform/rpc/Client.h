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
//
// The session's transaction may begin with the next call instead of in a call of its own
// (one round trip less per saved document):
//
//   client->beginWithNextCall();
//   client->call("TProbe", "AddRow", {1});   // TMethodAdmin.BeginTrans, then AddRow
//   client->call("TMethodAdmin", "CommitTrans");
//
// The server runs the begin as it runs a call of TMethodAdmin.BeginTrans, its right check
// included. A refused begin is the call's error and the call runs nothing; a call that fails
// after the begin takes the begin back with it. Either way no transaction is open then, and the
// begin still waits for the next call.
//
// Likewise the commit may travel with the transaction's last call:
//
//   client->commitWithNextCall();
//   client->call("TProbe", "AddRow", {2});   // AddRow, then TMethodAdmin.CommitTrans
//
// Whatever that call answers, the transaction is over after it (commitCarried()): committed
// when the call and the commit succeed, rolled back when either fails or the call answers a
// failure with its writes undone.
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

// What a call asks of the server besides itself.
struct CallOptions {
    // Begin the session's transaction before the call runs.
    bool beginTransaction = false;
    // Commit it after the call, or roll it back when the call fails.
    bool commitTransaction = false;
};

class Client
{
public:
    virtual ~Client() = default;

    // Throws ConnectionError when no connection can be made.
    static std::unique_ptr<Client>
    connectTcp(const QString &host, quint16 port,
               std::chrono::milliseconds timeout = std::chrono::seconds(10));
    static std::unique_ptr<Client> connectHttp(const QString &host, quint16 port);

    // A call; the begin asked by beginWithNextCall() and the commit asked by
    // commitWithNextCall() travel with it.
    QList<Value> call(const QString &className, const QString &method,
                      const QList<Value> &args = {});
    // The call as the transport sends it (a client that wraps another passes the options on).
    virtual QList<Value> callWith(const QString &className, const QString &method,
                                  const QList<Value> &args, CallOptions options) = 0;
    virtual bool isConnected() const = 0;
    // Ends the session (TCP); an HTTP client forgets its session, which then expires.
    virtual void close() = 0;

    // The next call begins the session's transaction. The begin is pending until a call that
    // carries it is answered; a call that fails with the server's error (RemoteError) leaves it
    // pending, as no transaction is open then; any other failure (a lost connection) does not,
    // as whether the server began is not known.
    void beginWithNextCall()
    {
        m_beginPending = true;
        m_commitCarried = false;
    }
    bool beginPending() const { return m_beginPending; }
    // Forgets a pending begin (a transaction in which no call was made).
    void dropPendingBegin() { m_beginPending = false; }

    // The next call ends the session's transaction: commits it, or rolls it back when the call
    // fails. Pending until a call carries it, then over whatever the call answers.
    void commitWithNextCall() { m_commitPending = true; }
    bool commitPending() const { return m_commitPending; }
    void dropPendingCommit() { m_commitPending = false; }
    // A call has carried the commit since the last beginWithNextCall(): the server ended the
    // transaction then.
    bool commitCarried() const { return m_commitCarried; }

private:
    bool m_beginPending = false;
    bool m_commitPending = false;
    bool m_commitCarried = false;
};

class TcpClient : public Client
{
public:
    TcpClient(const QString &host, quint16 port, std::chrono::milliseconds timeout);
    ~TcpClient() override;

    QList<Value> callWith(const QString &className, const QString &method,
                          const QList<Value> &args, CallOptions options) override;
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

    QList<Value> callWith(const QString &className, const QString &method,
                          const QList<Value> &args, CallOptions options) override;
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
    bool m_beginHeader = false;  // the request carries beginTransactionHeader
    bool m_commitHeader = false; // the request carries commitTransactionHeader
    bool m_connected = true;
};

} // namespace norvane::rpc
