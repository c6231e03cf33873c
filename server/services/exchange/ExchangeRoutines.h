#pragma once
// The package routines of the branch exchange: the XML exporters and importers and the package
// zip steps, as named entry points. The two zip steps are the shared package routines of
// platform/zip unless a provider replaces them; the exchange-package subsystem provides the rest
// by its explicit registerExchangeRoutines() call. Until then each answers its neutral value (an
// empty text or false) with "This function is not available yet." in the session's language as its
// error.
//
//   TExpVoucher exp(conn, arabic);
//   const QString xml = exp.Stores_Export_Rec_gen();     // empty + exp.ErrorMsg on failure
//
// Every routine works on the connection it is given: the calling session's own.
#include "common/exchange/PackageText.h"
#include "library/generations/data/adoconn/Tk47AdoConnection.h"
#include "server/services/exchange/ImportProgress.h"

#include <QString>

#include <functional>
#include <optional>

namespace norvane::exchange {

// The common part of the exporter and the importer: the connection, the session's language and
// the error text of the last failure.
class TExchangeRoutineBase
{
public:
    TExchangeRoutineBase(n47::Tk47AdoConnection &conn, bool arabic) : Conn(conn), Arabic(arabic) {}
    n47::Tk47AdoConnection &Conn;
    bool Arabic = false;
    QString ErrorMsg;
};

class TExpVoucher : public TExchangeRoutineBase
{
public:
    using TExchangeRoutineBase::TExchangeRoutineBase;

    // Zips the XML into ZipFileName; false on any failure.
    bool ConvertXmlStrToCompressedFile(const QString &ZipFileName, const QString &XmlStr);
    // The Items_Log rows after position P_ID.
    QString Item_Log_Changes_Export(qint32 P_ID);
    // The item master tables.
    QString Items_Export_Rec_gen(qint32 &OperationTime, qint32 &OperationDate);
    // The unposted transfers from FromStor_ID to ToStore_Id (one voucher when Trans_Id <> 0).
    QString ItemTransfer_Export_Rec_gen(qint16 ToStore_Id, qint16 FromStor_ID, qint32 Trans_Id);
    // Every row of Stores.
    QString Stores_Export_Rec_gen();

    // The members below are the exporters' own (server_exchangepackages), not routines a
    // provider replaces; a caller links that library.

    // The stock rows of Store_ID. The largest Items_log position, read before the rows, becomes
    // the option "Items_Stock_Log_P_ID" of all users once a package exists, and the package is
    // kept as the home's "norvane-server.XML".
    QString ItemsStock_Export_Rec_gen(qint16 Store_ID);
    // The stock change-log rows of Store_ID after P_ID; P_ID becomes the last row's position.
    QString Item_Stock_Log_Changes_Export(qint16 Store_ID, qint32 &P_ID);
    // The lines of a lacking request (Purchase_b), "UserName" the User_name of UserId;
    // vendorId is not used.
    QString ItemLacking_Export_Rec_Gen(qint16 Store_ID, qint16 Trans_type, qint32 Trans_Id,
                                       qint32 Transdate, qint16 UserId, qint32 vendorId);
    // The package of XmlStr as the bytes of a blob; on failure blob stays as it was.
    void ConvertXmlStrToCompressedBlob(QByteArray &blob, const QString &XmlStr);
    // The home's Kernal.bpl zipped as the entry "Kernal.bpl"; on failure blob stays as it was.
    void CompressKernalToBlob(QByteArray &blob);
};

// The name of the one entry of the server's packages.
QString ServerPackageEntryName();

class TImportVoucher : public TExchangeRoutineBase
{
public:
    using TExchangeRoutineBase::TExchangeRoutineBase;

    // The store the uploading call names, when it names one: a stock package of another store
    // is refused.
    std::optional<qint16> Store;

    // The XML of the archive's first entry; empty (ErrorMsg tells why) when unreadable.
    QString CompressedFileToConvertXmlStr(const QString &ZipFileName);
    // The same for a package held in memory (a blob field's bytes).
    QString CompressedBlobToConvertXmlStr(const QByteArray &blob);
    bool Item_Log_Changes_Import(const PackageText &XmlStr);
    bool ItemLacking_Import_Rec(const PackageText &XmlStr, qint16 CurUser_ID);
    bool Items_Data_Import_All(const PackageText &XmlStr, ImportProgress &progress);
    bool Items_Stock_Log_Changes_Import(const PackageText &XmlStr);
    bool ItemsStock_Import_Rec_gen(const PackageText &XmlStr);
    bool ItemTransfer_Import_Rec(const PackageText &XmlStr, QString &IdList,
                                 const QString &Trans_type);
    bool Stores_Data_Update(const PackageText &XmlStr);
};

// The providers' routines; an empty member keeps (or puts back) the "not available yet" entry.
struct ExchangeRoutines {
    std::function<bool(TExpVoucher &, const QString &, const QString &)>
        ConvertXmlStrToCompressedFile;
    std::function<QString(TExpVoucher &, qint32)> Item_Log_Changes_Export;
    std::function<QString(TExpVoucher &, qint32 &, qint32 &)> Items_Export_Rec_gen;
    std::function<QString(TExpVoucher &, qint16, qint16, qint32)> ItemTransfer_Export_Rec_gen;
    std::function<QString(TExpVoucher &)> Stores_Export_Rec_gen;

    std::function<QString(TImportVoucher &, const QString &)> CompressedFileToConvertXmlStr;
    std::function<bool(TImportVoucher &, const PackageText &)> Item_Log_Changes_Import;
    std::function<bool(TImportVoucher &, const PackageText &, qint16)> ItemLacking_Import_Rec;
    std::function<bool(TImportVoucher &, const PackageText &, ImportProgress &)>
        Items_Data_Import_All;
    std::function<bool(TImportVoucher &, const PackageText &)> Items_Stock_Log_Changes_Import;
    std::function<bool(TImportVoucher &, const PackageText &)> ItemsStock_Import_Rec_gen;
    std::function<bool(TImportVoucher &, const PackageText &, QString &, const QString &)>
        ItemTransfer_Import_Rec;
    std::function<bool(TImportVoucher &, const PackageText &)> Stores_Data_Update;
};

// Replaces the whole set of routines (sessions already running pick it up at their next call).
void registerExchangeRoutines(ExchangeRoutines routines);
// The set registered now, for a provider that adds its own routines to it.
ExchangeRoutines currentExchangeRoutines();

// The text a routine answers before its provider is registered.
QString NotAvailableYetText(bool arabic);

} // namespace norvane::exchange
