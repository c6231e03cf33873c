#pragma once
// The e-invoice QR text that printed invoices and receipts carry, installed by the e-invoice
// routines (registerDocumentQrText) so that the screens below them can print it.
//
//   const QString qr = printing::DocumentQrText(1, 12, 7, true, true);   // a till's ticket
#include "common/shared/DocumentRecords.h"

#include <QString>

#include <functional>

namespace norvane::printing {

// The payload of the document's QR request (store, number, type; point of sale; simplified).
// Empty while nothing is installed; a failure raises the e-invoice routine's exception.
QString DocumentQrText(qint32 Store_id, qint32 Trans_id, qint32 Trans_type, bool IsPOS,
                       bool IsSimpleInv);
using DocumentQrFn =
    std::function<QString(qint32 store, qint32 id, qint32 type, bool pos, bool simple)>;
void registerDocumentQrText(DocumentQrFn text);

// The payload of a request filled by the caller (a sample that no stored document backs).
// Empty while nothing is installed; a value too long for the code raises.
QString QrPayloadText(const shared::TQrReq &req);
using QrPayloadFn = std::function<QString(const shared::TQrReq &req)>;
void registerQrPayloadText(QrPayloadFn payload);

} // namespace norvane::printing
