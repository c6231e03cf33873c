#include "client/exchange/ExportVoucher.h"

#include "client/exchange/ExchangeTexts.h"
#include "common/exchange/VoucherPackage.h"
#include "client/foundation/dataaccess/DataAccess.h"
#include "platform/zip/XmlPackage.h"

#include <QXmlStreamReader>

namespace norvane::exchange {

namespace {

QString condition(const char *column, qint64 value)
{
    return QStringLiteral(" and (") + QLatin1String(column) + QStringLiteral(" = ")
           + QString::number(value) + u')';
}

} // namespace

QString PackageEntryName()
{
    return QStringLiteral("norvane-client.Xml");
}

QString TExpVoucher::Trans_Export_Rec_gen(qint16 Trans_type, qint16 Store_ID, qint16 ToStore_Id,
                                          qint32 Trans_Id)
{
    ErrorMsg.clear();
    // Every value of these texts is a number of this program, never text from outside.
    QString headers = QStringLiteral("Select * From Trans_a Where (Trans_type = ")
                      + QString::number(Trans_type) + u')' + condition("Posted", 0)
                      + condition("Store_Id", Store_ID);
    if (Trans_type == 4)
        headers += condition("TStore_Id", ToStore_Id);
    if (Trans_Id != 0)
        headers += condition("Trans_Id", Trans_Id);
    headers += QStringLiteral(" Order By Trans_Id");

    data::DataSet db1, db2;
    if (!dataaccess::OpenQueryGetError(db1, QStringLiteral("Trans_Export_Rec_gendb1"), headers,
                                       ErrorMsg))
        return QString();
    VoucherPackage package;
    for (db1.first(); !db1.eof(); db1.next()) {
        VoucherPackageHeader h;
        h.FromStock = Store_ID;
        h.ToStock = ToStore_Id;
        h.Trans_type = Trans_type;
        h.trans_date = db1.fieldByName(u"Trans_date")->asInteger();
        h.Remarks = db1.fieldByName(u"Remarks")->asString();
        h.Trans_Id = db1.fieldByName(u"Trans_Id")->asInteger();
        const QString lines =
            QStringLiteral("Select * From Trans_b Where (Trans_Id = ")
            + QString::number(h.Trans_Id) + u')' + condition("Trans_type", Trans_type)
            + condition("Store_Id", Store_ID) + QStringLiteral(" Order By Row_id");
        if (!dataaccess::OpenQueryGetError(db2, QStringLiteral("Trans_Export_Rec_genDB2"), lines,
                                           ErrorMsg))
            return QString();
        for (db2.first(); !db2.eof(); db2.next()) {
            VoucherPackageLine l;
            l.Row_id = db2.fieldByName(u"Row_id")->asInteger();
            l.Item_id = db2.fieldByName(u"Item_id")->asString();
            l.Batch_ID = db2.fieldByName(u"Batch_id")->asInteger();
            l.Exp_Date = db2.fieldByName(u"Exp_date")->asInteger();
            l.Qty = db2.fieldByName(u"Qty")->asCurrency();
            l.Unit_id = db2.fieldByName(u"Unit_id")->asInteger();
            l.Unit_qty = db2.fieldByName(u"Unit_qty")->asCurrency();
            l.Cost = db2.fieldByName(u"Cost")->asCurrency();
            l.Price = db2.fieldByName(u"Price")->asCurrency();
            h.lines.append(l);
        }
        package.vouchers.append(h);
    }
    // A value XML cannot hold refuses the package (ErrorMsg names it).
    return VoucherPackageXml(package, ErrorMsg);
}

bool TExpVoucher::ConvertXmlStrToCompressedFile(const QString &ZipFileName, const QString &XmlStr)
{
    ErrorMsg.clear();
    if (XmlStr.isEmpty()) {
        ErrorMsg = NoVoucherToExportText();
        return false;
    }
    // Only a well-formed document becomes a package.
    QXmlStreamReader check(XmlStr);
    while (!check.atEnd())
        check.readNext();
    if (check.hasError()) {
        ErrorMsg = check.errorString();
        return false;
    }
    return archive::WriteXmlPackage(ZipFileName, PackageEntryName(), XmlStr.toUtf8(), &ErrorMsg);
}

} // namespace norvane::exchange
