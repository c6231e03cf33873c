#include "server/services/stock/StockServices.h"

#include "server/foundation/adminservices/SessionAccess.h"
#include "server/services/stock/ItemLedger.h"
#include "server/services/stock/Reservations.h"
#include "server/services/stock/StockPostings.h"

namespace norvane::services {

void registerStockServices(rpc::Registry &registry)
{
    // A posting that answers false undoes everything the call wrote.
    registry.bind<TTStock>(QStringLiteral("TTStock"))
        .method("ErrorMessage", Call<&ErrorMessage>{})
        .method("ErrorMessageCode", Call<&ErrorMessageCode>{})
        .method("GetCurrentItemAmount", Call<&GetCurrentItemAmount>{})
        .method("GetCurrentItemAmount_", Call<&GetCurrentItemAmount_>{})
        .method("DoAddToStock", Posting<&DoAddToStock>{}, rpc::Writes)
        .method("DoAddToStock_", Posting<&DoAddToStock_>{}, rpc::Writes)
        .method("DoOuTfrxomStock", Posting<&DoOuTfrxomStock>{}, rpc::Writes)
        .method("DoOuTfrxomStock_", Posting<&DoOuTfrxomStock_>{}, rpc::Writes)
        .method("ValidateItemStock", Call<&ValidateItemStock>{})
        .method("DoUpdateItemLedger", Call<&DoUpdateItemLedger>{}, rpc::Writes)
        .method("DoUpdateItemLedger_", Call<&DoUpdateItemLedger_>{}, rpc::Writes)
        .method("UpdateItemLedgerRep", Call<&UpdateItemLedgerRep>{}, rpc::Writes)
        .method("DoReserveStock", Posting<&DoReserveStock>{}, rpc::Writes)
        .method("DoReserveStock_", Posting<&DoReserveStock_>{}, rpc::Writes)
        .method("DoUpdatePurchaseOrder", Posting<&DoUpdatePurchaseOrder>{}, rpc::Writes);
}

} // namespace norvane::services
