#pragma once
// The daily backup of an SQLite data source: a consistent copy taken with SQLite's online
// backup API (other connections keep working meanwhile), packed into "<folder>yyyymmdd.zip"
// as the one entry "<database file name>". The zip is written under a temporary name and
// renamed when complete; the day's zip is the marker that the day's backup is done.
#include <QString>
#include <QStringList>

struct sqlite3;

namespace norvane::server {

// Copies every page of the database file sourceFile into the open connection dest, inside one
// read transaction of the source: a consistent copy while other connections keep working.
bool CopySqlitePages(const QString &sourceFile, sqlite3 *dest, QString &problem);

// Copies the database sourceFile into destFile (created) with the online backup API. With
// scratch the copy is not flushed to disk (it is packed and deleted right away). False with
// the reason in error.
bool SqliteOnlineBackup(const QString &sourceFile, const QString &destFile, QString *error,
                        bool scratch = false);

struct AccessBackupResult {
    enum Status { Written, AlreadyDone, Failed };
    Status status = Failed;
    QString zipFile;     // the day's zip
    QString error;       // why it failed
    QStringList deleted; // zips removed by the retention
};

// A database up to this size (with its WAL) is copied into memory and stored from there;
// a larger one goes through a scratch file beside the zip.
constexpr qint64 SqliteInMemoryBackupLimit = qint64(256) << 20;

// Backs sourceFile up into today's zip of backupFolder (the backup clock's today) unless that
// zip exists, then keeps the maxCount newest zips (0: all). A failure deletes nothing.
AccessBackupResult AccessBackup(const QString &sourceFile, const QString &backupFolder,
                                int maxCount, qint64 inMemoryLimit = SqliteInMemoryBackupLimit);

} // namespace norvane::server
