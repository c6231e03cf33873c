/*
 * Gathers the sales screens' registrations behind one call, so that start-up code needs this
 * function alone and not each screen's header; a new sales screen joins by adding its include and
 * its register call here.
 */
#include "client/sales/SalesScreens.h"

#include "client/sales/CustInvoicePicker.h"
#include "client/sales/CustVouchers.h"
#include "client/sales/SalesInvoice.h"
#include "client/sales/OfferEdit.h"
#include "client/sales/SalesPost.h"
#include "client/sales/SalesReject.h"
#include "client/sales/BookEdit.h"
#include "client/sales/SalesPost2.h"
#include "client/sales/SalesCashInvoice.h"

namespace norvane::sales {

void registerSalesScreens()
{
    registerSalesInvoice();
    registerCustVouchers();
    registerNotPaiedSales();
    registerSalesOffer();
    registerSalesPost();
    registerSalesReject();
    registerBookEdit();
    registerSalesPost2();
    registerSalesCashInvoice();
}

} // namespace norvane::sales
