/*
 * Supplies the wording for a missing right and for a missing login, leaving the choice between
 * Arabic and English to the session.
 */
#include "server/services/kit/RefusalTexts.h"

namespace norvane::services {

QString refusalText(const rpc::Session &session)
{
    return session.text(QStringLiteral("ليس لديك صلاحية لهذه العملية"),
                        QStringLiteral("You do not have the right to do this"));
}

QString notLoggedInText(const rpc::Session &session)
{
    return session.text(QStringLiteral("يجب تسجيل الدخول أولاً"),
                        QStringLiteral("Please log in first"));
}

} // namespace norvane::services
