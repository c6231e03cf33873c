#pragma once
// Installs the e-invoice routines that screens below this subsystem call by hook: the QR text
// of printed invoices and receipts. Called once at start-up.
namespace norvane::einvoice {

void registerEInvoiceHooks();

} // namespace norvane::einvoice
