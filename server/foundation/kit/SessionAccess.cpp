#include "server/foundation/kit/SessionAccess.h"

#include "platform/db/SqlScript.h"
#include "platform/rpc/Value.h"

namespace norvane::services {

n47::Tk47AdoConnection &sessionConnection(rpc::Session &session)
{
    auto *own = dynamic_cast<::SessionConnection *>(&session.database());
    if (!own || !own->connection().Connected())
        throw rpc::Error(session.text(QStringLiteral("اتصال الجلسة بقاعدة البيانات غير متاح"),
                                      QStringLiteral("The session has no database connection")));
    return own->connection();
}

bool hasRights(const rpc::Session &session, qint64 rights)
{
    return session.isLoggedIn() && (session.userRights() & rights) == rights;
}

bool isAdministrator(const rpc::Session &session)
{
    return hasRights(session, AllUserRights);
}

void logFailedStatement(const QString &message, const QString &statement)
{
    try {
        // The statement's shape only: its values may be anything a user typed.
        n47::Tk47AdoConnection::WriteErrorLog(message + QLatin1Char(':')
                                              + db::statementShape(statement));
    } catch (const std::exception &) {
        // The error log is a help, not a condition of the answer.
    }
}

} // namespace norvane::services
