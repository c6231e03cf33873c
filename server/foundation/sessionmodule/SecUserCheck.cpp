/*
 * Decides whether a delta to secUsers may be applied for the calling session. The delta check set
 * up in SessionModule.cpp first runs checkSecUserDelta, which holds each row against the caller's
 * rights and fills in missing rights of new rows. It then runs checkKeepsAdministrator, which
 * replays the delta on an in-memory copy of the table and looks for a remaining administrator.
 * Both refuse by throwing db::Error, so a plain return lets the delta pass.
 */
#include "server/foundation/sessionmodule/SecUserCheck.h"

#include "platform/db/Connection.h"
#include "server/foundation/container/UserRights.h"

namespace norvane::services {

void checkSecUserDelta(const rpc::Session &session, const QString &table, data::Delta &delta)
{
    const auto refuse = [&] { throw db::Error(rightRefusalText(session), "42501"); };
    if (!session.isLoggedIn()
        || table.compare(QLatin1String("secUsers"), Qt::CaseInsensitive) != 0)
        refuse();
    // Bits outside AllUserRights take no part in the comparisons below.
    const qint64 held = session.userRights() & AllUserRights;
    const int parent = delta.indexOf(u"Parent_id");
    const int features = delta.indexOf(u"Features");
    const int password = delta.indexOf(u"User_pass");
    const auto needs = [&](qint64 rights) {
        if ((held & rights) != rights)
            refuse();
    };
    // A delta without a Parent_id column, or a row with a null one, counts as a group and so needs
    // the group's right.
    const auto isGroup = [&](const data::Row &row) {
        return parent < 0 || row.value(parent).toLongLong() == 0;
    };
    // Leaves the user-level bits that are asked for and not held. With bits 0011 held and 0110
    // asked for, 0100 remains and the row is refused.
    const auto grantsNoMore = [&](const QVariant &value) {
        if (value.toLongLong() & AllUserRights & ~held)
            refuse();
    };
    for (data::DeltaRow &row : delta.rows) {
        switch (row.kind) {
        case data::UpdateKind::Insert:
            needs(isGroup(row.current) ? CanAddGroup : CanAddUser);
            if (password >= 0 && row.current.value(password).isValid())
                refuse();
            if (features < 0)
                refuse(); // the table's default would grant every right
            if (!row.current.value(features).isValid()) {
                // A row may hold fewer values than the delta has fields, so it is padded until the
                // index exists: with Features at 4 and three values, two are appended.
                while (row.current.size() <= features)
                    row.current.append(QVariant());
                row.current[features] = 0;
            }
            grantsNoMore(row.current.value(features));
            break;
        case data::UpdateKind::Modify:
            needs(CanEditPerm);
            if (password >= 0 && row.isChanged(password))
                refuse();
            // An unchanged Features is not compared, so an edit of other columns needs CanEditPerm
            // alone.
            if (features >= 0 && row.isChanged(features))
                grantsNoMore(row.current.value(features));
            break;
        case data::UpdateKind::Delete:
            needs(isGroup(row.original) ? CanDelGroup : CanDelUser);
            break;
        }
    }
}

void checkKeepsAdministrator(const rpc::Session &session, db::Connection &conn,
                             const data::Delta &delta)
{
    const int id = delta.indexOf(u"User_id");
    if (id < 0)
        return; // rows the resolver cannot locate are refused there
    const int parent = delta.indexOf(u"Parent_id");
    const int features = delta.indexOf(u"Features");
    const int expired = delta.indexOf(u"Expired");
    struct User {
        qint64 parent = 0;
        qint64 features = 0;
        bool active = true;
    };
    QHash<qint64, User> users;
    {
        // The inner block ends this scope as soon as the rows are copied, so it covers this one
        // query.
        db::ServerAuthorityScope own(conn);
        const db::Result r = conn.query(
            QStringLiteral("SELECT User_id, Parent_id, Features, Expired FROM secUsers"));
        for (qsizetype row = 0; row < r.rowCount(); ++row)
            users.insert(r.integer(row, 0),
                         User{r.integer(row, 1), r.integer(row, 2), r.integer(row, 3) == 0});
    }
    // secUsers as the delta leaves it.
    const auto apply = [&](User &user, const data::DeltaRow &row, bool all) {
        // Columns missing from the delta are left as they are. An insert takes each column
        // present, an edit the changed ones, so a new user without Features stays at 0.
        const auto take = [&](int field, auto set) {
            if (field >= 0 && (all || row.isChanged(field)))
                set(row.current.value(field));
        };
        take(parent, [&](const QVariant &v) { user.parent = v.toLongLong(); });
        take(features, [&](const QVariant &v) { user.features = v.toLongLong(); });
        take(expired, [&](const QVariant &v) { user.active = v.toLongLong() == 0; });
    };
    for (const data::DeltaRow &row : delta.rows) {
        switch (row.kind) {
        case data::UpdateKind::Insert: {
            User user;
            apply(user, row, true);
            users.insert(row.current.value(id).toLongLong(), user);
            break;
        }
        case data::UpdateKind::Modify: {
            const qint64 key = row.original.value(id).toLongLong();
            // Taking the entry out under its old id and putting it back under the new one keeps a
            // renumbered user from counting twice. An id not in the table yields a default User
            // without rights.
            User user = users.take(key);
            apply(user, row, false);
            users.insert(row.isChanged(id) ? row.current.value(id).toLongLong() : key, user);
            break;
        }
        case data::UpdateKind::Delete:
            users.remove(row.original.value(id).toLongLong());
            break;
        }
    }
    // Groups do not count, whatever their rights. A table that had no administrator beforehand is
    // refused as well, unless the delta makes one.
    for (const User &user : std::as_const(users))
        if (user.parent > 0 && user.active && (user.features & AllUserRights) == AllUserRights)
            return;
    throw db::Error(lastAdministratorText(session), "42501");
}

} // namespace norvane::services
