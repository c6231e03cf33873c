#pragma once
// The text that the QR codes of printed invoices hold: records of one tag byte, one length byte
// and the value's UTF-8 bytes, in Base64 (standard alphabet, "=" padding, no line breaks).
//
//   tag 1 seller name, 2 seller VAT number, 3 QrTimestamp, 4 total, 5 VAT (InvoiceAmountText);
//   while SetupData().UseNewQRXML: 6 invoice hash, 7 cryptographic stamp, 8 public key.
//
// A length byte cannot describe a value over 255 bytes: such a value is refused with an error
// naming its tag, and no payload is made.
#include "common/shared/DocumentRecords.h"

#include <QString>
#include <QStringList>

namespace norvane::einvoice {

// The Base64 payload of the request.
QString EncodeQrPayload(const shared::TQrReq &req);
// The payload of these values, the first under tag 1, the next under tag 2 and so on; every
// value is written, empty ones with length 0.
QString TlvPayload(const QStringList &values);
// The request's date and time as "yyyy-mm-ddThh:mm:00Z" (24-hour local time); a time of 0 is
// "00:00".
QString QrTimestamp(const shared::TQrReq &req);

} // namespace norvane::einvoice
