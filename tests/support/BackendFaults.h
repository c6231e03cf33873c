#pragma once
// The minor page faults of a PostgreSQL session's backend, read from /proc: what a save costs
// the backend in memory it has to fault in again. Works where the database server's processes
// are visible (a cluster on this machine).
#include "platform/db/Connection.h"

#include <QFile>
#include <QString>

namespace norvane::test {

// The minor page faults of a process so far; -1 when its entry cannot be read.
inline qint64 minorFaults(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (pid <= 0 || !stat.open(QIODevice::ReadOnly))
        return -1;
    // The fields after the name, which is in brackets and may hold spaces: state is the
    // first, minflt the eighth.
    const QByteArray text = stat.readAll();
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    return fields.size() > 7 ? fields.at(7).toLongLong() : -1;
}

// The backend of the one other connection of our own to `c`'s database whose last statement
// committed (a server session's, after a save); 0 when there is not exactly one.
inline qint64 committingBackend(db::Connection &c)
{
    const auto backends = c.query(QStringLiteral(
        "SELECT pid FROM pg_stat_activity WHERE datname = current_database() AND pid <>"
        " pg_backend_pid() AND application_name = 'norvane' AND query LIKE '%COMMIT%'"));
    return backends.rowCount() == 1 ? backends.integer(0, 0) : 0;
}

} // namespace norvane::test
