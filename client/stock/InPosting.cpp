#include "client/stock/InPosting.h"

#include "client/stock/StockPosting.h"
#include "client/frames/document/DocModel.h"
#include "client/stock/LedgerMonths.h"
#include "common/shared/FieldConvert.h"
#include "common/shared/FieldNames.h"

namespace norvane::stock {

void InPosting::beforeLinePost(frames::document::DocModel &doc)
{
    const LineKey line = LineKey::current(doc.db2);
    const Currency qty = doc.db2.fieldByName(fld::Qty_in)->asCurrency();
    const shared::TTrans_b &old = doc.Trans_b;
    if (old.Qty_in <= Currency()) {
        AddLinesToStock(line.store, {line.stockLine(qty)});
        return;
    }
    if (line.sameStockKey(LineKey::before(doc.db2, old)) && line.date == old.Trans_Date) {
        AddLinesToStock(line.store, {line.stockLine(qty - old.Qty_in)});
        return;
    }
    // Another item, batch, expiry or month: the new line comes in first (an edit of the date
    // alone then never takes the stock below what the difference would), and the old one
    // leaves. A refusal of either rolls the whole save back.
    const LineKey was = LineKey::before(doc.db2, old);
    if (was.store == line.store) {
        AddLinesToStock(line.store, {line.stockLine(qty), was.stockLine(-old.Qty_in)});
    } else {
        AddLinesToStock(line.store, {line.stockLine(qty)});
        AddLinesToStock(was.store, {was.stockLine(-old.Qty_in)});
    }
}

void InPosting::lineDelete(frames::document::DocModel &doc)
{
    const LineKey line = LineKey::current(doc.db2);
    const Currency qty = doc.db2.fieldByName(fld::Qty_in)->asCurrency();
    AddLinesToStock(line.store, {line.stockLine(-qty)});
}

void InPosting::moveStore(frames::document::DocModel &doc, const shared::TTrans_a &old)
{
    MoveReceiptToStore(doc.db1.fieldByName(fld::Store_id), old.Trans_type, old.Trans_ID, old);
}

void InPosting::moveDate(frames::document::DocModel &doc, int oldDate, int newDate)
{
    moveLinesToMonth(doc, oldDate, newDate, true);
}

} // namespace norvane::stock
