/*
 * Turns refusals reported as return values into PostingRefused exceptions, so that a sequence of
 * posting steps stops at the first one that fails.
 */
#include "client/purchasing/PostingSteps.h"

#include "client/foundation/access/ServerProxies.h"
#include "client/foundation/dataaccess/DataAccess.h"
#include "client/foundation/dataaccess/LedgerWrappers.h"
#include "platform/data/DataSet.h"

namespace norvane::purchasing {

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
    // The fields must be defined before createDataSet, and the row appended before they are
    // filled. They belong to the local data set, so the pointers are good only within this call.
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
