#include "server/foundation/container/UserRights.h"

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
};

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
    return users;
}

} // namespace

void securityTablesChanged()
{
    ++generation;
}

void checkLiveUser(rpc::Session &session)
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
        lock.unlock();
        auto *own = dynamic_cast<SessionConnection *>(&session.database());
        db::Connection *conn = own ? own->connection().Connection() : nullptr;
        if (!conn)
            return; // no database: the call answers its neutral value anyway
        QHash<int, UserRow> users;
        try {
            users = readUsers(*conn);
        } catch (const db::Error &e) {
            // No user table to hold the session against: it keeps the rights of its login.
            qWarning("live user check: %s", e.what());
            return;
        }
        find(users);
        lock.lock();
        if (generation.load() == current) {
            cachedUsers = users;
            cachedGeneration = current;
        }
    }
    lock.unlock();
    if (!user || !user->active)
        throw rpc::Error(session.text(QStringLiteral("المستخدم لم يعد موجوداً أو تم إيقافه"),
                                      QStringLiteral("The user no longer exists or is disabled")));
    if (user->features != session.userRights())
        session.bindUser(session.userId(), user->features);
}

} // namespace norvane::services
