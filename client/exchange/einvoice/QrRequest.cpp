/*
 * Gathers what a printed invoice's QR code needs from the settings and the document's header row.
 * With the new QR form on and no hash stored yet, it drives a Tzatca builder: load the record,
 * write the hash document, encode the payload, write the QR document, then store the results. The
 * steps depend on each other in that order. A header that already has a hash takes a short path
 * that writes nothing.
 */
#include "client/exchange/einvoice/QrRequest.h"

#include "client/exchange/einvoice/EInvoiceTexts.h"
#include "client/exchange/einvoice/QrPayload.h"
#include "client/exchange/einvoice/Tzatca.h"
#include "client/foundation/dataaccess/DataAccess.h"
#include "client/foundation/ui/ScreenTexts.h"
#include "common/settings/SetupRecord.h"
#include "common/shared/FieldConvert.h"
#include "common/shared/FieldNames.h"
#include "common/shared/SharedText.h"
#include "library/components/core/Exceptions.h"
#include "platform/data/DataSet.h"

namespace norvane::einvoice {

shared::TQrReq BuildQrRequest(int pStore_id, int pTrans_id, int pTrans_type, bool IsPOS,
                              bool IsSimpleInv)
{
    const shared::TAppSetupDataRec &setup = shared::SetupData();
    shared::TQrReq req;
    req.firmName = setup.FirmInfo.firmName;
    req.VatNo = setup.VatNumber;

    // The header of this store only: another store's document of the same number is another
    // invoice.
    data::DataSet header;
    const QString sql = clientui::ScreenTexts::of(QStringLiteral("Tzatca"))
                            .sql(IsPOS ? QStringLiteral("PosRow") : QStringLiteral("Row"),
                                 {{QStringLiteral("type"), pTrans_type},
                                  {QStringLiteral("id"), pTrans_id},
                                  {QStringLiteral("store"), pStore_id}});
    if (!dataaccess::OpenQuery(header, QStringLiteral("GetQRrecorddb"), sql))
        n47::Abort();
    if (header.isEmpty())
        shared::RaiseBiError(EInvoiceText(TzatcaMsg::BillNotFound));
    header.first();
    req.BillDate = shared::FieldAsInt(header.fieldByName(fld::Trans_date));
    req.TransTime = shared::FieldAsInt(header.fieldByName(fld::TransTime));
    // Net_cost is the total with its VAT.
    req.BillAmoun = shared::FieldAsCurr(header.fieldByName(fld::Net_cost));
    req.Taxamount = shared::FieldAsCurr(header.fieldByName(fld::TaxAmount));
    // The hash, stamp and key stay unset here; EncodeQrPayload tests the same setting and then
    // writes only the first five values.
    if (!setup.UseNewQRXML)
        return req;
    req.Hash = shared::FieldText(header.fieldByName(fld::Inv_Hash));
    req.Cryptographic_stamp = setup.Cryptographic_stamp;
    req.public_key = setup.public_key;
    if (!req.Hash.isEmpty())
        return req;

    // The hash is itself a value of the payload, and the payload is part of the QR document, so
    // the hash document has to come first. The time is copied before EncodeQrPayload runs, or the
    // payload would show "00:00" for a header without a time.
    Tzatca builder;
    builder.LoadInvData(pStore_id, pTrans_id, pTrans_type, IsPOS, IsSimpleInv);
    // The time the builder filled in is the one stored, so later prints show the same code.
    req.TransTime = builder.Trans_a.TransTime;
    builder.Generate_ubl_XMl(false);
    req.Hash = builder.Trans_a.Inv_Hash;
    builder.billsa.QR = EncodeQrPayload(req);
    builder.Generate_ubl_XMl(true);
    // On false the builder holds the other client's results. The hash and time must both be taken
    // over, or the printed code would not match the stored payload, and the two files just written
    // are replaced with the stored texts.
    if (!builder.UpdateInvoiceLastData(pStore_id, pTrans_id, pTrans_type, IsPOS, IsSimpleInv)) {
        // Another client stored its documents first: print those.
        req.Hash = builder.Trans_a.Inv_Hash;
        req.TransTime = builder.Trans_a.TransTime;
        builder.SaveStoredDocuments();
    }
    return req;
}

} // namespace norvane::einvoice
