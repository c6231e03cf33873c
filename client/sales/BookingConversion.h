#pragma once
// The conversion of an items booking into a credit sales invoice, with the steps every
// conversion shares (InvoiceConversion): each booked line's reservation released and the same
// quantity taken out of the same batch, an invoice line with the booking line's values and
// Row_id (the item ledger was posted by the booking), the invoice without VAT, the booking
// marked converted with the invoice's number, and the customer debited. A refused release or
// removal writes nothing.
//
//   const int invoice = convertBooking(3);   // 0: nothing was written
#include <QString>

#include <functional>
#include <optional>

namespace norvane::sales {

// The screen key of the conversion, its texts and its rights.
extern const QString SalesPost2Key;

// Converts the booking (with the question and the book number askBookId asks for; by default
// the number prompt). The invoice number, 0 when nothing was written.
int convertBooking(int bookingId,
                   const std::function<std::optional<double>(double)> &askBookId = {});

} // namespace norvane::sales
