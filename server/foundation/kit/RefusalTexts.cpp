/*
 * The missing-right refusal is delegated to rightRefusalText; the login refusal is worded here,
 * with session.text taking Arabic first, then English.
 */
#include "server/foundation/kit/RefusalTexts.h"

#include "server/foundation/container/UserRights.h"

namespace norvane::services {

QString refusalText(const rpc::Session &session)
{
    return rightRefusalText(session);
}

QString notLoggedInText(const rpc::Session &session)
{
    return session.text(QStringLiteral("يجب تسجيل الدخول أولاً"),
                        QStringLiteral("Please log in first"));
}

} // namespace norvane::services
