#pragma once
// The writer of exchange packages in the client: the unposted vouchers of a type and store, the
// pending transfers, a store's stock and stock changes, a lacking request and the general
// package, each read through the data path under its own providers; and a package written to a
// file or a blob field.
//
//   TExpVoucher exp;
//   const QString xml = exp.Trans_Export_Rec_gen(2, store, 0, transId);  // empty: none
//   if (!xml.isEmpty() && !exp.ConvertXmlStrToCompressedFile(file, xml)) ... exp.ErrorMsg
//
// Every operation clears ErrorMsg first. A selection without rows gives the empty text; a
// selection that fails gives the empty text and ErrorMsg, never part of a document.
#include "platform/data/Field.h"

#include <QString>

namespace norvane::exchange {

// The name of the package's one entry.
QString PackageEntryName();

class TExpVoucher
{
public:
    // Empty after an operation that succeeded, else why the last one failed.
    QString ErrorMsg;

    // The vouchers of Trans_type in Store_ID that are not posted (only Trans_Id when it is not
    // 0; for transfers, type 4, only those to ToStore_Id) in ascending number, each with its
    // lines, read through the providers "Trans_Export_Rec_gendb1" and
    // "Trans_Export_Rec_genDB2".
    QString Trans_Export_Rec_gen(qint16 Trans_type, qint16 Store_ID, qint16 ToStore_Id,
                                 qint32 Trans_Id);
    // The unposted transfers from FromStor_ID to ToStore_Id (only Trans_Id when it is not 0),
    // without "Trans_type" ("ItemTransfer_Export_Rec_genDB1", "ItemTransfer_Export_Rec_genDB2").
    QString ItemTransfer_Export_Rec_gen(qint16 ToStore_Id, qint16 FromStor_ID, qint32 Trans_Id);
    // The stock rows of Store_ID ("ItemsStock_Export_Rec_gendb1"). The largest Items_log
    // position, read first, becomes SetupData().Items_Stock_Log_P_ID once a package exists,
    // and the package is kept as the home's "norvane-client.XML".
    QString ItemsStock_Export_Rec_gen(qint16 Store_ID);
    // The stock change-log rows of Store_ID after P_ID ("Item_Stock_Log_Changes_Exportdb1");
    // P_ID becomes the last row's position.
    QString Item_Stock_Log_Changes_Export(qint16 Store_ID, qint32 &P_ID);
    // The lines of a lacking request ("ItemLacking_Export_Rec_Gendb2"). "UserName" is the
    // session user's own name for his own id; another id's name is read from secUsers through
    // the data path, and a refusal fails the export. vendorId is not used.
    QString ItemLacking_Export_Rec_Gen(qint16 Store_ID, qint16 Trans_type, qint32 Trans_Id,
                                       qint32 Transdate, qint16 UserId, qint32 vendorId);
    // The general package "U_" + XMlTitle: the rows of the optional Vendors, Stores, Items and
    // Customers queries, then one "M" per row of SQL holding the rows of SQLDetails.
    QString General_Export_Rec_gen(const QString &XMlTitle, const QString &SQL,
                                   const QString &SQLDetails, const QString &Vendors,
                                   const QString &Customers, const QString &Items,
                                   const QString &Stores);

    // Writes XmlStr as a package file (replacing one of that name once complete). False when
    // the text is empty or no well-formed document, or the file cannot be written.
    bool ConvertXmlStrToCompressedFile(const QString &ZipFileName, const QString &XmlStr);
    // The package of XmlStr as the blob's bytes; on failure the blob stays as it was.
    void ConvertXmlStrToCompressedBlob(data::Field &blob, const QString &XmlStr);
    // The home's Kernal.bpl zipped as the entry "Kernal.bpl" into the blob; on failure the blob
    // stays as it was.
    void CompressKernalToBlob(data::Field &blob);
};

} // namespace norvane::exchange
