#pragma once
// The connection data module: reads the [Connection] settings, builds the connection's
// parameter lines, opens the connection to the application server and makes the five proxies
// on it (client/foundation/access/ServerProxies.h).
//
//   if (!DM().ServerConnect())      // the error box has been shown
//       ...show the connection set-up dialog...
//   access::DetectDBType(access::MethodAdminClient());
#include "client/foundation/startup/ConnectionTypes.h"
#include "client/foundation/startup/ServerConnection.h"
#include "library/components/widgets/Tk47Edits.h"

#include <QStringList>

#include <memory>
#include <vector>

namespace norvane::startup {

// The server's ports: [Connection] TCP and HTTP, read by every connect (the current values are
// the defaults: 2013 and 8081 at start).
int &TCPPort();
int &HTTPPort();

// [Connection] Type, Host and Path.
struct TConnectionSettings {
    int Type = coLocal;
    QString Host;
    QString Path;
};

class TDM
{
public:
    TDM();
    ~TDM();
    TDM(const TDM &) = delete;
    TDM &operator=(const TDM &) = delete;

    // Reads [Connection] TCP, HTTP, Type, Host and Path, builds the parameters and opens the
    // connection; on success the proxies are made anew on it and the data sets' provider
    // connection points at it. On failure shows message 1, CR LF and the error, changes nothing
    // else and answers false.
    bool ServerConnect();
    // Reads [Connection] TCP and HTTP into TCPPort() and HTTPPort() (their current values are
    // the defaults), and answers Type (default coLocal), Host and Path (default empty).
    static TConnectionSettings ReadConnectionSettings();
    // Writes [Connection] TCP and HTTP from TCPPort() and HTTPPort(), and Type, Host and Path.
    static void SaveConnectionSettings(const TConnectionSettings &settings);
    // ReadConnectionSettings(), and the parameter lines for them.
    static QStringList ReadConnectionParams();
    // Fills the parameter lines for that kind of connection from TCPPort() and HTTPPort(): TCP
    // first for coLocal and coNetwork, HTTP first for coWeb; nothing for another type.
    static void BuildConnectionParams(QStringList &pParams, int pConnectionType,
                                      const QString &pHost, const QString &pPath);

    // After a successful login: the server is told the language again.
    void UserLoggedIn();
    // Frees the proxies and closes the connection.
    void CloseConnection();

    // The open connection; null before the first successful connect.
    ServerConnection *Conn() const { return m_conn.get(); }
    // The parameter lines of the last connect.
    const QStringList &Params() const { return m_params; }

    // 1 "Can't connect to Norvane server due to the following error:", 2 (the archive's folder).
    n47::Tk47BiDiStrings Msg;

private:
    QStringList m_params;
    std::unique_ptr<ServerConnection> m_conn;
    // Earlier connections, closed: data sets left on them fail instead of reaching freed memory.
    std::vector<std::unique_ptr<ServerConnection>> m_retired;
};

// The program's one connection data module.
TDM &DM();

} // namespace norvane::startup
