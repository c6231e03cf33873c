/*
 * Publishes the stock service's functions to remote callers under the class name TTStock. Each
 * entry ties a method name to a free function through one of two wrappers, and a flag marks the
 * entries that write. A request therefore goes from the registry through the wrapper into a
 * function that takes the TTStock object first, and that object also carries the refusal text
 * which a caller can fetch afterwards with the error methods. The work itself sits in the included
 * headers' functions; only the choice of name, wrapper and flag is made here.
 */
#include "server/services/stock/StockServices.h"

#include "server/foundation/kit/ServiceKit.h"
#include "server/foundation/kit/TillStation.h"
#include "server/services/stock/CashSalesLines.h"
#include "server/services/stock/ItemLedger.h"
#include "server/services/stock/ItemPrices.h"
#include "server/services/stock/ItemQueries.h"
#include "server/services/stock/LinePostings.h"
#include "server/services/stock/PosLines.h"
#include "server/services/stock/Reservations.h"
#include "server/services/stock/SalesHeaderPosting.h"
#include "server/services/stock/SalesReturnLines.h"
#include "server/services/stock/SalesReturnRepair.h"
#include "server/services/stock/SalesReturnPosting.h"
#include "server/services/stock/SalesLinePosting.h"
#include "server/services/stock/StockDocuments.h"
#include "server/services/stock/StockPostings.h"
#include "server/services/stock/StockRebuild.h"
#include "server/services/stock/Stocktaking.h"
#include "server/services/stock/StocktakingItems.h"
#include "server/services/stock/TillReturnDeletion.h"

