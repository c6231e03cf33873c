/*
 * Holds what one client keeps between calls: its login, its transaction, a connection opened on
 * first use and the objects built for it. The connection must hear of the running call, so
 * CallScope tells one already open and database() tells one opened midway. A writing call goes
 * through beginWriting() and endWriting(), which nest inside the session's transaction when one is
 * open.
 */
#include "platform/rpc/Session.h"

#include "platform/rpc/ServerCore.h"

#include <QDebug>
#include <QRandomGenerator>

namespace norvane::rpc {

Session::Session(ServerCore &core, QString id, Transport transport)
    : m_core(core), m_id(std::move(id)), m_transport(transport)
{
    ++m_core.sessions;
}

Session::~Session()
{
    if (m_inTransaction && m_database) {
        // An exception that left the destructor would end the process, so a failed rollback is
        // only logged.
        try {
            m_database->rollback();
        } catch (const std::exception &e) {
            qWarning("session %s: rollback at session end failed: %s", qPrintable(m_id), e.what());
        }
    }
    // Instances go first, newest first, then the connection they shared.
    while (!m_instances.empty()) {
        m_instances.pop_back();
        --m_core.instances;
    }
    m_database.reset();
    // promote() for another session reads lastActive() through the stored pointer, so the entry
    // must go before this object's memory does.
    m_core.limits.remove(this);
    --m_core.sessions;
}

// Must come before SessionLimits::promote(), which reads userId() to count the user's sessions.
void Session::bindUser(int userId, qint64 rightsBits)
{
    m_loggedIn = true;
    m_userId = userId;
    m_rights = rightsBits;
}

void Session::unbindUser()
{
    m_loggedIn = false;
    m_userId = 0;
    m_rights = 0;
}

void Session::logout()
{
    if (m_inTransaction) {
        m_inTransaction = false;
        database().rollback();
    }
    unbindUser();
    m_core.limits.demote(this);
}

void Session::expireTransaction(bool outlived)
{
    if (!m_inTransaction)
        return;
    m_inTransaction = false;
    m_transactionExpired = true;
    m_transactionOutlived = outlived;
    try {
        if (m_database)
            m_database->rollback();
    } catch (const std::exception &e) {
        qWarning("session %s: rolling back an idle transaction failed: %s", qPrintable(m_id),
                 e.what());
    }
}

void Session::reportExpiredTransaction()
{
    if (!m_transactionExpired)
        return;
    // Cleared before the throw, so one call is refused and the next runs. Without that refusal, a
    // writing call meant for the lost transaction would commit its changes on its own.
    m_transactionExpired = false;
    if (m_transactionOutlived)
        throw Error(text(QStringLiteral("أُلغيت المعاملة المفتوحة لأنها تجاوزت المدة المسموح بها"),
                         QStringLiteral("The open transaction was rolled back: it was open"
                                        " longer than a transaction may last")));
    throw Error(text(QStringLiteral("أُلغيت المعاملة المفتوحة لطول مدة عدم النشاط"),
                     QStringLiteral("The open transaction was rolled back after a time without"
                                    " calls")));
}

std::chrono::milliseconds Session::transactionAge() const
{
    if (!m_inTransaction)
        return std::chrono::milliseconds(0);
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now()
                                                                 - m_transactionBegan);
}

SessionDatabase &Session::database()
{
    if (!m_database) {
        if (!m_core.databaseFactory)
            throw Error(text(QStringLiteral("لا توجد قاعدة بيانات على الخادم"),
                             QStringLiteral("The server has no database")));
        m_database = m_core.databaseFactory(*this);
        if (!m_database)
            throw Error(text(QStringLiteral("تعذر فتح قاعدة البيانات"),
                             QStringLiteral("The database could not be opened")));
        // A connection opened during a call missed the notice from CallScope's constructor.
        // Setting m_callStarted here makes the scope's destructor send the matching callEnded().
        if (m_call) {
            m_database->callStarted(*this, *m_call);
            m_callStarted = true;
        }
    }
    return *m_database;
}

void Session::beginTransaction()
{
    if (m_inTransaction)
        throw Error(text(QStringLiteral("توجد معاملة مفتوحة بالفعل"),
                         QStringLiteral("A transaction is already open")));
    database().begin();
    m_inTransaction = true;
    m_transactionBegan = std::chrono::steady_clock::now();
}

void Session::commitTransaction()
{
    if (!m_inTransaction)
        throw Error(text(QStringLiteral("لا توجد معاملة مفتوحة"),
                         QStringLiteral("No transaction is open")));
    // Cleared first, so the session counts as outside a transaction even when commit() throws;
    // beginTransaction() sets it only after begin() has succeeded.
    m_inTransaction = false;
    database().commit();
}

void Session::rollbackTransaction()
{
    if (!m_inTransaction)
        throw Error(text(QStringLiteral("لا توجد معاملة مفتوحة"),
                         QStringLiteral("No transaction is open")));
    m_inTransaction = false;
    database().rollback();
}

void Session::beginWriting()
{
    // A mark left by abortWrites() outside a writing call would otherwise undo this one.
    m_abortWrites = false;
    database().begin(); // a savepoint inside the session's transaction
}

void Session::endWriting(bool ok)
{
    m_abortWrites = false;
    if (!m_database)
        return;
    if (ok) {
        m_database->commit(); // a failed commit is the call's failure
        return;
    }
    // runWriting() may be about to rethrow the call's own exception, which one from the rollback
    // would replace.
    try {
        m_database->rollback();
    } catch (const std::exception &e) {
        qWarning("session %s: undoing a failed call failed: %s", qPrintable(m_id), e.what());
    }
}

// Scopes of one session must not nest: the destructor sets m_call to null, not back to an outer
// call.
Session::CallScope::CallScope(Session &session, const ClassInfo &cls, bool writes)
    : m_session(session)
{
    m_session.m_call = &cls;
    m_session.m_callWrites = writes;
    if (m_session.m_database) {
        m_session.m_database->callStarted(m_session, cls);
        m_session.m_callStarted = true;
    }
}

Session::CallScope::~CallScope()
{
    if (m_session.m_callStarted && m_session.m_database)
        m_session.m_database->callEnded();
    m_session.m_callStarted = false;
    m_session.m_call = nullptr;
}

void Session::releaseResources()
{
    if (m_loggedIn || m_inTransaction)
        return;
    while (!m_instances.empty()) {
        m_instances.pop_back();
        --m_core.instances;
    }
    m_database.reset();
}

ServerObject &Session::instance(const ClassInfo &cls)
{
    // Classes are matched by the address of their ClassInfo, so a class must be passed as the same
    // object each time.
    for (const auto &[info, object] : m_instances) {
        if (info == &cls)
            return *object;
    }
    auto object = cls.create(*this);
    // Taken before the move. The object stays in place on the heap, so the reference survives
    // growth of the vector, until releaseResources() or the session's end.
    ServerObject &ref = *object;
    m_instances.emplace_back(&cls, std::move(object));
    ++m_core.instances;
    return ref;
}

} // namespace norvane::rpc
