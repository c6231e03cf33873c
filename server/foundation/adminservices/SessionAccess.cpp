#include "server/foundation/adminservices/SessionAccess.h"

#include "client/foundation/shared/SharedTypes.h"
#include "platform/rpc/Value.h"

namespace norvane::services {

SessionConnection::SessionConnection(std::unique_ptr<db::Connection> connection)
    : m_conn(std::move(connection))
{
}

SessionConnection::~SessionConnection() = default;

void SessionConnection::begin() { m_conn->begin(); }
void SessionConnection::commit() { m_conn->commit(); }
void SessionConnection::rollback() { m_conn->rollback(); }
void SessionConnection::savepoint(const QString &) { m_conn->begin(); }
void SessionConnection::releaseSavepoint(const QString &) { m_conn->commit(); }
void SessionConnection::rollbackToSavepoint(const QString &) { m_conn->rollback(); }

db::Connection &sessionConnection(rpc::Session &session)
{
    auto *own = dynamic_cast<SessionConnection *>(&session.database());
    if (!own)
        throw rpc::Error(session.text(QStringLiteral("اتصال الجلسة بقاعدة البيانات غير متاح"),
                                      QStringLiteral("The session has no database connection")));
    return own->connection();
}

bool hasRights(const rpc::Session &session, qint64 rights)
{
    return session.isLoggedIn() && (session.userRights() & rights) == rights;
}

bool isAdministrator(const rpc::Session &session) { return hasRights(session, AllUserRights); }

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

void logFailedStatement(const QString &message, const QString &statement)
{
    shared::WriteDailyLog(message + QLatin1Char(':') + statement);
}

} // namespace norvane::services
