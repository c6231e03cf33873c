#include "client/purchasing/PostingSteps.h"

#include "client/foundation/access/ServerProxies.h"
#include "client/foundation/dataaccess/DataAccess.h"
#include "client/foundation/dataaccess/LedgerWrappers.h"
#include "platform/data/DataSet.h"
#include "platform/rpc/Client.h"

namespace norvane::purchasing {

QString inTransaction(const std::function<void()> &steps)
{
    access::TMethodAdminClient &admin = access::MethodAdminClient();
    if (!admin.BeginTrans())
        return admin.ErrorMessage();
    try {
        steps();
        if (admin.CommitTrans())
            return QString();
        const QString error = admin.ErrorMessage();
        admin.RollbackTrans();
        return error;
    } catch (const PostingRefused &e) {
        admin.RollbackTrans();
        return e.text();
    } catch (const std::exception &e) {
        admin.RollbackTrans();
        return QString::fromUtf8(e.what());
    }
}

void execOrThrow(const QString &sql)
{
    QString error;
    if (!dataaccess::RemoteExecGetError(sql, error))
        throw PostingRefused(error);
}

void addToStockOrThrow(int storeId, const QString &itemId, int batchId, int expDate, int unitId,
                       Currency unitQty, Currency qty, Currency cost)
{
    access::TTStockClient &stock = access::StockClient();
    if (!stock.DoAddToStock(QString::number(storeId), itemId, batchId, expDate, qint16(unitId),
                            unitQty, qty, cost))
        throw PostingRefused(stock.ErrorMessage());
}

void updateItemLedger(int storeId, const QString &itemId, int date, Currency qtyIn,
                      Currency qtyOut)
{
    access::StockClient().DoUpdateItemLedger(QString::number(storeId), itemId,
                                             qint16(date / 10000), qint16(date / 100 % 100), qtyIn,
                                             qtyOut);
}

void creditVendorOrThrow(int vendorId, int date, Currency debits, Currency credits)
{
    // PostVendorLedger reads the vendor and date from fields, as a screen holds them.
    data::DataSet row;
    data::Field *vendor = row.addField(data::FieldType::Int32, QStringLiteral("Vendor_id"));
    data::Field *day = row.addField(data::FieldType::Int32, QStringLiteral("Trans_date"));
    row.createDataSet();
    row.append();
    vendor->setAsInteger(vendorId);
    day->setAsInteger(date);
    row.post();
    if (!dataaccess::PostVendorLedger(vendor, day, false, debits, credits))
        throw PostingRefused(access::CashLedgerClient().ErrorMessage());
}

} // namespace norvane::purchasing
