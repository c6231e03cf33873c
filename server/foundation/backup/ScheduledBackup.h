#pragma once
// The server's regular backup of the current data source, once a day: at start-up and from
// the tray window's 10-minute timer while backups are on. A PostgreSQL data source goes into the
// month's backup file (PostgresBackup.h), an SQLite data source into the day's zip
// (SqliteBackup.h); after a new backup the backup folder keeps the BackupCount newest files
// and the day is stored as setting 5, BackupLastDate.
#include "library/generations/data/adoconn/Tk47AdoConnection.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace norvane::server {

// The backup folder of a BackupPath setting: the folder "BackUp/" of the program's home when
// the setting is empty; always with a trailing "/".
QString BackupFolder(const QString &backupPath);

// True when the day's backup is due: backups are on and the last backup was not today.
bool IsBackupDue(bool doBackup, int backupLastDate, const QDate &today);

struct BackupRunResult {
    bool ok = false;        // the data source is backed up for today
    bool newBackup = false; // a backup was written by this run
    QString file;           // the backup file of today
    QString error;
    QStringList deleted; // backup files removed by the retention
};

// Backs up the data source that conn (open) is connected to into backupPath, unless the day's
// backup exists; a new backup sets lastDate to today, is stored as BackupLastDate on conn, and
// is followed by the retention of backupCount files ("*.bak" and "*.zip"; 0 keeps all).
BackupRunResult BackupDataSource(n47::Tk47AdoConnection &conn, const QString &backupPath,
                                 int backupCount, int &lastDate);

// The start-up backup: BackupDataSource when IsBackupDue, else nothing (ok, no new backup).
BackupRunResult BackupIfDue(n47::Tk47AdoConnection &conn, bool doBackup, const QString &backupPath,
                            int backupCount, int &lastDate);

} // namespace norvane::server
