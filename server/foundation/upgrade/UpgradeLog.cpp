#include "UpgradeLog.h"

#include <QDir>
#include <QFile>
#include <QMutex>
#include <QMutexLocker>

namespace norvane::upgrade {

namespace {
QMutex logMutex; // lines of concurrent runs never interleave
}

UpgradeLog::UpgradeLog(QString home, QDate day)
    : m_home(std::move(home)), m_day(day.isValid() ? day : QDate::currentDate())
{
}

QString UpgradeLog::fileName() const
{
    const QString day = QString::number(m_day.year() * 10000 + m_day.month() * 100 + m_day.day());
    return QDir(m_home).filePath(QStringLiteral("Data/Upgrade/") + day + QStringLiteral(".txt"));
}

bool UpgradeLog::appendLine(const QString &text) const
{
    QMutexLocker lock(&logMutex);
    const QString name = fileName();
    QDir().mkpath(QFileInfo(name).absolutePath());
    QFile file(name);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    const QByteArray line = text.toUtf8() + "\r\n";
    return file.write(line) == line.size();
}

} // namespace norvane::upgrade
