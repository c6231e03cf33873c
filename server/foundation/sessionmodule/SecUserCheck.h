#pragma once
// The checks of the predefined "SecUser" provider: each row of a delta against the caller's
// user-level rights. Inserting a user needs CanAddUser, a group CanAddGroup; deleting needs
// CanDelUser or CanDelGroup; changing a row needs CanEditPerm; rights given never exceed the
// caller's own; the password column is never written through it.
#include "platform/data/DataPacket.h"
#include "platform/db/Connection.h"
#include "platform/rpc/Session.h"

namespace norvane::services {

// Throws db::Error (in the client's language) to refuse the delta. A new row without rights gets
// none (0) rather than the table's default, which grants all.
void checkSecUserDelta(const rpc::Session &session, const QString &table, data::Delta &delta);
// Throws db::Error when secUsers as the delta leaves it holds no administrator (an active user
// with all six user-level rights).
void checkKeepsAdministrator(const rpc::Session &session, db::Connection &conn,
                             const data::Delta &delta);

} // namespace norvane::services
