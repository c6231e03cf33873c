#include "client/stock/OutPosting.h"

#include "client/foundation/access/ServerProxies.h"
#include "client/stock/StockPosting.h"
#include "client/frames/document/DocModel.h"
#include "client/stock/LedgerMonths.h"
#include "library/components/core/Exceptions.h"

namespace norvane::stock {

namespace {

// The issued line: its key fields, and what it takes out of stock and books to the ledger.
// `old` reads the line snapshot instead (the line before its edit).
class IssuedLine
{
public:
    explicit IssuedLine(DocModel &doc)
        : m_doc(doc), m_store(doc.db2.fieldByName(u"Store_id")),
          m_item(doc.db2.fieldByName(u"Item_id")), m_batch(doc.db2.fieldByName(u"Batch_id")),
          m_expiry(doc.db2.fieldByName(u"Exp_date")), m_unit(doc.db2.fieldByName(u"Unit_id")),
          m_date(doc.db2.fieldByName(u"Trans_date")),
          m_unitQty(doc.db2.fieldByName(u"Unit_qty")->asCurrency())
    {}

    // Out of stock; a negative quantity goes back in. A refusal raises the server's text.
    void take(Currency qty, bool old = false) const
    {
        RemoveLineFromStock(m_store, m_item, m_batch, m_expiry, m_unit, m_unitQty, qty,
                            m_doc.Trans_b, old);
    }
    void book(Currency qtyOut, bool old = false) const
    {
        UpdateLineItemLedger(m_store, m_item, m_date, Currency(), qtyOut, m_doc.Trans_b, old);
    }
    bool sameKeyAsBefore() const
    {
        const shared::TTrans_b &old = m_doc.Trans_b;
        return old.Item_id == m_item->asString() && old.Batch_ID == m_batch->asInteger()
               && old.Exp_date == m_expiry->asInteger();
    }
    bool dateChanged() const { return m_date->asInteger() != m_doc.Trans_b.Trans_Date; }

private:
    DocModel &m_doc;
    const data::Field *m_store, *m_item, *m_batch, *m_expiry, *m_unit, *m_date;
    Currency m_unitQty;
};

} // namespace

void OutPosting::beforeLinePost(DocModel &doc)
{
    const IssuedLine line(doc);
    const Currency qty = doc.db2.fieldByName(u"Qty_out")->asCurrency();
    const Currency before = doc.Trans_b.Qty_out;
    if (before <= Currency()) {
        line.take(qty);
        line.book(qty);
        return;
    }
    if (!line.sameKeyAsBefore()) {
        // The new values first: when they are short, nothing of the old line has moved yet.
        line.take(qty);
        line.book(qty);
        line.take(-before, true);
        line.book(-before, true);
        return;
    }
    const Currency difference = qty - before;
    line.take(difference);
    if (line.dateChanged()) {
        // The booking moves to the new month whole.
        line.book(-before, true);
        line.book(qty);
    } else {
        line.book(difference);
    }
}

void OutPosting::lineDelete(DocModel &doc)
{
    const IssuedLine line(doc);
    const Currency qty = doc.db2.fieldByName(u"Qty_out")->asCurrency();
    line.take(-qty);
    line.book(-qty);
}

void OutPosting::moveStore(DocModel &doc, const shared::TTrans_a &old)
{
    // The server moves every line out of the new store and back into the old one, all or
    // nothing; a refusal leaves the header in edit without a box.
    if (!MoveIssueToStore(doc.db1.fieldByName(u"Store_id"), old.Trans_type, old.Trans_ID, old))
        n47::Abort();
}

void OutPosting::moveDate(DocModel &doc, int oldDate, int newDate)
{
    moveLinesToMonth(doc, oldDate, newDate, false);
}

} // namespace norvane::stock
