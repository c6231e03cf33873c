#pragma once
// The user-level rights of secUsers.Features, and the live view of them that every call of a
// logged-in session checks.
#include "common/remote/ScreenRights.h"
#include "platform/db/Connection.h"
#include "platform/rpc/Session.h"

#include <QtGlobal>

namespace norvane::services {

// User-level rights of secUsers.Features, as bound to the session at login.
enum UserRight : qint64 {
    CanAddGroup = 1,
    CanDelGroup = 2,
    CanAddUser = 4,
    CanDelUser = 8,
    CanEditPerm = 16,
    CanViewUserLog = 32,
    AllUserRights = 63,
};

// "You do not have the right to do this" in the client's language.
QString rightRefusalText(const rpc::Session &session);

// Refuses a change of users or rights that leaves no administrator: one active user (not a
// group) holding all six user-level rights.
QString lastAdministratorText(const rpc::Session &session);
// The number of such users on the connection (read with the server's authority).
qint64 administratorCount(db::Connection &conn);

// Marks the security tables as changed: the next call of every session reads its user again.
void securityTablesChanged();

// Before a call of a logged-in session: rebinds the user's current rights, or throws
// rpc::Error when the user was deleted or deactivated since, and answers the user's current
// screen rights (all screens when the database cannot tell). Reads secUsers once per change of
// the security tables (on the calling session's connection), not once per call.
remote::ScreenRights liveScreenRights(rpc::Session &session);

} // namespace norvane::services
