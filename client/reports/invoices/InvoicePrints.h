#pragma once
// The sales invoice (422), the sales return (450) and the point-of-sale return (451) with the
// QR code of their e-invoice: the first print of a document writes its e-invoice files and
// stores its hash and payload in the header row, so every later print shows the same code.
// The returns also print the figures of the invoice they return.
//
//   PrintSalesInvoiceDoc(1, 70, false);          // template "422" ("SimpleInvoices\422")
//   PrintSalesReturnDoc(1, 72, false, false, 70);
//   PrintPOSReturnDoc(1, 73, false, 5);
#include <QtGlobal>

namespace norvane::reports {

// The sales invoice of that store and number; simple: the simplified layout and request.
void PrintSalesInvoiceDoc(qint32 storeId, qint32 transId, bool simple);
// The same prepared in the designer; number 0: the latest sales invoice and its store.
void DesignSalesInvoiceDoc(qint32 storeId, qint32 transId, bool simple);
// The designer on template "422" without data (Open right of the sales invoice print).
void DesignRep422();
// The sales return with the figures of invoice invoiceId; design: the designer once prepared.
void PrintSalesReturnDoc(qint32 storeId, qint32 transId, bool design, bool simple,
                         qint32 invoiceId);
// The point-of-sale return with the figures of the sale it returns: the one its header links
// to, else the sale of that number.
void PrintPOSReturnDoc(qint32 storeId, qint32 transId, bool design, qint32 invoiceId);

// Installs the three prints and the designer in their hooks and the browser's command.
void registerInvoicePrints();

} // namespace norvane::reports
