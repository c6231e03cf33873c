#include "common/remote/SalesReturnRecords.h"

namespace norvane::remote {

const RecordFields<SalesReturnHeader> &SalesReturnHeader::fields()
{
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

} // namespace norvane::remote
