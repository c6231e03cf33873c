#pragma once
// The PostgreSQL servers the connection wizard offers, and what it asks them.
//
// A server is written as one text "host:port": the host is a name, an address ("[::1]" for
// IPv6) or the folder of a local socket ("/var/run/postgresql"); the port may be left out
// (5432). The local servers are the running clusters that pg_lsclusters lists and every socket
// ".s.PGSQL.<port>" found in the usual socket folders (and the folder NORVANE_PG_SOCKET_DIR
// names). A search of the network has no counterpart: PostgreSQL servers do not answer a
// broadcast, so other computers' servers are typed by the user.
#include "library/generations/data/adoconn/Tk47AdoConnection.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace norvane::server {

struct PgServerAddress {
    QString host; // empty: the default local socket
    int port = 0; // 0: 5432

    QString text() const;
    static PgServerAddress parse(const QString &text);
};

// A login to a server as the wizard's second page gathers it. With the operating system's
// account (peer authentication) no user and no password are sent: the server must be reached
// through a local socket and trust the account the program runs under.
struct PgLogin {
    PgServerAddress server;
    bool osAccount = false;
    QString user;
    QString password; // held in memory only

    // A connection to one database of the server, or null.
    std::unique_ptr<n47::Tk47AdoConnection> connect(const QString &database) const;
};

// The folders searched for local sockets, in order.
QStringList SocketFolders();
// The running servers of this machine ("<socket folder>:<port>"), without duplicates, sorted.
QStringList FindLocalServers();
// The servers found in a socket folder.
QStringList ServersInSocketFolder(const QString &folder);
// The running clusters in the output of "pg_lsclusters -h" ("<socket folder>:<port>").
QStringList ServersFromClusterList(const QString &output);

// The databases a user may open on a server (templates excluded), sorted; nothing when the
// server cannot be reached.
std::optional<QStringList> ListServerDatabases(const PgLogin &login);

// The password of the old database's administrator as a migration checks it: the row of
// User_id -1 in sec_Users (older databases), else the row of `userName` in secUsers. True when
// `typed` matches it (both trimmed; stored hashes are verified, letter-encoded texts decoded).
// A file that cannot be read matches only an empty password.
bool CheckLegacyAdminPassword(const QString &file, const QString &userName, const QString &typed);

} // namespace norvane::server
