#include "BackupClock.h"

#include <QMutex>

namespace norvane::server {

namespace {

// Guards fixedMoment, whose validity alone decides between fixed and local time.
QMutex clockMutex;
QDateTime fixedMoment;

} // namespace

QDateTime BackupNow()
{
    QMutexLocker lock(&clockMutex);
    return fixedMoment.isValid() ? fixedMoment : QDateTime::currentDateTime();
}

QDate BackupToday()
{
    // Takes no lock here: BackupNow() locks the same non-recursive mutex, and a second lock would
    // deadlock.
    return BackupNow().date();
}

bool BackupClockIsFixed()
{
    QMutexLocker lock(&clockMutex);
    return fixedMoment.isValid();
}

void SetBackupClock(const QDateTime &moment)
{
    QMutexLocker lock(&clockMutex);
    fixedMoment = moment;
}

} // namespace norvane::server
