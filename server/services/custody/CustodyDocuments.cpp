/*
 * Moves the quantities of custody documents from one holder to another and takes documents back
 * when they are deleted. An operation is written as a list of WalkSteps, which a DocumentWalker
 * applies to the document's lines through a CustodyPoster, all inside one custodyCall. Transfers
 * first check the new holder and then walk. Deletions claim the header where the type asks for it,
 * walk the reversing steps and mark the lines last; that order keeps a repeated deletion from
 * taking quantities back twice.
 */
#include "server/services/custody/CustodyDocuments.h"

#include "server/services/custody/CustodyPostings.h"
#include "server/services/custody/CustodyStockSql.h"
#include "server/services/custody/CustodyStockWork.h"
#include "server/services/engines/DocumentWalker.h"
#include "server/services/engines/PostingChecks.h"
#include "server/services/stock/StockTexts.h"

#include <QMap>

namespace norvane::services {

using namespace custodystock;
using engines::Holder;
using engines::Move;
using engines::Quantity;
using engines::WalkStep;

namespace {

// This type is missing from reversalOf's table because a transfer touches two holders.
// DelTransaction therefore refuses it, and DelTransaction4 takes nothing else.
enum : qint32 { Transfer = 4 };

const QString DeletionTag = QStringLiteral("[DelTransaction]");
const QString TransferTag = QStringLiteral("[StockTransferTrans]");

struct Reversal {
    QList<WalkStep> steps;
    // False for types 5 to 8: DelTransaction then skips the header claim, and with it the answers
    // for deleted and posted documents.
    bool marksHeader = true;
};

// How DelTransaction takes each document type back; null for a type it does not delete.
const Reversal *reversalOf(qint32 type)
{
    const WalkStep receipt{Move::Receive, Quantity::Received};
    const WalkStep issue{Move::Issue, Quantity::Issued};
    // Built once, on the first call. The pointer returned below leads into this table and stays
    // valid because the table is static and never changes.
    static const QMap<qint32, Reversal> table = {
        {1, {{receipt}}}, // addition
        {2, {{issue}}},   // outlay
        {3,
         {{{Move::Receive, Quantity::Received, -1, Holder::Own, true},
           {Move::Issue, Quantity::Issued, -1, Holder::Own, true}}}}, // adjustment
        {5, {{receipt}, false}},                                      // to an employee
        {6, {{issue}, false}},
        {7, {{issue}, false}},
        {8, {{receipt}, false}},
        {9, {{{Move::Reserve, Quantity::Issued}}}}, // booking: releases the reservation
    };
    const auto it = table.constFind(type);
    return it == table.constEnd() ? nullptr : &*it;
}

QVariantList document(qint32 store, Currency firm, Currency emp, qint32 type, qint32 id)
{
    // The order matters: claimHeaders pairs these values with a list of key columns, so store,
    // firm, employee, type and number must keep their places.
    return {store, QVariant::fromValue(firm), QVariant::fromValue(emp), type, id};
}

// A document posted to the accounts keeps its effects.
bool refusePosted(CustodyWork &w)
{
    // Always answers false, so a caller can set the message and leave with one return.
    w.self.ErrorMsg = stock::refusal(DeletionTag, stock::postedDocumentText(w.arabic()));
    return false;
}

// Walks the document of the old holder with the steps, the other holder being the new one,
// whose store, firm and employee must exist (firm 0 and employee 0 name none).
bool moveDocument(TTCustody &self, const QVariantList &doc, const CustodyHolder &other,
                  const QList<WalkStep> &steps)
{
    return custodyCall(self, TransferTag, [&](CustodyWork &w) {
        const engines::PostingChecks check(w.conn, w.arabic());
        // The checks on the new holder stand before the walk, which is the step that moves
        // quantities.
        check.store(other.store);
        if (other.firm > Currency())
            check.firm(other.firm);
        if (other.emp > Currency())
            check.employee(other.emp);
        CustodyPoster poster(w);
        engines::DocumentWalker walker(w.conn, sql::custodyDocuments(), poster);
        // The key of the other holder is what steps marked Holder::Other work on; Holder::Own
        // steps use the holder named in doc.
        return walker.walk(doc, steps, other.key());
    });
}

} // namespace

bool StockTransferTrans(TTCustody &self, Currency Firm_id, Currency Emp_id, Currency TFirm_id,
                        Currency TEmp_id, qint16 Store_id, qint16 TStore_id, qint16 Trans_Type,
                        qint32 Trans_id)
{
    // Out of the old holder first: only that side can be refused.
    return moveDocument(self, document(Store_id, Firm_id, Emp_id, Trans_Type, Trans_id),
                        CustodyHolder{TStore_id, TFirm_id, TEmp_id},
                        {{Move::Receive, Quantity::Received, -1, Holder::Own},
                         {Move::Receive, Quantity::Received, +1, Holder::Other}});
}

// The counterpart of StockTransferTrans for issued quantities, with the order turned round: the
// new holder is charged first and the old one relieved after. For a line of 10 issued, the new
// holder's issued quantity rises by 10 and the old holder's then falls by 10.
bool OStockTransferTrans(TTCustody &self, Currency Firm_id, Currency Emp_id, Currency TFirm_id,
                         Currency TEmp_id, qint16 Store_id, qint16 TStore_id, qint16 Trans_Type,
                         qint16 Trans_id)
{
    return moveDocument(self, document(Store_id, Firm_id, Emp_id, Trans_Type, Trans_id),
                        CustodyHolder{TStore_id, TFirm_id, TEmp_id},
                        {{Move::Issue, Quantity::Issued, +1, Holder::Other},
                         {Move::Issue, Quantity::Issued, -1, Holder::Own}});
}

bool DelTransaction(TTCustody &self, qint32 Firm_id, qint32 Emp_id, qint32 Store_id,
                    qint32 Trans_Type, qint32 Trans_id)
{
    // Looked up before custodyCall, so an unsupported type is refused without starting any work.
    const Reversal *reversal = reversalOf(Trans_Type);
    if (!reversal) {
        self.ErrorMsg = stock::NotSupportedYet;
        return false;
    }
    return custodyCall(self, DeletionTag, [&](CustodyWork &w) {
        CustodyPoster poster(w);
        engines::DocumentWalker walker(w.conn, sql::custodyDocuments(), poster);
        // Firm_id and Emp_id arrive as plain integers in this function, while the document key
        // holds them as Currency.
        const QVariantList doc = document(Store_id, Currency::fromUnits(Firm_id),
                                          Currency::fromUnits(Emp_id), Trans_Type, Trans_id);
        if (reversal->marksHeader) {
            const auto claim = walker.claimHeaders(walker.tables().document, doc);
            // A document deleted earlier counts as success, but must not be walked again, or its
            // quantities would be taken back twice.
            if (claim == engines::DocumentWalker::Claim::AlreadyDeleted)
                return true;
            if (claim == engines::DocumentWalker::Claim::Posted)
                return refusePosted(w);
        }
        if (!walker.walk(doc, reversal->steps))
            return false;
        // Reached only after the whole walk has succeeded; a refused walk leaves the lines
        // unmarked.
        walker.markLines(doc);
        return true;
    });
}

bool DelTransaction4(TTCustody &self, Currency Firm_id, Currency Emp_id, Currency TFirm_id,
                     Currency TEmp_id, qint32 Store_id, qint32 TStore_id, qint32 Trans_Type,
                     qint32 Trans_id)
{
    if (Trans_Type != Transfer)
        return false;
    return custodyCall(self, DeletionTag, [&](CustodyWork &w) {
        CustodyPoster poster(w);
        engines::DocumentWalker walker(w.conn, sql::custodyDocuments(), poster);
        // The headers of both holders carry the transfer's type and number.
        const auto claim = walker.claimHeaders(
            {QStringLiteral("Trans_type"), QStringLiteral("Trans_id")}, {Transfer, Trans_id});
        if (claim == engines::DocumentWalker::Claim::AlreadyDeleted)
            return true;
        if (claim == engines::DocumentWalker::Claim::Posted)
            return refusePosted(w);
        // Each sending line's quantity leaves the receiving holder first (only that can be
        // refused), then goes back into the sending holder's issued quantity.
        const QVariantList sending = document(Store_id, Firm_id, Emp_id, Transfer, Trans_id);
        // A sending line carries its amount as issued, so both steps read Quantity::Issued, even
        // the one that lowers what the receiver got. For a transfer of 5, the receiver's received
        // quantity falls by 5, then the sender's issued quantity falls by 5.
        if (!walker.walk(sending,
                         {{Move::Receive, Quantity::Issued, -1, Holder::Other},
                          {Move::Issue, Quantity::Issued, -1, Holder::Own}},
                         CustodyHolder{TStore_id, TFirm_id, TEmp_id}.key()))
            return false;
        walker.markLines(sending);
        // The receiver's lines are only marked, not walked: the Holder::Other step has already
        // taken their quantities back, and a second walk would do so twice.
        walker.markLines(document(TStore_id, TFirm_id, TEmp_id, Transfer, Trans_id));
        return true;
    });
}

} // namespace norvane::services
