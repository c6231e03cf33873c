#include "client/sales/SalesScreens.h"

#include "client/sales/SalesInvoice.h"

namespace norvane::sales {

void registerSalesScreens()
{
    registerSalesInvoice();
}

} // namespace norvane::sales
