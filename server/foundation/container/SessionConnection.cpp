#include "server/foundation/container/SessionConnection.h"

#include "platform/rpc/Registry.h"
#include "server/foundation/container/UserRights.h"
#include "server/foundation/schema/ClientAuthority.h"

#include <atomic>

using norvane::rpc::Error;

namespace {

std::atomic<SessionConnection::ClientCommitCheck> clientCommitCheck{nullptr};

// Transaction control errors reach the caller as the call's error, with the engine's message.
template <class F>
void transactionStep(F &&step)
{
    try {
        step();
    } catch (const norvane::db::Error &e) {
        throw Error(e.message());
    }
}

} // namespace

void SessionConnection::begin()
{
    transactionStep([this] { m_connection->BeginTrans(); });
}

void SessionConnection::commit()
{
    transactionStep([this] { m_connection->CommitTrans(); });
}

void SessionConnection::rollback()
{
    transactionStep([this] { m_connection->RollbackTrans(); });
}

void SessionConnection::callStarted(norvane::rpc::Session &session,
                                    const norvane::rpc::ClassInfo &cls)
{
    m_scope.reset();
    norvane::db::Connection *conn = m_connection->Connection();
    // Inside the session's own transaction a save spans calls: its balance checks wait for its
    // commit and judge its net effect.
    if (conn)
        conn->setChecksAtCommit(session.inTransaction());
    m_securityCall = cls.name.compare(QLatin1String("TUserSecurity"), Qt::CaseInsensitive) == 0;
    if (!conn || m_securityCall)
        return;
    using norvane::services::AllUserRights;
    const bool admin =
        session.isLoggedIn() && (session.userRights() & AllUserRights) == AllUserRights;
    if (m_rules.role.isEmpty() || m_rules.administrator != admin)
        m_rules = norvane::schema::clientRules(admin);
    m_rules.refusal = session.text(QStringLiteral("هذا الأمر غير مسموح لهذا المستخدم"),
                                   QStringLiteral("The statement is not allowed for this user"));
    m_rules.atClientCommit = nullptr;
    if (const ClientCommitCheck check = clientCommitCheck.load(); check && !admin)
        m_rules.atClientCommit = [s = &session, check](norvane::db::Connection &c) {
            check(*s, c);
        };
    m_scope.emplace(*conn, m_rules);
}

void SessionConnection::setClientCommitCheck(ClientCommitCheck check)
{
    clientCommitCheck.store(check);
}

void SessionConnection::callEnded()
{
    // Users or rights may have changed: every session reads its user again.
    if ((m_scope && m_rules.wroteProtected) || m_securityCall)
        norvane::services::securityTablesChanged();
    m_securityCall = false;
    m_rules.wroteProtected = false;
    m_scope.reset();
}

n47::Tk47AdoConnection &SessionConn(norvane::rpc::ServerObject &object)
{
    return object.session().database<SessionConnection>().connection();
}
