/*
 * Copies an SQLite database page by page with the online backup API and packs the copy into the
 * zip of the day. AccessBackup chooses the way by size: a small database passes through a
 * SqliteImage in memory, a larger one through a scratch file made by SqliteOnlineBackup. Both ways
 * end in CopySqlitePages, which needs an open destination connection and leaves closing it to the
 * caller. Reasons for a failure travel back as text through the problem and error arguments.
 */
#include "SqliteBackup.h"

#include "platform/core/Clock.h"
#include "BackupFiles.h"
#include "SqliteImage.h"
#include "platform/zip/ZipArchive.h"

#include "server/foundation/utils/ServerUtils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

namespace norvane::server {

using archive::IsSafeZipEntryName;
using archive::PartFileName;
using archive::ReplaceFile;
using archive::ZipReader;
using archive::ZipWriter;

namespace {

// Whether the database entry of the day's zip is deflated. Storing keeps the backup as cheap
// as the copy itself.
constexpr bool CompressDatabase = false;

// SQLite leaves the handle null when it has no memory for one, and a null handle has no message of
// its own to ask for.
QString sqliteError(sqlite3 *db)
{
    return db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("out of memory");
}

} // namespace

bool CopySqlitePages(const QString &sourceFile, sqlite3 *dest, QString &problem)
{
    if (!QFileInfo(sourceFile).isFile()) {
        problem = QStringLiteral("Database file not found: ") + sourceFile;
        return false;
    }
    sqlite3 *source = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(sourceFile).constData(), &source,
                        SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr)
        != SQLITE_OK) {
        problem = sqliteError(source);
        // A failed open can still hand out a connection, which has to be closed like a good one;
        // closing null does nothing.
        sqlite3_close_v2(source);
        return false;
    }
    sqlite3_busy_timeout(source, 10000);
    sqlite3_backup *backup = sqlite3_backup_init(dest, "main", source, "main");
    if (!backup) {
        // A failed init leaves its error on the destination connection, not on the source.
        problem = sqliteError(dest);
        sqlite3_close_v2(source);
        return false;
    }
    int rc = SQLITE_OK;
    // A step of -1 copies all remaining pages in one call, so the source is read in a single
    // transaction. Busy and locked are the results worth another try: 200 rounds with 50 ms of
    // sleep add up to 10 seconds, on top of the busy timeout.
    for (int attempt = 0; attempt < 200; ++attempt) {
        rc = sqlite3_backup_step(backup, -1);
        if (rc != SQLITE_BUSY && rc != SQLITE_LOCKED)
            break;
        sqlite3_sleep(50);
    }
    // Finishing releases the backup's hold on both connections, so it comes before the source is
    // closed. rc keeps the result of the last step, where SQLITE_DONE is the one success.
    sqlite3_backup_finish(backup);
    sqlite3_close_v2(source);
    if (rc != SQLITE_DONE) {
        problem = QString::fromUtf8(sqlite3_errstr(rc));
        return false;
    }
    if (sqlite3_errcode(dest) != SQLITE_OK) {
        problem = sqliteError(dest);
        return false;
    }
    return true;
}

namespace {

// The copy in a scratch file beside the zip, deleted afterwards.
bool zipThroughFile(const QString &sourceFile, const QString &entry, const QString &zipFile,
                    QString &problem)
{
    const QString copy = PartFileName(QFileInfo(zipFile).absolutePath() + u'/' + entry);
    bool ok = SqliteOnlineBackup(sourceFile, copy, &problem, true);
    if (ok) {
        // The inner block destroys the writer before the scratch copy it read from is removed.
        ZipWriter zip(zipFile);
        ok = zip.addFile(entry, copy, CompressDatabase) && zip.commit();
        if (!ok)
            problem = zip.error();
    }
    QFile::remove(copy);
    return ok;
}

// The copy taken into memory and stored from there.
bool zipThroughMemory(const QString &sourceFile, const QString &entry, const QString &zipFile,
                      QString &problem)
{
    // Declared before the writer and so destroyed after it: the bytes handed to addBytes stay
    // valid for the writer's whole life.
    SqliteImage image;
    if (!image.copyFrom(sourceFile, &problem))
        return false;
    ZipWriter zip(zipFile);
    const bool ok =
        zip.addBytes(entry, image.data(), qint64(image.size()), CompressDatabase) && zip.commit();
    if (!ok)
        problem = zip.error();
    return ok;
}

} // namespace

bool SqliteOnlineBackup(const QString &sourceFile, const QString &destFile, QString *error,
                        bool scratch)
{
    sqlite3 *dest = nullptr;
    QString problem;
    bool ok =
        sqlite3_open_v2(QFile::encodeName(destFile).constData(), &dest,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr)
        == SQLITE_OK;
    if (!ok) {
        problem = sqliteError(dest);
    } else {
        if (scratch)
            sqlite3_exec(dest, "PRAGMA synchronous=OFF; PRAGMA journal_mode=OFF", nullptr, nullptr,
                         nullptr);
        ok = CopySqlitePages(sourceFile, dest, problem);
    }
    // Closed before the removal below, so that no open handle remains on a failed copy.
    sqlite3_close_v2(dest);
    if (!ok) {
        QFile::remove(destFile);
        if (error)
            *error = problem;
    }
    return ok;
}

AccessBackupResult AccessBackup(const QString &sourceFile, const QString &backupFolder,
                                int maxCount, qint64 inMemoryLimit)
{
    AccessBackupResult result;
    const QString folder = WithTrailingSlash(backupFolder);
    result.zipFile = DayBackupFileName(folder, clock::today());
    if (folder.isEmpty() || !QDir().mkpath(folder)) {
        result.error = QStringLiteral("Cannot create the backup folder ") + backupFolder;
        WriteLogLine(QStringLiteral("Backup: ") + result.error);
        return result;
    }
    // The existing zip alone decides, whatever the stored last day says, so a second run on the
    // same day writes and deletes nothing.
    if (QFileInfo::exists(result.zipFile)) {
        result.status = AccessBackupResult::AlreadyDone;
        return result;
    }
    const QString entry = QFileInfo(sourceFile).fileName();
    // The limit is inclusive: with the default, a database and WAL of exactly 268435456 bytes
    // together still go through memory.
    const bool ok = SqliteFilesSize(sourceFile) <= inMemoryLimit
                        ? zipThroughMemory(sourceFile, entry, result.zipFile, result.error)
                        : zipThroughFile(sourceFile, entry, result.zipFile, result.error);
    if (!ok) {
        WriteLogLine(QStringLiteral("Backup of %1 failed: %2").arg(sourceFile, result.error));
        return result;
    }
    result.status = AccessBackupResult::Written;
    WriteLogLine(QStringLiteral("Backup of %1 written to %2").arg(sourceFile, result.zipFile));
    result.deleted =
        DeleteLocalExtraBackupFiles(maxCount, folder, QStringLiteral("*.zip"), result.zipFile);
    return result;
}

} // namespace norvane::server
