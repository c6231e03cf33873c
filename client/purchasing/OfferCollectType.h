#pragma once
// The offer collection (Purchase_Offer_Collect_a / _b) on the document frame: a header without
// a store over a view of the offer lines it points at, ordered by item, unit and effective
// cost. Lines are never typed; they come from whole offers (Add Offer), go by the comparison
// (Delete highest cost) or one by one, and become one purchase order per vendor
// (OfferCollectOrders.h).
#include "client/frames/document/DocType.h"

namespace norvane::frames::document {
class DocModel;
} // namespace norvane::frames::document

namespace norvane::purchasing {

namespace CollectMsg {
enum : int {
    NotFound = 1,
    AlreadyDeleted = 11,
    ConfirmDelete = 12,
    Converted = 13,
    GoTo = 111,
    FindById = 112,
    FindByDate = 115,
    OfferAdded = 116,
    ConfirmOrders = 117,
    OrdersMade = 121,
};
}

// "PurchaseOfferCollectAndCompare", "Purchase_Offer_Collect".
frames::document::DocType OfferCollectType();

// A saved collection that is neither deleted nor posted: the one its operations act on.
bool collectionOpen(const frames::document::DocModel &doc);

// Adds every line of the offer (Edit right; message 116 when the offer is in already); a
// refusal of the server shows its text and adds nothing. True when lines were added.
bool addOffer(frames::document::DocModel &doc, int offerId);
// Removes the lines dearer than the first of their item and unit (Edit and Delete rights).
// Answers how many went.
int deleteHighestCost(frames::document::DocModel &doc);
// Removes the current line (Edit and Delete rights).
bool removeLine(frames::document::DocModel &doc);

} // namespace norvane::purchasing
