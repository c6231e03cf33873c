/*
 * Gives the wire names for a sales return's header and lines, which the record-list codec uses to
 * write and read them. Both tables are built once, on first use.
 */
#include "common/remote/SalesReturnRecords.h"

namespace norvane::remote {

const RecordFields<SalesReturnHeader> &SalesReturnHeader::fields()
{
    // The invoice given back against travels as Serial_id, apart from the return's own Trans_id.
    static const RecordFields<SalesReturnHeader> table = {
        {"Trans_id", &SalesReturnHeader::transId},
        {"Serial_id", &SalesReturnHeader::invoiceId},
        {"Trans_date", &SalesReturnHeader::date},
        {"Trans_dateH", &SalesReturnHeader::dateH},
        {"Extra_cost", &SalesReturnHeader::extraCost},
        {"Remarks", &SalesReturnHeader::remarks},
    };
    return table;
}

const RecordFields<SalesReturnLine> &SalesReturnLine::fields()
{
    // Row_id is this line's own number, while Return_id points to the invoice line.
    static const RecordFields<SalesReturnLine> table = {
        {"Trans_id", &SalesReturnLine::transId},   {"Row_id", &SalesReturnLine::row},
        {"Return_id", &SalesReturnLine::returnId}, {"Item_id", &SalesReturnLine::item},
        {"Unit_id", &SalesReturnLine::unit},       {"Qty", &SalesReturnLine::qty},
        {"Bonus_Qty", &SalesReturnLine::bonusQty}, {"Price", &SalesReturnLine::price},
        {"Disc_b", &SalesReturnLine::discB},
    };
    return table;
}

} // namespace norvane::remote
