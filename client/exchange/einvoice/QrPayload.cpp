/*
 * Builds the QR text in two layers: EncodeQrPayload puts the request's values in tag order, and
 * TlvPayload packs whatever list it gets into bytes and Base64. A value's place in the list is its
 * tag, so inserting one earlier renumbers all that follow.
 */
#include "client/exchange/einvoice/QrPayload.h"

#include "client/exchange/einvoice/EInvoiceTexts.h"
#include "client/exchange/einvoice/InvoiceAmount.h"
#include "common/settings/SetupRecord.h"
#include "common/shared/DateFormats.h"

#include <QByteArray>

#include <stdexcept>

namespace norvane::einvoice {

namespace {

constexpr qsizetype MaxValueBytes = 255;

} // namespace

// For {"AB", ""} the bytes are 01 02 41 42 02 00, giving "AQJBQgIA". Lengths count UTF-8 bytes,
// not characters: 130 two-byte letters make 260 bytes and are refused.
QString TlvPayload(const QStringList &values)
{
    if (values.size() > 255)
        throw std::logic_error("A QR payload has at most 255 tags");
    QByteArray bytes;
    for (qsizetype i = 0; i < values.size(); ++i) {
        const QByteArray value = values.at(i).toUtf8();
        const int tag = int(i) + 1;
        if (value.size() > MaxValueBytes)
            RaiseEInvoiceError(TzatcaMsg::QrValueTooLong, QString::number(tag));
        bytes += char(tag);
        bytes += char(quint8(value.size()));
        bytes += value;
    }
    return QString::fromLatin1(bytes.toBase64());
}

QString EncodeQrPayload(const shared::TQrReq &req)
{
    QStringList values = {req.firmName, req.VatNo, QrTimestamp(req),
                          InvoiceAmountText(req.BillAmoun), InvoiceAmountText(req.Taxamount)};
    if (shared::SetupData().UseNewQRXML)
        values << req.Hash << req.Cryptographic_stamp << req.public_key;
    return TlvPayload(values);
}

QString QrTimestamp(const shared::TQrReq &req)
{
    // A negative time also falls back to "00:00".
    const QString time =
        req.TransTime > 0 ? shared::TimeIntToText(req.TransTime, false) : QStringLiteral("00:00");
    return shared::DateIntToStrYMD(req.BillDate) + u'T' + time + QStringLiteral(":00Z");
}

} // namespace norvane::einvoice
