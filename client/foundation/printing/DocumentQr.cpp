/*
 * Two installable functions produce the QR texts, and each public call runs its function or
 * answers an empty string when none is registered.
 */
#include "client/foundation/printing/DocumentQr.h"

namespace norvane::printing {

namespace {

// A function-local static is constructed on first use, so a registration made during static
// initialisation still lands in a ready object.
DocumentQrFn &installed()
{
    static DocumentQrFn text;
    return text;
}

QrPayloadFn &installedPayload()
{
    static QrPayloadFn payload;
    return payload;
}

} // namespace

QString DocumentQrText(qint32 Store_id, qint32 Trans_id, qint32 Trans_type, bool IsPOS,
                       bool IsSimpleInv)
{
    const DocumentQrFn &text = installed();
    return text ? text(Store_id, Trans_id, Trans_type, IsPOS, IsSimpleInv) : QString();
}

void registerDocumentQrText(DocumentQrFn text)
{
    installed() = std::move(text);
}

QString QrPayloadText(const shared::TQrReq &req)
{
    const QrPayloadFn &payload = installedPayload();
    return payload ? payload(req) : QString();
}

void registerQrPayloadText(QrPayloadFn payload)
{
    installedPayload() = std::move(payload);
}

} // namespace norvane::printing
