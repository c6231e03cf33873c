/*
 * Ties the members of the sales invoice line and header to their names on the wire. WriteRecords
 * and ReadRecords use these tables by default, and the member's type decides how each value
 * travels. Fields are found by name, so the order of entries does not affect what is read.
 */
#include "common/remote/SalesRecords.h"

namespace norvane::remote {

// Every member needs an entry: one left out would not be sent and would come back with its
// default. Exp_date is read as a plain whole number, so 0 passes, where FieldType::Date would
// refuse it.
const RecordFields<SalesLine> &SalesLine::fields()
{
    static const RecordFields<SalesLine> table = {
        {"Store_id", &SalesLine::store},      {"Trans_type", &SalesLine::type},
        {"Trans_id", &SalesLine::transId},    {"Row_id", &SalesLine::row},
        {"Item_id", &SalesLine::item},        {"Batch_id", &SalesLine::batch},
        {"Exp_date", &SalesLine::expDate},    {"Unit_id", &SalesLine::unit},
        {"Unit_qty", &SalesLine::unitQty},    {"Qty", &SalesLine::qty},
        {"Bonus_Qty", &SalesLine::bonusQty},  {"Price", &SalesLine::price},
        {"Disc_a", &SalesLine::discA},        {"Disc_b", &SalesLine::discB},
        {"Cost", &SalesLine::cost},           {"TaxPercent", &SalesLine::taxPercent},
        {"TaxAmount", &SalesLine::taxAmount}, {"SerialN0", &SalesLine::serials},
    };
    return table;
}

const RecordFields<SalesHeader> &SalesHeader::fields()
{
    // Postponed is a qint16 and travels as a number, so a JSON true is refused.
    static const RecordFields<SalesHeader> table = {
        {"Store_id", &SalesHeader::store},       {"Trans_type", &SalesHeader::type},
        {"Trans_id", &SalesHeader::transId},     {"Book_Id", &SalesHeader::bookId},
        {"Trans_date", &SalesHeader::date},      {"Trans_dateH", &SalesHeader::dateH},
        {"Cust_id", &SalesHeader::custId},       {"Comm_id", &SalesHeader::commId},
        {"Driver_id", &SalesHeader::driverId},   {"Remarks", &SalesHeader::remarks},
        {"Disc_a", &SalesHeader::discA},         {"Disc_b", &SalesHeader::discB},
        {"Extra_cost", &SalesHeader::extraCost}, {"Amount", &SalesHeader::amount},
        {"Postponed", &SalesHeader::postponed},  {"TaxPercent", &SalesHeader::taxPercent},
    };
    return table;
}

} // namespace norvane::remote
