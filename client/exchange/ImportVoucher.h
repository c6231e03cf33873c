#pragma once
// The reader of voucher packages: a package file's XML, and its vouchers written as new
// vouchers of this installation, whole or not at all.
//
//   TImportVoucher imp;
//   const QString xml = imp.CompressedFileToConvertXmlStr(file);   // empty + ErrorMsg: unreadable
//   QString ids;
//   if (!imp.Trans_Import_Rec(1, xml, ids, true)) ... imp.ErrorMsg
#include <QByteArray>
#include <QString>

namespace norvane::exchange {

class TImportVoucher
{
public:
    // Empty after an operation that succeeded, else why the last one failed.
    QString ErrorMsg;

    // The XML text of the package file's first entry (UTF-8); empty with ErrorMsg when the file
    // is no package or cannot be read. The file is left as it is.
    QString CompressedFileToConvertXmlStr(const QString &ZipFileName);
    // The same for a package held in memory (a blob field's bytes).
    QString CompressedBlobToConvertXmlStr(const QByteArray &blob);

    // Every voucher of the package becomes a new voucher of Trans_type with the next number of
    // that type, the package's store ("FromStock", and "ToStock" for transfers) and date, user
    // 1, and its lines with Qty_in = Qty x Unit_qty. With AddToStock each line's main-unit
    // quantity also goes into stock and the item ledger's month of the date. IdList gets the
    // sender's numbers (", " between them). The package is checked first (values, items, their
    // units, stores); then everything is written in one session transaction. An empty XmlStr
    // answers true and does nothing. On failure nothing is written, ErrorMsg says why and the
    // daily log gets "Trans_Import_Rec(" statement ") Error :" message.
    bool Trans_Import_Rec(qint16 Trans_type, const QString &XmlStr, QString &IdList,
                          bool AddToStock);
};

} // namespace norvane::exchange
