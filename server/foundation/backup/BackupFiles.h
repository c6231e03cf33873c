#pragma once
// Names of the backup files and their retention. A PostgreSQL data source is backed up into one
// file per month, "yyyymm.bak"; an SQLite data source into one zip per day, "yyyymmdd.zip".
// Retention goes by the date in the name, never by name order or file times, and touches no
// file whose name is not such a date.
#include <QDate>
#include <QString>
#include <QStringList>

namespace norvane::server {

// The folder with a trailing "/".
QString WithTrailingSlash(const QString &folder);

// folder + year (4 digits) + month (2 digits) + ".bak".
QString MonthBackupFileName(const QString &folder, const QDate &date);
// folder + year (4 digits) + month (2 digits) + day (2 digits) + ".zip".
QString DayBackupFileName(const QString &folder, const QDate &date);

// The date a backup file's name stands for: the first of the month of "yyyymm.bak", the day of
// "yyyymmdd.zip" (extensions without regard to case); an invalid date for any other name.
QDate BackupFileDate(const QString &fileName);

// Deletes a backup file (a link is removed, not what it points to; a folder is never touched).
// False when it is still there afterwards.
bool DeleteBackupFile(const QString &file);

// Keeps the maxCount newest backup files of the folder whose names match pattern ("*.bak",
// "*.zip") and deletes the older ones, oldest first. A count of 0 or less keeps everything;
// the file `keep` (the one just written) and files dated after it are never deleted. Answers
// the names deleted.
QStringList DeleteLocalExtraBackupFiles(int maxCount, const QString &folder,
                                        const QString &pattern, const QString &keep = {});

} // namespace norvane::server
