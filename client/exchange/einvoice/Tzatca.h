#pragma once
// The e-invoice builder of one document: its bill record, the header and lines it was read from,
// and the two UBL 2.1 documents written from the record.
//
// The record is loaded from the document's header and lines through the server (LoadInvData) and
// the results are stored back into the header row (UpdateInvoiceLastData); BuildQrRequest
// (QrRequest.h) drives both.
//
// Each document is written twice: the hash document, whose QR reference is empty and whose file
// gives the invoice hash, then the QR document carrying the payload. Both are kept in the home's
// Invoices/Sent/Hash and Invoices/Sent/QR as Bill_<Bill_ID>.xml; one record always gives the same
// bytes.
#include "client/exchange/einvoice/BillRecord.h"
#include "common/shared/DocumentRecords.h"

#include <QByteArray>
#include <QList>
#include <QString>

class QXmlStreamWriter;

namespace norvane::einvoice {

class Tzatca
{
public:
    TBillMaster billsa;
    shared::TTrans_a Trans_a;
    QList<shared::TTrans_b> Trans_b;
    // The file the last document was saved to.
    QString DestPath;
    QString SrcPath;

    // The record's defaults: no previous document, "SAR", payment means not defined; makes the
    // home's Invoices folder.
    void Init();
    // Fills the record of the document of that store, number and type (7 sale, 8 return) from
    // its header, its lines, its customer and the settings. A header or lines query the server
    // refuses shows its error and aborts (n47::EAbort); a header without a row raises
    // "Bill Not found".
    void LoadInvData(int pStore_id, int pTrans_id, int pTrans_type, bool IsPOS, bool IsSimpleInv);
    // Stores the results in the header row, only while its Inv_Hash is empty. Answers true when
    // they were stored. False when another client had stored its own: Trans_a and billsa then
    // hold the stored texts, time, UUID and payload. A refusal of the server shows its text and
    // aborts, with nothing stored.
    bool UpdateInvoiceLastData(int pStore_id, int pTrans_id, int pTrans_type, bool IsPOS,
                               bool IsSimpleInv);
    // Writes the stored texts Trans_a.Inv_Xml and Trans_a.Inv_QRXml to the document's two files.
    void SaveStoredDocuments();

    void GetCompanyData();
    void GetCustomerData(Currency Cust_ID);
    void GetInvoiceType();
    void GetPaymentMeansCode(int Voucher_id, int Vou_Trans_type, bool IsPOS);
    void GetPervouisInvoice();
    // A new UUID: upper-case hexadecimal with hyphens, no braces.
    static QString GenUUID();

    // Writes the document of billsa and saves it, replacing the file of the same label. With the
    // barcode: the QR document, its text kept in Trans_a.Inv_QRXml. Without: the hash document,
    // its text in Trans_a.Inv_Xml and the hash of the saved file in Trans_a.Inv_Hash.
    // A label other than letters and digits, a folder that cannot be made and a file that cannot
    // be saved raise n47::EInOutError before anything is set; a hash failure raises after the
    // save, with DestPath set and the texts unchanged.
    void Generate_ubl_XMl(bool withbarcode);

    // The bytes of the document Generate_ubl_XMl saves.
    QByteArray UblDocument(bool withbarcode) const;

    // The signature extension block (a fixed sample; nothing is signed), written while
    // SetupData().UseNewQRXMLDebugMode is on, else nothing.
    void Generate_UBLExtensions(QXmlStreamWriter &xml) const;

    static QString InvoicePaymentMeansCodeToStr(TInvPaymentMeansCode code);
    // "10", "30", "42", "48" back to their means; any other text is ipmc_Instrument_not_defined.
    static TInvPaymentMeansCode InvoicePaymentMeansCodeFromStr(const QString &text);

    // Whether a label may name the document's files: ASCII letters and digits only, not empty.
    static bool IsValidBillLabel(const QString &label);
};

} // namespace norvane::einvoice
