/*
 * Carries a return line's quantity to its invoice line around the stock posting of OutPosting. A
 * save moves the invoice line by the change in Qty_out, a deletion by the whole stored Qty_out
 * negated; after either, the rules' totalsStep runs.
 */
#include "client/purchasing/PurchaseRejectPosting.h"

#include "client/purchasing/PurchaseRejectModel.h"

namespace norvane::purchasing {

namespace {

// Qty 2 and Bonus_Qty 1 at Unit_qty 12 give (2 + 1) x 12 = 36.
Currency returnedQty(const stock::DocModel &doc)
{
    const data::DataSet &l = doc.db2;
    return (l.fieldByName(u"Qty")->asCurrency() + l.fieldByName(u"Bonus_Qty")->asCurrency())
           * l.fieldByName(u"Unit_qty")->asCurrency();
}

} // namespace

void PurchaseRejectPosting::beforeLinePost(stock::DocModel &doc)
{
    data::Field *qtyOut = doc.db2.fieldByName(u"Qty_out");
    // Set before the difference below reads it: 36 over a stored 24 moves the invoice line by 12.
    qtyOut->setAsCurrency(returnedQty(doc));
    // The snapshot is empty for a new line: its old quantity is 0.
    rules->returnToInvoiceLine(doc.db2.fieldByName(u"Return_id")->asInteger(),
                               qtyOut->asCurrency() - doc.Trans_b.Qty_out);
    OutPosting::beforeLinePost(doc);
}

void PurchaseRejectPosting::lineDelete(stock::DocModel &doc)
{
    rules->returnToInvoiceLine(doc.db2.fieldByName(u"Return_id")->asInteger(),
                               -doc.db2.fieldByName(u"Qty_out")->asCurrency());
    OutPosting::lineDelete(doc);
}

void PurchaseRejectPosting::lineSaved(stock::DocModel &)
{
    rules->totalsStep();
}

void PurchaseRejectPosting::lineRemoved(stock::DocModel &)
{
    rules->totalsStep();
}

} // namespace norvane::purchasing
