#pragma once
// The record a point-of-sale ticket's line travels in (see RecordList.h): the ticket's key, the
// line's number (0 for a new line) and what the cashier entered and the pricing worked out.
// The server takes the date and the quantity out of stock from the ticket and the line itself.
#include "common/remote/RecordList.h"

namespace norvane::remote {

struct PosLine {
    qint16 store = 0;
    qint16 type = 7;
    qint16 cashier = 0;
    qint32 transId = 0;
    qint16 row = 0;
    QString item;
    qint32 batch = 0;
    qint32 expDate = 0;
    qint16 unit = 0;
    Currency unitQty;
    Currency qty;
    Currency price;
    Currency discA;
    Currency discB;
    Currency cost;
    Currency taxPercent;
    Currency taxAmount;
    Currency profit;

    static const RecordFields<PosLine> &fields();
    bool operator==(const PosLine &) const = default;
};

// Why a ticket's payment (TCashLedger.PayPOSTicket) was refused, in its Msg_id: the till's own
// message numbers for the amounts typed, or a ticket the call could not take (gone, paid in
// full, returned, posted, or its row refused), whose figures the till then shows as stored.
enum TillPaymentRefusal : qint16 {
    TicketNotTaken = -1,
    PaidAboveNet = 119,
    NegativeCash = 131,
};

} // namespace norvane::remote
