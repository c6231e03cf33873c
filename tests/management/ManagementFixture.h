#pragma once
// What the administration window tests share: the logged-in user as the client believes it,
// put back at the end of a test, and reads of secUsers and secUsersList on the server's side.
#include "client/foundation/access/Registries.h"
#include "platform/db/Connection.h"

#include <QMap>
#include <QString>

namespace norvane::test {

// Sets the client's idea of the logged-in user (its flags by bits) and puts back the old one
// and the screen rights at the end of the scope.
struct ClientUserGuard {
    explicit ClientUserGuard(int features, int userId = 2)
    {
        access::CurrentUser() = {};
        access::CurrentUser().User_ID = userId;
        shared::UserFlagsFromBits(features, access::CurrentUser());
        access::UserScreenRights().clear();
    }
    ~ClientUserGuard()
    {
        access::CurrentUser() = savedUser;
        access::UserScreenRights() = savedRights;
    }
    shared::TzSecUserInfo savedUser = access::CurrentUser();
    std::vector<shared::TzSecUsersFormPreviliges> savedRights = access::UserScreenRights();
};

inline int intOf(db::Connection &c, const QString &sql, const QVariantList &params = {})
{
    const db::Result r = c.query(sql, params);
    return r.isEmpty() ? -1 : r.value(0, 0).toInt();
}

inline int featuresOf(db::Connection &c, int userId)
{
    return intOf(c, QStringLiteral("SELECT Features FROM secUsers WHERE User_id = ?"), {userId});
}

// The user's screen rows: key -> Features bits.
inline QMap<QString, int> screenRows(db::Connection &c, int userId)
{
    QMap<QString, int> rows;
    const db::Result r = c.query(
        QStringLiteral("SELECT Sec_name, Features FROM secUsersList WHERE User_id = ?"), {userId});
    for (qsizetype i = 0; i < r.rowCount(); ++i)
        rows.insert(r.value(i, 0).toString(), r.value(i, 1).toInt());
    return rows;
}

} // namespace norvane::test
