#pragma once
// What the cash sale screen's server calls (its header calls and its line calls) share: the
// settings' cash customer, read at each call, and the invoices those calls serve, with the cash
// screen's own texts.
#include "server/services/stock/SalesInvoiceWork.h"

namespace norvane::services::stock {

// The options' cash customer as stored now (0: none named): an administrator may have named
// another since the server loaded its options.
qint32 cashCustomer(StockWork &w);

// Whether a cash call serves the type and, for a stored invoice, its customer (cust: the cash
// customer): type 7 only ("Not Supported Yet."), a cash customer named (200), and a stored
// invoice of that customer (another customer's is not found). Else false with its text.
bool cashInvoiceServed(StockWork &w, const QString &tag, qint32 cust, qint16 type,
                       const StoredInvoice *v);

// The cash screen's 18: a paid cash invoice takes no change.
QString cashPaidText(bool arabic);
// The cash screen's 200: no cash customer named in the options.
QString noCashCustomerText(bool arabic);

} // namespace norvane::services::stock
