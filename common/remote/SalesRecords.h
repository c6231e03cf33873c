#pragma once
// The record a sales invoice's line travels in (see RecordList.h): the invoice's key, the line's
// number (0 for a new line) and what was typed and priced on the line. The server takes the
// dates from the invoice, works out the quantity out of stock and the profit itself, and keeps
// the other columns of a stored line as they are.
#include "common/remote/RecordList.h"

namespace norvane::remote {

struct SalesLine {
    qint16 store = 0;
    qint16 type = 7;
    qint32 transId = 0;
    qint32 row = 0;
    QString item;
    qint32 batch = 0;
    qint32 expDate = 0;
    qint16 unit = 0;
    Currency unitQty;
    Currency qty;
    Currency bonusQty;
    Currency price;
    Currency discA;
    Currency discB;
    Currency cost;
    Currency taxPercent;
    Currency taxAmount;
    QString serials;

    static const RecordFields<SalesLine> &fields();
    bool operator==(const SalesLine &) const = default;
};

// The header of a sales invoice as the clerk typed it: its key (Trans_id 0 for a new one), book
// number, dates, customer, commissary, driver, remarks, the discount's percent and amount, the
// extra cost, the paid amount, whether it is postponed, and the VAT percent the new invoice was
// opened with (a stored invoice keeps its own). The server works out the number of a new one,
// its totals, the customer's ledger and the paid amount's receipt itself.
struct SalesHeader {
    qint16 store = 0;
    qint16 type = 7;
    qint32 transId = 0;
    Currency bookId;
    qint32 date = 0;
    qint32 dateH = 0;
    qint32 custId = -1;
    qint32 commId = 0;
    qint32 driverId = 0;
    QString remarks;
    Currency discA;
    Currency discB;
    Currency extraCost;
    Currency amount;
    qint16 postponed = 0;
    Currency taxPercent;

    static const RecordFields<SalesHeader> &fields();
    bool operator==(const SalesHeader &) const = default;
};

} // namespace norvane::remote
