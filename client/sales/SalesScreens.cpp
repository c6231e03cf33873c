#include "client/sales/SalesScreens.h"

#include "client/sales/SalesInvoice.h"
#include "client/sales/OfferEdit.h"
#include "client/sales/SalesPost.h"

namespace norvane::sales {

void registerSalesScreens()
{
    registerSalesInvoice();
    registerSalesOffer();
    registerSalesPost();
}

} // namespace norvane::sales
