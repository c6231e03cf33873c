#include "client/sales/SalesPosting.h"

#include "client/frames/document/DocModel.h"
#include "common/shared/FieldNames.h"

namespace norvane::sales {

void SalesPosting::beforeLinePost(frames::document::DocModel &doc)
{
    setLineAmounts(doc);
    OutPosting::beforeLinePost(doc);
}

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

} // namespace norvane::sales
