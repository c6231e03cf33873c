/*
 * Enters the server's importers and exporters into the exchange routine table.
 */
#include "server/services/exchange/packages/PackageRoutines.h"

namespace norvane::exchange {

void registerPackageRoutines()
{
    // The current set is the starting point, so entries not assigned below keep what was
    // registered before; handing over a newly made set instead would lose them.
    ExchangeRoutines set = currentExchangeRoutines();
    set.ItemTransfer_Import_Rec = ImportItemTransfers;
    set.Items_Data_Import_All = ImportItemsData;
    set.Stores_Data_Update = ImportStores;
    set.ItemsStock_Import_Rec_gen = ImportStockSnapshot;
    set.Items_Stock_Log_Changes_Import = ImportStockLogChanges;
    set.Item_Log_Changes_Import = ImportItemLogChanges;
    set.ItemLacking_Import_Rec = ImportItemLacking;
    set.ItemTransfer_Export_Rec_gen = ExportItemTransfers;
    set.Items_Export_Rec_gen = ExportItemsData;
    set.Stores_Export_Rec_gen = ExportStoresData;
    set.Item_Log_Changes_Export = ExportItemLogChanges;
    registerExchangeRoutines(std::move(set));
}

} // namespace norvane::exchange
