/*
 * Passes the start-up call on to the treasury's modules, the registrations first and the two
 * installs after them. It keeps no state, so a new treasury module with its own registration gets
 * its call here.
 */
#include "client/treasury/TreasuryScreens.h"

#include "client/treasury/CashBook.h"
#include "client/treasury/CashVouchers.h"
#include "client/treasury/GrVouchersList.h"
#include "client/treasury/DailyTrans.h"
#include "client/treasury/DailyTransPrints.h"
#include "client/treasury/VoucherEditors.h"
#include "client/treasury/employeecash/CashBookCustody.h"
#include "client/treasury/employeecash/EmployeeCashPrints.h"
#include "client/treasury/employeecash/MoneyTransactionsCri.h"

namespace norvane::treasury {

void registerTreasuryScreens()
{
    registerCashVouchers();
    registerGroupedVouchers();
    registerVoucherEditors();
    registerCashBook();
    registerDailyTrans();
    registerDailyTransPrints();
    registerCustodyPrints();
    installCustodyCashBook();
    installMoneyTransactionsCriteria();
}

} // namespace norvane::treasury
