/*
 * Finds the database the server should use, from a named section of Database.ini or the older
 * Connection settings, and turns it into connection parameters. OpenDataSource() reads the
 * settings, publishes them as the process-wide current ones and lets ConnectDataSource() open
 * them; when interactive it can fall back on the language question and the wizard.
 * TRvConnectionSettings carries the values between the ini file, the password file and
 * db::ConnectParams. The shared settings are copied in and out under g_settingsMutex, while
 * g_openMutex serialises whole openings. The two questions must be set before the interactive
 * call, or no wizard is offered.
 */
#include "DataSource.h"

#include "library/components/core/BiDi.h"
#include "library/components/core/IniFile.h"
#include "library/components/core/Log.h"
#include "library/components/core/ProgramPaths.h"
#include "library/components/core/Prompt.h"
#include "library/components/core/WireText.h"

#include <QDir>
#include <QFile>
#include <QMutex>
#include <QSaveFile>

namespace norvane::server {

namespace {

const QString ConnectionSection = QStringLiteral("Connection");
const QString DataSourceKey = QStringLiteral("DataSource");
// Stands for a missing Host key. An empty Host cannot serve for that, because an empty server name
// is valid and means the local socket.
const QString NoLegacyHost = QStringLiteral("***");

// The process-wide connection settings: any thread, under g_settingsMutex. The two questions
// are set once at start-up and asked on the main thread only.
QMutex g_settingsMutex;
TRvConnectionSettings g_connSettings;
QMutex g_openMutex;
LanguageQuestion g_languageQuestion;
ConnectionWizard g_connectionWizard;

QString withSlash(QString folder)
{
    if (!folder.isEmpty() && !folder.endsWith(u'/'))
        folder += u'/';
    return folder;
}

// A field of a pgpass line: ':' and '\' escaped.
QString pgpassField(QString text)
{
    // The backslash goes first; otherwise the one added before each colon would be doubled again.
    // For example, a:b\c becomes a\:b\\c.
    text.replace(u'\\', QStringLiteral("\\\\"));
    text.replace(u':', QStringLiteral("\\:"));
    return text;
}

// Puts the password line of (host, port, database, user) into a pgpass file, replacing an older
// one; the file is written with owner-only access.
bool writePassword(const QString &file, const QString &host, int port, const QString &database,
                   const QString &user, const QString &password)
{
    // An empty host, port 0, database shop and user anna give localhost:*:shop:anna: as the key.
    // The closing colon keeps the entry of a user anna2 from matching it. The fields are escaped
    // before they are joined, so the comparison is made with lines in their stored form.
    const QString key = pgpassField(host.isEmpty() ? QStringLiteral("localhost") : host) + u':'
                        + (port > 0 ? QString::number(port) : QStringLiteral("*")) + u':'
                        + pgpassField(database) + u':' + pgpassField(user) + u':';
    QStringList lines;
    QFile old(file);
    // A password file that cannot be opened for reading, as on first use, counts as empty, and the
    // new file then holds just this entry.
    if (old.open(QIODevice::ReadOnly)) {
        for (const QString &line : QString::fromUtf8(old.readAll()).split(u'\n')) {
            if (!line.isEmpty() && !line.startsWith(key))
                lines << line;
        }
    }
    lines << key + pgpassField(password);
    QDir().mkpath(QFileInfo(file).absolutePath());
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    // Access is narrowed before the password is written, so it never lies in a file others can
    // read. QSaveFile replaces the old file only at commit(), so an earlier failure leaves the old
    // entries in place.
    if (!out.setPermissions(QFile::ReadOwner | QFile::WriteOwner))
        return false;
    out.write((lines.join(u'\n') + u'\n').toUtf8());
    return out.commit();
}

// Fills s from the legacy settings when dbName is blank, otherwise from the section of that name.
// True means only that legacy settings were found: a named source answers false even when it was
// read, so callers such as OpenDataSource() judge by DatabaseName. A section that does not exist
// leaves s untouched. With quiet the message about it goes to the log instead of a box, as
// sessions need.
bool readDBSettings(TRvConnectionSettings &s, const QString &dbName, bool quiet)
{
    try {
        if (dbName.trimmed().isEmpty()) {
            const QString host =
                n47::ReadSetting(ConnectionSection, QStringLiteral("Host"), NoLegacyHost)
                    .toString();
            if (host != NoLegacyHost) {
                s.EngineType = etSQLServer;
                s.ConnectionType = dbctServer;
                s.Persist_Security_Info = false;
                s.ServerName = host;
                s.DatabaseName =
                    n47::ReadSetting(ConnectionSection, QStringLiteral("Data source"), QString())
                        .toString();
                s.SQLUsr = n47::DecryptStr(n47::ReadSetting(ConnectionSection,
                                                            QStringLiteral("User name"),
                                                            QStringLiteral("qv"))
                                               .toString());
                // The legacy password key is not read: passwords live in the password file.
                s.PasswordFile =
                    n47::ReadSetting(ConnectionSection, QStringLiteral("PasswordFile"), QString())
                        .toString();
                return true;
            }
            // Nothing configured yet (a first start): not an error, the caller creates one.
            return false;
        }
        const n47::IniFile ini(DatabaseIniFile());
        if (ini.sectionExists(dbName)) {
            s.DatabaseName = dbName;
            s.Description = ini.readString(dbName, QStringLiteral("Description"));
            // The stored number is the enum's position, so 1 is etAccess and 2 is etSQLServer;
            // reordering TRvDBEnginType would change the meaning of existing ini files. A section
            // without the key counts as 1.
            s.EngineType = TRvDBEnginType(ini.readInteger(dbName, QStringLiteral("Engine"), 1));
            if (s.EngineType == etSQLServer) {
                s.ConnectionType = TRvDBConnectionType(
                    ini.readInteger(dbName, QStringLiteral("ConnectionType"), 1));
                s.Persist_Security_Info =
                    ini.readBool(dbName, QStringLiteral("Persist_Security_Info"), false);
                s.ServerName =
                    n47::DecryptStr(ini.readString(dbName, QStringLiteral("ServerName")));
                s.Port = ini.readInteger(dbName, QStringLiteral("Port"), 0);
                s.SQLUsr = n47::DecryptStr(ini.readString(dbName, QStringLiteral("SQLUsr")));
                s.PasswordFile = ini.readString(dbName, QStringLiteral("PasswordFile"));
            } else {
                s.DataPath = ini.readString(dbName, QStringLiteral("DataPath"));
            }
            return false;
        }
        const QString text = n47::BiStr(QStringLiteral("قاعدة البيانات المحددة غير موجودة."),
                                        QStringLiteral("The specified data source doesn't exist."))
                             + QStringLiteral("\r\n") + dbName;
        if (quiet)
            n47::LogAdd(text);
        else
            n47::PromptError(text);
        return false;
    } catch (...) {
        return false;
    }
}

// The language question, then the wizard; nothing when either is cancelled or missing.
std::optional<TRvConnectionSettings> askLanguageAndRunWizard()
{
    if (g_languageQuestion) {
        const std::optional<bool> arabic = g_languageQuestion();
        if (!arabic)
            return std::nullopt;
        // The direction is set before the wizard opens, and the choice is stored as 1 for Arabic
        // or 0 for English. Cancelling the question changes neither.
        n47::SetRightToLeft(*arabic);
        n47::SaveSetting(QStringLiteral("Language"), QStringLiteral("LastLanguage"),
                         *arabic ? 1 : 0);
    }
    return RunConnectionWizard();
}

} // namespace

void TRvConnectionSettings::InitConn()
{
    DatabaseName.clear();
    Description.clear();
    DataPath.clear();
    ServerName.clear();
    SQLUsr.clear();
    SQlpasswrd.clear();
    EngineType = etNone;
    ConnectionType = dbctNone;
    Persist_Security_Info = false;
}

bool TRvConnectionSettings::ReadDBSettings(const QString &dbName)
{
    return readDBSettings(*this, dbName, false);
}

bool TRvConnectionSettings::SaveDBSettings()
{
    try {
        // Held over the whole read, change and save of the ini file, so two saves cannot overwrite
        // each other's work. The mutex is not recursive: a caller must not hold it, which is why
        // ConnSettings() hands out a copy and releases it.
        QMutexLocker lock(&g_settingsMutex);
        n47::IniFile ini(DatabaseIniFile());
        const QString &section = DatabaseName;
        // The name is listed in the common section, while the values go into a section named after
        // the data source, the one readDBSettings() looks for.
        ini.writeString(QStringLiteral("Data Sources"), section, QStringLiteral("0"));
        ini.writeString(section, QStringLiteral("Description"), Description);
        ini.writeInteger(section, QStringLiteral("Engine"), int(EngineType));
        if (EngineType == etSQLServer) {
            ini.writeInteger(section, QStringLiteral("ConnectionType"), int(ConnectionType));
            ini.writeBool(section, QStringLiteral("Persist_Security_Info"), Persist_Security_Info);
            ini.writeString(section, QStringLiteral("ServerName"), n47::EncryptStr(ServerName));
            // Port 0 means the default and adds no key to a file that lacks one, but it does
            // overwrite an older port that is already there.
            if (Port > 0 || ini.valueExists(section, QStringLiteral("Port")))
                ini.writeInteger(section, QStringLiteral("Port"), Port);
            ini.writeString(section, QStringLiteral("SQLUsr"), n47::EncryptStr(SQLUsr));
            if (!PasswordFile.isEmpty())
                ini.writeString(section, QStringLiteral("PasswordFile"), PasswordFile);
            // A password found in the ini file is removed: it belongs in the password file.
            if (ini.valueExists(section, QStringLiteral("password")))
                ini.deleteKey(section, QStringLiteral("password"));
            // The password file comes before ini.save(): when the password cannot be stored, the
            // function answers false without reaching the save. An empty password means that no
            // new one was given and leaves the stored entry alone.
            if (!SQlpasswrd.isEmpty()
                && !writePassword(passwordFile(), ServerName, Port, DatabaseName, SQLUsr,
                                  SQlpasswrd))
                return false;
        } else {
            ini.writeString(section, QStringLiteral("DataPath"), DataPath);
        }
        // An ini file in which nothing changed is not written and counts as success.
        return !ini.modified() || ini.save();
    } catch (...) {
        return false;
    }
}

// With the home /srv/app/ and the name shop, an empty DataPath gives /srv/app/Data/shop.db, the
// relative path Archive gives /srv/app/Archive/shop.db, and an absolute folder is used as it is.
QString TRvConnectionSettings::databaseFile() const
{
    QString folder = DataPath;
    if (folder.isEmpty())
        folder = n47::ProgPath() + QStringLiteral("Data/");
    else if (QDir::isRelativePath(folder))
        folder = n47::ProgPath() + folder;
    return withSlash(folder) + DatabaseName + QStringLiteral(".db");
}

QString TRvConnectionSettings::passwordFile() const
{
    if (PasswordFile.isEmpty())
        return n47::ProgPath() + QStringLiteral("Database.pgpass");
    if (QDir::isRelativePath(PasswordFile))
        return n47::ProgPath() + PasswordFile;
    return PasswordFile;
}

db::ConnectParams TRvConnectionSettings::connectParams() const
{
    db::ConnectParams p;
    // etSQLServer selects PostgreSQL; every other engine value ends up as SQLite.
    if (EngineType == etSQLServer) {
        p.engine = db::Engine::PostgreSQL;
        p.host = ServerName;
        p.port = Port;
        p.database = DatabaseName;
        p.user = SQLUsr;
        // When the server trusts the local user, neither the file nor a password is passed on.
        // Otherwise both are, so a password just entered can be used from memory, and an empty one
        // leaves the lookup to the file.
        if (!Persist_Security_Info) {
            p.passFile = passwordFile();
            p.password = SQlpasswrd;
        }
    } else {
        p.engine = db::Engine::SQLite;
        p.path = databaseFile();
        p.create = false; // a data source names an existing database
    }
    return p;
}

QProcessEnvironment TRvConnectionSettings::toolEnvironment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // libpq prefers PGPASSWORD to a password file, so an inherited value would override the entry
    // PGPASSFILE points to.
    env.remove(QStringLiteral("PGPASSWORD"));
    const db::ConnectParams p = connectParams();
    if (p.engine != db::Engine::PostgreSQL)
        return env;
    if (!p.host.isEmpty())
        env.insert(QStringLiteral("PGHOST"), p.host);
    if (p.port > 0)
        env.insert(QStringLiteral("PGPORT"), QString::number(p.port));
    env.insert(QStringLiteral("PGDATABASE"), p.database);
    if (!p.user.isEmpty())
        env.insert(QStringLiteral("PGUSER"), p.user);
    if (!p.passFile.isEmpty())
        env.insert(QStringLiteral("PGPASSFILE"), p.passFile);
    return env;
}

