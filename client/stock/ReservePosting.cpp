#include "client/stock/ReservePosting.h"

#include "client/foundation/access/ServerProxies.h"
#include "client/frames/document/DocModel.h"
#include "client/stock/LedgerMonths.h"
#include "client/stock/StockPosting.h"
#include "common/shared/FieldConvert.h"

namespace norvane::stock {

namespace {

// Reserves qty of the line's stock row (a negative qty releases it) and books it out in the
// ledger month of date; a refusal throws the server's text.
void reserve(const LineKey &at, qint32 store, int date, Currency qty)
{
    if (qty.isZero())
        return;
    auto &stock = access::StockClient();
    if (!stock.DoReserveStock(QString::number(store), at.item, at.batch, at.expDate, at.unit,
                              at.unitQty, qty))
        throw StockRefusal(stock.ErrorMessage());
    stock.DoUpdateItemLedger(QString::number(store), at.item, qint16(date / 10000),
                             qint16(date % 10000 / 100), Currency(), qty);
}

} // namespace

void ReservePosting::beforeLinePost(DocModel &doc)
{
    const LineKey line = LineKey::current(doc.db2);
    const shared::TTrans_b &old = doc.Trans_b;
    // The stored line's reservation goes first, so that the new one may take the same stock.
    if (old.Qty_out > Currency()) {
        const LineKey was = LineKey::before(doc.db2, old);
        reserve(was, was.store, was.date, -old.Qty_out);
    }
    reserve(line, line.store, line.date, doc.db2.fieldByName(u"Qty_out")->asCurrency());
}

void ReservePosting::lineDelete(DocModel &doc)
{
    const LineKey line = LineKey::current(doc.db2);
    reserve(line, line.store, line.date, -doc.db2.fieldByName(u"Qty_out")->asCurrency());
}

void ReservePosting::moveStore(DocModel &doc, const shared::TTrans_a &old)
{
    // The date moved first (moveDate): every line is booked at the header's date by now.
    const qint32 store = shared::FieldAsInt(doc.db1.fieldByName(u"Store_id"));
    const int date = shared::FieldAsInt(doc.db1.fieldByName(u"Trans_date"));
    data::DataSet &lines = doc.db2;
    for (int row = 0; row < lines.recordCount(); ++row) {
        lines.withRow(row, [&] {
            const LineKey line = LineKey::current(lines);
            const Currency qty = lines.fieldByName(u"Qty_out")->asCurrency();
            reserve(line, old.Store_id, date, -qty);
            reserve(line, store, date, qty);
        });
    }
}

void ReservePosting::moveDate(DocModel &doc, int oldDate, int newDate)
{
    moveLinesToMonth(doc, oldDate, newDate, false);
}

} // namespace norvane::stock
