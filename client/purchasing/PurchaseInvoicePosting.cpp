/*
 * Passes the stock frame's posting steps on to the purchase invoice rules; a saved line and a
 * removed one both end in the same totals step.
 */
#include "client/purchasing/PurchaseInvoicePosting.h"

#include "client/purchasing/PurchaseInvoiceModel.h"

namespace norvane::purchasing {

void PurchasePosting::beforeLinePost(stock::DocModel &)
{
    rules->beforeLinePost();
}

void PurchasePosting::lineDelete(stock::DocModel &)
{
    rules->lineDelete();
}

void PurchasePosting::lineSaved(stock::DocModel &)
{
    rules->totalsStep();
}

void PurchasePosting::lineRemoved(stock::DocModel &)
{
    rules->totalsStep();
}

void PurchasePosting::headerSave(stock::DocModel &)
{
    rules->headerSave();
}

void PurchasePosting::linesOpened(stock::DocModel &)
{
    // Lines may open before the rules attach; the other steps need them set.
    if (rules)
        rules->linesOpened();
}

} // namespace norvane::purchasing
