/*
 * Names the log file of one day, fixed at construction, and appends lines to it.
 */
#include "UpgradeLog.h"

#include "library/components/core/Log.h"
#include "platform/core/Clock.h"

#include <QDir>
#include <QFileInfo>

namespace norvane::upgrade {

UpgradeLog::UpgradeLog(QString home, QDate day)
    : m_home(std::move(home)), m_day(day.isValid() ? day : clock::today())
{}

QString UpgradeLog::fileName() const
{
    // The sum keeps leading zeros: year 2024, month 3, day 5 give 20240000 + 300 + 5 = 20240305.
    const QString day = QString::number(m_day.year() * 10000 + m_day.month() * 100 + m_day.day());
    return QDir(m_home).filePath(QStringLiteral("Data/Upgrade/") + day + QStringLiteral(".txt"));
}

bool UpgradeLog::appendLine(const QString &text) const
{
    const QString name = fileName();
    QDir().mkpath(QFileInfo(name).absolutePath());
    return n47::AppendLogLine(name, text);
}

} // namespace norvane::upgrade
