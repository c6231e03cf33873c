#pragma once
// Backup and restore of a PostgreSQL data source into one backup file per month,
// "<BackupPath>yyyymm.bak" (the year and month of the database server's date).
//
// The file is a zip archive of backup sets: each set is one `pg_dump -Fc` dump (a member
// "set-0001.dump", "set-0002.dump"...), listed in the member "manifest.json" with its position,
// type, dates and name. The first backup of a month creates the file; the later ones of that
// month append a set. Every set is a complete dump that pg_restore restores on its own, so the
// sets are all of type 1 (database); a set of type 5 (differential) found in a list restores as
// the set itself.
//
// pg_dump and pg_restore get the server, user and database in their environment and the
// password through PGPASSFILE (the data source's password file), never on a command line. The
// file is written under a temporary name and renamed when complete: a failure never deletes or
// damages an existing backup file. Nothing here changes the database server's configuration.
#include "library/generations/data/adoconn/Tk47AdoConnection.h"

#include <QDateTime>
#include <QList>
#include <QProcessEnvironment>
#include <QString>

#include <functional>

namespace norvane::server {

enum TBackupType { btFULL = 0, btDIFF = 1 };

// One backup set of a monthly file, with the columns RESTORE HEADERONLY answered.
struct TBackupSetHeader {
    int Position = 0;
    int BackupType = 1; // 1 database (full), 5 differential
    QString BackupName;
    QString BackupDescription;
    QString DatabaseName;
    QString ServerName;
    QString UserName;
    QDateTime BackupStartDate;
    QDateTime BackupFinishDate;
    qint64 BackupSize = 0; // bytes of the dump
    QString Member;        // the dump's member in the file
};

// The server ends its own sessions on a database before a restore replaces it; the server
// program installs this hook (none: nothing to end).
using CloseSessionsHook = std::function<void(const QString &database)>;
void SetCloseSessionsHook(CloseSessionsHook hook);

// The environment of pg_dump and pg_restore for a connection: PGHOST, PGPORT, PGUSER,
// PGDATABASE and PGPASSFILE (when the connection names a password file; else PGPASSWORD for a
// password held in memory) over the current environment.
QProcessEnvironment PgToolEnvironment(const db::ConnectParams &params, const QString &database);
// The path of a PostgreSQL tool: NORVANE_PG_BINDIR/name when that is set, else the name.
QString PgToolPath(const QString &name);

class BackUpRestoreSQLServer
{
public:
    // True when the backup file exists and is not a folder (the file is on this machine).
    static bool IsSQlFileExist(const QString &fileName);
    // The database server's current date and time (the backup clock when it is fixed).
    static QDateTime GetSQLServerDate(n47::Tk47AdoConnection &conn);

    // Backs the database up into the file: btFULL into a new file, btDIFF appended to the file
    // (a new file when there is none). True when the set was written.
    bool SQLServerDBBackup(const QString &name, const QString &fileName,
                           n47::Tk47AdoConnection &conn, TBackupType type);
    // The day's backup: true when the database is backed up for today (now or earlier today);
    // a new backup sets lastDate to today.
    bool BackUpSQLDataBase(const QString &name, const QString &path, int &lastDate,
                           n47::Tk47AdoConnection &conn);
    // Replaces the database with the set at `position` of the file: the set is restored into a
    // new database first, then every session of the database is ended and the new database
    // takes its name. conn (on that database) is closed during the restore and opened again
    // afterwards. True when the database now holds the set.
    bool RestoreSQLDataBase(const QString &name, const QString &fileName, int position,
                            int setType, n47::Tk47AdoConnection &conn);

    // The sets of a backup file in position order (RESTORE HEADERONLY). False when the file
    // cannot be read or is no backup file of this program.
    static bool ReadBackupHeaders(const QString &fileName, QList<TBackupSetHeader> &sets,
                                  QString *error = nullptr);

    // Why the last operation failed.
    QString ErrorMessage;

private:
    bool dumpDatabase(const QString &name, const QString &dumpFile,
                      const db::ConnectParams &params);
    bool writeSet(const QString &name, const QString &fileName, n47::Tk47AdoConnection &conn,
                  bool append);
    bool fail(const QString &message);
};

} // namespace norvane::server
