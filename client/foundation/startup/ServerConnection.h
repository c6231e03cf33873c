#pragma once
// The client's connection to the application server, opened from the connection parameter
// lines ("HostName=", "CommunicationProtocol=tcp/ip" or "http", "Port=", "URLPath="): TCP when
// the protocol is tcp/ip or missing, HTTP when it is http; port 2013 when none is given.
//
// Right after opening it tells the server the interface's language (SetBidimode), so that the
// server's texts for this session come in it. Before login, a connection the server has closed
// is opened again silently (and the language told again) and the call is repeated once; after
// login a closed connection is an error.
#include "platform/rpc/Client.h"

#include <QStringList>

#include <memory>

namespace norvane::startup {

class ServerConnection : public rpc::Client
{
public:
    explicit ServerConnection(QStringList params);
    ~ServerConnection() override;

    // Opens the transport and sends the language. Throws rpc::Error on failure.
    void open();
    // The user has logged in: tells the language again; a closed connection stays closed.
    void userLoggedIn();
    // Logs the session out when it has logged in, then closes for good: later calls fail with
    // rpc::ConnectionError.
    void retire();

    const QStringList &params() const { return m_params; }

    QList<rpc::Value> callWith(const QString &className, const QString &method,
                               const QList<rpc::Value> &args, rpc::CallOptions options) override;
    bool isConnected() const override;
    void close() override;

    // Opens a transport from parameter lines without telling the language.
    static std::unique_ptr<rpc::Client> openTransport(const QStringList &params);

private:
    void sendLanguage();

    QStringList m_params;
    std::unique_ptr<rpc::Client> m_transport;
    bool m_loggedIn = false;
    bool m_retired = false;
};

} // namespace norvane::startup
