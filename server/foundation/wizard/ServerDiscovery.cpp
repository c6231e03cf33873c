/*
 * Finds the PostgreSQL servers running on this machine, lists a server's databases, and checks the
 * administrator's password of an old SQLite file. Servers are found both through the pg_lsclusters
 * tool and by looking for socket files, and each one is written as address text by
 * PgServerAddress, so the two sources can be merged and their duplicates dropped. parse() reads
 * such a text back into host and port, and PgLogin::connect uses these to open the connection.
 */
#include "ServerDiscovery.h"

#include "library/components/core/Log.h"
#include "library/components/core/WireText.h"
#include "server/foundation/datasource/DataSource.h"
#include "server/foundation/passwords/PasswordHash.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

#include <sys/stat.h>

namespace norvane::server {

namespace {

const QString DebianSocketFolder = QStringLiteral("/var/run/postgresql");

bool isSocket(const QString &path)
{
    // stat follows symbolic links, so a link to a socket counts as one.
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISSOCK(st.st_mode);
}

QString folderKey(QString folder)
{
    // The size test keeps the root folder "/" from being cut down to nothing.
    while (folder.size() > 1 && folder.endsWith(u'/'))
        folder.chop(1);
    return folder;
}

} // namespace

QString PgServerAddress::text() const
{
    // An IPv6 host is put in brackets so that its colons can be told from the one before the port:
    // "::1" with 5433 gives "[::1]:5433". A socket folder, which starts with '/', needs none.
    // Without a port the host stands alone.
    QString h = host;
    if (h.contains(u':') && !h.startsWith(u'/') && !h.startsWith(u'['))
        h = u'[' + h + u']';
    return port > 0 ? h + u':' + QString::number(port) : h;
}

PgServerAddress PgServerAddress::parse(const QString &text)
{
    PgServerAddress a;
    QString t = text.trimmed();
    const int colon = t.lastIndexOf(u':');
    // "host:port" unless the text after the last colon is not a port (a bare IPv6 address).
    if (colon >= 0 && !(t.count(u':') > 1 && !t.startsWith(u'[') && !t.startsWith(u'/'))) {
        bool ok = false;
        // "[::1]" also gets this far, but "1]" is no number, so the text stays whole. A port
        // outside 1 to 65535 is likewise left as part of the host: "db:70000" is not split.
        const int port = t.mid(colon + 1).toInt(&ok);
        if (ok && port > 0 && port < 65536) {
            a.port = port;
            t.truncate(colon);
        }
    }
    if (t.startsWith(u'[') && t.endsWith(u']'))
        t = t.mid(1, t.size() - 2);
    // By now the port is cut off, so "(local):5433" gives an empty host with port 5433.
    a.host = t == QLatin1String("(local)") ? QString() : t;
    return a;
}

std::unique_ptr<n47::Tk47AdoConnection> PgLogin::connect(const QString &database) const
{
    if (osAccount)
        return ConnectSQLServer(server.host, QString(), QString(), true, database, server.port);
    return ConnectSQLServer(server.host, user, password, false, database, server.port);
}

QStringList SocketFolders()
{
    QStringList folders{DebianSocketFolder, QStringLiteral("/tmp")};
    for (const char *var : {"NORVANE_PG_SOCKET_DIR", "PGHOST"}) {
        const QString f = qEnvironmentVariable(var);
        // PGHOST may also hold a host name; only an absolute path is a socket folder. Trailing
        // slashes are removed first, so "/tmp/" is not added beside "/tmp".
        if (f.startsWith(u'/') && !folders.contains(folderKey(f)))
            folders << folderKey(f);
    }
    return folders;
}

QStringList ServersInSocketFolder(const QString &folder)
{
    QStringList servers;
    // The name filter below also matches lock files such as ".s.PGSQL.5432.lock"; the anchored
    // expression drops them and captures the port.
    static const QRegularExpression socketName(QStringLiteral("^\\.s\\.PGSQL\\.(\\d+)$"));
    const QDir dir(folder);
    // Sockets are listed only with QDir::System, and names starting with a dot only with
    // QDir::Hidden.
    const QStringList entries =
        dir.entryList({QStringLiteral(".s.PGSQL.*")}, QDir::System | QDir::Hidden | QDir::Files);
    for (const QString &name : entries) {
        const QRegularExpressionMatch m = socketName.match(name);
        if (m.hasMatch() && isSocket(dir.filePath(name)))
            servers << PgServerAddress{folderKey(folder), m.captured(1).toInt()}.text();
    }
    return servers;
}

QStringList ServersFromClusterList(const QString &output)
{
    // Columns: version, cluster, port, status, owner, data folder, log file.
    QStringList servers;
    for (const QString &line : output.split(u'\n', Qt::SkipEmptyParts)) {
        const QStringList f =
            line.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        // Testing only the start of the status also accepts "online,recovery", a standby server. A
        // line "15 main 5432 online" gives "/var/run/postgresql:5432".
        if (f.size() < 4 || !f.at(3).startsWith(QLatin1String("online")))
            continue;
        bool ok = false;
        const int port = f.at(2).toInt(&ok);
        if (ok && port > 0)
            servers << PgServerAddress{DebianSocketFolder, port}.text();
    }
    return servers;
}

QStringList FindLocalServers()
{
    QStringList servers;
    QProcess lsclusters;
    lsclusters.start(QStringLiteral("pg_lsclusters"), {QStringLiteral("-h")});
    // The wait also fails when the tool is not installed, and the search then relies on the socket
    // folders alone. It can block the caller for up to five seconds.
    if (lsclusters.waitForFinished(5000) && lsclusters.exitCode() == 0)
        servers << ServersFromClusterList(
            QString::fromLocal8Bit(lsclusters.readAllStandardOutput()));
    for (const QString &folder : SocketFolders())
        servers << ServersInSocketFolder(folder);
    // A server in the default folder is usually found by both ways, with identical text. The sort
    // is by text, so port 10000 comes before 5432.
    servers.removeDuplicates();
    servers.sort();
    return servers;
}

std::optional<QStringList> ListServerDatabases(const PgLogin &login)
{
    // pg_database is shared by the whole server, so a connection to "postgres" sees every
    // database. No value means the list could not be read, which differs from an empty list.
    auto conn = login.connect(QStringLiteral("postgres"));
    if (!conn)
        return std::nullopt;
    try {
        const db::Result r = conn->Connection()->query(QStringLiteral(
            "SELECT datname FROM pg_database WHERE datallowconn AND NOT datistemplate "
            "ORDER BY datname"));
        return r.texts(0);
    } catch (const std::exception &e) {
        n47::LogAdd(QString::fromUtf8(e.what()));
        return std::nullopt;
    }
}

bool CheckLegacyAdminPassword(const QString &file, const QString &userName, const QString &typed)
{
    QVariant stored;
    bool encoded = false;
    if (auto conn = OpenJetDatabase(file)) {
        db::Connection &c = *conn->Connection();
        try {
            const db::Result r =
                c.query(QStringLiteral("SELECT User_pass FROM sec_Users WHERE User_id = -1"));
            if (!r.isEmpty())
                stored = r.value(0, 0);
        } catch (const std::exception &) {
            // Reached when the sec_Users query throws, as it does if the file lacks that table.
            // The user name matters only here, because sec_Users is read by its fixed id -1.
            try {
                const db::Result r =
                    c.query(QStringLiteral("SELECT User_pass FROM secUsers WHERE User_name = ?"),
                            {userName});
                if (!r.isEmpty()) {
                    stored = r.value(0, 0);
                    encoded = true;
                }
            } catch (const std::exception &e) {
                n47::LogAdd(QString::fromUtf8(e.what()));
            }
        }
    }
    const QString text = stored.toString();
    // The stored text is tested for a hash before any decoding; only a password that is not hashed
    // is compared as text, with outer spaces ignored on both sides.
    if (passwords::isPasswordHash(text))
        return passwords::verifyPassword(typed.trimmed(), text);
    return (encoded ? n47::DecryptStr(text) : text).trimmed() == typed.trimmed();
}

} // namespace norvane::server