TRvConnectionSettings ConnSettings()
{
    QMutexLocker lock(&g_settingsMutex);
    return g_connSettings;
}

void SetConnSettings(const TRvConnectionSettings &settings)
{
    QMutexLocker lock(&g_settingsMutex);
    g_connSettings = settings;
}

QString DatabaseIniFile()
{
    return n47::ProgPath() + QStringLiteral("Database.ini");
}

void SetLanguageQuestion(LanguageQuestion question)
{
    g_languageQuestion = std::move(question);
}

void SetConnectionWizard(ConnectionWizard wizard)
{
    g_connectionWizard = std::move(wizard);
}

// The DataSource key is written only for a result with a name, because OpenDataSource() takes a
// blank key as no data source chosen.
std::optional<TRvConnectionSettings> RunConnectionWizard()
{
    if (!g_connectionWizard)
        return std::nullopt;
    std::optional<TRvConnectionSettings> result = g_connectionWizard();
    if (!result)
        return std::nullopt;
    result->SaveDBSettings();
    if (result->DatabaseName.isEmpty())
        return std::nullopt;
    n47::SaveSetting(ConnectionSection, DataSourceKey, result->DatabaseName);
    return result;
}

bool OpenDataSource(std::unique_ptr<n47::Tk47AdoConnection> &conn, bool interactive)
{
    // Held until the function returns, also while the wizard is on screen, so sessions that want
    // to open wait for the answer. A question or wizard that called OpenDataSource() itself would
    // deadlock.
    QMutexLocker lock(&g_openMutex);
    if (interactive) {
        // An older ini file is renamed only when no Database.ini exists yet, so current settings
        // are never replaced. Sessions skip this step, since they must not write files.
        const QString legacy = n47::ProgPath() + QStringLiteral("Gartholm.ini");
        if (QFile::exists(legacy) && !QFile::exists(DatabaseIniFile()))
            QFile::rename(legacy, DatabaseIniFile());
    }
    n47::SetRightToLeft(false);
    const QString name = n47::ReadSetting(ConnectionSection, DataSourceKey, QString()).toString();
    TRvConnectionSettings settings;
    settings.InitConn();
    if (name.trimmed().isEmpty()) {
        // A legacy configuration becomes a data source of Database.ini at the start-up.
        if (readDBSettings(settings, QString(), !interactive) && interactive
            && !settings.DatabaseName.isEmpty()) {
            settings.SaveDBSettings();
            n47::SaveSetting(ConnectionSection, DataSourceKey, settings.DatabaseName);
        }
    } else {
        readDBSettings(settings, name, !interactive);
    }
    // InitConn() emptied the name, so a blank one here means that nothing usable was read,
    // whatever readDBSettings() answered.
    if (settings.DatabaseName.trimmed().isEmpty()) {
        if (!interactive)
            return false;
        std::optional<TRvConnectionSettings> created = askLanguageAndRunWizard();
        if (!created)
            return false;
        settings = *created;
    }
    if (settings.DatabaseName.trimmed().isEmpty())
        return false;
    // The settings must be published before the next call, because ConnectDataSource() takes them
    // from ConnSettings() and not as an argument.
    SetConnSettings(settings);
    if (ConnectDataSource(conn, interactive))
        return true;
    if (!interactive
        || !n47::PromptQuestion(n47::BiStr(QStringLiteral("انشاء اتصال جديد"),
                                           QStringLiteral("Create new connection ")),
                                false))
        return false;
    // The new data source becomes the current one but is not opened here: this call still answers
    // false, and a later opening uses it.
    if (std::optional<TRvConnectionSettings> created = askLanguageAndRunWizard())
        SetConnSettings(*created);
    return false;
}

