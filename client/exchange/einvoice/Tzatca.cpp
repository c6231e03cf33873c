/*
 * Writes the e-invoice documents to disk and converts between payment means and their code texts.
 * Generate_ubl_XMl renders billsa through UblDocument, saves the result and puts the text, and for
 * the hash document also the hash, into Trans_a. SaveStoredDocuments goes the other way, writing
 * texts already held in Trans_a to the same two paths. Both take the file name from
 * billsa.Bill_ID, so the record must be loaded first.
 */
#include "client/exchange/einvoice/Tzatca.h"

#include "client/exchange/einvoice/EInvoiceTexts.h"
#include "client/exchange/einvoice/InvoiceHash.h"
#include "library/components/core/Exceptions.h"
#include "library/components/core/ProgramPaths.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace norvane::einvoice {

namespace {

[[noreturn]] void raiseFileError(int id, const QString &arg)
{
    throw n47::EInOutError(EInvoiceText(id, arg));
}

// The folder below the home, made with its parents when missing.
QString invoiceFolder(const QString &relative)
{
    const QString folder = n47::ProgPath() + relative;
    if (!QDir().mkpath(folder) || !QFileInfo(folder).isDir())
        raiseFileError(TzatcaMsg::FolderNotMade, QDir::toNativeSeparators(folder));
    return folder;
}

// Replaces the file whole: the bytes go to a temporary file beside it, renamed at the end.
void saveWhole(const QString &path, const QByteArray &bytes)
{
    // Until commit succeeds the old file stays in place; leaving early by the exception discards
    // the temporary file. A short write counts as a failure too.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        raiseFileError(TzatcaMsg::NotSaved,
                       QDir::toNativeSeparators(path) + QStringLiteral(": ") + file.errorString());
}

} // namespace

bool IsSimplifiedInvoice(TInvoiceTypeCode type)
{
    return type == ivC_Simplified_Tax_Invoice || type == ivC_Simplified_Debit_Note
           || type == ivC_Simplified_Tax_CreditNote;
}

void Tzatca::Generate_ubl_XMl(bool withbarcode)
{
    // Bill_ID becomes part of a file name, so it is checked before any folder or file is touched;
    // a separator or dot in it could lead to another path.
    if (!IsValidBillLabel(billsa.Bill_ID))
        raiseFileError(TzatcaMsg::BadLabel,
                       billsa.Bill_ID.isNull() ? QStringLiteral("") : billsa.Bill_ID);
    const QByteArray document = UblDocument(withbarcode);
    const QString hashFolder = invoiceFolder(QStringLiteral("Invoices/Sent/Hash/"));
    const QString qrFolder = invoiceFolder(QStringLiteral("Invoices/Sent/QR/"));
    invoiceFolder(QStringLiteral("Invoices/Recieved/"));
    const QString path = (withbarcode ? qrFolder : hashFolder) + QStringLiteral("Bill_")
                         + billsa.Bill_ID + QStringLiteral(".xml");
    saveWhole(path, document);
    // Set only once the save has succeeded, so a failed save leaves the previous path.
    DestPath = path;
    const QString text = QString::fromUtf8(document);
    if (withbarcode) {
        Trans_a.Inv_QRXml = text;
        return;
    }
    // The hash is taken from the file as saved and held in a local first, so Inv_Xml and Inv_Hash
    // change together or not at all.
    const QString hash = HashInvoiceFile(DestPath);
    Trans_a.Inv_Xml = text;
    Trans_a.Inv_Hash = hash;
}

// Needs Bill_ID from LoadInvData and the texts that UpdateInvoiceLastData reads back when it
// answers false. DestPath ends at the QR document.
void Tzatca::SaveStoredDocuments()
{
    if (!IsValidBillLabel(billsa.Bill_ID))
        raiseFileError(TzatcaMsg::BadLabel, billsa.Bill_ID);
    const QString name = QStringLiteral("Bill_") + billsa.Bill_ID + QStringLiteral(".xml");
    const QString hashPath = invoiceFolder(QStringLiteral("Invoices/Sent/Hash/")) + name;
    const QString qrPath = invoiceFolder(QStringLiteral("Invoices/Sent/QR/")) + name;
    saveWhole(hashPath, Trans_a.Inv_Xml.toUtf8());
    saveWhole(qrPath, Trans_a.Inv_QRXml.toUtf8());
    DestPath = qrPath;
}

QString Tzatca::InvoicePaymentMeansCodeToStr(TInvPaymentMeansCode code)
{
    switch (code) {
    case ipmc_In_cash:
        return QStringLiteral("10");
    case ipmc_Credit:
        return QStringLiteral("30");
    case ipmc_Payment_to_bank_account:
        return QStringLiteral("42");
    case ipmc_Bank_card:
        return QStringLiteral("48");
    case ipmc_Instrument_not_defined:
        break;
    }
    // Also reached by a value outside the listed means.
    return QStringLiteral("1");
}

TInvPaymentMeansCode Tzatca::InvoicePaymentMeansCodeFromStr(const QString &text)
{
    // Reuses the forward mapping, so the codes stand in one place. A new means must be added to
    // this list too, or its text would come back as not defined.
    for (TInvPaymentMeansCode code :
         {ipmc_In_cash, ipmc_Credit, ipmc_Payment_to_bank_account, ipmc_Bank_card}) {
        if (text.compare(InvoicePaymentMeansCodeToStr(code), Qt::CaseInsensitive) == 0)
            return code;
    }
    return ipmc_Instrument_not_defined;
}

bool Tzatca::IsValidBillLabel(const QString &label)
{
    if (label.isEmpty())
        return false;
    // Compares against ASCII ranges because QChar::isLetter would also accept Arabic letters.
    // "SPR15" passes, "S-5" does not.
    for (const QChar c : label) {
        const bool asciiLetter = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
        if (!asciiLetter && !(c >= u'0' && c <= u'9'))
            return false;
    }
    return true;
}

} // namespace norvane::einvoice
