/*
 * Pairs field names such as "Item_id" with pointers to the members of four stock records, so that
 * list code can reach a member without knowing the struct. Each fields() builds its table once, on
 * the first call, and then returns the same one by reference. A member that is added to a struct
 * but not to its table here is left out of the table's description of the record.
 */
#include "common/remote/StockRecords.h"

namespace norvane::remote {

const RecordFields<StockLine> &StockLine::fields()
{
    // Trans_date is marked FieldType::Date because its member is a plain qint32, just like batch,
    // so the member's type alone cannot show that it is a date.
    static const RecordFields<StockLine> table = {
        {"Item_id", &StockLine::item},     {"Batch_id", &StockLine::batch},
        {"Exp_date", &StockLine::expDate}, {"Unit_id", &StockLine::unit},
        {"Unit_qty", &StockLine::unitQty}, {"Qty", &StockLine::qty},
        {"Cost", &StockLine::cost},        {"Trans_date", &StockLine::date, FieldType::Date},
    };
    return table;
}

const RecordFields<StockAdjustment> &StockAdjustment::fields()
{
    static const RecordFields<StockAdjustment> table = {
        {"Item_id", &StockAdjustment::item},
        {"Batch_id", &StockAdjustment::batch},
        {"Exp_date", &StockAdjustment::expDate},
        {"Unit_id", &StockAdjustment::unit},
        {"Unit_qty", &StockAdjustment::unitQty},
        {"Qty_in", &StockAdjustment::qtyIn},
        {"Qty_out", &StockAdjustment::qtyOut},
        {"Trans_date", &StockAdjustment::date, FieldType::Date},
    };
    return table;
}

const RecordFields<StocktakingItemKey> &StocktakingItemKey::fields()
{
    static const RecordFields<StocktakingItemKey> table = {
        {"Item_id", &StocktakingItemKey::item},
        {"Unit_id", &StocktakingItemKey::unit},
        {"Batch_id", &StocktakingItemKey::batch},
        {"Exp_date", &StocktakingItemKey::expDate},
    };
    return table;
}

const RecordFields<StocktakingItemData> &StocktakingItemData::fields()
{
    static const RecordFields<StocktakingItemData> table = {
        {"Qty_Stock", &StocktakingItemData::qtyStock},
        {"Qty", &StocktakingItemData::qty},
        {"PurchPrice", &StocktakingItemData::purchPrice},
        {"SalesPrice", &StocktakingItemData::salesPrice},
    };
    return table;
}

} // namespace norvane::remote
