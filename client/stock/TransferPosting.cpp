/*
 * Turns the saving or deleting of a transfer line into signed quantities moved between the two
 * stores of the header. Both hooks build stock lines and pass them to one helper, where a minus
 * sign takes goods back from the receiving store.
 */
#include "client/stock/TransferPosting.h"

#include "client/stock/StockPosting.h"
#include "client/frames/document/DocModel.h"
#include "common/shared/FieldNames.h"

#include <algorithm>

namespace norvane::stock {

namespace {

// The sending store (the header's Store_id) and the receiving one (TStore_id).
void transfer(frames::document::DocModel &doc, const QList<StockLine> &lines)
{
    MoveLines(doc.db1.fieldByName(fld::Store_id)->asInteger(),
              doc.db1.fieldByName(fld::TStore_id)->asInteger(), lines);
}

} // namespace

void TransferPosting::beforeLinePost(frames::document::DocModel &doc)
{
    const LineKey line = LineKey::current(doc.db2);
    const Currency moved = doc.db2.fieldByName(fld::Qty_out)->asCurrency();
    const Currency before = std::max(doc.Trans_b.Qty_out, Currency());
    const LineKey was = LineKey::before(doc.db2, doc.Trans_b);
    // An old quantity of zero or less counts as none, so the whole new quantity moves. With the
    // same stock key only the difference moves: 5 changed to 8 moves 3, 5 changed to 2 moves -3.
    // With another key the old 5 goes back before the new quantity goes out.
    if (before == Currency())
        transfer(doc, {line.stockLine(moved)});
    else if (line.sameStockKey(was))
        transfer(doc, {line.stockLine(moved - before)});
    else
        transfer(doc, {was.stockLine(-before), line.stockLine(moved)});
}

void TransferPosting::lineDelete(frames::document::DocModel &doc)
{
    const Currency moved = doc.db2.fieldByName(fld::Qty_out)->asCurrency();
    transfer(doc, {LineKey::current(doc.db2).stockLine(-moved)});
}

} // namespace norvane::stock
