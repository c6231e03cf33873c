#pragma once
// The clock of the backup routines: the local time, or a fixed moment that tests set.
#include <QDate>
#include <QDateTime>

namespace norvane::server {

// Now, by the backup clock.
QDateTime BackupNow();
// Today, by the backup clock.
QDate BackupToday();
// True while a fixed moment is set.
bool BackupClockIsFixed();
// Fixes the clock at a moment; an invalid moment goes back to the local time.
void SetBackupClock(const QDateTime &moment);

} // namespace norvane::server
