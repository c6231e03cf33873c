#include "client/stock/TransferPosting.h"

#include "client/stock/StockPosting.h"
#include "client/frames/document/DocModel.h"

#include <algorithm>

namespace norvane::stock {

namespace {

// The two stores of a transfer line. "add" puts goods into the receiving store R (a negative
// quantity takes them out), "take" takes them out of the sending store S (a negative quantity
// puts them back); each books its store's ledger month. `old` uses the line snapshot's item,
// batch and expiry.
class TransferLine
{
public:
    explicit TransferLine(DocModel &doc)
        : m_doc(doc), m_sending(doc.db1.fieldByName(u"Store_id")->asInteger()),
          m_receiving(doc.db1.fieldByName(u"TStore_id")->asInteger()),
          m_item(doc.db2.fieldByName(u"Item_id")), m_batch(doc.db2.fieldByName(u"Batch_id")),
          m_expiry(doc.db2.fieldByName(u"Exp_date")), m_unit(doc.db2.fieldByName(u"Unit_id")),
          m_date(doc.db2.fieldByName(u"Trans_date")),
          m_unitQty(doc.db2.fieldByName(u"Unit_qty")->asCurrency())
    {}

    void add(Currency qty, bool old = false) const
    {
        // Goods arriving by transfer never change the receiving store's stored cost.
        AddLineToStock(m_receiving, m_item, m_batch, m_expiry, m_unit, m_unitQty, qty, Currency(),
                       m_doc.Trans_b, old);
        UpdateLineItemLedger(m_receiving, m_item, m_date, qty, Currency(), m_doc.Trans_b, old);
    }
    void take(Currency qty, bool old = false) const
    {
        RemoveLineFromStock(m_sending, m_item, m_batch, m_expiry, m_unit, m_unitQty, qty,
                            m_doc.Trans_b, old);
        UpdateLineItemLedger(m_sending, m_item, m_date, Currency(), qty, m_doc.Trans_b, old);
    }
    bool sameKeyAsBefore() const
    {
        const shared::TTrans_b &old = m_doc.Trans_b;
        return old.Item_id == m_item->asString() && old.Batch_ID == m_batch->asInteger()
               && old.Exp_date == m_expiry->asInteger();
    }

private:
    DocModel &m_doc;
    qint32 m_sending, m_receiving;
    const data::Field *m_item, *m_batch, *m_expiry, *m_unit, *m_date;
    Currency m_unitQty;
};

} // namespace

void TransferPosting::beforeLinePost(DocModel &doc)
{
    const TransferLine line(doc);
    const Currency moved = doc.db2.fieldByName(u"Qty_out")->asCurrency();
    const Currency before = std::max(doc.Trans_b.Qty_out, Currency());
    if (before == Currency()) {
        line.take(moved);
        line.add(moved);
    } else if (line.sameKeyAsBefore()) {
        // Less than before: the receiving store gives back first; more: the sending store
        // gives first. Either way the side that can be short moves first.
        const Currency difference = moved - before;
        if (difference <= Currency()) {
            line.add(difference);
            line.take(difference);
        } else {
            line.take(difference);
            line.add(difference);
        }
    } else {
        line.add(-before, true);
        line.take(moved);
        line.take(-before, true);
        line.add(moved);
    }
}

void TransferPosting::lineDelete(DocModel &doc)
{
    const TransferLine line(doc);
    const Currency moved = doc.db2.fieldByName(u"Qty_out")->asCurrency();
    line.add(-moved);
    line.take(-moved);
}

} // namespace norvane::stock
