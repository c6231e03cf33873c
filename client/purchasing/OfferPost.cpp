/*
 * Turns one offer into a purchase order. Inside one transaction it reads the offer's lines and
 * vendor, takes the next order number, and collects a script: the order header, one insert per
 * line, and the mark on the offer. The script goes to the server in a single call, and the order
 * number is handed out only if everything succeeded. Rights, confirmation and the choice of store
 * are left to the caller.
 */
#include "client/purchasing/OfferPost.h"

#include "client/foundation/access/Registries.h"
#include "client/foundation/access/ServerProxies.h"
#include "client/foundation/dataaccess/DataAccess.h"
#include "client/foundation/dataaccess/DocumentTransaction.h"
#include "client/foundation/ui/ScreenTexts.h"
#include "common/shared/FieldNames.h"
#include "library/components/core/Exceptions.h"
#include "library/components/dates/IntDates.h"
#include "platform/core/Clock.h"
#include "platform/data/DataSet.h"

namespace norvane::purchasing {

namespace {

const clientui::ScreenTexts &offerPostTexts()
{
    return clientui::ScreenTexts::of(QStringLiteral("Purchase_Offer_Post"));
}

} // namespace

std::optional<int> postOfferToOrder(int offerId, int storeId, QString &error)
{
    std::optional<int> result;
    // The lambda also uses error as a buffer, but the value that counts is the one assigned here
    // after it ends. Failures inside must therefore be thrown; setting error alone would be
    // overwritten.
    error = dataaccess::inTransaction([&] {
        data::DataSet lines;
        if (!dataaccess::OpenQueryGetError(
                lines, QStringLiteral("POPostdb2"),
                offerPostTexts().sql(QStringLiteral("Lines"),
                                     {{QStringLiteral("offerId"), offerId}}),
                error))
            throw n47::Exception(error);
        // Read from the stored offer, not passed in by the caller. An empty answer becomes 0 in
        // toInt below.
        const QString vendor = dataaccess::RemoteDLookup(
            QStringLiteral("Purchase_Offers_a"), QStringLiteral("Vendor_ID"),
            QStringLiteral("Trans_id = %1").arg(offerId));
        // Taken inside the transaction that inserts the order, and needed before the script is
        // built because the header, the lines and the mark all carry it.
        const int orderId =
            dataaccess::RemoteNextID(QStringLiteral("Purchase_a"), QStringLiteral("Trans_id"),
                                     offerPostTexts().sql(QStringLiteral("OrderNumbers")));
        QStringList script;
        clientui::SqlValues header;
        header.append({QStringLiteral("orderId"), orderId});
        header.append({QStringLiteral("storeId"), storeId});
        // The order is dated today, whatever the date of the offer.
        header.append({QStringLiteral("date"), n47::DateToInt(clock::today())});
        header.append({QStringLiteral("vendorId"), vendor.toInt()});
        header.append({QStringLiteral("userId"), int(access::CurrentUser().User_ID)});
        // The remark says in Arabic that the order was converted from a price offer; offer 25 ends
        // it with "(25)".
        const QString remarks =
            QStringLiteral("محول من عرض سعر رقم ") + QStringLiteral("(%1)").arg(offerId);
        header.append({QStringLiteral("remarks"), remarks});
        script << offerPostTexts().sql(QStringLiteral("InsertOrder"), header);
        int row = 0;
        for (lines.first(); !lines.eof(); lines.next()) {
            const QString item = lines.fieldByName(fld::Item_id)->asString();
            // Net price of one unit: cost 10 with Disc_a 1.5 gives 8.5. The quantity plays no part
            // here.
            const Currency net = lines.fieldByName(fld::Cost)->asCurrency()
                                 - lines.fieldByName(fld::Disc_a)->asCurrency();
            // Rows are numbered from 1, since row is raised before use. Stock and last month's
            // consumption are asked for each line in the target store, so a long offer makes two
            // stock calls per line while the transaction is open.
            script << offerPostTexts().sql(
                QStringLiteral("InsertLine"),
                {{QStringLiteral("orderId"), orderId},
                 {QStringLiteral("storeId"), storeId},
                 {QStringLiteral("rowId"), ++row},
                 {QStringLiteral("itemId"), item},
                 {QStringLiteral("qty"),
                  QVariant::fromValue(lines.fieldByName(fld::Qty)->asCurrency())},
                 {QStringLiteral("unitId"), lines.fieldByName(fld::Unit_id)->asInteger()},
                 {QStringLiteral("unitQty"),
                  QVariant::fromValue(lines.fieldByName(fld::Unit_qty)->asCurrency())},
                 {QStringLiteral("current"),
                  QVariant::fromValue(access::StockClient().GetCurItemQty(item, storeId))},
                 {QStringLiteral("lastMonth"),
                  QVariant::fromValue(
                      access::StockClient().GetLastMonthItemConsumedQty(item, storeId))},
                 {QStringLiteral("cost"), QVariant::fromValue(net)}});
        }
        // The mark comes last and records both the order and its store on the offer.
        script << offerPostTexts().sql(QStringLiteral("MarkOffer"),
                                       {{QStringLiteral("orderId"), orderId},
                                        {QStringLiteral("storeId"), storeId},
                                        {QStringLiteral("offerId"), offerId}});
        // One failing statement throws, and with it the order, its lines and the mark are all
        // given up.
        if (!dataaccess::RemoteExecGetError(script.join(QStringLiteral(";\n")), error))
            throw n47::Exception(error);
        // Set only after the script has run, so a number is never answered for an order that was
        // not written.
        result = orderId;
    });
    return error.isEmpty() ? result : std::nullopt;
}

} // namespace norvane::purchasing
