/*
 * Publishes the custody calls under the class name TTCustody, so that a remote call by name
 * reaches the free function bound to it. The functions are declared in the document, ledger,
 * posting, query and stocktaking headers, and nothing here touches stock itself. Each binding
 * picks a wrapper, Call or Posting, and adds rpc::Writes when the call is registered as a writer.
 * Wrapper and flag are separate choices, so a new method needs both decided. The code keeps no
 * state: it fills the registry it is given.
 */
#include "server/services/custody/CustodyStockServices.h"

#include "server/foundation/kit/ServiceKit.h"
#include "server/services/custody/CustodyDocuments.h"
#include "server/services/custody/CustodyLedger.h"
#include "server/services/custody/CustodyPostings.h"
#include "server/services/custody/CustodyQueries.h"
#include "server/services/custody/CustodyStocktaking.h"

namespace norvane::services {

namespace {

// The custody service's own adaptation (the stock service has its namesake).
constexpr qint32 (*CustodyAdaptStocktaking)(TTCustody &, Currency, Currency, qint32, qint32,
                                            qint32, qint32,
                                            const rpc::Callback &) = &AdaptStocktaking;

} // namespace

// The quoted names are what callers send, so spellings such as DoOuTfrxomStock and ClacCustodyQty
// must stay even if the C++ function is renamed. Each Posting entry also carries rpc::Writes, but
// the reverse does not hold: DoUpdateCustodyLedger and the price updates write under Call, so the
// undo on a false answer does not cover them. AdaptStocktaking answers a document number instead
// of a Boolean and opens its own transaction, so it is bound with Call. It goes through
// CustodyAdaptStocktaking, whose exact pointer type selects the TTCustody overload.
void registerCustodyServices(rpc::Registry &registry)
{
    // A posting, move or deletion that answers false undoes everything the call wrote.
    registry.bind<TTCustody>(QStringLiteral("TTCustody"))
        .method("ErrorMessage", Call<&ErrorMessage>{})
        .method("ErrorMessageCode", Call<&ErrorMessageCode>{})
        .method("CustodyExists", Call<&CustodyExists>{})
        .method("IsCustodyUnit", Call<&IsCustodyUnit>{})
        .method("CanBuyCustody", Call<&CanBuyCustody>{})
        .method("CanSellCustody", Call<&CanSellCustody>{})
        .method("GetCurrentCustodyAmount", Call<&GetCurrentCustodyAmount>{})
        .method("GetCurrentCustodyAmount_", Call<&GetCurrentCustodyAmount_>{})
        .method("DoAddToStock", Posting<&DoAddToStock>{}, rpc::Writes)
        .method("DoAddToStock_", Posting<&DoAddToStock_>{}, rpc::Writes)
        .method("DoOuTfrxomStock", Posting<&DoOuTfrxomStock>{}, rpc::Writes)
        .method("DoOuTfrxomStock_", Posting<&DoOuTfrxomStock_>{}, rpc::Writes)
        .method("ValidateCustodyStock", Call<&ValidateCustodyStock>{})
        .method("DoUpdatePurchaseOrder", Posting<&DoUpdatePurchaseOrder>{}, rpc::Writes)
        .method("DoUpdateCustodyLedger", Call<&DoUpdateCustodyLedger>{}, rpc::Writes)
        .method("DoUpdateCustodyLedger_", Call<&DoUpdateCustodyLedger_>{}, rpc::Writes)
        .method("UpdateCustodyLedgerRep", Call<&UpdateCustodyLedgerRep>{}, rpc::Writes)
        .method("DoReserveStock", Posting<&DoReserveStock>{}, rpc::Writes)
        .method("DoReserveStock_", Posting<&DoReserveStock_>{}, rpc::Writes)
        .method("StockTransferTrans", Posting<&StockTransferTrans>{}, rpc::Writes)
        .method("OStockTransferTrans", Posting<&OStockTransferTrans>{}, rpc::Writes)
        .method("DelTransaction", Posting<&DelTransaction>{}, rpc::Writes)
        .method("DelTransaction4", Posting<&DelTransaction4>{}, rpc::Writes)
        .method("GetCurCustodyQty", Call<&GetCurCustodyQty>{})
        .method("GetCurrentQuantity", Call<&GetCurrentQuantity>{})
        .method("GetLastMonthCustodyConsumedQty", Call<&GetLastMonthCustodyConsumedQty>{})
        .method("GetLastCustodyBonus", Call<&GetLastCustodyBonus>{})
        .method("GetCustodyPrices", Call<&GetCustodyPrices>{})
        .method("GetUnitPrices", Call<&GetUnitPrices>{})
        .method("UpdateCustodySalesPrice", Call<&UpdateCustodySalesPrice>{}, rpc::Writes)
        .method("UpdateCustodyCost", Call<&UpdateCustodyCost>{}, rpc::Writes)
        .method("UpdateCustodyPrices", Call<&UpdateCustodyPrices>{}, rpc::Writes)
        .method("UpdateCustodyUnitQty", Posting<&UpdateCustodyUnitQty>{}, rpc::Writes)
        .method("GetCustodysStockProblem", Call<&GetCustodysStockProblem>{})
        .method("FixMissedCustodyInCustodysStock", Call<&FixMissedCustodyInCustodysStock>{},
                rpc::Writes)
        .method("RecalcCustodysStock", Call<&RecalcCustodysStock>{}, rpc::Writes)
        .method("RecalcCustodyStockAndLedger", Call<&RecalcCustodyStockAndLedger>{}, rpc::Writes)
        .method("AdaptStocktaking", Call<CustodyAdaptStocktaking>{}, rpc::Writes)
        .method("ClacCustodyQty", Call<&ClacCustodyQty>{})
        .method("Get_Custody_Data", Call<&Get_Custody_Data>{})
        .method("GetCustodyData", Call<&GetCustodyData>{});
}

} // namespace norvane::services
