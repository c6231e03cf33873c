/*
 * Names backup files by date, reads the date back from such names, and deletes the oldest ones
 * beyond a given count. The name alone decides a file's age, so the naming functions and
 * BackupFileDate() must change together.
 */
#include "BackupFiles.h"

#include "server/foundation/utils/ServerUtils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

namespace norvane::server {

QString WithTrailingSlash(const QString &folder)
{
    // An empty folder stays empty; adding "/" would turn a relative name into one at the root.
    if (folder.isEmpty() || folder.endsWith(u'/'))
        return folder;
    return folder + u'/';
}

QString MonthBackupFileName(const QString &folder, const QDate &date)
{
    return WithTrailingSlash(folder) + date.toString(QStringLiteral("yyyyMM")) + u".bak";
}

QString DayBackupFileName(const QString &folder, const QDate &date)
{
    return WithTrailingSlash(folder) + date.toString(QStringLiteral("yyyyMMdd")) + u".zip";
}

QDate BackupFileDate(const QString &fileName)
{
    static const QRegularExpression month(QStringLiteral("^(\\d{4})(\\d{2})\\.bak$"),
                                          QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression day(QStringLiteral("^(\\d{4})(\\d{2})(\\d{2})\\.zip$"),
                                        QRegularExpression::CaseInsensitiveOption);
    const QString name = QFileInfo(fileName).fileName();
    QRegularExpressionMatch m = month.match(name);
    // A month file counts as the first of its month: "202602.bak" gives 2026-02-01. Digits that
    // form no real date give an invalid QDate, which the retention skips.
    if (m.hasMatch())
        return QDate(m.captured(1).toInt(), m.captured(2).toInt(), 1);
    m = day.match(name);
    if (m.hasMatch())
        return QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    return {};
}

bool DeleteBackupFile(const QString &file)
{
    const QFileInfo info(file);
    // exists() follows links and is false for a dangling one, so the link itself is tested too.
    if (!info.exists() && !info.isSymLink())
        return true;
    if (info.isDir() && !info.isSymLink())
        return false;
    QFile::remove(file);
    const QFileInfo after(file);
    // Success means the file is gone, whatever remove() answered.
    return !after.exists() && !after.isSymLink();
}

QStringList DeleteLocalExtraBackupFiles(int maxCount, const QString &folder,
                                        const QString &pattern, const QString &keep)
{
    QStringList deleted;
    if (maxCount <= 0)
        return deleted;
    const QDir dir(folder);
    struct Dated {
        QDate date;
        QString name;
    };
    QList<Dated> files;
    const QStringList names = dir.entryList({pattern}, QDir::Files | QDir::System | QDir::Hidden);
    for (const QString &name : names) {
        const QDate date = BackupFileDate(name);
        if (date.isValid())
            files.append({date, name});
    }
    std::sort(files.begin(), files.end(), [](const Dated &a, const Dated &b) {
        return a.date != b.date ? a.date < b.date : a.name < b.name;
    });
    const QString keepName = keep.isEmpty() ? QString() : QFileInfo(keep).fileName();
    // With 10 dated files and maxCount 7 the surplus is 3, so the three oldest are tried.
    qsizetype surplus = files.size() - maxCount;
    for (const Dated &file : std::as_const(files)) {
        if (surplus <= 0)
            break;
        // Files dated after the one just written (a clock set back) are never reached.
        if (file.name == keepName)
            break;
        if (DeleteBackupFile(dir.filePath(file.name))) {
            deleted.append(file.name);
            WriteLogLine(QStringLiteral("Backup file deleted (retention): ") + file.name);
        } else {
            WriteLogLine(QStringLiteral("Cannot delete backup file: ") + file.name);
        }
        // A failed deletion uses up the surplus as well, so a newer file is not deleted in place
        // of one that cannot be removed.
        --surplus;
    }
    return deleted;
}

} // namespace norvane::server
