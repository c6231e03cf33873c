#include "server/services/stock/StockDocuments.h"

#include "server/services/engines/DocumentWalker.h"
#include "server/services/ledgers/AccountLedgers.h"
#include "server/services/stock/StockPostings.h"
#include "server/services/stock/StockSql.h"
#include "server/services/stock/StockTexts.h"
#include "server/services/stock/StockWork.h"

#include <QMap>

namespace norvane::services {

using namespace stock;
using engines::Holder;
using engines::Move;
using engines::Quantity;
using engines::WalkStep;

namespace {

enum : qint32 { Transfer = 4 };

// The party movement of an invoice that a deletion takes back.
enum class Party { None, VendorCredits, VendorDebits, CustomerDebits, CustomerCredits };

struct Reversal {
    QList<WalkStep> steps;
    Party party = Party::None;
};

// How DelTransaction takes each document type back; null for a type it does not delete.
const Reversal *reversalOf(qint32 type)
{
    const WalkStep receipt{Move::Receive, Quantity::Received};
    const WalkStep issue{Move::Issue, Quantity::Issued};
    static const QMap<qint32, Reversal> table = {
        {1, {{receipt}}}, // receiving
        {2, {{issue}}},   // issue
        {3,
         {{{Move::Receive, Quantity::Received, -1, Holder::Own, true},
           {Move::Issue, Quantity::Issued, -1, Holder::Own, true}}}}, // adjustment
        {5, {{receipt}, Party::VendorCredits}},                       // purchase invoice
        {6, {{issue}, Party::VendorDebits}},                          // purchase return
        {7, {{issue}, Party::CustomerDebits}},                        // sales invoice
        {8, {{receipt}, Party::CustomerCredits}},                     // sales return
        {9, {{{Move::Reserve, Quantity::Issued}}}}, // item booking: releases the reservation
        {11, {{issue}, Party::CustomerDebits}},     // postponed sales invoice
    };
    const auto it = table.constFind(type);
    return it == table.constEnd() ? nullptr : &*it;
}

// Takes the invoice's Net_cost back out of its vendor's or customer's ledger.
bool reverseParty(StockWork &w, Party party, const QVariantList &document)
{
    const bool vendor = party == Party::VendorCredits || party == Party::VendorDebits;
    const db::Result h = w.conn.query(
        (vendor ? QStringLiteral("SELECT Vendor_id") : QStringLiteral("SELECT Cust_id"))
            + QStringLiteral(", Trans_date, COALESCE(Net_cost, 0) FROM Trans_a WHERE Store_id = ?"
                             " AND Trans_type = ? AND Trans_id = ?"),
        document);
    if (h.isEmpty() || h.isNull(0, 0))
        return true; // no party to reverse
    const qint32 date = qint32(h.integer(0, 1));
    const Currency net = -h.money(0, 2);
    const bool debits = party == Party::VendorDebits || party == Party::CustomerDebits;
    const Currency d = debits ? net : Currency();
    const Currency c = debits ? Currency() : net;
    TCashLedger &cash = w.self.CashAdm;
    const bool ok =
        vendor ? UpdateVendorLedger(cash, qint32(h.integer(0, 0)), qint32(h.integer(0, 0)), date,
                                    date, d, c, false)
               : UpdateCustLedger(cash, h.money(0, 0), h.money(0, 0), date, date, d, c, false);
    if (!ok)
        w.self.ErrorMsg = refusal(tag::DelTransaction, cash.ErrorMsg);
    return ok;
}

// A document posted to the accounts keeps its stock and ledger effects.
bool refusePosted(StockWork &w)
{
    w.self.ErrorMsg = refusal(tag::DelTransaction, postedDocumentText(w.arabic()));
    return false;
}

// Walks a document of Store_id with the steps, the other holder being TStore_id.
bool moveDocument(TTStock &self, qint32 store, qint32 otherStore, qint32 type, qint32 id,
                  const QList<WalkStep> &steps)
{
    return stockCall(self, tag::StockTransfer, [&](StockWork &w) {
        StockPoster poster(w);
        engines::DocumentWalker walker(w.conn, sql::transDocuments(), poster);
        return walker.walk({store, type, id}, steps, {otherStore});
    });
}

} // namespace

bool StockTransferTrans(TTStock &self, qint32 Store_id, qint32 TStore_id, qint32 Trans_Type,
                        qint32 Trans_id)
{
    // Out of the old store first: only that side can be refused.
    return moveDocument(self, Store_id, TStore_id, Trans_Type, Trans_id,
                        {{Move::Receive, Quantity::Received, -1, Holder::Own},
                         {Move::Receive, Quantity::Received, +1, Holder::Other}});
}

bool OStockTransferTrans(TTStock &self, qint32 Store_id, qint32 TStore_id, qint32 Trans_Type,
                         qint32 Trans_id)
{
    return moveDocument(self, Store_id, TStore_id, Trans_Type, Trans_id,
                        {{Move::Issue, Quantity::Issued, +1, Holder::Other},
                         {Move::Issue, Quantity::Issued, -1, Holder::Own}});
}

bool DelTransaction(TTStock &self, qint32 Store_id, qint32 Trans_Type, qint32 Trans_id)
{
    const Reversal *reversal = reversalOf(Trans_Type);
    if (!reversal) {
        self.ErrorMsg = NotSupportedYet;
        return false;
    }
    return stockCall(self, tag::DelTransaction, [&](StockWork &w) {
        StockPoster poster(w);
        engines::DocumentWalker walker(w.conn, sql::transDocuments(), poster);
        const QVariantList document{Store_id, Trans_Type, Trans_id};
        const auto claim = walker.claimHeaders(walker.tables().document, document);
        if (claim == engines::DocumentWalker::Claim::AlreadyDeleted)
            return true;
        if (claim == engines::DocumentWalker::Claim::Posted)
            return refusePosted(w);
        if (!walker.walk(document, reversal->steps))
            return false;
        walker.markLines(document);
        if (reversal->party == Party::None)
            return true;
        return reverseParty(w, reversal->party, document);
    });
}

bool DelTransaction4(TTStock &self, qint32 Store_id, qint32 TStore_id, qint32 Trans_Type,
                     qint32 Trans_id)
{
    if (Trans_Type != Transfer)
        return false;
    return stockCall(self, tag::DelTransaction, [&](StockWork &w) {
        StockPoster poster(w);
        engines::DocumentWalker walker(w.conn, sql::transDocuments(), poster);
        // The headers of both stores carry the transfer's type and number.
        const auto claim = walker.claimHeaders(
            {QStringLiteral("Trans_type"), QStringLiteral("Trans_id")}, {Transfer, Trans_id});
        if (claim == engines::DocumentWalker::Claim::AlreadyDeleted)
            return true;
        if (claim == engines::DocumentWalker::Claim::Posted)
            return refusePosted(w);
        // Each sending line's quantity leaves the receiving store first (only that can be
        // refused), then goes back into the sending store's issued quantity.
        const QVariantList sending{Store_id, Transfer, Trans_id};
        if (!walker.walk(sending,
                         {{Move::Receive, Quantity::Issued, -1, Holder::Other},
                          {Move::Issue, Quantity::Issued, -1, Holder::Own}},
                         {TStore_id}))
            return false;
        // The receiving copy has no postings of its own: it is marked with the sending one.
        walker.markLines(sending);
        walker.markLines({TStore_id, Transfer, Trans_id});
        return true;
    });
}

} // namespace norvane::services
