// The server's package exporters: the shared selections (common/exchange/PackageExport) read on
// the exporter's connection, the session's own, with every value bound and the server's own
// rights, and the blob forms of a package.
#include "common/exchange/PackageExport.h"
#include "library/components/core/ProgramPaths.h"
#include "platform/db/ClientRules.h"
#include "platform/zip/XmlPackage.h"
#include "server/services/exchange/packages/PackageRoutines.h"
#include "server/services/exchange/packages/WriteOption.h"

#include <QFile>
#include <QSaveFile>

namespace norvane::exchange {

namespace {

class ConnectionReader : public ExportReader
{
public:
    explicit ConnectionReader(db::Connection &conn) : m_conn(conn) {}
    // A selection that fails leaves the call's transaction usable for its log row.
    db::Result select(const QString &, const QString &sql, const QVariantList &values) override
    {
        return m_conn.guardedQuery(sql, values);
    }
    void execute(const QString &sql) override { m_conn.exec(sql); }

private:
    db::Connection &m_conn;
};

// Runs one export on the exporter's connection: ErrorMsg cleared first, then the export's text,
// or the empty text with ErrorMsg. `exportXml` answers the text and sets its error.
template <typename Export>
QString onConnection(TExpVoucher &exp, Export &&exportXml)
{
    exp.ErrorMsg.clear();
    db::Connection *conn = exp.Conn.Connection();
    if (!conn) {
        exp.ErrorMsg = QStringLiteral("The database is not connected.");
        return QString();
    }
    try {
        const db::ServerAuthorityScope own(*conn);
        ConnectionReader reader(*conn);
        QString xml = exportXml(*conn, reader, exp.ErrorMsg);
        return exp.ErrorMsg.isEmpty() ? xml : QString();
    } catch (const std::exception &e) {
        exp.ErrorMsg = QString::fromUtf8(e.what());
        return QString();
    }
}

// Writes the text as the home's file `name`, under a temporary name first.
void keepCopy(const QString &name, const QString &xml)
{
    QSaveFile file(n47::ProgPath() + name);
    if (!file.open(QIODevice::WriteOnly) || file.write(xml.toUtf8()) < 0 || !file.commit())
        throw db::Error(
            QStringLiteral("The package cannot be kept as %1: %2").arg(name, file.errorString()));
}

// The zip archive of one entry as the new content of a blob.
void packInto(TExpVoucher &exp, QByteArray &blob, const QString &entry, const QByteArray &data)
{
    QByteArray archive;
    if (archive::WriteXmlPackageBytes(entry, data, archive, &exp.ErrorMsg))
        blob = archive;
}

} // namespace

QString ExportItemTransfers(TExpVoucher &exp, qint16 ToStore_Id, qint16 FromStor_ID,
                            qint32 Trans_Id)
{
    return onConnection(exp, [&](db::Connection &, ExportReader &reader, QString &error) {
        VoucherSelection s;
        s.Trans_type = 4;
        s.Store_ID = FromStor_ID;
        s.ToStore_Id = ToStore_Id;
        s.Trans_Id = Trans_Id;
        s.writeType = false;
        return ExportVouchers(reader, s, error);
    });
}

QString ExportItemsData(TExpVoucher &exp, qint32 &, qint32 &)
{
    return onConnection(exp, [&](db::Connection &, ExportReader &reader, QString &error) {
        return ExportItemsMaster(reader, error);
    });
}

QString ExportStoresData(TExpVoucher &exp)
{
    return onConnection(exp, [&](db::Connection &, ExportReader &reader, QString &error) {
        return ExportStores(reader, error);
    });
}

QString ExportItemLogChanges(TExpVoucher &exp, qint32 P_ID)
{
    return onConnection(exp, [&](db::Connection &, ExportReader &reader, QString &error) {
        return ExportItemLog(reader, P_ID, error);
    });
}

QString TExpVoucher::ItemsStock_Export_Rec_gen(qint16 Store_ID)
{
    return onConnection(*this, [&](db::Connection &conn, ExportReader &reader, QString &error) {
        const qint32 position = LastItemLogPosition(reader, QString());
        const QString xml = ExportStockSnapshot(reader, QString(), Store_ID, error);
        if (xml.isEmpty())
            return xml;
        // The position and the copy go together: neither without the other.
        db::Transaction transaction(conn);
        WriteOption(conn, QStringLiteral("Items_Stock_Log_P_ID"), QString::number(position), -1);
        keepCopy(QStringLiteral("norvane-server.XML"), xml);
        transaction.commit();
        return xml;
    });
}

QString TExpVoucher::Item_Stock_Log_Changes_Export(qint16 Store_ID, qint32 &P_ID)
{
    return onConnection(*this, [&](db::Connection &, ExportReader &reader, QString &error) {
        return ExportStockLog(reader, QString(), Store_ID, P_ID, error);
    });
}

QString TExpVoucher::ItemLacking_Export_Rec_Gen(qint16 Store_ID, qint16 Trans_type,
                                                qint32 Trans_Id, qint32 Transdate, qint16 UserId,
                                                qint32)
{
    return onConnection(*this, [&](db::Connection &conn, ExportReader &reader, QString &error) {
        LackingSelection s{Store_ID, Trans_type, Trans_Id, Transdate, QString(), QString()};
        const db::Result user = conn.query(
            QStringLiteral("Select User_name From secUsers Where User_ID = ?"), {UserId});
        if (!user.isEmpty())
            s.UserName = user.text(0, 0).trimmed();
        return ExportLacking(reader, s, error);
    });
}

void TExpVoucher::ConvertXmlStrToCompressedBlob(QByteArray &blob, const QString &XmlStr)
{
    ErrorMsg.clear();
    if (XmlStr.isEmpty()) {
        ErrorMsg = QStringLiteral("There is no package to write.");
        return;
    }
    packInto(*this, blob, ServerPackageEntryName(), XmlStr.toUtf8());
}

void TExpVoucher::CompressKernalToBlob(QByteArray &blob)
{
    ErrorMsg.clear();
    QFile kernel(n47::ProgPath() + QStringLiteral("Kernal.bpl"));
    if (!kernel.open(QIODevice::ReadOnly)) {
        ErrorMsg = QStringLiteral("Kernal.bpl cannot be read: ") + kernel.errorString();
        return;
    }
    const QByteArray data = kernel.readAll();
    if (kernel.error() != QFileDevice::NoError) {
        ErrorMsg = QStringLiteral("Kernal.bpl cannot be read: ") + kernel.errorString();
        return;
    }
    packInto(*this, blob, QStringLiteral("Kernal.bpl"), data);
}

} // namespace norvane::exchange
