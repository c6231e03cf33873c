/*
 * Brings stock vouchers in from package files, writes them out to such files and gives a voucher
 * another number. Each routine runs in steps and stops at the first one that is cancelled or
 * fails, so a false answer covers a cancelled dialog as well as an error. Import and renumbering
 * reopen the document's data once the change is made; export leaves the document as it stands.
 */
#include "client/stock/vouchers/VoucherExchange.h"

#include "client/exchange/ExchangeTexts.h"
#include "client/exchange/ExportVoucher.h"
#include "client/exchange/ImportVoucher.h"
#include "client/foundation/stations/DocumentNumbers.h"
#include "client/foundation/dataaccess/DataAccess.h"
#include "client/foundation/ui/FormRoutines.h"
#include "client/frames/document/DocModel.h"
#include "library/components/core/Exceptions.h"
#include "library/components/core/Prompt.h"

namespace norvane::stock {

namespace {

const QString ZipExtension = QStringLiteral("Zip");
const QString ZipFilter = QStringLiteral("Compressed Files|*.Zip");

// Answers 0 for a field the header does not have, the same as for a stored 0.
int headerInt(frames::document::DocModel &doc, const char16_t *name)
{
    const data::Field *f = doc.db1.findField(QStringView(name));
    return f ? f->asInteger() : 0;
}

} // namespace

bool ImportVoucherPackage(frames::document::DocModel &doc)
{
    QString file;
    if (!clientui::SelectOpenFile(file, ZipExtension, ZipFilter))
        return false;
    exchange::TImportVoucher imp;
    const QString xml = imp.CompressedFileToConvertXmlStr(file);
    if (xml.isEmpty()) {
        n47::PromptError(imp.ErrorMsg);
        return false;
    }
    QString ids;
    if (!imp.Trans_Import_Rec(qint16(doc.type().transType), xml, ids, true)) {
        n47::PromptError(imp.ErrorMsg);
        return false;
    }
    doc.openData();
    n47::PromptInformation(exchange::ProcessDoneText());
    return true;
}

bool ChangeVoucherId(frames::document::DocModel &doc)
{
    if (!doc.hasHeader())
        return false;
    const int transId = doc.currentTransId();
    const int type = doc.type().transType;
    // Starts as the current number, so a call that leaves it untouched is recognised below as no
    // change.
    int newId = transId;
    try {
        access::ChangeTransId(transId, headerInt(doc, u"Store_id"), type, newId);
    } catch (const n47::EAbort &) {
        return false; // the refusal was shown
    }
    // A cancelled question leaves the document where it was.
    const QString moved = QStringLiteral("(Trans_id = ") + QString::number(newId)
                          + QStringLiteral(") and (Trans_type = ") + QString::number(type) + u')';
    // The new number counts only when the header table has a row with both this number and this
    // type; otherwise the data are not reopened.
    if (newId <= 0 || newId == transId
        || dataaccess::RemoteDCount(doc.type().headerTable, moved) == 0)
        return false;
    // Reopen before searching: the rows loaded earlier still carry the old number.
    doc.openData();
    doc.findById(newId);
    return true;
}

bool ExportVoucherPackage(frames::document::DocModel &doc)
{
    if (!doc.hasHeader() || !doc.hasLines())
        return false;
    exchange::TExpVoucher exp;
    const QString xml =
        exp.Trans_Export_Rec_gen(qint16(doc.type().transType), qint16(headerInt(doc, u"Store_id")),
                                 0, doc.currentTransId());
    // The error text is tested before the empty result, because an empty result without an error
    // has its own meaning below.
    if (!exp.ErrorMsg.isEmpty()) {
        n47::PromptError(exp.ErrorMsg);
        return false;
    }
    if (xml.isEmpty()) {
        // A posted voucher is not exported: no file, and the user is told so.
        n47::PromptInformation(exchange::NoVoucherToExportText());
        return false;
    }
    // The file is asked for only once there is something to write.
    QString file;
    if (!clientui::SelectSaveFile(file, ZipExtension, ZipFilter))
        return false;
    if (!exp.ConvertXmlStrToCompressedFile(file, xml)) {
        n47::PromptError(exp.ErrorMsg);
        return false;
    }
    n47::PromptInformation(exchange::ProcessDoneText());
    return true;
}

} // namespace norvane::stock