bool ConnectDataSource(std::unique_ptr<n47::Tk47AdoConnection> &conn, bool writeIni)
{
    TRvConnectionSettings settings = ConnSettings();
    auto c = std::make_unique<n47::Tk47AdoConnection>();
    const db::ConnectParams params = settings.connectParams();
    c->SetConnectParams(params);
    try {
        c->Open();
    } catch (const std::exception &e) {
        n47::LogAdd(QStringLiteral("ConnectDataSource: ") + QString::fromUtf8(e.what()));
        const QString text = n47::BiStr(QStringLiteral("خطأ فى الإتصال بقاعدة البيانات."),
                                        QStringLiteral("Error in Datbase Connecttion."));
        if (writeIni)
            n47::PromptError(text);
        else
            n47::LogAdd(text);
    }
    // Handed over even when Open() failed, so after a failure conn holds a closed connection
    // rather than null, and whatever it held before is gone. SessionConnection relies on having an
    // object it can refer to.
    conn = std::move(c);
    if (!conn->Connected())
        return false;
    // Saved only once the connection is open, so a data source that fails here is not written as
    // the current one.
    if (writeIni) {
        settings.SaveDBSettings();
        n47::SaveSetting(ConnectionSection, DataSourceKey, settings.DatabaseName);
    }
    settings.ConnectionString = conn->ConnectionString();
    SetConnSettings(settings);
    return true;
}

