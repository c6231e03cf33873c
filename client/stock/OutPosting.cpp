#include "client/stock/OutPosting.h"

#include "client/stock/StockPosting.h"
#include "client/frames/document/DocModel.h"
#include "client/stock/LedgerMonths.h"
#include "common/shared/FieldNames.h"
#include "library/components/core/Exceptions.h"

namespace norvane::stock {

StoreLines OutPosting::linesOut(const frames::document::DocModel &doc)
{
    const LineKey line = LineKey::current(doc.db2);
    const Currency qty = doc.db2.fieldByName(fld::Qty_out)->asCurrency();
    const shared::TTrans_b &old = doc.Trans_b;
    const Currency before = old.Qty_out;
    if (before <= Currency())
        return {{line.store, {line.stockLine(qty)}}};
    const LineKey was = LineKey::before(doc.db2, old);
    if (line.sameStockKey(was) && line.date == old.Trans_Date)
        return {{line.store, {line.stockLine(qty - before)}}};
    // Another item, batch, expiry or month: the old line comes back first (an edit of the date
    // alone then takes no more than the difference), and the new one goes out. A refusal of
    // either rolls the whole save back.
    if (was.store == line.store)
        return {{line.store, {was.stockLine(-before), line.stockLine(qty)}}};
    return {{was.store, {was.stockLine(-before)}}, {line.store, {line.stockLine(qty)}}};
}

void OutPosting::beforeLinePost(frames::document::DocModel &doc)
{
    for (const auto &[store, lines] : linesOut(doc))
        RemoveLinesFromStock(store, lines);
}

void OutPosting::lineDelete(frames::document::DocModel &doc)
{
    const LineKey line = LineKey::current(doc.db2);
    const Currency qty = doc.db2.fieldByName(fld::Qty_out)->asCurrency();
    RemoveLinesFromStock(line.store, {line.stockLine(-qty)});
}

void OutPosting::moveStore(frames::document::DocModel &doc, const shared::TTrans_a &old)
{
    // The server moves every line out of the new store and back into the old one, all or
    // nothing; a refusal leaves the header in edit without a box.
    if (!MoveIssueToStore(doc.db1.fieldByName(fld::Store_id), old.Trans_type, old.Trans_ID, old))
        n47::Abort();
}

void OutPosting::moveDate(frames::document::DocModel &doc, int oldDate, int newDate)
{
    moveLinesToMonth(doc, oldDate, newDate, false);
}

} // namespace norvane::stock
