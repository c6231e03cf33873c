/*
 * Turns a session into what the services need: its open connection, a yes or no on rights, and
 * refusal texts in the client's language.
 */
#include "server/foundation/adminservices/SessionAccess.h"

#include "platform/rpc/Value.h"

namespace norvane::services {

n47::Tk47AdoConnection &sessionConnection(rpc::Session &session)
{
    // The pointer form of the cast gives null for another kind of database object, so both cases
    // end in the same rpc::Error.
    auto *own = dynamic_cast<::SessionConnection *>(&session.database());
    if (!own || !own->connection().Connected())
        throw rpc::Error(session.text(QStringLiteral("اتصال الجلسة بقاعدة البيانات غير متاح"),
                                      QStringLiteral("The session has no database connection")));
    return own->connection();
}

bool hasRights(const rpc::Session &session, qint64 rights)
{
    // Every requested bit must be held: for rights 5, a user with 7 passes and one with 4 does
    // not.
    return session.isLoggedIn() && (session.userRights() & rights) == rights;
}

bool isAdministrator(const rpc::Session &session)
{
    return hasRights(session, AllUserRights);
}

QString refusalText(const rpc::Session &session)
{
    return rightRefusalText(session);
}

QString notLoggedInText(const rpc::Session &session)
{
    return session.text(QStringLiteral("يجب تسجيل الدخول أولاً"),
                        QStringLiteral("Please log in first"));
}

void logFailedStatement(const QString &message, const QString &statement)
{
    // attempt() calls this from its catch block, where an exception would escape in place of its
    // false answer.
    try {
        n47::Tk47AdoConnection::WriteErrorLog(message + QLatin1Char(':') + statement);
    } catch (const std::exception &) {
        // The error log is a help, not a condition of the answer.
    }
}

} // namespace norvane::services
