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

} // namespace norvane::remote
