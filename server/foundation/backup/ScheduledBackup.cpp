/*
 * Backs up the connected data source and records the day it was done. BackupIfDue tests the stored
 * day and passes control to BackupDataSource, which branches on the engine: PostgreSQL goes to a
 * file named after the month, another engine to the zip of AccessBackup. Both branches fill the
 * same result, so the error prompt, the second clean-up and the storing of lastDate are shared.
 * lastDate belongs to the caller and is changed in place.
 */
#include "ScheduledBackup.h"

#include "platform/core/Clock.h"
#include "BackupFiles.h"
#include "PostgresBackup.h"
#include "SqliteBackup.h"

#include "common/settings/FixedSettings.h"
#include "library/components/core/ProgramPaths.h"
#include "library/components/core/Prompt.h"
#include "library/components/dates/IntDates.h"
#include "server/foundation/utils/ServerUtils.h"

#include <QDir>

namespace norvane::server {

QString BackupFolder(const QString &backupPath)
{
    const QString path = backupPath.trimmed();
    // Tested after trimming, so a path of blanks also means the default folder. Otherwise "
    // /srv//bak/ " is cleaned to "/srv/bak" and then gets its slash back.
    if (path.isEmpty())
        return n47::ProgPath() + QStringLiteral("BackUp/");
    return WithTrailingSlash(QDir::cleanPath(path));
}

bool IsBackupDue(bool doBackup, int backupLastDate, const QDate &today)
{
    // Compares for inequality and not for order, so a stored day later than today also makes a
    // backup due.
    return doBackup && n47::DateToInt(today) != backupLastDate;
}

BackupRunResult BackupDataSource(n47::Tk47AdoConnection &conn, const QString &backupPath,
                                 int backupCount, int &lastDate)
{
    BackupRunResult result;
    const QString folder = BackupFolder(backupPath);
    const db::ConnectParams params = conn.ConnectParams();
    QString otherPattern;
    if (params.engine == db::Engine::PostgreSQL) {
        BackUpRestoreSQLServer backup;
        const int before = lastDate;
        const QDate today = BackUpRestoreSQLServer::GetSQLServerDate(conn).date();
        result.file = MonthBackupFileName(folder, today);
        // Looked up before the backup runs, as afterwards the file would be there in either case.
        const bool existed = BackUpRestoreSQLServer::IsSQlFileExist(result.file);
        // The && keeps the backup from starting without its folder; the error text may then be
        // empty, and the general one below takes its place.
        result.ok = QDir().mkpath(folder)
                    && backup.BackUpSQLDataBase(params.database, folder, lastDate, conn);
        result.newBackup = result.ok && (lastDate != before || !existed);
        result.error = backup.ErrorMessage;
        if (result.newBackup)
            result.deleted = DeleteLocalExtraBackupFiles(backupCount, folder,
                                                         QStringLiteral("*.bak"), result.file);
        otherPattern = QStringLiteral("*.zip");
    } else {
        const AccessBackupResult access = AccessBackup(params.path, folder, backupCount);
        result.file = access.zipFile;
        result.ok = access.status != AccessBackupResult::Failed;
        result.newBackup = access.status == AccessBackupResult::Written;
        result.error = access.error;
        result.deleted = access.deleted;
        if (result.newBackup)
            lastDate = n47::DateToInt(clock::today());
        otherPattern = QStringLiteral("*.bak");
    }
    if (!result.ok) {
        if (result.error.isEmpty())
            result.error = QStringLiteral("Backup failed");
        n47::PromptError(result.error);
        return result;
    }
    if (result.newBackup) {
        result.deleted += DeleteLocalExtraBackupFiles(backupCount, folder, otherPattern);
        // The backup file is already written here, so a failure to store the day is logged and the
        // result stays ok.
        try {
            conn.SaveSetting(shared::SettingId(shared::TFixedSetting::BackupLastDate),
                             shared::FixedSettingName(shared::TFixedSetting::BackupLastDate),
                             lastDate);
        } catch (const db::Error &e) {
            WriteLogLine(QStringLiteral("Cannot store BackupLastDate: ") + e.message());
        }
    }
    return result;
}

BackupRunResult BackupIfDue(n47::Tk47AdoConnection &conn, bool doBackup, const QString &backupPath,
                            int backupCount, int &lastDate)
{
    if (!IsBackupDue(doBackup, lastDate, clock::today())) {
        BackupRunResult result;
        result.ok = true;
        return result;
    }
    return BackupDataSource(conn, backupPath, backupCount, lastDate);
}

} // namespace norvane::server
