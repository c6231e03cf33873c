/*
 * Sends the exporter and importer calls to the provider routines registered at that moment. The
 * set sits behind a shared pointer to a const object: a call takes its own reference under the
 * mutex, lets the lock go and then runs the routine, so a registration can swap the set while
 * sessions are inside one. Routines without a built-in form go through callOr, which gives a
 * neutral answer and an error text when the member is empty. The zip steps on files fall back to
 * the shared package code, and the reader of blobs uses that code directly.
 */
#include "server/services/exchange/ExchangeRoutines.h"

#include "platform/zip/XmlPackage.h"
#include "server/foundation/utils/ServerUtils.h"

#include <memory>
#include <mutex>

namespace norvane::exchange {

namespace {

// Guards the pointer below, not the routines: it is held just long enough to copy or swap the
// pointer, so a long import does not hold up other sessions.
std::mutex routinesMutex;
// Starts as an empty set rather than null, so callers may dereference it without a test.
std::shared_ptr<const ExchangeRoutines> registered = std::make_shared<ExchangeRoutines>();

std::shared_ptr<const ExchangeRoutines> routines()
{
    std::lock_guard lock(routinesMutex);
    return registered;
}

// Calls the provider's routine, or keeps the "not available yet" text and logs it.
template <typename R, typename Fn, typename Self, typename... Args>
R callOr(Fn ExchangeRoutines::*member, const char *name, R neutral, Self &self, Args &&...args)
{
    // Must stay a local copy: routine refers into this set, and a registration during the call
    // could otherwise free it.
    const std::shared_ptr<const ExchangeRoutines> set = routines();
    const Fn &routine = (*set).*member;
    // ErrorMsg is not cleared on this path, so what it holds after the routine has run is up to
    // the routine.
    if (routine)
        return routine(self, std::forward<Args>(args)...);
    self.ErrorMsg = NotAvailableYetText(self.Arabic);
    // The session gets the text in its own language, the log gets it in English.
    server::WriteLogLine(QLatin1String(name) + QStringLiteral(": ") + NotAvailableYetText(false));
    return neutral;
}

} // namespace

QString NotAvailableYetText(bool arabic)
{
    return arabic ? QStringLiteral("هذه الوظيفة غير متوفرة بعد.")
                  : QStringLiteral("This function is not available yet.");
}

void registerExchangeRoutines(ExchangeRoutines set)
{
    // Built before the lock is taken. An old set that a running call still holds lives on until
    // that call returns.
    auto next = std::make_shared<const ExchangeRoutines>(std::move(set));
    std::lock_guard lock(routinesMutex);
    registered = std::move(next);
}

QString ServerPackageEntryName()
{
    // Named after the program, whatever its executable is called.
    return QStringLiteral("norvane-server.Xml");
}

// Answers a copy, so changes to it count only once it is registered. Reading and registering are
// two separate steps, so providers that add to the set must do so one after another.
ExchangeRoutines currentExchangeRoutines()
{
    return *routines();
}

bool TExpVoucher::ConvertXmlStrToCompressedFile(const QString &ZipFileName, const QString &XmlStr)
{
    ErrorMsg.clear();
    if (const auto set = routines(); set->ConvertXmlStrToCompressedFile)
        return set->ConvertXmlStrToCompressedFile(*this, ZipFileName, XmlStr);
    // The text is stored as UTF-8, which the two readers below expect when they decode it.
    return archive::WriteXmlPackage(ZipFileName, ServerPackageEntryName(), XmlStr.toUtf8(),
                                    &ErrorMsg);
}

QString TExpVoucher::Item_Log_Changes_Export(qint32 P_ID)
{
    return callOr(&ExchangeRoutines::Item_Log_Changes_Export, "Item_Log_Changes_Export", QString(),
                  *this, P_ID);
}

QString TExpVoucher::Items_Export_Rec_gen(qint32 &OperationTime, qint32 &OperationDate)
{
    // Both numbers are passed on as references for the routine to fill; without a provider they
    // keep the caller's values.
    return callOr(&ExchangeRoutines::Items_Export_Rec_gen, "Items_Export_Rec_gen", QString(),
                  *this, OperationTime, OperationDate);
}

QString TExpVoucher::ItemTransfer_Export_Rec_gen(qint16 ToStore_Id, qint16 FromStor_ID,
                                                 qint32 Trans_Id)
{
    return callOr(&ExchangeRoutines::ItemTransfer_Export_Rec_gen, "ItemTransfer_Export_Rec_gen",
                  QString(), *this, ToStore_Id, FromStor_ID, Trans_Id);
}

QString TExpVoucher::Stores_Export_Rec_gen()
{
    return callOr(&ExchangeRoutines::Stores_Export_Rec_gen, "Stores_Export_Rec_gen", QString(),
                  *this);
}

QString TImportVoucher::CompressedFileToConvertXmlStr(const QString &ZipFileName)
{
    // Cleared first, so that an error left by an earlier call is not taken for this one's.
    ErrorMsg.clear();
    if (const auto set = routines(); set->CompressedFileToConvertXmlStr)
        return set->CompressedFileToConvertXmlStr(*this, ZipFileName);
    QByteArray xml;
    if (!archive::ReadXmlPackage(ZipFileName, xml, archive::MaxPackageEntrySize, &ErrorMsg))
        return QString();
    return QString::fromUtf8(xml);
}

QString TImportVoucher::CompressedBlobToConvertXmlStr(const QByteArray &blob)
{
    ErrorMsg.clear();
    QByteArray xml;
    if (!archive::ReadXmlPackageBytes(blob, xml, archive::MaxPackageEntrySize, &ErrorMsg))
        return QString();
    return QString::fromUtf8(xml);
}

bool TImportVoucher::Item_Log_Changes_Import(const PackageText &XmlStr)
{
    return callOr(&ExchangeRoutines::Item_Log_Changes_Import, "Item_Log_Changes_Import", false,
                  *this, XmlStr);
}

bool TImportVoucher::ItemLacking_Import_Rec(const PackageText &XmlStr, qint16 CurUser_ID)
{
    return callOr(&ExchangeRoutines::ItemLacking_Import_Rec, "ItemLacking_Import_Rec", false,
                  *this, XmlStr, CurUser_ID);
}

bool TImportVoucher::Items_Data_Import_All(const PackageText &XmlStr, ImportProgress &progress)
{
    return callOr(&ExchangeRoutines::Items_Data_Import_All, "Items_Data_Import_All", false, *this,
                  XmlStr, progress);
}

bool TImportVoucher::Items_Stock_Log_Changes_Import(const PackageText &XmlStr)
{
    return callOr(&ExchangeRoutines::Items_Stock_Log_Changes_Import,
                  "Items_Stock_Log_Changes_Import", false, *this, XmlStr);
}

bool TImportVoucher::ItemsStock_Import_Rec_gen(const PackageText &XmlStr)
{
    return callOr(&ExchangeRoutines::ItemsStock_Import_Rec_gen, "ItemsStock_Import_Rec_gen", false,
                  *this, XmlStr);
}

bool TImportVoucher::ItemTransfer_Import_Rec(const PackageText &XmlStr, QString &IdList,
                                             const QString &Trans_type)
{
    // IdList is handed through by reference and stays as it was when no provider is registered.
    return callOr(&ExchangeRoutines::ItemTransfer_Import_Rec, "ItemTransfer_Import_Rec", false,
                  *this, XmlStr, IdList, Trans_type);
}

bool TImportVoucher::Stores_Data_Update(const PackageText &XmlStr)
{
    return callOr(&ExchangeRoutines::Stores_Data_Update, "Stores_Data_Update", false, *this,
                  XmlStr);
}

} // namespace norvane::exchange
