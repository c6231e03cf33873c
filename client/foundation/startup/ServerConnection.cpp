/*
 * Keeps one object for callers while the transport under it, TCP or HTTP, can be replaced.
 * Callers' calls pass through callWith, which uses the login and retired flags to decide whether a
 * lost connection may be reopened. open() builds a fresh transport from the stored parameter lines
 * and sends the language over it before any other call. userLoggedIn() ends the silent reopening,
 * and retire() ends all use.
 */
#include "client/foundation/startup/ServerConnection.h"

#include "library/components/core/BiDi.h"

namespace norvane::startup {

namespace {

// Keys match without regard to case, the first matching line wins and the value starts after the
// first '=', so "URLPath=/a?x=1" gives "/a?x=1". A missing key gives an empty string.
QString paramValue(const QStringList &params, const QString &key)
{
    for (const QString &line : params) {
        const qsizetype eq = line.indexOf(u'=');
        if (eq > 0 && line.left(eq).trimmed().compare(key, Qt::CaseInsensitive) == 0)
            return line.mid(eq + 1).trimmed();
    }
    return QString();
}

const quint16 defaultPort = 2013;

} // namespace

ServerConnection::ServerConnection(QStringList params) : m_params(std::move(params))
{}

ServerConnection::~ServerConnection() = default;

std::unique_ptr<rpc::Client> ServerConnection::openTransport(const QStringList &params)
{
    const QString host = paramValue(params, QStringLiteral("HostName"));
    const QString protocol = paramValue(params, QStringLiteral("CommunicationProtocol"));
    const QString portText = paramValue(params, QStringLiteral("Port"));
    bool ok = true;
    // An absent port becomes 2013 and leaves ok true; "abc" clears ok, while "0" and "70000" parse
    // but fail the range test. The casts to quint16 below therefore lose nothing.
    const uint port = portText.isEmpty() ? defaultPort : portText.toUInt(&ok);
    if (!ok || port == 0 || port > 65535)
        throw rpc::ConnectionError(QStringLiteral("Invalid port: %1").arg(portText));
    if (protocol.compare(QLatin1String("http"), Qt::CaseInsensitive) == 0) {
        auto client = std::make_unique<rpc::HttpClient>(host, quint16(port));
        client->setUrlPath(paramValue(params, QStringLiteral("URLPath")));
        return client;
    }
    if (!protocol.isEmpty() && protocol.compare(QLatin1String("tcp/ip"), Qt::CaseInsensitive) != 0)
        throw rpc::ConnectionError(QStringLiteral("Unknown protocol: %1").arg(protocol));
    return rpc::Client::connectTcp(host, quint16(port));
}

void ServerConnection::open()
{
    m_transport = openTransport(m_params);
    sendLanguage();
}

void ServerConnection::sendLanguage()
{
    // Uses the transport directly, since callWith may itself run open(), which would lead back
    // here.
    m_transport->call(QStringLiteral("TMethodAdmin"), QStringLiteral("SetBidimode"),
                      {n47::IsRightToLeft()});
}

void ServerConnection::userLoggedIn()
{
    // Set before the call, so that a connection lost since the login is reported as an error and
    // not replaced by one without the login.
    m_loggedIn = true;
    call(QStringLiteral("TMethodAdmin"), QStringLiteral("SetBidimode"), {n47::IsRightToLeft()});
}

void ServerConnection::retire()
{
    // A logged-in session is ended on the server at once (an HTTP session would otherwise wait
    // for its idle time); a failure only means it is gone already.
    if (m_loggedIn && !m_retired && isConnected()) {
        try {
            m_transport->call(QStringLiteral("TUserSecurity"), QStringLiteral("Logout"));
        } catch (const std::exception &) {
        }
    }
    // Set whether or not the logout worked: callWith then refuses every call, and a second
    // retire() sends no second Logout.
    m_retired = true;
    close();
}

QList<rpc::Value> ServerConnection::callWith(const QString &className, const QString &method,
                                             const QList<rpc::Value> &args,
                                             rpc::CallOptions options)
{
    if (m_retired)
        throw rpc::ConnectionError(QStringLiteral("Not connected"));
    const bool mayReopen = !m_loggedIn;
    if (!isConnected()) {
        if (!mayReopen)
            throw rpc::ConnectionError(QStringLiteral("Not connected"));
        open();
    }
    try {
        return m_transport->callWith(className, method, args, options);
    } catch (const rpc::ConnectionError &) {
        // Before login only calls that change nothing are answered, so one repeat is safe.
        if (!mayReopen)
            throw;
    }
    // Reached only before login. A failure from here on goes to the caller, so there is no further
    // repeat.
    open();
    return m_transport->callWith(className, method, args, options);
}

bool ServerConnection::isConnected() const
{
    return m_transport && m_transport->isConnected();
}

void ServerConnection::close()
{
    // Closing alone does not retire the connection: before login the next callWith opens it again.
    if (m_transport)
        m_transport->close();
}

} // namespace norvane::startup
