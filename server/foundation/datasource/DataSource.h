#pragma once
// The server's data sources: the named databases of `Database.ini`, the current one named by
// key DataSource of section Connection of the server's ini file, and opening it.
//
// Engine 1 is SQLite: the file DataPath + DatabaseName + ".db" (DataPath defaults to the home's
// "Data/" folder; a relative DataPath is taken inside the home). Engine 2 is PostgreSQL:
// ServerName (host name, address or socket folder; empty: the local socket), Port (0: 5432),
// database DatabaseName, user SQLUsr.
//
// No password is kept in an ini file. A PostgreSQL password lives in a pgpass-format file of
// mode 0600 that the data source's key PasswordFile names (default: "Database.pgpass" in the
// home); libpq and the tools (by PGPASSFILE in their environment) read it from there.
//
// Opening the data source for a session (OpenDataSource with interactive false) only reads the
// ini files; only the start-up call writes them, and only what has changed.
#include "library/generations/data/adoconn/Tk47AdoConnection.h"
#include "platform/db/Connection.h"

#include <QProcessEnvironment>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace norvane::server {

enum TRvDBEnginType { etNone, etAccess, etSQLServer, etOracle, etMySQL };
enum TRvDBConnectionType { dbctNone, dbctClient, dbctServer };

class TRvConnectionSettings
{
public:
    QString DatabaseName; // name of the data source; PostgreSQL database; SQLite file name
    QString Description;
    TRvDBEnginType EngineType = etNone;
    QString DataPath; // SQLite: folder of the file, with a trailing "/"
    TRvDBConnectionType ConnectionType = dbctNone;
    bool Persist_Security_Info = false; // PostgreSQL: true = the server trusts the local user
    QString ServerName;
    int Port = 0;
    QString SQLLogPath;
    QString SQLDataPath;
    QString SQLUsr;
    // A new password from the wizard: SaveDBSettings moves it into the password file. It is
    // never read back from anywhere.
    QString SQlpasswrd;
    QString PasswordFile;     // the pgpass file; empty: "Database.pgpass" in the home
    QString ConnectionString; // description of the connection last opened (no password)
    QString AdminGroupName;
    QString AdminUserName;
    QString AdminUserPass;
    bool UseSQLAnotherDBPath = false;
    bool InitUSerData = false;

    // Clears the names, folders and login; engine and connection type none.
    void InitConn();
    // Reads a data source from Database.ini, or the legacy settings of section Connection when
    // dbName is blank and they exist (then answers true). A missing section: the error box
    // "The specified data source doesn't exist." and the name; false.
    bool ReadDBSettings(const QString &dbName);
    // Writes this data source into Database.ini (only when something changed) and a new
    // password into the password file. False when a file could not be written.
    bool SaveDBSettings();

    // Where the connection goes; the password comes from PasswordFile.
    db::ConnectParams connectParams() const;
    // The SQLite file of this data source.
    QString databaseFile() const;
    // The password file in use.
    QString passwordFile() const;
    // The environment for a tool (pg_dump, pg_restore): PGHOST, PGPORT, PGDATABASE, PGUSER and
    // PGPASSFILE added to the current environment.
    QProcessEnvironment toolEnvironment() const;
};

// The current data source (a copy); replaced by every OpenDataSource.
TRvConnectionSettings ConnSettings();
void SetConnSettings(const TRvConnectionSettings &settings);

// The file Database.ini in the program's home.
QString DatabaseIniFile();

// The questions of a first start; both are asked only by the start-up call (interactive).
// The language question answers true for Arabic, false for English, nothing when cancelled.
using LanguageQuestion = std::function<std::optional<bool>()>;
// The connection wizard answers the new data source, or nothing when cancelled.
using ConnectionWizard = std::function<std::optional<TRvConnectionSettings>()>;
void SetLanguageQuestion(LanguageQuestion question);
void SetConnectionWizard(ConnectionWizard wizard);

// Shows the wizard; on a result saves it, writes it as DataSource and answers it.
std::optional<TRvConnectionSettings> RunConnectionWizard();

// Opens the current data source on a new connection put into conn; true when open. Calls are
// serialised. With interactive (the start-up call) a missing or failing data source leads to the
// language question and the wizard, and the ini files are brought up to date; without it
// (sessions) nothing is asked and no file is written.
bool OpenDataSource(std::unique_ptr<n47::Tk47AdoConnection> &conn, bool interactive = false);
// Connects ConnSettings on a new connection put into conn (its engine is the connection's own
// fact, engine()). A failure shows "Error in Datbase Connecttion." (the engine's message goes to
// the library log). With writeIni the data source and DataSource are saved when they changed.
bool ConnectDataSource(std::unique_ptr<n47::Tk47AdoConnection> &conn, bool writeIni = false);

// A readable description of a connection (no password).
QString BuildConnectionString(const TRvConnectionSettings &settings);
// A new open connection to a PostgreSQL server, or null. Used with the database "postgres" for
// creating, dropping and listing databases. The password, when given, stays in memory; an empty
// one means the password file (or the server trusting the local user with winAuth).
std::unique_ptr<n47::Tk47AdoConnection> ConnectSQLServer(const QString &server,
                                                         const QString &user,
                                                         const QString &password, bool winAuth,
                                                         const QString &database, int port = 0);
// A new open connection to an existing SQLite file, or null.
std::unique_ptr<n47::Tk47AdoConnection> OpenJetDatabase(const QString &file);
// Reconnects conn to the legacy server settings of section Connection (Host "***" means none);
// true when connected.
bool ConnectLegacySQLServer(n47::Tk47AdoConnection &conn);

} // namespace norvane::server
