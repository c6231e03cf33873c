/*
 * Walks a document's lines and, for each, books the negated quantity at the old date and the
 * quantity itself at the new one, as two ledger calls.
 */
#include "client/stock/LedgerMonths.h"

#include "client/foundation/access/ServerProxies.h"
#include "client/frames/document/DocModel.h"
#include "common/shared/FieldNames.h"

namespace norvane::stock {

void moveLinesToMonth(frames::document::DocModel &doc, int oldDate, int newDate, bool incoming)
{
    auto &stock = access::StockClient();
    data::DataSet &lines = doc.db2;
    const data::Field *store = lines.fieldByName(fld::Store_id);
    const data::Field *item = lines.fieldByName(fld::Item_id);
    const data::Field *qty = lines.fieldByName(incoming ? u"Qty_in" : u"Qty_out");
    // The service takes year and month apart: 20240315 gives 20240315 / 10000 = 2024 and 315 / 100
    // = 3. The day drops out, so two dates in one month cancel out.
    const auto book = [&](int date, Currency q) {
        stock.DoUpdateItemLedger(QString::number(store->asInteger()), item->asString(),
                                 qint16(date / 10000), qint16(date % 10000 / 100),
                                 incoming ? q : Currency(), incoming ? Currency() : q);
    };
    for (int row = 0; row < lines.recordCount(); ++row) {
        lines.withRow(row, [&] {
            book(oldDate, -qty->asCurrency());
            book(newDate, qty->asCurrency());
        });
    }
}

} // namespace norvane::stock
