/*
 * Ties the field names of a PosLine record to the members that hold them, in one table.
 */
#include "common/remote/PosRecords.h"

namespace norvane::remote {

const RecordFields<PosLine> &PosLine::fields()
{
    // Built on the first call and shared by reference afterwards. The names differ from the
    // members, as with "Disc_a" and discA, so renaming a member must leave its text alone.
    static const RecordFields<PosLine> table = {
        {"Store_id", &PosLine::store},
        {"Trans_type", &PosLine::type},
        {"Cashier_id", &PosLine::cashier},
        {"Trans_id", &PosLine::transId},
        {"Row_id", &PosLine::row},
        {"Item_id", &PosLine::item},
        {"Batch_id", &PosLine::batch},
        {"Exp_date", &PosLine::expDate},
        {"Unit_id", &PosLine::unit},
        {"Unit_qty", &PosLine::unitQty},
        {"Qty", &PosLine::qty},
        {"Price", &PosLine::price},
        {"Disc_a", &PosLine::discA},
        {"Disc_b", &PosLine::discB},
        {"Cost", &PosLine::cost},
        {"TaxPercent", &PosLine::taxPercent},
        {"TaxAmount", &PosLine::taxAmount},
        {"Profit", &PosLine::profit},
    };
    return table;
}

} // namespace norvane::remote
