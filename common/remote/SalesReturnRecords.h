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

// A line of a stored sales return as the clerk typed it: the return, its number (0 for a new
// one), the invoice line it gives back (Return_id, the return's invoice's Row_id), the item,
// the unit, the quantity and bonus in that unit, the price and the discount percent. The server
// takes the store, batch and expiry from the invoice line, the unit's size from the item's
// units, and works out the quantity in, the VAT and the return's totals itself.
struct SalesReturnLine {
    qint32 transId = 0;
    qint32 row = 0;
    qint32 returnId = 0;
    QString item;
    qint16 unit = 0;
    Currency qty;
    Currency bonusQty;
    Currency price;
    Currency discB;

    static const RecordFields<SalesReturnLine> &fields();
    bool operator==(const SalesReturnLine &) const = default;
};

} // namespace norvane::remote
