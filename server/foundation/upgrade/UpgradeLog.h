#pragma once
// The upgrade log: one text file per day, "Data/Upgrade/<yyyymmdd>.txt" under the program's
// home, to which the transactional upgrade items append the statements they run.
#include <QDate>
#include <QString>

namespace norvane::upgrade {

class UpgradeLog
{
public:
    // home: the program's home folder. The day defaults to today's date.
    explicit UpgradeLog(QString home, QDate day = {});

    // Path of the day's file.
    QString fileName() const;
    // Appends the text and a line break; creates the folder and the file when missing.
    // Answers false when the file cannot be written (the upgrade goes on regardless).
    bool appendLine(const QString &text) const;

private:
    QString m_home;
    QDate m_day;
};

} // namespace norvane::upgrade
