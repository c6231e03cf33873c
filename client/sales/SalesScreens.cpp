#include "client/sales/SalesScreens.h"

#include "client/sales/CustInvoicePicker.h"
#include "client/sales/CustVouchers.h"
#include "client/sales/SalesInvoice.h"

namespace norvane::sales {

void registerSalesScreens()
{
    registerSalesInvoice();
    registerCustVouchers();
    registerNotPaiedSales();
}

} // namespace norvane::sales
