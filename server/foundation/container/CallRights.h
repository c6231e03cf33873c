#pragma once
// The screen rights every call of a logged-in non-administrator is held to (the table in
// common/remote/ScreenRights.def): business methods by their screens, provider applies by the
// provider's screen and the kinds of its rows, client SQL by the tables it writes, the settings
// store by the rows' owner. Administrators are not checked.
#include "platform/rpc/Registry.h"
#include "platform/rpc/Session.h"

#include <QList>
#include <QString>

#include <optional>

namespace norvane::services {

// The server's call check: rebinds the user's live rights (throws rpc::Error for a user
// deleted or deactivated since login), then answers the refusal text when the table does not
// allow the call. A refusal writes one line to the operation log.
std::optional<QString> checkCallRights(rpc::Session &session, const rpc::ClassInfo &cls,
                                       const rpc::MethodInfo &method,
                                       const QList<rpc::Value> &args);

} // namespace norvane::services