namespace norvane::services {

namespace {

// The stock service's own error methods (the cash-ledger service has its namesakes).
constexpr QString (*StockErrorMessage)(TTStock &) = &ErrorMessage;
// The declared pointer type picks the overload that takes a TTStock. Written directly as a
// template argument, an overloaded name offers no signature to choose by, so the choice is made
// here first. Both constants are constexpr because Call takes the function as a template argument,
// which must be known at compile time.
constexpr qint32 (*StockErrorCode)(TTStock &) = &ErrorMessageCode;

} // namespace

// The quoted names are what clients call, so they have to stay as spelled, odd ones such as
// DoOuTfrxomStock included; the compiler does not compare them with the function beside them.
// Wrapper and flag are separate choices. Each Posting entry here also carries rpc::Writes, but
// DoSellLines, AdaptStocktaking and the ledger and price updates carry the flag with a plain Call,
// so the undoing on a false answer is not theirs. FixMissedITemInItemsStock returns nothing and so
// has no false to give. ValidateItemStock goes without the flag because it only checks. A new
// function that writes needs both choices made.
void registerStockServices(rpc::Registry &registry)
{
    // Runs before the first method is bound, so its effect is in place by the time the registry
    // holds any TTStock entry. Including a header publishes nothing by itself: AddToStock and
    // RemoveFromStock take data fields of a document line and are called inside the server, while
    // DoAddToStock and DoOuTfrxomStock take plain values and are bound below.
    holdTillsToTheirStations();
    // A posting that answers false undoes everything the call wrote.
    registry.bind<TTStock>(QStringLiteral("TTStock"))
        .method("ErrorMessage", Call<StockErrorMessage>{})
        .method("ErrorMessageCode", Call<StockErrorCode>{})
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
        .method("DoUpdatePurchaseOrder", Posting<&DoUpdatePurchaseOrder>{}, rpc::Writes)
        .method("StockTransferTrans", Posting<&StockTransferTrans>{}, rpc::Writes)
        .method("OStockTransferTrans", Posting<&OStockTransferTrans>{}, rpc::Writes)
        .method("DelTransaction", Posting<&DelTransaction>{}, rpc::Writes)
        .method("DelTransaction4", Posting<&DelTransaction4>{}, rpc::Writes)
        .method("SubGroups", Call<&SubGroups>{})
        .method("ItemExists", Call<&ItemExists>{})
        .method("IsItemUnit", Call<&IsItemUnit>{})
        .method("CanBuyItem", Call<&CanBuyItem>{})
        .method("CanSellItem", Call<&CanSellItem>{})
        .method("GetCurItemQty", Call<&GetCurItemQty>{})
        .method("GetCurrentQuantity", Call<&GetCurrentQuantity>{})
        .method("GetLastMonthItemConsumedQty", Call<&GetLastMonthItemConsumedQty>{})
        .method("GetLastItemBonus", Call<&GetLastItemBonus>{})
        .method("GetUnitPrices", Call<&GetUnitPrices>{})
        .method("GetItemPrices", Call<&GetItemPrices>{})
        .method("UpdateItemSalesPrice", Call<&UpdateItemSalesPrice>{}, rpc::Writes)
        .method("UpdateItemCost", Call<&UpdateItemCost>{}, rpc::Writes)
        .method("UpdateItemPrices", Call<&UpdateItemPrices>{}, rpc::Writes)
        .method("UpdateItemUnitQty", Posting<&UpdateItemUnitQty>{}, rpc::Writes)
        .method("FixMissedITemInItemsStock", Call<&FixMissedITemInItemsStock>{}, rpc::Writes)
        .method("RecalcItemStockAndLedger", Posting<&RecalcItemStockAndLedger>{}, rpc::Writes)
        .method("AdaptStocktaking", Call<&AdaptStocktaking>{}, rpc::Writes)
        .method("ClacItemQty", Call<&ClacItemQty>{})
        .method("Get_Item_Data", Call<&Get_Item_Data>{})
        .method("GetItemData", Call<&GetItemData>{})
        .method("GetItemsData", Call<&GetItemsData>{})
        .method("DoAddLinesToStock", Posting<&DoAddLinesToStock>{}, rpc::Writes)
        .method("DoRemoveLinesFromStock", Posting<&DoRemoveLinesFromStock>{}, rpc::Writes)
        .method("DoReserveLines", Posting<&DoReserveLines>{}, rpc::Writes)
        .method("DoMoveLines", Posting<&DoMoveLines>{}, rpc::Writes)
        .method("DoAdjustLines", Posting<&DoAdjustLines>{}, rpc::Writes)
        .method("DoSellLines", Call<&DoSellLines>{}, rpc::Writes)
        .method("SaveSalesLine", Posting<&SaveSalesLine>{}, rpc::Writes)
        .method("DeleteSalesLine", Posting<&DeleteSalesLine>{}, rpc::Writes)
        .method("SaveSalesHeader", Posting<&SaveSalesHeader>{}, rpc::Writes)
        .method("DropSalesHeader", Posting<&DropSalesHeader>{}, rpc::Writes)
        .method("SaveCashSalesHeader", Posting<&SaveCashSalesHeader>{}, rpc::Writes)
        .method("DropCashSalesHeader", Posting<&DropCashSalesHeader>{}, rpc::Writes)
        .method("SaveCashSalesLine", Posting<&SaveCashSalesLine>{}, rpc::Writes)
        .method("DeleteCashSalesLine", Posting<&DeleteCashSalesLine>{}, rpc::Writes)
        .method("SaveSalesReturnHeader", Posting<&SaveSalesReturnHeader>{}, rpc::Writes)
        .method("DropSalesReturnHeader", Posting<&DropSalesReturnHeader>{}, rpc::Writes)
        .method("SaveSalesReturnLine", Posting<&SaveSalesReturnLine>{}, rpc::Writes)
        .method("DeleteSalesReturnLine", Posting<&DeleteSalesReturnLine>{}, rpc::Writes)
        .method("DeleteSalesReturn", Posting<&DeleteSalesReturn>{}, rpc::Writes)
        .method("GetItemFacts", Call<&GetItemFacts>{})
        .method("GetUnitFacts", Call<&GetUnitFacts>{})
        .method("SavePOSLine", Posting<&SavePOSLine>{}, rpc::Writes)
        .method("DeletePOSLine", Posting<&DeletePOSLine>{}, rpc::Writes)
        .method("DelPOSTransaction", Posting<&DelPOSTransaction>{}, rpc::Writes)
        .method("ReturnPOSLine", Posting<&ReturnPOSLine>{}, rpc::Writes)
        .method("ReturnPOSLineToStock", Posting<&ReturnPOSLineToStock>{}, rpc::Writes)
        .method("DeletePOSReturn", Posting<&DeletePOSReturn>{}, rpc::Writes)
        .method("FixSalesReturns", Posting<&FixSalesReturns>{}, rpc::Writes)
        .method("NumberSalesReturnLines", Posting<&NumberSalesReturnLines>{}, rpc::Writes);
}

} // namespace norvane::services
