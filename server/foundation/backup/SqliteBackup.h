#pragma once
// The daily backup of an SQLite data source: a consistent copy taken with SQLite's online
// backup API (other connections keep working meanwhile), packed into "<folder>yyyymmdd.zip"
// as the one entry "<database file name>". The zip is written under a temporary name and
// renamed when complete; the day's zip is the marker that the day's backup is done.
#include <QString>
#include <QStringList>

namespace norvane::server {

// Copies the database sourceFile into destFile (created) with the online backup API. With
// scratch the copy is not flushed to disk (it is packed and deleted right away). False with
// the reason in error.
bool SqliteOnlineBackup(const QString &sourceFile, const QString &destFile, QString *error,
                        bool scratch = false);

struct AccessBackupResult {
    enum Status { Written, AlreadyDone, Failed };
    Status status = Failed;
    QString zipFile;          // the day's zip
    QString error;            // why it failed
    QStringList deleted;      // zips removed by the retention
};

// Backs sourceFile up into today's zip of backupFolder (the backup clock's today) unless that
// zip exists, then keeps the maxCount newest zips (0: all). A failure deletes nothing.
AccessBackupResult AccessBackup(const QString &sourceFile, const QString &backupFolder,
                                int maxCount);

} // namespace norvane::server
