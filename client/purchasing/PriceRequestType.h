#pragma once
// The price request (Purchase_a_REQ / Purchase_b_REQ) on the document frame: a store's wanted
// items with their stock figures, numbered over the whole table, no stock effects; one line
// per item (whatever its unit). The vendors asked are PriceRequestVendors.
#include "client/frames/document/DocType.h"

namespace norvane::purchasing {

namespace RequestMsg {
enum : int {
    NotFound = 1,
    InvalidVendor = 2,
    AssembledItem = 4,
    InvalidQty = 5,
    AlreadyDeleted = 8,
    ConfirmDelete = 9,
    GoTo = 11,
    FindById = 12,
    FindByDate = 15,
    InvalidStore = 19,
    InvalidDate = 20,
    DuplicateItem = 21,
    DuplicateVendor = 24,
    HasOffers = 25,
    Closed = 26,
};
}

// "PurchaseOrderRequest", "Purchase_Order_Price_Request".
frames::document::DocType PriceRequestType();

} // namespace norvane::purchasing
