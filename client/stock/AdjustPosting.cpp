#include "client/stock/AdjustPosting.h"

#include "client/stock/StockPosting.h"
#include "client/frames/document/DocModel.h"

namespace norvane::stock {

namespace {

// The line's fields in the order the posting routines take them.
struct AdjustLine {
    explicit AdjustLine(data::DataSet &ds)
        : store(ds.fieldByName(u"Store_id")), item(ds.fieldByName(u"Item_id")),
          batch(ds.fieldByName(u"Batch_id")), expiry(ds.fieldByName(u"Exp_date")),
          unit(ds.fieldByName(u"Unit_id")), date(ds.fieldByName(u"Trans_date")),
          unitQty(ds.fieldByName(u"Unit_qty")->asCurrency()),
          qtyIn(ds.fieldByName(u"Qty_in")->asCurrency()),
          qtyOut(ds.fieldByName(u"Qty_out")->asCurrency())
    {}
    data::Field *store, *item, *batch, *expiry, *unit, *date;
    Currency unitQty, qtyIn, qtyOut;
};

// Posts in and out (already signed) of the line, or of its snapshot when `old`; a refused
// stock call raises the server's text.
void post(DocModel &doc, const AdjustLine &l, Currency in, Currency out, bool old)
{
    const shared::TTrans_b &snapshot = doc.Trans_b;
    if (in != Currency()) {
        AddLineToStock(l.store, l.item, l.batch, l.expiry, l.unit, l.unitQty, in, Currency(),
                       snapshot, old);
        UpdateLineItemLedger(l.store, l.item, l.date, in, Currency(), snapshot, old);
    }
    if (out != Currency()) {
        RemoveLineFromStock(l.store, l.item, l.batch, l.expiry, l.unit, l.unitQty, out, snapshot,
                            old);
        UpdateLineItemLedger(l.store, l.item, l.date, Currency(), out, snapshot, old);
    }
}

Currency positive(Currency v)
{
    return v > Currency() ? v : Currency();
}

} // namespace

void AdjustPosting::beforeLinePost(DocModel &doc)
{
    const AdjustLine line(doc.db2);
    const shared::TTrans_b &old = doc.Trans_b;
    post(doc, line, -positive(old.Qty_in), -positive(old.Qty_out), true);
    doc.db2.fieldByName(u"Qty")->setAsCurrency(line.qtyIn + line.qtyOut);
    post(doc, line, positive(line.qtyIn), positive(line.qtyOut), false);
}

void AdjustPosting::lineDelete(DocModel &doc)
{
    const AdjustLine line(doc.db2);
    post(doc, line, -positive(line.qtyIn), -positive(line.qtyOut), false);
}

} // namespace norvane::stock
