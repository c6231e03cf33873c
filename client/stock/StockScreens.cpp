#include "client/stock/StockScreens.h"

#include "client/foundation/printing/PrintHooks.h"
#include "client/stock/cards/MasterLists.h"
#include "client/stock/items/ItemEdit.h"
#include "client/stock/labels/BarCodePrint.h"
#include "client/stock/pickers/ListPickers.h"
#include "client/stock/serials/SerialNoList.h"
#include "client/stock/stocktaking/StockTaking.h"
#include "client/stock/vouchers/StockAdjust.h"
#include "client/stock/vouchers/StockIn.h"

namespace norvane::stock {

void registerStockScreens()
{
    // The registries do not check for repeats: a second call would list everything twice.
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    // The print commands that the party lists of this subsystem run by name.
    printing::registerPrintCommands();
    // The store picker that foundation screens call through their hook.
    registerStockPickers();
    registerStockVouchers();
    registerStockAdjust();
    registerStockTaking();
    registerLineSerials();
    cards::registerMasterCards();
    items::registerItemScreens();
    labels::registerLabelScreens();
}

} // namespace norvane::stock
