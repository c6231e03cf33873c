#include "client/stock/docscreen/InPosting.h"

#include "client/foundation/access/ServerProxies.h"
#include "client/stock/StockPosting.h"
#include "client/stock/docscreen/DocModel.h"
#include "client/stock/docscreen/LedgerMonths.h"

namespace norvane::stock {

namespace {

// The line's own fields; `old` reads the snapshot instead (the line before its edit).
struct LineFields {
    explicit LineFields(data::DataSet &ds)
        : store(ds.fieldByName(u"Store_id")), item(ds.fieldByName(u"Item_id")),
          batch(ds.fieldByName(u"Batch_id")), expiry(ds.fieldByName(u"Exp_date")),
          unit(ds.fieldByName(u"Unit_id")), date(ds.fieldByName(u"Trans_date")),
          unitQty(ds.fieldByName(u"Unit_qty")->asCurrency())
    {}
    data::Field *store, *item, *batch, *expiry, *unit, *date;
    Currency unitQty;
};

// Stock of the line (or of its snapshot) by qty; a refusal raises the server's text.
void toStock(DocModel &doc, const LineFields &f, Currency qty, bool old)
{
    // The receiving voucher never sends a cost: the unit's stored cost stays as it is.
    AddLineToStock(f.store, f.item, f.batch, f.expiry, f.unit, f.unitQty, qty, Currency(),
                   doc.Trans_b, old);
}

// The ledger month of the line's own date; `old` books to the date it had before the edit.
void toLedger(DocModel &doc, const LineFields &f, Currency qty, bool old)
{
    UpdateLineItemLedger(f.store, f.item, f.date, qty, Currency(), doc.Trans_b, old);
}

bool sameStockKey(const shared::TTrans_b &old, const LineFields &f)
{
    return old.Item_id == f.item->asString() && old.Batch_ID == f.batch->asInteger()
           && old.Exp_date == f.expiry->asInteger();
}

} // namespace

void InPosting::beforeLinePost(DocModel &doc)
{
    const LineFields line(doc.db2);
    const Currency qty = doc.db2.fieldByName(u"Qty_in")->asCurrency();
    const shared::TTrans_b &old = doc.Trans_b;
    if (old.Qty_in <= Currency()) {
        toStock(doc, line, qty, false);
        toLedger(doc, line, qty, false);
        return;
    }
    if (!sameStockKey(old, line)) {
        // Another item, batch or expiry: the old line leaves its stock, the new one comes in.
        // A refusal of either rolls the whole save back.
        toStock(doc, line, -old.Qty_in, true);
        toLedger(doc, line, -old.Qty_in, true);
        toStock(doc, line, qty, false);
        toLedger(doc, line, qty, false);
        return;
    }
    const Currency difference = qty - old.Qty_in;
    toStock(doc, line, difference, false);
    if (line.date->asInteger() != old.Trans_Date) {
        // The booking moves to the new month whole.
        toLedger(doc, line, -old.Qty_in, true);
        toLedger(doc, line, qty, false);
    } else {
        toLedger(doc, line, difference, false);
    }
}

void InPosting::lineDelete(DocModel &doc)
{
    const LineFields line(doc.db2);
    const Currency qty = doc.db2.fieldByName(u"Qty_in")->asCurrency();
    toStock(doc, line, -qty, false);
    toLedger(doc, line, -qty, false);
}

void InPosting::moveStore(DocModel &doc, const shared::TTrans_a &old)
{
    MoveReceiptToStore(doc.db1.fieldByName(u"Store_id"), old.Trans_type, old.Trans_ID, old);
}

void InPosting::moveDate(DocModel &doc, int oldDate, int newDate)
{
    moveLinesToMonth(doc, oldDate, newDate, true);
}

} // namespace norvane::stock
