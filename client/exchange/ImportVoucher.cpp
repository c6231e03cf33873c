/*
 * Unpacks voucher packages to text and writes their vouchers as new records. Trans_Import_Rec
 * parses the text, checks the references, opens two empty data sets and then lets writeVoucher
 * append header and lines, voucher by voucher, inside one DocumentTransaction. The helpers report
 * a failure by throwing ImportFailure, which carries a statement for the daily log and a message
 * for the caller. Writing starts only after the checks have passed, and commit is reached only
 * after the last voucher.
 */
#include "client/exchange/ImportVoucher.h"

#include "client/exchange/ExchangeTexts.h"
#include "common/exchange/VoucherPackage.h"
#include "client/foundation/access/ServerProxies.h"
#include "client/foundation/dataaccess/DataAccess.h"
#include "client/foundation/dataaccess/DocumentTransaction.h"
#include "common/remote/StockRecords.h"
#include "common/shared/Criteria.h"
#include "common/shared/FieldNames.h"
#include "common/shared/SharedTypes.h"
#include "platform/zip/XmlPackage.h"

#include <QSet>
#include <QStringDecoder>

#include <stdexcept>

namespace norvane::exchange {

namespace {

const QString HeadersProvider = QStringLiteral("Trans_Import_Recdb1");
const QString LinesProvider = QStringLiteral("Trans_Import_RecDB2");

// A failure of the import: its text and the statement it ended.
struct ImportFailure {
    // For the daily log only: an SQL text, a condition or the name of a call.
    QString statement;
    QString message;
};

// The statement a header or line stands for, as the log shows it (the rows themselves travel
// as bound values of the provider).
QString headerStatement(const VoucherPackageHeader &h, qint16 type, qint32 number)
{
    // For type 4 both the column list and the values gain the target store, so the two tests must
    // stay alike. Voucher 51 from store 2 to store 7 gives the values (51,4,2,7,date,1); as type 1
    // it would give (51,1,2,date,1).
    QString s = QStringLiteral("Insert into Trans_a(Trans_ID,Trans_type,Store_id,");
    if (type == 4)
        s += QStringLiteral("TStore_Id,");
    s += QStringLiteral("Trans_Date,User_Id) values (") + QString::number(number) + u','
         + QString::number(type) + u',' + QString::number(h.FromStock) + u',';
    if (type == 4)
        s += QString::number(h.ToStock) + u',';
    return s + QString::number(h.trans_date) + QStringLiteral(",1)");
}

QString lineStatement(const VoucherPackageHeader &h, const VoucherPackageLine &l, qint16 type,
                      qint32 number)
{
    // Qty_in is computed here with the same product that writeVoucher stores, so the logged text
    // matches the row; a change to one formula has to be made in the other.
    return QStringLiteral("Insert Into trans_b(trans_Id,Trans_type,Store_ID,Row_id,Item_id,"
                          "Batch_ID,Exp_Date,Qty,Unit_id,Unit_qty,Cost,Price,Trans_date,Qty_in)"
                          " values (%1,%2,%3,%4,'%5',%6,%7,%8,%9,%10,%11,%12,%13,%14)")
        .arg(number)
        .arg(type)
        .arg(h.FromStock)
        .arg(l.Row_id)
        .arg(l.Item_id)
        .arg(l.Batch_ID)
        .arg(l.Exp_Date)
        .arg(l.Qty.toString())
        .arg(l.Unit_id)
        .arg(l.Unit_qty.toString())
        .arg(l.Cost.toString())
        .arg(l.Price.toString())
        .arg(h.trans_date)
        .arg((l.Qty * l.Unit_qty).toString());
}

// Columns the package does not carry get the zero their table gives them by default (flags
// not set, amounts 0), so that required fields of the new row hold a value.
void zeroRequired(data::DataSet &ds)
{
    for (int i = 0; i < ds.fieldCount(); ++i) {
        data::Field *f = ds.field(i);
        // Only null fields are touched, so this has to run after the known values are set and
        // before post. Required text fields are left as they are.
        if (f->isRequired() && f->isNull()
            && (data::isNumericType(f->dataType()) || f->dataType() == data::FieldType::Boolean))
            f->setAsInteger(0);
    }
}

// Applies the data set's pending rows on its provider; a refused row ends the import.
void apply(data::DataSet &ds, const QString &statement)
{
    ds.checkBrowseMode();
    // Any result but 0 counts as a failure, and the first reported error gives the message.
    if (ds.applyUpdates(0) != 0)
        throw ImportFailure{statement, ds.lastApplyErrors().value(0).message};
}

// Everything the package names must exist here: its stores, its items and their units.
// Item codes reach SQL only through the shared literal routine.
void checkReferences(const VoucherPackage &package)
{
    // Sets keep the remote calls down to one per distinct store, item and unit: ten lines of one
    // item in one unit need a single item query and a single unit query.
    QSet<qint32> stores;
    QSet<QString> items;
    QSet<QString> units;
    for (const VoucherPackageHeader &h : package.vouchers) {
        stores << h.FromStock;
        for (const VoucherPackageLine &l : h.lines) {
            items << l.Item_id;
            // The zero character keeps the parts apart. Joined directly, item AB with unit 12 and
            // item AB1 with unit 2 would both read AB12.
            units << l.Item_id + QChar(0) + QString::number(l.Unit_id);
        }
    }
    for (const qint32 store : stores) {
        const QString where = QStringLiteral("Store_id = ") + QString::number(store);
        if (dataaccess::RemoteDCount(QStringLiteral("Stores"), where) == 0)
            throw ImportFailure{where, UnknownStoreText() + QString::number(store)};
    }
    for (const QString &item : items) {
        const QString where = shared::ItemCriteria(item);
        if (dataaccess::RemoteDCount(QStringLiteral("Items"), where) == 0)
            throw ImportFailure{where, UnknownItemText() + item};
    }
    for (const QString &key : units) {
        const QString item = key.section(QChar(0), 0, 0);
        const QString unit = key.section(QChar(0), 1);
        const QString where =
            shared::ItemCriteria(item) + QStringLiteral(" and (Unit_id = ") + unit + u')';
        if (dataaccess::RemoteDCount(QStringLiteral("Items_units"), where) == 0)
            throw ImportFailure{where, UnknownUnitText() + item + QStringLiteral(" / ") + unit};
    }
}

// An empty data set on the provider, to append the new rows to.
void openEmpty(data::DataSet &ds, const QString &provider, const char *table)
{
    QString error;
    // No voucher is expected to have -1 as number and type, so the result brings the table's
    // columns without rows.
    const QString sql = QStringLiteral("Select * From ") + QLatin1String(table)
                        + QStringLiteral(" Where Trans_id = -1 and Trans_type = -1");
    if (!dataaccess::OpenQueryGetError(ds, provider, sql, error))
        throw ImportFailure{sql, error};
}

void writeVoucher(data::DataSet &db1, data::DataSet &db2, const VoucherPackageHeader &h,
                  qint16 type, bool addToStock)
{
    // Numbers run per voucher type, across stores. The header is applied below before the next
    // voucher asks for its number, so that request can count it.
    const qint32 number =
        dataaccess::RemoteNextID(QStringLiteral("Trans_a"), QStringLiteral("Trans_id"),
                                 QStringLiteral("(Trans_type=") + QString::number(type) + u')');
    db1.append();
    db1.fieldByName(fld::Trans_id)->setAsInteger(number);
    db1.fieldByName(fld::Trans_type)->setAsInteger(type);
    db1.fieldByName(fld::Store_id)->setAsInteger(h.FromStock);
    if (type == 4)
        db1.fieldByName(fld::TStore_id)->setAsInteger(h.ToStock);
    db1.fieldByName(fld::Trans_date)->setAsInteger(h.trans_date);
    db1.fieldByName(fld::User_id)->setAsInteger(1);
    zeroRequired(db1);
    db1.post();
    apply(db1, headerStatement(h, type, number));

    QList<remote::StockLine> receipts;
    QString statement;
    for (const VoucherPackageLine &l : h.lines) {
        // Main units: a quantity of 3 in a unit of 12 gives 3 x 12 = 36.
        const Currency qtyIn = l.Qty * l.Unit_qty;
        db2.append();
        db2.fieldByName(fld::Trans_id)->setAsInteger(number);
        db2.fieldByName(fld::Trans_type)->setAsInteger(type);
        db2.fieldByName(fld::Store_id)->setAsInteger(h.FromStock);
        db2.fieldByName(fld::Row_id)->setAsInteger(l.Row_id);
        db2.fieldByName(fld::Item_id)->setAsString(l.Item_id);
        db2.fieldByName(fld::Batch_id)->setAsInteger(l.Batch_ID);
        db2.fieldByName(fld::Exp_date)->setAsInteger(l.Exp_Date);
        db2.fieldByName(fld::Qty)->setAsCurrency(l.Qty);
        db2.fieldByName(fld::Unit_id)->setAsInteger(l.Unit_id);
        db2.fieldByName(fld::Unit_qty)->setAsCurrency(l.Unit_qty);
        db2.fieldByName(fld::Cost)->setAsCurrency(l.Cost);
        db2.fieldByName(fld::Price)->setAsCurrency(l.Price);
        db2.fieldByName(fld::Trans_date)->setAsInteger(h.trans_date);
        db2.fieldByName(fld::Qty_in)->setAsCurrency(qtyIn);
        db2.fieldByName(fld::Qty_out)->setAsCurrency(Currency());
        zeroRequired(db2);
        db2.post();
        statement = lineStatement(h, l, type, number);
        // Stock takes main units; the receiving side never sends a cost.
        receipts.append({l.Item_id, l.Batch_ID, l.Exp_Date, qint16(l.Unit_id), l.Unit_qty, qtyIn,
                         Currency(), h.trans_date});
    }
    // The lines of one voucher are applied together, and before stock is touched, so a refused
    // line never leads to a stock call.
    apply(db2, statement);
    // A voucher without lines makes no stock call. A false answer throws like a refused row, which
    // keeps commit from being reached.
    if (addToStock && !receipts.isEmpty()
        && !access::StockClient().DoAddLinesToStock(QString::number(h.FromStock),
                                                    remote::WriteRecords(receipts)))
        throw ImportFailure{QStringLiteral("DoAddLinesToStock(") + QString::number(h.FromStock)
                                + u')',
                            access::StockClient().ErrorMessage()};
}

} // namespace

namespace {

// The package's document as text, or the empty text with the reason.
QString packageText(bool read, const QByteArray &bytes, const QString &error, QString &ErrorMsg)
{
    if (!read) {
        ErrorMsg = PackageUnreadableText() + error;
        return QString();
    }
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString xml = utf8.decode(bytes);
    // The decoder's error state is set while the bytes are converted to the string, so it is
    // tested afterwards. An empty document is refused here because Trans_Import_Rec would take
    // empty text as success.
    if (utf8.hasError() || xml.isEmpty()) {
        ErrorMsg = PackageUnreadableText() + QStringLiteral("UTF-8");
        return QString();
    }
    return xml;
}

} // namespace

QString TImportVoucher::CompressedFileToConvertXmlStr(const QString &ZipFileName)
{
    ErrorMsg.clear();
    QByteArray bytes;
    QString error;
    const bool read =
        archive::ReadXmlPackage(ZipFileName, bytes, archive::MaxPackageEntrySize, &error);
    return packageText(read, bytes, error, ErrorMsg);
}

QString TImportVoucher::CompressedBlobToConvertXmlStr(const QByteArray &blob)
{
    ErrorMsg.clear();
    QByteArray bytes;
    QString error;
    const bool read =
        archive::ReadXmlPackageBytes(blob, bytes, archive::MaxPackageEntrySize, &error);
    return packageText(read, bytes, error, ErrorMsg);
}

bool TImportVoucher::Trans_Import_Rec(qint16 Trans_type, const QString &XmlStr, QString &IdList,
                                      bool AddToStock)
{
    ErrorMsg.clear();
    if (XmlStr.isEmpty())
        return true;
    // Numbers are collected in a copy, so a failed import leaves the caller's IdList unchanged.
    // Existing content is kept: "7" with the sender's numbers 12 and 13 becomes "7, 12, 13".
    QString ids = IdList;
    try {
        VoucherPackage package;
        QString error;
        if (!ParseVoucherPackage(XmlStr, package, error))
            throw ImportFailure{QStringLiteral("ItemTransfer"), error};
        checkReferences(package);
        data::DataSet db1, db2;
        openEmpty(db1, HeadersProvider, "Trans_a");
        openEmpty(db2, LinesProvider, "Trans_b");
        // One transaction spans all vouchers, so a failure in the third also keeps the first two
        // from being committed.
        dataaccess::DocumentTransaction trans;
        for (const VoucherPackageHeader &h : package.vouchers) {
            writeVoucher(db1, db2, h, Trans_type, AddToStock);
            if (!ids.isEmpty())
                ids += QStringLiteral(", ");
            // The sender's number is listed, not the one writeVoucher assigned.
            ids += QString::number(h.Trans_Id);
        }
        trans.commit();
    } catch (const ImportFailure &f) {
        // ImportFailure is not a std::exception, so it needs its own handler.
        ErrorMsg = f.message;
        shared::WriteDailyLog(QStringLiteral("Trans_Import_Rec(") + f.statement
                              + QStringLiteral(") Error :") + f.message);
        return false;
    } catch (const std::exception &e) {
        ErrorMsg = QString::fromUtf8(e.what());
        // Other exceptions carry no statement, so the parentheses in the log stay empty.
        shared::WriteDailyLog(QStringLiteral("Trans_Import_Rec() Error :") + ErrorMsg);
        return false;
    }
    IdList = ids;
    return true;
}

} // namespace norvane::exchange
