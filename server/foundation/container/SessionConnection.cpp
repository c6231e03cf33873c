#include "server/foundation/container/SessionConnection.h"

#include "platform/rpc/Registry.h"
#include "server/foundation/container/UserRights.h"
#include "server/foundation/guards/ClientAuthority.h"
#include "server/foundation/guards/KeptRows.h"
#include "server/foundation/guards/LedgerMovements.h"
#include "server/foundation/guards/StockMovements.h"
#include "server/foundation/guards/TotalsFollowLines.h"

#include <QHash>
#include <QMutex>

#include <atomic>
#include <optional>

using norvane::rpc::Error;

namespace {

std::atomic<SessionConnection::ClientCommitCheck> clientCommitCheck{nullptr};
std::atomic<int> statementTimeoutMs{10000};

// The till stations bound to live sessions: station -> the session's connection.
QMutex stationsMutex;
QHash<qint16, const SessionConnection *> &heldStations()
{
    static QHash<qint16, const SessionConnection *> held;
    return held;
}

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

SessionConnection::~SessionConnection()
{
    unbindTillStation();
}

bool SessionConnection::bindTillStation(qint16 station)
{
    const QMutexLocker lock(&stationsMutex);
    const SessionConnection *&holder = heldStations()[station];
    if (holder && holder != this)
        return false;
    holder = this;
    if (m_tillStation > 0 && m_tillStation != station)
        heldStations().remove(m_tillStation);
    m_tillStation = station;
    return true;
}

void SessionConnection::unbindTillStation()
{
    if (m_tillStation <= 0)
        return;
    const QMutexLocker lock(&stationsMutex);
    if (heldStations().value(m_tillStation) == this)
        heldStations().remove(m_tillStation);
    m_tillStation = 0;
}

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
    // A call that only reads (a lookup, a provider's rows) reads under the role that may only
    // read; a saving call's own reads keep the client's role.
    m_rules.readRole =
        session.callWrites() ? QString() : QString::fromLatin1(norvane::schema::ReaderRole);
    m_rules.statementTimeoutMs = statementTimeoutMs.load();
    m_rules.timeLimitText =
        session.text(QStringLiteral("استغرق الأمر أطول من المدة المسموح بها فأُوقف"),
                     QStringLiteral("The statement ran longer than its time limit and was"
                                    " stopped"));
    m_rules.atClientCommit = nullptr;
    if (const ClientCommitCheck check = clientCommitCheck.load(); check && !admin)
        m_rules.atClientCommit = [s = &session, check](norvane::db::Connection &c) {
            check(*s, c);
        };
    // Posted, paid, handed-over and deleted rows that the save's statements wrote refuse it;
    // so do ledger postings that its documents and vouchers do not account for, and documents
    // whose totals do not follow their lines.
    m_rules.atGuardedCommit = nullptr;
    if (!admin)
        m_rules.atGuardedCommit = [s = &session](norvane::db::Connection &c) {
            QString refusal;
            {
                const norvane::db::ServerAuthorityScope own(c);
                const bool arabic = s->clientIsArabic();
                refusal = norvane::schema::keptRowRefusal(c, arabic);
                // The ledger and stock rules judge the same notes: read once.
                std::optional<norvane::db::Connection::MovedSums> moved;
                if (refusal.isEmpty()) {
                    moved = c.movedAllSums();
                    // What the three rules read for a save they let through, at once.
                    c.readAhead(norvane::schema::ledgerMovementReads(moved->numbered)
                                + norvane::schema::linesTotalsReads(c)
                                + norvane::schema::stockMovementReads(moved->text));
                    refusal = norvane::schema::ledgerMovementRefusal(c, moved->numbered, arabic);
                }
                // A save that breaks both rules judging lines names both: what its lines move
                // in stock, and the totals they leave.
                if (refusal.isEmpty()) {
                    const QString totals = norvane::schema::linesTotalsRefusal(c, arabic);
                    refusal = norvane::schema::stockMovementRefusal(c, moved->text, arabic);
                    if (!totals.isEmpty())
                        refusal = refusal.isEmpty() ? totals : refusal + u'\n' + totals;
                }
            }
            if (!refusal.isEmpty())
                throw norvane::db::Error(refusal);
        };
    m_scope.emplace(*conn, m_rules);
}

void SessionConnection::setClientCommitCheck(ClientCommitCheck check)
{
    clientCommitCheck.store(check);
}

void SessionConnection::setStatementTimeout(int milliseconds)
{
    statementTimeoutMs.store(std::max(0, milliseconds));
}

int SessionConnection::statementTimeout()
{
    return statementTimeoutMs.load();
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
