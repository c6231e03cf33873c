/*
 * Turns the stored [Connection] settings into parameter lines and keeps the program's current
 * server connection. ServerConnect reads the settings, builds the lines and opens a new
 * ServerConnection; only when that works do the proxies move to it and the former connection
 * retire. The ports live in two function-level statics that the set-up dialog also changes, so
 * BuildConnectionParams depends on them besides its arguments. Retired connections are kept until
 * the module is destroyed.
 */
#include "client/foundation/startup/TDM.h"

#include "client/foundation/access/ServerProxies.h"
#include "library/components/core/IniFile.h"
#include "library/components/core/Log.h"
#include "library/components/widgets/N47Boxes.h"

namespace norvane::startup {

namespace {

const QString connectionSection = QStringLiteral("Connection");

// Doubles inner quotes for the log text: O'Neil becomes 'O''Neil'.
QString quoted(const QString &s)
{
    QString q = s;
    q.replace(u'\'', QStringLiteral("''"));
    return u'\'' + q + u'\'';
}

// Ends the log entry on every way out of the scope, including the early return of a failed
// connect.
struct LogScope {
    explicit LogScope(const QString &text) { n47::LogStart(text); }
    ~LogScope() { n47::LogEnd(); }
};

} // namespace

QString ConnectionTypeName(int type)
{
    switch (type) {
    case coLocal:
        return QStringLiteral("coLocal");
    case coNetwork:
        return QStringLiteral("coNetwork");
    case coWeb:
        return QStringLiteral("coWeb");
    }
    return QString::number(type);
}

int &TCPPort()
{
    // One value for the whole program, handed out by reference: an assignment to TCPPort() is seen
    // by every later reader.
    static int port = 2013;
    return port;
}

int &HTTPPort()
{
    static int port = 8081;
    return port;
}

TDM::TDM()
{
    Msg.BiStrings().Add(
        1, QStringLiteral("لم يمكن الإتصال بخادم Norvane نتيجة للخطأ التالي:"),
        QStringLiteral("Can't connect to Norvane server due to the following error:"));
    Msg.BiStrings().Add(
        2, QStringLiteral("الملف مخزن فعلا في قاعدة بيانات الأرشيف تحت المجلد التالي:"),
        QStringLiteral(
            "The file already stored in the archive database under the following folder:"));
}

TDM::~TDM()
{
    // At exit the proxies may be gone already: only the transport is closed.
    if (m_conn)
        m_conn->retire();
}

void TDM::BuildConnectionParams(QStringList &pParams, int pConnectionType, const QString &pHost,
                                const QString &pPath)
{
    n47::LogAdd(QStringLiteral("TDM.BuildConnectionParams (TStrings, ")
                + ConnectionTypeName(pConnectionType) + QStringLiteral(", ") + quoted(pHost)
                + QStringLiteral(", ") + quoted(pPath) + u')');
    const QStringList tcp{QStringLiteral("CommunicationProtocol=tcp/ip"),
                          QStringLiteral("Port=") + QString::number(TCPPort())};
    const QStringList http{QStringLiteral("CommunicationProtocol=http"),
                           QStringLiteral("Port=") + QString::number(HTTPPort())};
    pParams.clear();
    // A port of 0 or less switches its protocol off. With TCP 0 and HTTP 8081, coNetwork gives
    // CommunicationProtocol=http, Port=8081 and the host. With both off only the host (and for
    // coWeb the path) remains, which openTransport takes as TCP on port 2013.
    switch (pConnectionType) {
    case coLocal:
        pParams << QStringLiteral("HostName=LocalHost");
        if (TCPPort() > 0)
            pParams << tcp;
        break;
    case coNetwork:
        if (TCPPort() > 0)
            pParams << tcp;
        else if (HTTPPort() > 0)
            pParams << http;
        pParams << QStringLiteral("HostName=") + pHost;
        break;
    case coWeb:
        if (HTTPPort() > 0)
            pParams << http;
        else if (TCPPort() > 0)
            pParams << tcp;
        pParams << QStringLiteral("HostName=") + pHost << QStringLiteral("URLPath=") + pPath;
        break;
    default:
        break;
    }
}

TConnectionSettings TDM::ReadConnectionSettings()
{
    // Text that isn't a number becomes 0 through toInt(), and BuildConnectionParams then leaves
    // that protocol out.
    TCPPort() = n47::ReadSetting(connectionSection, QStringLiteral("TCP"), TCPPort()).toInt();
    HTTPPort() = n47::ReadSetting(connectionSection, QStringLiteral("HTTP"), HTTPPort()).toInt();
    TConnectionSettings settings;
    settings.Type = n47::ReadSetting(connectionSection, QStringLiteral("Type"), 0).toInt();
    settings.Host = n47::ReadSetting(connectionSection, QStringLiteral("Host")).toString();
    settings.Path = n47::ReadSetting(connectionSection, QStringLiteral("Path")).toString();
    return settings;
}

void TDM::SaveConnectionSettings(const TConnectionSettings &settings)
{
    n47::SaveSetting(connectionSection, QStringLiteral("TCP"), TCPPort());
    n47::SaveSetting(connectionSection, QStringLiteral("HTTP"), HTTPPort());
    n47::SaveSetting(connectionSection, QStringLiteral("Type"), settings.Type);
    n47::SaveSetting(connectionSection, QStringLiteral("Host"), settings.Host);
    n47::SaveSetting(connectionSection, QStringLiteral("Path"), settings.Path);
}

QStringList TDM::ReadConnectionParams()
{
    const TConnectionSettings settings = ReadConnectionSettings();
    QStringList params;
    BuildConnectionParams(params, settings.Type, settings.Host, settings.Path);
    return params;
}

bool TDM::ServerConnect()
{
    LogScope trace(QStringLiteral("TDM.ServerConnect"));
    const QStringList params = ReadConnectionParams();
    auto conn = std::make_unique<ServerConnection>(params);
    try {
        conn->open();
    } catch (const std::exception &e) {
        n47::ShowError(Msg.GetBiMsg(1) + QStringLiteral("\r\n") + QString::fromUtf8(e.what()));
        return false;
    }
    // The proxies are made on the new connection before the old one is retired, so they don't
    // stand on a closed one meanwhile.
    access::CreateProxies(*conn);
    if (m_conn) {
        m_conn->retire();
        m_retired.push_back(std::move(m_conn));
    }
    m_conn = std::move(conn);
    m_params = params;
    return true;
}

void TDM::UserLoggedIn()
{
    if (m_conn)
        m_conn->userLoggedIn();
}

void TDM::CloseConnection()
{
    if (!m_conn)
        return;
    // Proxies made on another connection are left alone. HasProxies() is asked first, so that
    // MethodAdminClient() is used only when there are proxies.
    if (access::HasProxies() && &access::MethodAdminClient().client() == m_conn.get())
        access::ReleaseProxies();
    m_conn->retire();
    // Moving leaves m_conn null, so Conn() then answers null and a second CloseConnection does
    // nothing.
    m_retired.push_back(std::move(m_conn));
}

TDM &DM()
{
    // Built on first use and destroyed at program exit, where the destructor retires a connection
    // still held.
    static TDM dm;
    return dm;
}

} // namespace norvane::startup
