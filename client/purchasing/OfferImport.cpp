/*
 * Copies the lines of a price request into the current offer and links the two. The one-argument
 * function checks the offer and asks for the request, then hands over to the second, which checks
 * the request and runs the server statements in one transaction. The model is only read until the
 * transaction succeeds, and is then refreshed to show the new rows.
 */
#include "client/purchasing/OfferImport.h"

#include "client/foundation/dataaccess/DataAccess.h"
#include "client/foundation/dataaccess/DocumentTransaction.h"
#include "client/purchasing/OfferSelect.h"
#include "client/purchasing/OfferType.h"
#include "client/frames/document/DocModel.h"
#include "common/shared/FieldNames.h"
#include "library/components/core/Exceptions.h"
#include "library/components/widgets/N47Boxes.h"

namespace norvane::purchasing {

bool importRequestLines(frames::document::DocModel &offer)
{
    // These cases stop without a message. hasHeader comes first because the later tests read
    // header fields.
    if (!offer.hasHeader() || offer.currentTransId() == 0 || offer.isDeleted()
        || offer.db1.fieldByName(fld::Posted)->asBoolean())
        return false;
    // A linked offer is refused before the picker opens, so the user does not choose in vain.
    if (offer.db1.fieldByName(fld::P_Offer_Req_ID)->asInteger() > 0) {
        n47::ShowError(offer.msg(OfferMsg::FollowsRequest));
        return false;
    }
    const int requestId = SelectPurchaseOfferRequest();
    if (requestId == 0)
        return false;
    return importRequestLines(offer, requestId);
}

bool importRequestLines(frames::document::DocModel &offer, int requestId)
{
    const clientui::SqlValues request{{QStringLiteral("requestId"), requestId}};
    if (dataaccess::RemoteDCount(QStringLiteral("Purchase_a_REQ"),
                                 offer.sqlText(QStringLiteral("RequestExists"), request))
        == 0) {
        n47::ShowError(offer.msg(OfferMsg::InvalidRequest));
        return false;
    }
    const int offerId = offer.currentTransId();
    // A step gives up by throwing; the outcome comes back as text, empty on success.
    const QString failure = dataaccess::inTransaction([&] {
        // The request's store is read from its first line: a request without lines fails.
        const QString store =
            dataaccess::RemoteDLookup(QStringLiteral("Purchase_b_REQ"), QStringLiteral("Store_id"),
                                      offer.sqlText(QStringLiteral("RequestStore"), request));
        // The count is needed besides the lookup: an empty store text would turn into 0 and look
        // like a store number.
        if (dataaccess::RemoteDCount(QStringLiteral("Purchase_b_REQ"),
                                     offer.sqlText(QStringLiteral("RequestStore"), request))
            == 0)
            throw n47::Exception(offer.msg(OfferMsg::ImportFailed));
        // Each step names a statement in the offer's texts with its values. They run in list
        // order, lines first, then the link with the store.
        const QList<std::pair<QString, clientui::SqlValues>> steps{
            {QStringLiteral("ImportLines"),
             {{QStringLiteral("offerId"), offerId},
              {QStringLiteral("requestId"), requestId},
              {QStringLiteral("date"), offer.db1.fieldByName(fld::Trans_date)->asInteger()}}},
            {QStringLiteral("LinkRequest"),
             {{QStringLiteral("offerId"), offerId},
              {QStringLiteral("requestId"), requestId},
              {QStringLiteral("storeId"), store.toInt()}}}};
        for (const auto &[step, values] : steps) {
            QString error;
            if (!dataaccess::RemoteExecGetError(offer.sqlText(step, values), error))
                throw n47::Exception(error);
        }
    });
    // The detailed error is not shown; the user gets the general import message.
    if (!failure.isEmpty()) {
        n47::ShowError(offer.msg(OfferMsg::ImportFailed));
        return false;
    }
    // The rows were written past the model, so it must read them again before the success message.
    offer.refresh();
    n47::ShowMsg(offer.msg(OfferMsg::Imported) + QString::number(requestId));
    return true;
}

} // namespace norvane::purchasing
