#include "server/services/exchange/BranchExchange.h"

#include "library/components/dates/IntDates.h"
#include "platform/core/Clock.h"
#include "platform/zip/XmlPackage.h"
#include "server/foundation/utils/StreamFile.h"
#include "server/foundation/kit/ServiceKit.h"
#include "server/foundation/utils/ServerUtils.h"
#include "server/services/exchange/ExchangeRoutines.h"

#include <QFile>
#include <QScopeGuard>
#include <QRegularExpression>

#include <semaphore>

namespace norvane::exchange {

using services::openConnectionOf;

namespace {

// The name of the session's user, written into its log rows.
QString sessionUserName(TMethodAdmin &self, db::Connection &conn)
{
    const db::Result r =
        conn.query(QStringLiteral("Select User_name From secUsers Where User_id = ?"),
                   {self.session().userId()});
    return r.isEmpty() ? QString() : r.text(0, 0).trimmed();
}

// One Operation_Log row for the call: the store, the server's date and time now, the session's
// user, the operation and its outcome. A row that cannot be written is logged, not raised.
void writeOperationLog(TMethodAdmin &self, db::Connection &conn, qint16 store, qint16 code,
                       bool success)
{
    QString error;
    services::attempt(conn, error, QStringLiteral("Insert Into Operation_Log"), [&] {
        const QDateTime now = clock::now();
        conn.exec(QStringLiteral("Insert Into Operation_Log (Store_Id, Operation_date, "
                                 "Operation_Time, User_Name, Operation_Id, Operation_Status) "
                                 "Values (?, ?, ?, ?, ?, ?)"),
                  {store, n47::DateToInt(now.date()), n47::TimeToInt(now.time()),
                   sessionUserName(self, conn).left(50), code, success ? 1 : 0});
    });
    if (!error.isEmpty())
        server::WriteLogLine(QStringLiteral("Operation_Log: ") + error);
}

// A new package file in the home's Temp folder.
QString newPackageName()
{
    QString name;
    server::GuidTempFileName(name);
    return name + QStringLiteral(".zip");
}

struct DownloadLines {
    const char *first;
    const char *last;
};

// The steps of every download: export, zip into a package, hand out its bytes as the stream
// with a new entry of the session's file list, and log the outcome.
template <class Export>
rpc::Stream download(TMethodAdmin &self, DownloadLines lines, qint16 store, qint16 code,
                     qint32 user, rpc::Out<qint32> &FIndex, Export &&exportXml)
{
    server::WriteLogLine(QLatin1String(lines.first));
    db::Connection *conn = openConnectionOf(self);
    if (!conn)
        return rpc::Stream();
    n47::Tk47AdoConnection &ado = services::sessionConnection(self.session());
    TExpVoucher exp(ado, self.session().clientIsArabic());
    // A routine that raises is a failure whose writes are undone; the log row still follows.
    QString xml, error;
    if (!services::attempt(*conn, error, QLatin1String(lines.first).trimmed(),
                           [&] { xml = exportXml(exp); })) {
        exp.ErrorMsg = error;
        xml.clear();
    }
    if (xml.isEmpty()) {
        // Nothing to send is a success; an exporter's error a failure. Neither offers a package.
        const bool nothing = exp.ErrorMsg.isEmpty();
        if (!nothing) {
            self.ErrorMsg = exp.ErrorMsg;
            server::WriteLogLine(QLatin1String(lines.first).trimmed() + QStringLiteral(": ")
                                 + exp.ErrorMsg);
        }
        writeOperationLog(self, *conn, store, code, nothing);
        return rpc::Stream();
    }
    // The package lives in Temp only while its bytes are read.
    const QString package = newPackageName();
    const auto removePackage = qScopeGuard([&package] { QFile::remove(package); });
    QFile file(package);
    const bool written = exp.ConvertXmlStrToCompressedFile(package, xml);
    if (!written || !file.open(QIODevice::ReadOnly)) {
        self.ErrorMsg = exp.ErrorMsg.isEmpty() ? file.errorString() : exp.ErrorMsg;
        server::WriteLogLine(QLatin1String(lines.first).trimmed()
                             + QStringLiteral(": the package was not written: ") + self.ErrorMsg);
        writeOperationLog(self, *conn, store, code, false);
        return rpc::Stream();
    }
    const QByteArray bytes = file.readAll();
    self.FList.push_back({0, user, true});
    FIndex = qint32(self.FList.size() - 1);
    writeOperationLog(self, *conn, store, code, true);
    server::WriteLogLine(QLatin1String(lines.last));
    return rpc::Stream(bytes);
}

// Whether a package file holds a first entry that can be read and is not empty; it is read up
// to its first piece only.
bool packageReadable(const QString &zipFile, QString &error)
{
    bool holdsBytes = false;
    QString zipError;
    archive::ReadXmlPackagePieces(
        zipFile, archive::MaxPackageEntrySize,
        [&](const char *, qint64 size) {
            holdsBytes = size > 0;
            return false;
        },
        &zipError);
    error = zipError;
    return holdsBytes && error.isEmpty();
}

// At most this many uploads read and import their packages at once; the others wait their turn.
constexpr std::ptrdiff_t ConcurrentImports = 2;
std::counting_semaphore<ConcurrentImports> importSlots(ConcurrentImports);

// The steps of every upload: store the package, import it and log the outcome, all in one
// transaction. Its BEGIN goes with its first statement, so the package is read as a stream
// before SQLite's write lock is taken. A package that cannot be stored or read is a failure
// whatever the operation.
template <class Import>
bool upload(TMethodAdmin &self, DownloadLines lines, qint16 store, qint16 code,
            const rpc::Callback &callBack, const rpc::Stream &data, Import &&importXml)
{
    server::WriteLogLine(QLatin1String(lines.first));
    // The package sent lives in Temp only while the call runs, whatever its outcome.
    const QString package = newPackageName();
    const auto removePackage = qScopeGuard([&package] { QFile::remove(package); });
    db::Connection *conn = openConnectionOf(self);
    if (!conn)
        return false;
    n47::Tk47AdoConnection &ado = services::sessionConnection(self.session());
    QString readError;
    const bool readable = services::CopyStreamToFile(data, package, callBack, &readError)
                          && packageReadable(package, readError);
    TImportVoucher imp(ado, self.session().clientIsArabic());
    imp.Store = store;
    bool ok = false;
    conn->beginDeferred();
    try {
        if (!readable) {
            self.ErrorMsg = readError;
        } else {
            importSlots.acquire();
            const auto slot = qScopeGuard([] { importSlots.release(); });
            QString error;
            if (!services::attempt(*conn, error, QLatin1String(lines.first).trimmed(), [&] {
                    ok = importXml(imp, PackageText::ofPackageFile(package));
                })) {
                imp.ErrorMsg = error;
                ok = false;
            }
            if (!ok)
                self.ErrorMsg = imp.ErrorMsg;
        }
        if (!ok && self.ErrorMsg.isEmpty())
            self.ErrorMsg = self.session().text(QStringLiteral("تعذرت قراءة الحزمة المرسلة"),
                                                QStringLiteral("The package cannot be read"));
        if (!ok)
            server::WriteLogLine(QLatin1String(lines.first).trimmed() + QStringLiteral(": ")
                                 + self.ErrorMsg);
        writeOperationLog(self, *conn, store, code, ok);
        conn->commit();
    } catch (...) {
        conn->rollback();
        throw;
    }
    server::WriteLogLine(QLatin1String(lines.last));
    return ok;
}

// The vouchers of an expiry or transfer upload: a success needs at least one voucher number.
bool importVouchers(TImportVoucher &imp, const PackageText &xml)
{
    QString ids;
    return imp.ItemTransfer_Import_Rec(xml, ids, QStringLiteral("12")) && !ids.isEmpty();
}

// A direct import: the importer's answer, true for an empty text; an exception is a failure.
template <class Import>
bool directImport(TMethodAdmin &self, const QString &xml, Import &&importXml)
{
    if (xml.isEmpty())
        return true;
    db::Connection *conn = openConnectionOf(self);
    if (!conn)
        return false;
    TImportVoucher imp(services::sessionConnection(self.session()),
                       self.session().clientIsArabic());
    bool ok = false;
    QString error;
    if (!services::attempt(*conn, error, QStringLiteral("Import"), [&] { ok = importXml(imp); })) {
        imp.ErrorMsg = error;
        ok = false;
    }
    if (!ok)
        self.ErrorMsg = imp.ErrorMsg;
    return ok;
}

} // namespace

rpc::Stream Download_Kernal_Update(TMethodAdmin &)
{
    server::WriteLogLine(QStringLiteral("Download_Kernal_Update Start "));
    server::WriteLogLine(QStringLiteral("Download_Kernal_Update End "));
    return rpc::Stream();
}

rpc::Stream DownloadStoresData(TMethodAdmin &self, const QString &, qint16 StoreId,
                               qint32 pUser_ID, rpc::Out<qint32> &FIndex)
{
    return download(self, {"DownloadStoresData Start ", "DownloadStoresData End"}, StoreId,
                    OpStoresData, pUser_ID, FIndex,
                    [](TExpVoucher &exp) { return exp.Stores_Export_Rec_gen(); });
}

rpc::Stream Download_Items_Data(TMethodAdmin &self, const QString &, qint16 StoreId,
                                qint32 pUser_ID, rpc::Out<qint32> &FIndex)
{
    return download(self, {"Download_Items_Data Start ", "Download_Items_Data End "}, StoreId,
                    OpItemsData, pUser_ID, FIndex, [](TExpVoucher &exp) {
                        qint32 time = 0, date = 0;
                        return exp.Items_Export_Rec_gen(time, date);
                    });
}

rpc::Stream Download_Items_data_Update(TMethodAdmin &self, qint32 P_ID, const QString &,
                                       qint16 StoreId, qint32 pUser_ID, rpc::Out<qint32> &FIndex)
{
    return download(self, {"Download_Items_data_Update Start ", "Download_Items_data_Update End"},
                    StoreId, OpItemsDataUpdate, pUser_ID, FIndex,
                    [P_ID](TExpVoucher &exp) { return exp.Item_Log_Changes_Export(P_ID); });
}

rpc::Stream Download_TransferedItems(TMethodAdmin &self, qint16 ToStore_Id, qint16 FromStor_ID,
                                     const QString &, qint32 pUser_ID, rpc::Out<qint32> &FIndex)
{
    return download(self, {"Download_TransferedItems Start", "Download_TransferedItems End "},
                    ToStore_Id, OpTransferedItems, pUser_ID, FIndex, [=](TExpVoucher &exp) {
                        return exp.ItemTransfer_Export_Rec_gen(ToStore_Id, FromStor_ID, 0);
                    });
}

bool Upload_ItemLacking_Request(TMethodAdmin &self, const QString &, qint16 StoreId,
                                const rpc::Callback &pCallBack, qint32,
                                const rpc::Stream &pFileData)
{
    return upload(self, {"Upload_ItemLacking_Request Begin ", "Upload_ItemLacking_Request End "},
                  StoreId, OpItemLacking, pCallBack, pFileData,
                  [](TImportVoucher &imp, const PackageText &xml) {
                      return imp.ItemLacking_Import_Rec(xml, 1);
                  });
}

bool Upload_ExpiryVouchers(TMethodAdmin &self, const QString &, qint16 StoreId,
                           const rpc::Callback &pCallBack, qint32, const rpc::Stream &pFileData)
{
    return upload(self, {"Upload_ExpiryVouchers Begin ", "Upload_ExpiryVouchers End "}, StoreId,
                  OpExpiryOrTransfer, pCallBack, pFileData, importVouchers);
}

bool Upload_TransferVouchers(TMethodAdmin &self, const QString &, qint16 StoreId,
                             const rpc::Callback &pCallBack, qint32, const rpc::Stream &pFileData)
{
    return upload(self, {"Upload_TransferVouchers Begin ", "Upload_TransferVouchers End "},
                  StoreId, OpExpiryOrTransfer, pCallBack, pFileData, importVouchers);
}

bool UploadAllItemStock(TMethodAdmin &self, const QString &, qint16 StoreId,
                        const rpc::Callback &pCallBack, qint32, const rpc::Stream &pFileData)
{
    return upload(self, {"UploadAllItemStock Start", "UploadAllItemStock End "}, StoreId,
                  OpAllItemStock, pCallBack, pFileData,
                  [](TImportVoucher &imp, const PackageText &xml) {
                      return imp.ItemsStock_Import_Rec_gen(xml);
                  });
}

bool UploadItemStockChanges(TMethodAdmin &self, const QString &, qint16 StoreId,
                            const rpc::Callback &pCallBack, qint32, const rpc::Stream &pFileData)
{
    return upload(self, {"UploadItemStockChanges Start", "UploadItemStockChanges End "}, StoreId,
                  OpItemStockChanges, pCallBack, pFileData,
                  [](TImportVoucher &imp, const PackageText &xml) {
                      return imp.Items_Stock_Log_Changes_Import(xml);
                  });
}

bool ItemTransfer_Import_Rec(TMethodAdmin &self, const QString &XmlStr, QString &IdList,
                             const QString &)
{
    if (XmlStr.isEmpty())
        return false;
    // Every imported voucher becomes a document of type 12, whatever the caller names.
    return directImport(self, XmlStr, [&](TImportVoucher &imp) {
        return imp.ItemTransfer_Import_Rec(XmlStr, IdList, QStringLiteral("12"));
    });
}

bool Stores_Data_Update(TMethodAdmin &self, const QString &XmlStr)
{
    return directImport(self, XmlStr,
                        [&](TImportVoucher &imp) { return imp.Stores_Data_Update(XmlStr); });
}

bool Item_Log_Changes_Import(TMethodAdmin &self, const QString &XmlStr)
{
    return directImport(self, XmlStr,
                        [&](TImportVoucher &imp) { return imp.Item_Log_Changes_Import(XmlStr); });
}

bool Items_Data_Import_All(TMethodAdmin &self, const QString &XmlStr)
{
    return directImport(self, XmlStr, [&](TImportVoucher &imp) {
        const std::unique_ptr<ImportProgress> progress = NewImportProgress();
        return imp.Items_Data_Import_All(XmlStr, *progress);
    });
}

bool PostTransCriteria(const QString &Cri, QString &where, QVariantList &values)
{
    static const QRegularExpression andWord(QStringLiteral("\\s+and\\s+"),
                                            QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression term(
        QStringLiteral("^\\s*\\[?(Store_id|Trans_type|Trans_id|TStore_Id)\\]?\\s*=\\s*"
                       "([+-]?[0-9]{1,18})\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    // Parentheses only group the terms: with nothing but "And" between them they change nothing.
    QString text = Cri;
    if (text.count(u'(') != text.count(u')'))
        return false;
    text.remove(u'(');
    text.remove(u')');
    where.clear();
    values.clear();
    for (const QString &part : text.split(andWord)) {
        const QRegularExpressionMatch m = term.match(part);
        if (!m.hasMatch())
            return false;
        if (!where.isEmpty())
            where += QStringLiteral(" And ");
        where += m.captured(1) + QStringLiteral(" = ?");
        values.append(m.captured(2).toLongLong());
    }
    return !where.isEmpty();
}

bool PostTrans(TMethodAdmin &self, const QString &TableName, const QString &Cri)
{
    QString where;
    QVariantList values;
    bool ok = false;
    if (TableName.trimmed().compare(QLatin1String("Trans_a"), Qt::CaseInsensitive) != 0
        || !PostTransCriteria(Cri, where, values)) {
        self.ErrorMsg = self.session().text(QStringLiteral("معايير الترحيل غير مقبولة"),
                                            QStringLiteral("The posting criteria are refused"));
    } else if (db::Connection *conn = openConnectionOf(self)) {
        values.prepend(1);
        const QString sql = QStringLiteral("Update Trans_a Set Posted = ? Where ") + where;
        ok = services::attempt(*conn, self.ErrorMsg, sql, [&] { conn->exec(sql, values); });
    }
    server::WriteLogLine(QStringLiteral("Post Function "));
    return ok;
}

void registerBranchExchange(rpc::Registry &registry)
{
    using services::Call;
    // Every method but the kernel update writes: its log row, its import or its posting. The
    // uploads open their one transaction themselves, so that it begins with their first
    // statement.
    registry.bind<TMethodAdmin>(QStringLiteral("TMethodAdmin"))
        .method("Download_Kernal_Update", Call<&Download_Kernal_Update>{})
        .method("DownloadStoresData", Call<&DownloadStoresData>{}, rpc::Writes)
        .method("Download_Items_Data", Call<&Download_Items_Data>{}, rpc::Writes)
        .method("Download_Items_data_Update", Call<&Download_Items_data_Update>{}, rpc::Writes)
        .method("Download_TransferedItems", Call<&Download_TransferedItems>{}, rpc::Writes)
        .method("Upload_ItemLacking_Request", Call<&Upload_ItemLacking_Request>{})
        .method("Upload_ExpiryVouchers", Call<&Upload_ExpiryVouchers>{})
        .method("Upload_TransferVouchers", Call<&Upload_TransferVouchers>{})
        .method("UploadAllItemStock", Call<&UploadAllItemStock>{})
        .method("UploadItemStockChanges", Call<&UploadItemStockChanges>{})
        .method("ItemTransfer_Import_Rec", Call<&ItemTransfer_Import_Rec>{}, rpc::Writes)
        .method("Stores_Data_Update", Call<&Stores_Data_Update>{}, rpc::Writes)
        .method("Item_Log_Changes_Import", Call<&Item_Log_Changes_Import>{}, rpc::Writes)
        .method("Items_Data_Import_All", Call<&Items_Data_Import_All>{}, rpc::Writes)
        .method("PostTrans", Call<&PostTrans>{}, rpc::Writes);
}

} // namespace norvane::exchange
