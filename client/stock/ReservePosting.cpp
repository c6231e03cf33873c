#include "client/stock/ReservePosting.h"

#include "client/frames/document/DocModel.h"
#include "client/stock/LedgerMonths.h"
#include "client/stock/StockPosting.h"
#include "common/shared/FieldConvert.h"
#include "common/shared/FieldNames.h"

namespace norvane::stock {

void ReservePosting::beforeLinePost(frames::document::DocModel &doc)
{
    const LineKey line = LineKey::current(doc.db2);
    const shared::TTrans_b &old = doc.Trans_b;
    QList<StockLine> lines;
    // The stored line's reservation goes first, so that the new one may take the same stock;
    // both go in one call where the store is the same.
    if (old.Qty_out > Currency()) {
        const LineKey was = LineKey::before(doc.db2, old);
        if (was.store == line.store)
            lines << was.stockLine(-old.Qty_out);
        else
            ReserveLines(was.store, {was.stockLine(-old.Qty_out)});
    }
    lines << line.stockLine(doc.db2.fieldByName(fld::Qty_out)->asCurrency());
    ReserveLines(line.store, lines);
}

void ReservePosting::lineDelete(frames::document::DocModel &doc)
{
    const LineKey line = LineKey::current(doc.db2);
    ReserveLines(line.store, {line.stockLine(-doc.db2.fieldByName(fld::Qty_out)->asCurrency())});
}

void ReservePosting::moveStore(frames::document::DocModel &doc, const shared::TTrans_a &old)
{
    // The date moved first (moveDate): every line is booked at the header's date by now.
    const int date = shared::FieldAsInt(doc.db1.fieldByName(fld::Trans_date));
    data::DataSet &lines = doc.db2;
    QList<StockLine> released, reserved;
    for (int row = 0; row < lines.recordCount(); ++row) {
        lines.withRow(row, [&] {
            LineKey line = LineKey::current(lines);
            line.date = date;
            const Currency qty = lines.fieldByName(fld::Qty_out)->asCurrency();
            released << line.stockLine(-qty);
            reserved << line.stockLine(qty);
        });
    }
    ReserveLines(old.Store_id, released);
    ReserveLines(shared::FieldAsInt(doc.db1.fieldByName(fld::Store_id)), reserved);
}

void ReservePosting::moveDate(frames::document::DocModel &doc, int oldDate, int newDate)
{
    moveLinesToMonth(doc, oldDate, newDate, false);
}

} // namespace norvane::stock
