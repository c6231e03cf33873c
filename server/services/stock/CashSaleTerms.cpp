/*
 * Finds the customer that cash sales are booked to and decides whether a cash call may go on with
 * an invoice. cashInvoiceServed expects the number that cashCustomer read, and on refusal sets the
 * text through refuseSale.
 */
#include "server/services/stock/CashSaleTerms.h"

#include "common/settings/SettingKeys.h"
#include "server/foundation/kit/SessionAccess.h"
#include "server/foundation/settings/AdoSettingsStore.h"
#include "server/services/stock/StockTexts.h"

#include <algorithm>

namespace norvane::services::stock {

qint32 cashCustomer(StockWork &w)
{
    const QString name = QStringLiteral("CashCustomer");
    const QList<shared::TSettingKey> &keys = shared::SettingKeys();
    const auto key = std::find_if(keys.begin(), keys.end(),
                                  [&name](const shared::TSettingKey &k) { return k.key == name; });
    // An unknown key, a value not stored and text that is not a number all give 0, which
    // cashInvoiceServed refuses as no customer named.
    if (key == keys.end())
        return 0;
    server::TAdoSettingsStore store(sessionConnection(w.self.session()));
    const std::optional<QString> stored = store.Locate(key->scopeId(0), name);
    return stored ? stored->trimmed().toInt() : 0;
}

bool cashInvoiceServed(StockWork &w, const QString &tag, qint32 cust, qint16 type,
                       const StoredInvoice *v)
{
    if (type != SalesInvoiceType)
        return refuseSale(w, tag, NotSupportedYet);
    if (cust <= 0)
        return refuseSale(w, tag, noCashCustomerText(w.arabic()));
    // A null or unfound invoice passes here, so callers that need a stored one must check for it
    // themselves.
    if (v && v->found && v->customer != cust)
        return refuseSale(w, tag, noInvoiceText(w.arabic()));
    return true;
}

QString cashPaidText(bool arabic)
{
    return saleText(arabic, u"تم سداد أو إرجاع أصناف لهذا السند ولايمكن الإلغاء.",
                    u"Some payments or some items has been rejected. Can't delete.");
}

QString noCashCustomerText(bool arabic)
{
    return saleText(arabic,
                    u"رقم عميل المبيعات النقدية غير محدد. من فضلك راجع وظيفة [خيارات التشغيل].",
                    u"Unspecified Cash Sales Customer. Please refer to [Program Options].");
}

} // namespace norvane::services::stock
