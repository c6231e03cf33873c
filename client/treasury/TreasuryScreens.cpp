#include "client/treasury/TreasuryScreens.h"

#include "client/foundation/access/TreasuryHooks.h"
#include "client/stock/pickers/ListPickers.h"
#include "client/treasury/CashBook.h"
#include "client/treasury/CashVouchers.h"
#include "client/treasury/GrVouchersList.h"
#include "client/treasury/DailyTrans.h"
#include "client/treasury/DailyTransPrints.h"
#include "client/treasury/VendorOutlay.h"
#include "client/treasury/VoucherEditors.h"
#include "client/treasury/employeecash/CashBookCustody.h"
#include "client/treasury/employeecash/CustodyPrints.h"
#include "client/treasury/employeecash/MoneyTransactionsCri.h"

namespace norvane::treasury {

void registerTreasuryScreens()
{
    registerCashVouchers();
    registerVendorOutlay();
    registerGroupedVouchers();
    registerVoucherEditors();
    registerCashBook();
    registerDailyTrans();
    registerDailyTransPrints();
    access::registerTreasuryHooks(
        {[](bool activeOnly) { return short(stock::PickBank(activeOnly)); },
         [](int vendorId, int invoiceId, int invoiceType, Currency amount, short storeId) {
             NewVendorOutlayForInvoice(vendorId, invoiceId, invoiceType, amount, storeId);
         },
         [](int voucherId) { OpenVendorOutlay(voucherId); }});
    registerCustodyPrints();
    installCustodyCashBook();
    installMoneyTransactionsCriteria();
}

} // namespace norvane::treasury
