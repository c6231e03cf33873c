/*
 * Connects the printing layer to the e-invoice QR routines by registering two callbacks; the first
 * builds its request from a document's store, id and type, the second receives a finished request.
 */
#include "client/exchange/einvoice/EInvoiceHooks.h"

#include "client/exchange/einvoice/QrPayload.h"
#include "client/exchange/einvoice/QrRequest.h"
#include "client/foundation/printing/DocumentQr.h"

namespace norvane::einvoice {

void registerEInvoiceHooks()
{
    printing::registerDocumentQrText(
        [](qint32 store, qint32 id, qint32 type, bool pos, bool simple) {
            return EncodeQrPayload(BuildQrRequest(store, id, type, pos, simple));
        });
    printing::registerQrPayloadText(
        [](const shared::TQrReq &req) { return EncodeQrPayload(req); });
}

} // namespace norvane::einvoice
