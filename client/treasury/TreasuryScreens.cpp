#include "client/treasury/TreasuryScreens.h"

#include "client/treasury/custody/CustodyPrints.h"

namespace norvane::treasury {

void registerTreasuryScreens()
{
    registerCustodyPrints();
}

} // namespace norvane::treasury
