/*
 * Turns an offer collection into purchase orders. createOrders() is the dialogue with the user: it
 * checks, asks for a store and a confirmation, and reports the result. createCollectionOrders()
 * does the writing in one transaction: for each vendor a header, its lines and the marks, and
 * after the last vendor the posting of the collection. Any failing step throws, which ends the
 * whole run and brings the server's text back to the user.
 */
#include "client/purchasing/OfferCollectOrders.h"

#include "client/foundation/access/Registries.h"
#include "client/foundation/dataaccess/DataAccess.h"
#include "client/foundation/dataaccess/DocumentTransaction.h"
#include "client/foundation/ui/RightRefusals.h"
#include "client/foundation/ui/ScreenTexts.h"
#include "client/purchasing/OfferCollectType.h"
#include "client/frames/document/DocModel.h"
#include "client/stock/pickers/ListPickers.h"
#include "common/shared/FieldNames.h"
#include "library/components/core/Exceptions.h"
#include "library/components/dates/IntDates.h"
#include "library/components/widgets/N47Boxes.h"
#include "platform/core/Clock.h"
#include "platform/data/DataSet.h"

namespace norvane::purchasing {

namespace {

const clientui::ScreenTexts &collectTexts()
{
    return clientui::ScreenTexts::of(QStringLiteral("Purchase_Offer_Collect"));
}

// Turns a server refusal into an exception, the way a step inside inTransaction() abandons
// everything written before it.
void exec(const QString &script)
{
    QString error;
    if (!dataaccess::RemoteExecGetError(script, error))
        throw n47::Exception(error);
}

} // namespace

std::optional<QString> createCollectionOrders(int collectionId, int storeId, QString &error)
{
    const clientui::SqlValues collection{{QStringLiteral("collectionId"), collectionId}};
    std::optional<QString> result;
    error = dataaccess::inTransaction([&] {
        data::DataSet vendors;
        if (!dataaccess::OpenQueryGetError(
                vendors, QStringLiteral("AddPurchaseOffer"),
                collectTexts().sql(QStringLiteral("Vendors"), collection), error))
            throw n47::Exception(error);
        QString made;
        // Read once, so all orders of a run carry the same date even if it passes midnight.
        const int today = n47::DateToInt(clock::today());
        // One round per vendor row. Two rows, say vendor 4 and null, with the next numbers 15 and
        // 16 give "(15 )(16 )" in made.
        for (vendors.first(); !vendors.eof(); vendors.next()) {
            const data::Field *vendor = vendors.fieldByName(fld::Vendor_id);
            // Lines of an offer without a vendor make an order without one.
            const QString of = vendor->isNull()
                                   ? QStringLiteral("Vendor_id IS NULL")
                                   : QStringLiteral("Vendor_id = %1").arg(vendor->asInteger());
            // This number links the three statements of the round: the header, its lines and the
            // marks on the collection's lines.
            const int orderId = dataaccess::RemoteNextID(QStringLiteral("Purchase_a"),
                                                         QStringLiteral("Trans_id"), QString());
            const clientui::SqlValues values{
                {QStringLiteral("orderId"), orderId},
                {QStringLiteral("storeId"), storeId},
                {QStringLiteral("date"), today},
                {QStringLiteral("vendorId"), vendor->isNull() ? QVariant() : vendor->value()},
                {QStringLiteral("userId"), access::CurrentUser().User_ID},
                {QStringLiteral("collectionId"), collectionId}};
            exec(collectTexts().sql(QStringLiteral("InsertOrder"), values));
            made += QStringLiteral("(%1 )").arg(orderId);
            // The same vendor condition serves both statements below, so the lines copied and the
            // lines marked are chosen by the same vendor test. Here it needs the alias:
            // "c.Vendor_id = 4", against "Vendor_id = 4" for the marks. A null vendor needs IS
            // NULL, since "= NULL" matches no row in SQL.
            const clientui::SqlValues lines{
                {QStringLiteral("orderId"), orderId},
                {QStringLiteral("storeId"), storeId},
                {QStringLiteral("collectionId"), collectionId},
                {QStringLiteral("vendor"),
                 QVariant::fromValue(clientui::SqlFragment{QString(QStringLiteral("c.") + of)})}};
            exec(collectTexts().sql(QStringLiteral("InsertOrderLines"), lines));
            const clientui::SqlValues marks{
                {QStringLiteral("orderId"), orderId},
                {QStringLiteral("storeId"), storeId},
                {QStringLiteral("collectionId"), collectionId},
                {QStringLiteral("vendor"), QVariant::fromValue(clientui::SqlFragment{of})}};
            exec(collectTexts().sql(QStringLiteral("MarkLines"), marks));
        }
        exec(collectTexts().sql(QStringLiteral("PostCollection"), collection));
        // Set only after the posting went through, so a failure at any step leaves no list to
        // report.
        result = made;
    });
    return error.isEmpty() ? result : std::nullopt;
}

bool createOrders(frames::document::DocModel &doc)
{
    // The state is tested first, so the right is asked for only on a collection that can still be
    // converted.
    if (!collectionOpen(doc) || !clientui::RequireAddRight(doc.type().screenKey))
        return false;
    const qint16 store = stock::PickStore();
    // An empty collection has to stop here: with no vendor rows the writing function would make no
    // order and still post the collection.
    if (store == 0 || !doc.hasLines())
        return false;
    if (!n47::SelectYes(doc.msg(CollectMsg::ConfirmOrders), false))
        return false;
    const int collectionId = doc.currentTransId();
    QString error;
    const std::optional<QString> made = createCollectionOrders(collectionId, store, error);
    if (!made) {
        n47::ShowError(error);
        return false;
    }
    // Reloaded before the message, so the user sees the collection as the run left it. A failed
    // run skips this, as it changed nothing.
    doc.refresh();
    n47::ShowMsg(doc.msg(CollectMsg::OrdersMade) + *made);
    return true;
}

} // namespace norvane::purchasing