QString BuildConnectionString(const TRvConnectionSettings &settings)
{
    if (settings.EngineType != etAccess && settings.EngineType != etSQLServer)
        return QString();
    return n47::Tk47AdoConnection::ConnectionStringOf(settings.connectParams());
}

namespace {

// Unlike ConnectDataSource(), a failure gives null instead of a closed connection, shows no box
// and leaves the current settings alone.
std::unique_ptr<n47::Tk47AdoConnection> openOrNull(const db::ConnectParams &params)
{
    auto conn = std::make_unique<n47::Tk47AdoConnection>();
    conn->SetConnectParams(params);
    try {
        conn->Open();
        return conn;
    } catch (const std::exception &e) {
        n47::LogAdd(QString::fromUtf8(e.what()));
        return nullptr;
    }
}

} // namespace

std::unique_ptr<n47::Tk47AdoConnection> ConnectSQLServer(const QString &server,
                                                         const QString &user,
                                                         const QString &password, bool winAuth,
                                                         const QString &database, int port)
{
    TRvConnectionSettings s;
    s.EngineType = etSQLServer;
    s.ServerName = server;
    s.Port = port;
    s.SQLUsr = user;
    s.SQlpasswrd = password;
    // With winAuth connectParams() leaves out the password as well as the file, so a password
    // given together with it has no effect.
    s.Persist_Security_Info = winAuth;
    s.DatabaseName = database;
    return openOrNull(s.connectParams());
}

std::unique_ptr<n47::Tk47AdoConnection> OpenJetDatabase(const QString &file)
{
    db::ConnectParams p;
    p.engine = db::Engine::SQLite;
    p.path = file;
    // A missing file is to make the opening fail, and so answer null, instead of leaving a new
    // empty database behind.
    p.create = false;
    return openOrNull(p);
}

// The connection is closed before anything is checked, so conn does not keep its earlier database
// when the answer is false. The caller's object is reused, with its parameters replaced, and the
// settings from ConnSettings() are neither read nor changed.
bool ConnectLegacySQLServer(n47::Tk47AdoConnection &conn)
{
    conn.Close();
    if (n47::ReadSetting(ConnectionSection, QStringLiteral("Host"), NoLegacyHost).toString()
        == NoLegacyHost)
        return false;
    TRvConnectionSettings s;
    if (!readDBSettings(s, QString(), true))
        return false;
    // No login name: the server trusts the local user.
    s.Persist_Security_Info = s.SQLUsr.isEmpty();
    conn.SetConnectParams(s.connectParams());
    try {
        conn.Open();
        return conn.Connected();
    } catch (...) {
        return false;
    }
}

} // namespace norvane::server
