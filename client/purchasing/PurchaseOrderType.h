#pragma once
// The purchase order (Purchase_a / Purchase_b, type 1) on the document frame: no stock effects,
// numbered over the whole order table; a vendor that must be active, one line per item, each
// line with the store's stock and last month's consumption of its item; converted (Posted),
// deleted and partly delivered orders and lines refuse changes.
#include "client/frames/document/DocType.h"
#include "client/frames/document/PostingPolicy.h"

namespace norvane::purchasing {

namespace OrderMsg {
enum : int {
    NotFound = 1,
    InvalidVendor = 2,
    VendorSuspended = 3,
    AssembledItem = 4,
    InvalidQty = 5,
    AlreadyDeleted = 8,
    ConfirmDelete = 9,
    Converted = 10,
    GoTo = 11,
    FindById = 12,
    FindByVendorCode = 13,
    FindByVendorName = 14,
    FindByDate = 15,
    InvalidStore = 19,
    DuplicateItem = 21,
};
}

// The header's total follows the lines.
class OrderPosting : public frames::document::NonePosting
{
public:
    void afterLinePost(frames::document::DocModel &doc) override;
    void afterLineDelete(frames::document::DocModel &doc) override;
};

// "PurchaseOrder", "Purchase_Order".
frames::document::DocType PurchaseOrderType();

} // namespace norvane::purchasing
