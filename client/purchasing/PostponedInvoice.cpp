#include "client/purchasing/PostponedInvoice.h"

#include "client/foundation/access/ServerProxies.h"
#include "client/foundation/dataaccess/DataAccess.h"
#include "client/purchasing/PostingSteps.h"
#include "client/purchasing/PurchasingTexts.h"
#include "platform/data/DataSet.h"

namespace norvane::purchasing {

namespace {

const PurchasingTexts &billTexts()
{
    return PurchasingTexts::of(QStringLiteral("PurchaseInvoiceSearch"));
}

} // namespace

void PostponedInvoice::ChangeBillType(int oldType, int oldId, int storeId, int newType, int newId,
                                      bool postponed)
{
    const QVariantMap keys{{QStringLiteral("newType"), newType},
                           {QStringLiteral("newId"), newId},
                           {QStringLiteral("postponed"), postponed ? 1 : 0},
                           {QStringLiteral("id"), oldId},
                           {QStringLiteral("type"), oldType},
                           {QStringLiteral("store"), storeId}};
    execOrThrow(billTexts().sql(QStringLiteral("retypeHeader"), keys));
    execOrThrow(billTexts().sql(QStringLiteral("retypeLines"), keys));
}

void PostponedInvoice::AddBillToStock(int type, int id, int storeId, bool add)
{
    data::DataSet lines;
    const QString sql =
        billTexts().sql(QStringLiteral("billLines"), {{QStringLiteral("type"), type},
                                                      {QStringLiteral("id"), id},
                                                      {QStringLiteral("store"), storeId}});
    if (!dataaccess::OpenQuery(lines, QStringLiteral("AddBillToStock"), sql))
        throw PostingRefused(QStringLiteral("AddBillToStock"));
    const auto f = [&lines](const char *name) {
        return lines.fieldByName(QString::fromLatin1(name));
    };
    for (lines.first(); !lines.eof(); lines.next()) {
        const QString item = f("Item_id")->asString();
        const Currency qtyIn = f("Qty_in")->asCurrency();
        const Currency q = add ? qtyIn : -qtyIn;
        addToStockOrThrow(storeId, item, f("Batch_id")->asInteger(), f("Exp_date")->asInteger(),
                          f("Unit_id")->asInteger(), f("Unit_qty")->asCurrency(), q, Currency());
        updateItemLedger(storeId, item, f("Trans_date")->asInteger(), q, Currency());
        // The purchase order the invoice was posted from takes the quantity; its answer is
        // not a refusal of the release.
        const int order = f("Serial_id")->asInteger();
        if (order > 0)
            access::StockClient().DoUpdatePurchaseOrder(storeId, order, item, q);
    }
}

} // namespace norvane::purchasing
