#pragma once
// The header of a sales return as the clerk typed it (see RecordList.h): its number (0 for a
// new one), the sales invoice it gives back against, its dates, the extra cost and the remarks.
// The server takes the store, the customer and the VAT percent from the invoice and works out
// the number of a new return, its totals and its postings itself.
#include "common/remote/RecordList.h"

namespace norvane::remote {

struct SalesReturnHeader {
    qint32 transId = 0;
    qint32 invoiceId = 0;
    qint32 date = 0;
    qint32 dateH = 0;
    Currency extraCost;
    QString remarks;

    static const RecordFields<SalesReturnHeader> &fields();
    bool operator==(const SalesReturnHeader &) const = default;
};

} // namespace norvane::remote
