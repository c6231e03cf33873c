#pragma once
// The refusals every service answers, in the session's language.
#include "platform/rpc/Session.h"

#include <QString>

namespace norvane::services {

// The refusal text for a user who lacks the right.
QString refusalText(const rpc::Session &session);
// The refusal for an anonymous session.
QString notLoggedInText(const rpc::Session &session);

} // namespace norvane::services
