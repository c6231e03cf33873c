#include "client/stock/InPosting.h"

#include "client/foundation/access/ServerProxies.h"
#include "client/stock/StockPosting.h"
#include "client/frames/document/DocModel.h"
#include "client/stock/LedgerMonths.h"
#include "common/shared/FieldConvert.h"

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

// The line's stock and its ledger month by qty, as toStock then toLedger do, in the receipt
// form that one stock call posts; `old` takes the snapshot's position and the date before the
// edit.
StockLineReceipt receiptOf(const DocModel &doc, const LineFields &f, Currency qty, bool old)
{
    const shared::TTrans_b &o = doc.Trans_b;
    StockLineReceipt r;
    r.item = old ? o.Item_id : f.item->asString();
    r.batch = old ? o.Batch_ID : f.batch->asInteger();
    r.expDate = old ? o.Exp_date : f.expiry->asInteger();
    r.unit = qint16(old ? o.Unit_id : f.unit->asInteger());
    r.unitQty = f.unitQty;
    r.qty = qty;
    r.date = shared::FieldAsInt(f.date, old);
    return r;
}

} // namespace

void InPosting::beforeLinePost(DocModel &doc)
{
    const LineFields line(doc.db2);
    const Currency qty = doc.db2.fieldByName(u"Qty_in")->asCurrency();
    const shared::TTrans_b &old = doc.Trans_b;
    const int store = line.store->asInteger();
    if (old.Qty_in <= Currency()) {
        AddLinesToStock(store, {receiptOf(doc, line, qty, false)});
        return;
    }
    if (!sameStockKey(old, line)) {
        // Another item, batch or expiry: the old line leaves its stock, the new one comes in.
        // A refusal of either rolls the whole save back.
        if (old.Store_id == store) {
            AddLinesToStock(store, {receiptOf(doc, line, -old.Qty_in, true),
                                    receiptOf(doc, line, qty, false)});
            return;
        }
        toStock(doc, line, -old.Qty_in, true);
        toLedger(doc, line, -old.Qty_in, true);
        toStock(doc, line, qty, false);
        toLedger(doc, line, qty, false);
        return;
    }
    const Currency difference = qty - old.Qty_in;
    if (line.date->asInteger() == old.Trans_Date) {
        AddLinesToStock(store, {receiptOf(doc, line, difference, false)});
        return;
    }
    // The stock moves by the difference; the booking moves to the new month whole.
    toStock(doc, line, difference, false);
    toLedger(doc, line, -old.Qty_in, true);
    toLedger(doc, line, qty, false);
}

void InPosting::lineDelete(DocModel &doc)
{
    const LineFields line(doc.db2);
    const Currency qty = doc.db2.fieldByName(u"Qty_in")->asCurrency();
    AddLinesToStock(line.store->asInteger(), {receiptOf(doc, line, -qty, false)});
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
