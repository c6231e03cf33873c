#pragma once
// Creation, removal and migration of the system's databases, as the connection wizard asks for
// them. "Access" in the names is the embedded engine (SQLite, one file under the home's Data
// folder) and "SQL Server" the multi-user engine (PostgreSQL, where the maintenance database
// "postgres" plays the role of "Master").
//
// Every operation answers an AdminResult and never shows a box itself: the caller shows
// `message` (in the application's language) when it has a screen, and the failures are in the
// dated daily log either way.
#include "platform/db/Connection.h"
#include "server/foundation/datasource/DataSource.h"
#include "server/foundation/dbcreate/AdminAccounts.h"

#include <QString>
#include <QStringList>

namespace norvane::dbcreate {

// A database to create, drop or migrate into.
struct DatabaseTarget {
    db::Engine engine = db::Engine::SQLite;
    // The data source's name: the PostgreSQL database, or the SQLite file name without ".db".
    QString name;
    QString description;
    // SQLite: the folder of the file, ending in '/'; empty means the home's Data folder.
    QString dataPath;
    // PostgreSQL: the server, port, user and password file; the database is taken from `name`.
    db::ConnectParams server;
    // Insert the first users and settings after creating the database.
    bool initUserData = true;
    AdminAccount admin = firstAdminAccount();

    // The SQLite file (dataPath + name + ".db").
    QString sqliteFile() const;
    // Parameters that open the database itself.
    db::ConnectParams connectParams() const;

    // From the settings of the connection wizard (the first group, user and password taken
    // from the settings' defaults where the wizard left them empty), and back as the data
    // source that Database.ini keeps.
    static DatabaseTarget fromSettings(const server::TRvConnectionSettings &settings);
    server::TRvConnectionSettings toSettings() const;
};

struct AdminResult {
    bool ok = false;
    QString message; // for the user, in the application's language
    QString detail;  // the engine's error text, when there was one
    explicit operator bool() const { return ok; }
};

// The first group and administrator (the password stored as a salted hash) and the settings
// rows of a new database: 1 Version "3.0.51", 3 DoBackup false, 4 BackupPath (the home's
// "BackUp/"), 6 BackupCount 10 (its default), 5 BackupLastDate "0". One transaction; throws
// norvane::db::Error.
void InsertInitialRows(db::Connection &conn, const QString &groupName, const QString &userName,
                       const QString &password);

// Makes the current schema in an empty database: the tables of the creation script with their
// seed rows, then the start-up upgrade. Throws norvane::db::Error.
void buildSchema(db::Connection &conn);

// The user tables of a database, in the order the connection gives them.
QStringList GetTableList(db::Connection &conn);

// A new SQLite database file. An existing file is never replaced: the answer is then false.
AdminResult CreateAccessDatabase(const DatabaseTarget &target);
// A new PostgreSQL database; removed again when anything after its creation fails.
AdminResult CreateSQLServerDatabase(const DatabaseTarget &target);
// Drops a PostgreSQL database (refused while sessions are connected to it).
AdminResult DropSQLServerDatabase(const DatabaseTarget &target);
// Creates `target` on either engine.
AdminResult CreateDatabase(const DatabaseTarget &target);

// Copies an SQLite database into a new PostgreSQL database (created here, dropped again on
// failure). The source file is only read: a snapshot of it is upgraded and copied.
AdminResult MigrateAccessToSQLServer(const QString &sourceFile, const DatabaseTarget &target);
// Copies an SQLite database into a new SQLite database (created here, removed on failure).
AdminResult MigrateAccessToAccess(const QString &sourceFile, const DatabaseTarget &target);

// After a migration into `target`: users of an old database kept in table sec_Users are
// rebuilt in secUsers beside the migration administrator; a database without any user gets
// the migration administrator; then the backup settings are reset (no backup, an empty folder,
// the default count: the old paths belong to the old database). Runs in the caller's transaction.
// Throws norvane::db::Error.
void MigrateUsers(db::Connection &source, db::Connection &target);

} // namespace norvane::dbcreate
