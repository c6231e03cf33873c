/*
 * Works out a sales line's stock quantity and profit before the line is posted, and again once a
 * server line call has stored it, so both routes share setLineAmounts.
 */
#include "client/sales/SalesPosting.h"

#include "client/frames/document/DocModel.h"
#include "common/shared/FieldNames.h"

namespace norvane::sales {

void SalesPosting::beforeLinePost(frames::document::DocModel &doc)
{
    setLineAmounts(doc);
    OutPosting::beforeLinePost(doc);
}

// With Qty 10, Bonus_Qty 2 and Unit_qty 12, Qty_out is 144; at Price 50, Cost 30 and Disc_a 5,
// Profit is 150, as the bonus adds nothing to it.
void SalesPosting::setLineAmounts(frames::document::DocModel &doc)
{
    data::DataSet &l = doc.db2;
    const Currency qty = l.fieldByName(fld::Qty)->asCurrency();
    l.fieldByName(fld::Qty_out)
        ->setAsCurrency((qty + l.fieldByName(fld::Bonus_Qty)->asCurrency())
                        * l.fieldByName(fld::Unit_qty)->asCurrency());
    l.fieldByName(fld::Profit)
        ->setAsCurrency((l.fieldByName(fld::Price)->asCurrency()
                         - l.fieldByName(fld::Cost)->asCurrency()
                         - l.fieldByName(fld::Disc_a)->asCurrency())
                        * qty);
}

void SalesPosting::takeStoredLine(frames::document::DocModel &doc, qint32 row, bool added)
{
    setLineAmounts(doc);
    data::DataSet &l = doc.db2;
    l.fieldByName(fld::Row_id)->setAsInteger(row);
    // A changed line keeps the dates it has.
    if (!added)
        return;
    const data::DataSet &h = doc.db1;
    l.fieldByName(fld::Trans_date)->setValue(h.fieldByName(fld::Trans_date)->value());
    l.fieldByName(fld::Trans_dateH)->setValue(h.fieldByName(fld::Trans_dateH)->value());
}

} // namespace norvane::sales
