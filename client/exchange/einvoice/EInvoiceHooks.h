#pragma once
// Installs the e-invoice routines that screens below this subsystem call by hook: the QR text
// of printed invoices and receipts, and the payload of a request filled by the caller (the
// receipt layout's sample). Called once at start-up.
namespace norvane::einvoice {

void registerEInvoiceHooks();

} // namespace norvane::einvoice
