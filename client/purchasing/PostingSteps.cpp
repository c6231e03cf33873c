#include "client/purchasing/PostingSteps.h"

#include "client/foundation/access/ServerProxies.h"
#include "client/foundation/dataaccess/DataAccess.h"
#include "client/foundation/dataaccess/DocumentTransaction.h"
#include "client/foundation/dataaccess/LedgerWrappers.h"
#include "client/stock/StockPosting.h"
#include "platform/data/DataSet.h"

namespace norvane::purchasing {

QString inTransaction(const std::function<void()> &steps)
{
    try {
        dataaccess::DocumentTransaction transaction;
        steps();
        transaction.commit();
        return QString();
    } catch (const stock::StockRefusal &e) {
        return e.text();
    } catch (const PostingRefused &e) {
        return e.text();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    }
}

void execOrThrow(const QString &sql)
{
    QString error;
    if (!dataaccess::RemoteExecGetError(sql, error))
        throw PostingRefused(error);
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
