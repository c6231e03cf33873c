#pragma once
// A vendor's purchase offer (Purchase_Offers_a / Purchase_Offers_b) on the document frame: no
// store and no stock effects, numbered over the whole table; header discounts and extra cost
// with the net cost, a validity date, lines with bonus quantities and discounts per unit, one
// line per item and unit, and each line's effective cost (Item_Cost) kept for comparisons.
#include "client/frames/document/DocType.h"
#include "client/frames/document/PostingPolicy.h"

namespace norvane::purchasing {

namespace OfferMsg {
enum : int {
    NotFound = 1,
    InvalidVendor = 3,
    VendorSuspended = 4,
    InvalidDiscount = 6,
    InvalidExtraCost = 7,
    InvalidUnit = 8,
    InvalidQty = 9,
    InvalidCost = 10,
    AlreadyDeleted = 11,
    ConfirmDelete = 12,
    Converted = 16,
    GoTo = 111,
    FindById = 112,
    FindByVendorCode = 113,
    FindByVendorName = 114,
    FindByDate = 115,
    Imported = 117,
    ImportFailed = 118,
    InvalidRequest = 119,
    FollowsRequest = 120,
    DuplicateItem = 121,
    HasRelated = 122,
};
}

// The header's items cost follows the lines; a header left without lines follows no request.
// The discount amount and percentage of the header and of each line follow each other.
class OfferPosting : public frames::document::NonePosting
{
public:
    // Set while one discount field fills the other, so that the other's handler does not run
    // back; the header's and the lines' handlers share it.
    struct DiscountLink {
        bool busy = false;
    };

    void afterLinePost(frames::document::DocModel &doc) override;
    void afterLineDelete(frames::document::DocModel &doc) override;
    void linesOpened(frames::document::DocModel &doc) override;

    const std::shared_ptr<DiscountLink> link = std::make_shared<DiscountLink>();
};

// "PurchaseOfferEdit", "Offer_Purchase_Edit".
frames::document::DocType OfferType();

} // namespace norvane::purchasing
