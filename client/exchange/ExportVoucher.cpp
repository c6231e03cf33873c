/*
 * Builds the XML text of exchange packages and packs such text, or the file Kernal.bpl, into a zip
 * archive. The export methods each pass a lambda to exporting, which supplies the data path reader
 * and turns exceptions into ErrorMsg; the documents themselves are composed by the shared Export
 * functions and GeneralPackageXml. Packing is a separate second step that the caller starts with
 * the returned text. Both steps share ErrorMsg and packing clears it, so an export's failure has
 * to be read before its text is packed.
 */
#include "client/exchange/ExportVoucher.h"

#include "client/exchange/DataPathReader.h"
#include "client/exchange/ExchangeTexts.h"
#include "client/foundation/access/Registries.h"
#include "client/foundation/dataaccess/DataAccess.h"
#include "common/exchange/GeneralPackage.h"
#include "common/exchange/PackageExport.h"
#include "common/settings/SetupRecord.h"
#include "library/components/core/ProgramPaths.h"
#include "platform/zip/XmlPackage.h"

#include <QFile>
#include <QSaveFile>
#include <QXmlStreamReader>

namespace norvane::exchange {

namespace {

// Runs one export: ErrorMsg cleared first; a call the server refuses is a failure like any other.
template <typename Export>
QString exporting(QString &ErrorMsg, Export &&exportXml)
{
    // exportXml gets this same string as its error output, so text left from an earlier call would
    // make the test below discard a good document.
    ErrorMsg.clear();
    try {
        DataPathReader reader;
        QString xml = exportXml(reader, ErrorMsg);
        // Text returned together with an error may be incomplete and is dropped.
        return ErrorMsg.isEmpty() ? xml : QString();
    } catch (const std::exception &e) {
        ErrorMsg = QString::fromUtf8(e.what());
        return QString();
    }
}

// The rows of one query of the general package, every value as its text.
GeneralRows generalRows(const QString &provider, const QString &sql)
{
    data::DataSet ds;
    QString error;
    if (!dataaccess::OpenQueryGetError(ds, provider, sql, error))
        throw db::Error(error);
    GeneralRows rows;
    // Names are taken before any row is read, so a query without rows still yields its columns;
    // each value list below follows the same field order.
    for (int c = 0; c < ds.fieldCount(); ++c)
        rows.columns << ds.field(c)->fieldName();
    for (ds.first(); !ds.eof(); ds.next()) {
        QStringList values;
        for (int c = 0; c < ds.fieldCount(); ++c)
            values << ds.field(c)->asString();
        rows.rows << values;
    }
    return rows;
}

// Only a well-formed document becomes a package.
bool packable(const QString &xml, QString &error)
{
    // Exports return the empty text when nothing was selected, so it gets its own message instead
    // of the parser's.
    if (xml.isEmpty()) {
        error = NoVoucherToExportText();
        return false;
    }
    QXmlStreamReader check(xml);
    // atEnd also turns true at the first parse error, so the loop stops on broken input too.
    while (!check.atEnd())
        check.readNext();
    if (check.hasError()) {
        error = check.errorString();
        return false;
    }
    return true;
}

// Writes the text as the home's file `name`, under a temporary name first.
void keepCopy(const QString &name, const QString &xml)
{
    // The chain stops at the first step that fails, which keeps errorString about that step. Until
    // commit succeeds, an earlier copy under this name is untouched.
    QSaveFile file(n47::ProgPath() + name);
    if (!file.open(QIODevice::WriteOnly) || file.write(xml.toUtf8()) < 0 || !file.commit())
        throw db::Error(
            QStringLiteral("The package cannot be kept as %1: %2").arg(name, file.errorString()));
}

// The zip archive of one entry as the blob's new value.
void packInto(QString &error, data::Field &blob, const QString &entry, const QByteArray &data)
{
    QByteArray archive;
    if (archive::WriteXmlPackageBytes(entry, data, archive, &error))
        blob.setAsBytes(archive);
}

} // namespace

QString PackageEntryName()
{
    // Shared by the file and the blob packing. The import passes no entry name to its zip reader,
    // so it does not depend on this one.
    return QStringLiteral("norvane-client.Xml");
}

QString TExpVoucher::Trans_Export_Rec_gen(qint16 Trans_type, qint16 Store_ID, qint16 ToStore_Id,
                                          qint32 Trans_Id)
{
    return exporting(ErrorMsg, [&](ExportReader &reader, QString &error) {
        // The fields are filled by position and the store numbers share one type, so a swap would
        // still compile. The flag true keeps "Trans_type" in the document, unlike in
        // ItemTransfer_Export_Rec_gen.
        const VoucherSelection s{Trans_type,
                                 Store_ID,
                                 ToStore_Id,
                                 Trans_Id,
                                 true,
                                 QStringLiteral("Trans_Export_Rec_gendb1"),
                                 QStringLiteral("Trans_Export_Rec_genDB2")};
        return ExportVouchers(reader, s, error);
    });
}

QString TExpVoucher::ItemTransfer_Export_Rec_gen(qint16 ToStore_Id, qint16 FromStor_ID,
                                                 qint32 Trans_Id)
{
    return exporting(ErrorMsg, [&](ExportReader &reader, QString &error) {
        // Type 4 is fixed because this reads transfers only. The sending store comes first here
        // although the method takes it second.
        const VoucherSelection s{4,
                                 FromStor_ID,
                                 ToStore_Id,
                                 Trans_Id,
                                 false,
                                 QStringLiteral("ItemTransfer_Export_Rec_genDB1"),
                                 QStringLiteral("ItemTransfer_Export_Rec_genDB2")};
        return ExportVouchers(reader, s, error);
    });
}

QString TExpVoucher::ItemsStock_Export_Rec_gen(qint16 Store_ID)
{
    return exporting(ErrorMsg, [&](ExportReader &reader, QString &error) {
        // Reading the position before the stock avoids a gap: with position 500, a change logged
        // as 501 during the snapshot still counts as later than 500 and can be fetched from the
        // change log. Read afterwards, 501 could be stored though the snapshot lacks it.
        const qint32 position =
            dataaccess::RemoteDMax(QStringLiteral("Items_log"), QStringLiteral("P_Id"), QString())
                .toInt();
        const QString xml = ExportStockSnapshot(
            reader, QStringLiteral("ItemsStock_Export_Rec_gendb1"), Store_ID, error);
        // Without rows or after an error, the kept copy and the stored position stay as they were.
        if (xml.isEmpty())
            return xml;
        // keepCopy throws on failure, so the position moves only once the copy has been written.
        keepCopy(QStringLiteral("norvane-client.XML"), xml);
        shared::SetupData().Items_Stock_Log_P_ID = position;
        return xml;
    });
}

QString TExpVoucher::Item_Stock_Log_Changes_Export(qint16 Store_ID, qint32 &P_ID)
{
    return exporting(ErrorMsg, [&](ExportReader &reader, QString &error) {
        return ExportStockLog(reader, QStringLiteral("Item_Stock_Log_Changes_Exportdb1"), Store_ID,
                              P_ID, error);
    });
}

QString TExpVoucher::ItemLacking_Export_Rec_Gen(qint16 Store_ID, qint16 Trans_type,
                                                qint32 Trans_Id, qint32 Transdate, qint16 UserId,
                                                qint32)
{
    return exporting(ErrorMsg, [&](ExportReader &reader, QString &error) {
        LackingSelection s{Store_ID,  Trans_type, Trans_Id,
                           Transdate, QString(),  QStringLiteral("ItemLacking_Export_Rec_Gendb2")};
        // Users read their own name from the session; secUsers is read for another's only.
        if (UserId == access::CurrentUser().User_ID) {
            s.UserName = access::CurrentUser().User_name;
        } else {
            const db::Result user = reader.select(
                s.provider, QStringLiteral("Select User_name From secUsers Where User_ID = ?"),
                {UserId});
            // An id without a row in secUsers gives an empty name and the export goes on.
            s.UserName = user.isEmpty() ? QString() : user.text(0, 0).trimmed();
        }
        return ExportLacking(reader, s, error);
    });
}

QString TExpVoucher::General_Export_Rec_gen(const QString &XMlTitle, const QString &SQL,
                                            const QString &SQLDetails, const QString &Vendors,
                                            const QString &Customers, const QString &Items,
                                            const QString &Stores)
{
    return exporting(ErrorMsg, [&](ExportReader &, QString &error) {
        GeneralPackage p;
        p.title = XMlTitle;
        p.main = generalRows(QStringLiteral("General_Export_Rec_genDB1"), SQL);
        // Without main rows there is no package, and the optional queries are not run.
        if (p.main.rows.isEmpty())
            return QString();
        // An empty query text gives nullopt, which differs from a query that ran and found no
        // rows.
        const auto optional = [](const char *provider, const QString &sql) {
            return sql.isEmpty() ? std::nullopt
                                 : std::optional(generalRows(QLatin1String(provider), sql));
        };
        p.Vendors = optional("General_Export_Rec_genVendorsdbl", Vendors);
        p.Stores = optional("General_Export_Rec_genStoresdbl2", Stores);
        p.Items = optional("General_Export_Rec_genItemsdbl3", Items);
        p.Customers = optional("General_Export_Rec_genCustomersdbl5", Customers);
        if (!SQLDetails.isEmpty())
            for (qsizetype i = 0; i < p.main.rows.size(); ++i)
                p.details << generalRows(QStringLiteral("General_Export_Rec_genDB2"), SQLDetails);
        return GeneralPackageXml(p, error);
    });
}

bool TExpVoucher::ConvertXmlStrToCompressedFile(const QString &ZipFileName, const QString &XmlStr)
{
    ErrorMsg.clear();
    if (!packable(XmlStr, ErrorMsg))
        return false;
    return archive::WriteXmlPackage(ZipFileName, PackageEntryName(), XmlStr.toUtf8(), &ErrorMsg);
}

void TExpVoucher::ConvertXmlStrToCompressedBlob(data::Field &blob, const QString &XmlStr)
{
    ErrorMsg.clear();
    if (packable(XmlStr, ErrorMsg))
        packInto(ErrorMsg, blob, PackageEntryName(), XmlStr.toUtf8());
}

void TExpVoucher::CompressKernalToBlob(data::Field &blob)
{
    ErrorMsg.clear();
    QFile kernel(n47::ProgPath() + QStringLiteral("Kernal.bpl"));
    if (!kernel.open(QIODevice::ReadOnly)) {
        ErrorMsg = QStringLiteral("Kernal.bpl cannot be read: ") + kernel.errorString();
        return;
    }
    // These bytes are binary, so they skip the XML check that packable makes for documents.
    packInto(ErrorMsg, blob, QStringLiteral("Kernal.bpl"), kernel.readAll());
}

} // namespace norvane::exchange
