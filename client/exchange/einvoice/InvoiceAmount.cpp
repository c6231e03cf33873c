/*
 * Turns a Currency amount into e-invoice text, leaving the rounding to the platform.
 */
#include "client/exchange/einvoice/InvoiceAmount.h"

#include "platform/core/CurrencyRounding.h"

namespace norvane::einvoice {

QString InvoiceAmountText(Currency amount)
{
    return rounded(amount, 2, Rounding::HalfToEven).toString();
}

} // namespace norvane::einvoice
