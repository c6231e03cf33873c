/*
 * Holds each call of a logged-in session against the user's current row in the security tables
 * instead of the rights bound at login. A process-wide cache of all users is kept under a mutex
 * and stamped with a generation number. securityTablesChanged() raises that number, and the next
 * liveScreenRights() that sees a different stamp reads the tables again on its own session's
 * connection. administratorCount() bypasses the cache and asks the database directly.
 */
#include "server/foundation/container/UserRights.h"

#include "common/remote/ScreenRights.h"
#include "platform/rpc/Value.h"
#include "server/foundation/container/SessionConnection.h"

#include <QHash>

#include <atomic>
#include <mutex>
#include <optional>

namespace norvane::services {

namespace {

struct UserRow {
    qint64 features = 0;
    bool active = true;
    remote::ScreenRights screens{};
};

// Starts one above cachedGeneration, so the first call finds no match and fills the cache.
std::atomic<quint64> generation{1};
std::mutex cacheMutex;
quint64 cachedGeneration = 0;
QHash<int, UserRow> cachedUsers;

QHash<int, UserRow> readUsers(db::Connection &conn)
{
    db::ServerAuthorityScope own(conn);
    const db::Result r = conn.guardedQuery(
        QStringLiteral("SELECT User_id, Features, Expired FROM secUsers WHERE Parent_id > 0"));
    QHash<int, UserRow> users;
    for (qsizetype row = 0; row < r.rowCount(); ++row)
        users.insert(int(r.integer(row, 0)), UserRow{r.integer(row, 1), r.integer(row, 2) == 0});
    // The screen rights of each user, as his login hands them to the client.
    const db::Result s =
        conn.guardedQuery(QStringLiteral("SELECT User_id, Sec_name, Features FROM secUsersList"));
    QHash<int, QHash<QString, int>> screens;
    for (qsizetype row = 0; row < s.rowCount(); ++row)
        screens[int(s.integer(row, 0))].insert(s.value(row, 1).toString().toLower(),
                                               int(s.integer(row, 2)));
    // Rows whose user id the first query did not return, such as those of a group, are dropped. A
    // user without rows keeps the default screens value.
    for (auto it = screens.cbegin(); it != screens.cend(); ++it) {
        const auto user = users.find(it.key());
        if (user != users.end())
            user->screens = remote::ScreenRights(it.value());
    }
    return users;
}

} // namespace

QString rightRefusalText(const rpc::Session &session)
{
    return session.text(QStringLiteral("ليس لديك صلاحية لهذه العملية"),
                        QStringLiteral("You do not have the right to do this"));
}

QString lastAdministratorText(const rpc::Session &session)
{
    return session.text(
        QStringLiteral("لا يمكن تنفيذ التغيير: لن يبقى مستخدم له صلاحيات مدير النظام"),
        QStringLiteral("The change is refused: no user would keep the administrator rights"));
}

// The mask demands all six bits: Features 127 counts because 127 & 63 is 63, while 31 does not. A
// null Expired counts as active. Inside a transaction on conn the count includes that
// transaction's own changes.
qint64 administratorCount(db::Connection &conn)
{
    db::ServerAuthorityScope own(conn);
    const db::Result r =
        conn.query(QStringLiteral("SELECT Count(*) FROM secUsers WHERE Parent_id > 0"
                                  " AND COALESCE(Expired, 0) = 0 AND (Features & %1) = %1")
                       .arg(AllUserRights));
    return r.isEmpty() ? 0 : r.value(0, 0).toLongLong();
}

// Call this after the change is committed; earlier, another session could read the old rows and
// cache them under the new number.
void securityTablesChanged()
{
    ++generation;
}

remote::ScreenRights liveScreenRights(rpc::Session &session)
{
    const quint64 current = generation.load();
    std::optional<UserRow> user;
    const auto find = [&](const QHash<int, UserRow> &users) {
        const auto it = users.constFind(session.userId());
        if (it != users.constEnd())
            user = *it;
    };
    std::unique_lock lock(cacheMutex);
    if (cachedGeneration == current) {
        find(cachedUsers);
    } else {
        // The lock is not held during the queries, so a slow database does not stall other
        // sessions; several may read at once.
        lock.unlock();
        auto *own = dynamic_cast<SessionConnection *>(&session.database());
        db::Connection *conn = own ? own->connection().Connection() : nullptr;
        if (!conn)
            return {}; // no database: the call answers its neutral value anyway
        QHash<int, UserRow> users;
        try {
            users = readUsers(*conn);
        } catch (const db::Error &e) {
            // No user table to hold the session against: it keeps the rights of its login.
            qWarning("live user check: %s", e.what());
            return {};
        }
        find(users);
        lock.lock();
        // If the number moved from 5 to 6 during the read, the rows may predate the change: they
        // serve this call but are not cached.
        if (generation.load() == current) {
            cachedUsers = users;
            cachedGeneration = current;
        }
    }
    lock.unlock();
    // A deleted user has no entry at all; a disabled one has an entry with active false.
    if (!user || !user->active)
        throw rpc::Error(session.text(QStringLiteral("المستخدم لم يعد موجوداً أو تم إيقافه"),
                                      QStringLiteral("The user no longer exists or is disabled")));
    if (user->features != session.userRights())
        session.bindUser(session.userId(), user->features);
    return user->screens;
}

} // namespace norvane::services
