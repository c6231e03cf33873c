#pragma once
// The conversion of a sales offer into a credit sales invoice: the offer's lines checked
// against the store's stock, then, with the steps every conversion shares
// (InvoiceConversion), each line taken out of the store's batches by expiry (equal expiries by
// batch, batches without free stock passed over) as invoice lines priced as a new invoice
// prices them, the item ledger of the conversion day, the offer and its lines marked converted
// with the invoice's number, and the customer debited the invoice's total. A line the batches
// cannot cover refuses the whole conversion.
//
//   const int invoice = convertOffer(101);   // 0: nothing was written
#include "platform/core/Currency.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace norvane::data {
class DataSet;
}

namespace norvane::sales {

// The screen key of the conversion, its texts and its rights.
extern const QString SalesPostKey;

// A batch's part of an offer line, in main units.
struct BatchTake {
    qint32 batch = 0;
    qint32 expDate = 0;
    Currency qty;
};
// The stock rows of an item (Batch_id, Exp_date, Qty_in, Qty_out), ordered by expiry and then
// batch: the takes that cover qtyOut, each batch's free quantity less what taken already took
// (keyed by batch); nothing when they cannot cover it.
std::optional<QList<BatchTake>> allocateByExpiry(data::DataSet &rows, Currency qtyOut,
                                                 const std::function<Currency(qint32)> &taken);

// Converts the offer (with the question, the stock check and the book number askBookId asks
// for; by default the number prompt). The invoice number, 0 when nothing was written.
int convertOffer(int offerId, const std::function<std::optional<double>(double)> &askBookId = {});

} // namespace norvane::sales
