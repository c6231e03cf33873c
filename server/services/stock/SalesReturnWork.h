#pragma once
// What the sales return's server calls share (its header calls and its line calls): the return
// claimed as stored with its row locked to the end of the call, its invoice, its texts in the
// return screen's words, its totals worked out from its stored live lines, and its net posted
// as the customer's credit and the invoice's settled amount.
#include "platform/core/Currency.h"
#include "server/services/stock/SalesInvoiceWork.h"
#include "server/services/stock/StockWork.h"

namespace norvane::services::stock {

enum : qint16 { SalesReturnType = 8 };

// A refusal of a return's call is the screen's own message alone.
inline const QString ReturnWords;

// The return screen's messages by their numbers: 1, 2, 5, 6, 7, 8, 9, 12, 19, 120, 121; 0 is
// the refused drop of a return with lines.
QString returnText(bool arabic, int id);
ClosedTexts closedReturnTexts(bool arabic);

// The stored return of that number, claimed; not found when there is none.
StoredInvoice claimReturn(db::Connection &conn, qint32 transId);
// The sales invoice the stored return gives back against.
qint32 invoiceOfReturn(db::Connection &conn, const StoredInvoice &v);
bool returnHasLines(db::Connection &conn, qint32 transId);

// amount (negative: taken back) posted to the customer's month of date as a credit and to the
// invoice's settled amount.
void postReturnNet(StockWork &w, qint32 customer, qint32 date, qint32 invoiceId, Currency amount);

struct ReturnTotals {
    Currency items, tax, net;
};

// The return's totals from its stored live lines: items Qty x Price, no discount, VAT at its
// percent on the items and the extra cost, the net rounded by the total rounding; stored on the
// header keyed by key.
ReturnTotals storeReturnTotals(StockWork &w, const QVariantList &key, qint32 transId,
                               Currency extraCost, Currency taxPercent);

} // namespace norvane::services::stock
