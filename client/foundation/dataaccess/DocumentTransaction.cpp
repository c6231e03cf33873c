#include "client/foundation/dataaccess/DocumentTransaction.h"

#include "client/foundation/access/ServerProxies.h"
#include "client/foundation/dataaccess/PostingRefusal.h"
#include "library/components/core/Exceptions.h"
#include "platform/data/DataTypes.h"
#include "platform/rpc/Value.h"

#include <QDebug>
#include <QSet>

namespace norvane::dataaccess {

namespace {

// The connections with an open document transaction (the program has one; tests several).
QSet<const rpc::Client *> &openSessions()
{
    static QSet<const rpc::Client *> sessions;
    return sessions;
}

} // namespace

DocumentTransactionError::DocumentTransactionError(const QString &text)
    : std::runtime_error(text.toStdString())
{}

DocumentTransaction::DocumentTransaction()
{
    rpc::Client *client = &access::MethodAdminClient().client();
    if (openSessions().contains(client))
        throw DocumentTransactionError(
            QStringLiteral("A document transaction is already open on this connection"));
    client->beginWithNextCall();
    m_client = client;
    m_open = true;
    openSessions().insert(client);
    m_block.emplace(QStringLiteral("a document transaction is open"));
}

DocumentTransaction::~DocumentTransaction()
{
    if (!m_open)
        return;
    try {
        rollback();
    } catch (const std::exception &e) {
        qWarning().noquote() << "DocumentTransaction: rollback failed:" << e.what();
    }
}

rpc::Client *DocumentTransaction::liveClient() const
{
    if (!access::HasProxies() || &access::MethodAdminClient().client() != m_client)
        return nullptr;
    return m_client;
}

void DocumentTransaction::finish()
{
    // A begin or a commit that no call carried is let go with the transaction.
    if (rpc::Client *client = liveClient()) {
        client->dropPendingBegin();
        client->dropPendingCommit();
    }
    m_open = false;
    openSessions().remove(m_client);
    m_block.reset();
}

void DocumentTransaction::commit()
{
    if (!m_open)
        throw DocumentTransactionError(QStringLiteral("No document transaction is open"));
    if (const rpc::Client *client = liveClient();
        client && (client->beginPending() || client->commitCarried())) {
        // No call reached the server, so nothing was begun there; or the last call carried
        // the commit.
        finish();
        return;
    }
    if (rpc::Client *client = liveClient())
        client->dropPendingCommit(); // asked for, but no call came to carry it
    bool committed = false;
    try {
        committed = access::MethodAdminClient().CommitTrans();
    } catch (const rpc::RemoteError &e) {
        // The server refused the commit: its checks judged the save's postings then.
        finish();
        throw PostingRefusal(e.message());
    } catch (...) {
        // The server ends its transaction whatever the commit answers (a commit refused by its
        // checks is rolled back there, and a lost session ends with it): nothing is left to
        // roll back, and the commit's error is what the screen tells.
        finish();
        throw;
    }
    if (!committed) {
        rollback();
        throw DocumentTransactionError(QStringLiteral("The server refused to commit"));
    }
    finish();
}

void DocumentTransaction::rollback()
{
    if (!m_open)
        return;
    // The state is cleared first: a connection that failed leaves no transaction behind on a
    // server that rolls back at session end. A begin still pending was never sent.
    const rpc::Client *client = liveClient();
    const bool begun = client && !client->beginPending() && !client->commitCarried();
    finish();
    if (begun)
        access::MethodAdminClient().RollbackTrans();
}

void DocumentTransaction::commitWithNextCall()
{
    if (isOpenOnCurrentSession())
        access::MethodAdminClient().client().commitWithNextCall();
}

bool DocumentTransaction::isOpenOnCurrentSession()
{
    if (!access::HasProxies())
        return false;
    return openSessions().contains(&access::MethodAdminClient().client());
}

QString errorText(const std::exception &e)
{
    if (const auto *blocked = dynamic_cast<const ui::PromptBlocked *>(&e))
        return blocked->request.text;
    if (const auto *n = dynamic_cast<const n47::Exception *>(&e))
        return n->message();
    if (const auto *d = dynamic_cast<const data::DataError *>(&e))
        return d->message();
    return QString::fromUtf8(e.what());
}

QString inTransaction(const std::function<void()> &steps)
{
    try {
        DocumentTransaction transaction;
        steps();
        transaction.commit();
        return QString();
    } catch (const std::exception &e) {
        // A failure never answers as a commit, whatever its text.
        const QString text = errorText(e);
        return text.isEmpty() ? n47::AbortMessage() : text;
    }
}

} // namespace norvane::dataaccess
