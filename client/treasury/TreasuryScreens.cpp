#include "client/treasury/TreasuryScreens.h"

#include "client/treasury/custody/CustodyPrints.h"
#include "client/treasury/custody/MoneyTransactionsCri.h"

namespace norvane::treasury {

void registerTreasuryScreens()
{
    registerCustodyPrints();
    installMoneyTransactionsCriteria();
}

} // namespace norvane::treasury
