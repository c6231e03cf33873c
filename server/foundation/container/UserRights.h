#pragma once
// The user-level rights of secUsers.Features, and the live view of them that every call of a
// logged-in session checks.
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

// Marks the security tables as changed: the next call of every session reads its user again.
void securityTablesChanged();

// Before a call of a logged-in session: rebinds the user's current rights, or throws
// rpc::Error when the user was deleted or deactivated since. Reads secUsers once per change
// of the security tables (on the calling session's connection), not once per call.
void checkLiveUser(rpc::Session &session);

} // namespace norvane::services
