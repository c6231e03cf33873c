/*
 * Fills the RPC registry it is given by passing it to the registration function of one service
 * group after another; no result is checked.
 */
#include "server/ServerServices.h"

#include "server/foundation/adminservices/AdminServices.h"
#include "server/foundation/usersecurity/UserSecurity.h"
#include "server/services/custody/CustodyStockServices.h"
#include "server/services/exchange/BranchExchange.h"
#include "server/services/exchange/packages/PackageRoutines.h"
#include "server/services/ledgers/CustodyServices.h"
#include "server/services/ledgers/LedgerServices.h"
#include "server/services/stock/StockServices.h"

namespace norvane::server {

void registerServerServices(rpc::Registry &registry)
{
    services::registerAdminServices(registry);
    services::registerUserSecurity(registry);
    services::registerStockServices(registry);
    services::registerLedgerServices(registry);
    services::registerCustodyLedgers(registry);
    services::registerCustodyServices(registry);
    exchange::registerBranchExchange(registry);
    // Unlike the calls above, this one does not receive the registry, so a caller with a second
    // registry would run it again.
    exchange::registerPackageRoutines();
}

} // namespace norvane::server
