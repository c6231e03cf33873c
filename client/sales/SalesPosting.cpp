#include "client/sales/SalesPosting.h"

#include "client/frames/document/DocModel.h"

namespace norvane::sales {

void SalesPosting::beforeLinePost(stock::DocModel &doc)
{
    setLineAmounts(doc);
    OutPosting::beforeLinePost(doc);
}

void SalesPosting::setLineAmounts(stock::DocModel &doc)
{
    data::DataSet &l = doc.db2;
    const Currency qty = l.fieldByName(u"Qty")->asCurrency();
    l.fieldByName(u"Qty_out")
        ->setAsCurrency((qty + l.fieldByName(u"Bonus_Qty")->asCurrency())
                        * l.fieldByName(u"Unit_qty")->asCurrency());
    l.fieldByName(u"Profit")->setAsCurrency((l.fieldByName(u"Price")->asCurrency()
                                             - l.fieldByName(u"Cost")->asCurrency()
                                             - l.fieldByName(u"Disc_a")->asCurrency())
                                            * qty);
}

} // namespace norvane::sales
