#pragma once
// The session transaction around the calls of one save (numbering, stock and ledger postings,
// row applies), so that a document is saved whole or not at all. While it is open no box,
// question or picker may be shown on this thread (the prompt service refuses them): the error
// box comes after the rollback.
//
//   const QString error = dataaccess::inTransaction([&] {
//       AddLineToStock(...);     // TMethodAdmin.BeginTrans travels with this first call
//       PostDataSet(...);
//   });                          // TMethodAdmin.CommitTrans
//   if (!error.isEmpty())        // rolled back by then
//       n47::ShowError(error);
//
// The begin costs no call of its own: it rides on the first call made inside the transaction
// (rpc::Client::beginWithNextCall). A begin the server refuses is that call's error, and the
// call runs nothing; a transaction in which no call reached the server commits and rolls back
// without a call. Every way out that is not a commit rolls back (TMethodAdmin.RollbackTrans).
// The commit may ride on the save's last call too (commitWithNextCall()): the transaction then
// ends with that call, and commit() makes no call of its own.
// One transaction at a time per session: a second begin on the same connection is refused.
#include "platform/ui/PromptBlock.h"

#include <QString>

#include <functional>
#include <optional>
#include <stdexcept>

namespace norvane::rpc {
class Client;
}

namespace norvane::dataaccess {

class DocumentTransactionError : public std::runtime_error
{
public:
    explicit DocumentTransactionError(const QString &text);
};

class DocumentTransaction
{
public:
    // Begins on the connection of the open proxies, with its next call. Throws
    // DocumentTransactionError when one is already open on this connection.
    DocumentTransaction();
    // Rolls back unless committed or rolled back already; errors of the rollback are logged.
    ~DocumentTransaction();
    DocumentTransaction(const DocumentTransaction &) = delete;
    DocumentTransaction &operator=(const DocumentTransaction &) = delete;

    // Commits; a failed commit rolls back and throws the server's error (PostingRefusal when
    // the server refused it).
    void commit();
    // Rolls back at once (the destructor then does nothing).
    void rollback();
    bool isOpen() const { return m_open; }

    // True while a document transaction is open on the connection of the proxies.
    static bool isOpenOnCurrentSession();
    // The next call is the last of the save open on the connection of the proxies: the server
    // commits after it, or rolls back when it fails or answers a failure with its writes
    // undone (rpc::Client::commitWithNextCall), so that answer must fail the save. Nothing
    // outside a document transaction.
    static void commitWithNextCall();

private:
    void finish();
    // The transaction's connection while the proxies still use it; null once they do not.
    rpc::Client *liveClient() const;

    rpc::Client *m_client = nullptr;
    bool m_open = false;
    std::optional<ui::PromptBlock> m_block;
};

// The text a failure shows: a box asked for inside a transaction shows its own text, the
// library's and the data layer's exceptions their messages, any other its what().
QString errorText(const std::exception &e);

// Runs steps in one document transaction: committed when they return, rolled back when they
// throw (a refused posting, a failed call, the silent abort). Answers the failure's text
// (errorText; the silent abort's is n47::AbortMessage()), empty once committed.
QString inTransaction(const std::function<void()> &steps);

} // namespace norvane::dataaccess
