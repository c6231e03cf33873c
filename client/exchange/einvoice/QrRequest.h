#pragma once
// The QR request of a printed sales invoice, return or point-of-sale ticket.
#include "common/shared/DocumentRecords.h"

namespace norvane::einvoice {

// The request of the document of that store, number and type (7 sale, 8 return): the firm, its
// VAT number, the header's date, time, total (VAT included) and VAT. While
// SetupData().UseNewQRXML is on it also carries the invoice hash, the stamp and the key; a header
// without a stored hash first gets its two documents written and its results stored (Tzatca),
// so later prints reuse them. A document without a header row raises "Bill Not found"; a
// refused update shows the server's text and aborts, with nothing stored.
shared::TQrReq BuildQrRequest(int pStore_id, int pTrans_id, int pTrans_type, bool IsPOS,
                              bool IsSimpleInv);

} // namespace norvane::einvoice
