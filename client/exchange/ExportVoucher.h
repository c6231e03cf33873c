#pragma once
// The writer of voucher packages: the unposted vouchers of a type and store, with their lines,
// as the package's XML, and that XML packed into a package file.
//
//   TExpVoucher exp;
//   const QString xml = exp.Trans_Export_Rec_gen(2, store, 0, transId);  // empty: none
//   if (!xml.isEmpty() && !exp.ConvertXmlStrToCompressedFile(file, xml)) ... exp.ErrorMsg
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
    // "Trans_Export_Rec_genDB2". Empty when none is found, or on a failure (ErrorMsg).
    QString Trans_Export_Rec_gen(qint16 Trans_type, qint16 Store_ID, qint16 ToStore_Id,
                                 qint32 Trans_Id);

    // Writes XmlStr as a package file (replacing one of that name once complete). False when
    // the text is empty or no well-formed document, or the file cannot be written.
    bool ConvertXmlStrToCompressedFile(const QString &ZipFileName, const QString &XmlStr);
};

} // namespace norvane::exchange
