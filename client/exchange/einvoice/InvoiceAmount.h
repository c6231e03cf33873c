#pragma once
// The one text form of the amounts an e-invoice carries (the QR payload's total and VAT, the
// amounts of the UBL document).
#include "platform/core/Currency.h"

#include <QString>

namespace norvane::einvoice {

// At most two decimals, rounded half to even, then the shortest form with "." whatever the
// locale: 115 -> "115", 115.5 -> "115.5", 2.345 -> "2.34", 2.355 -> "2.36", -3.5 -> "-3.5".
QString InvoiceAmountText(Currency amount);

} // namespace norvane::einvoice
