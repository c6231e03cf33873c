#pragma once
// Adjustment documents: each line either brings Qty_in into the stock of its store, item, batch
// and expiry or takes Qty_out out of it (main units), with the item's ledger month of the
// line's date. An edited line reverses the whole line as it was and posts the whole new one;
// both run in the save's transaction, so a refused new posting leaves the old line posted.
#include "client/frames/document/PostingPolicy.h"

namespace norvane::stock {

class AdjustPosting : public frames::document::PostingPolicy
{
public:
    Kind kind() const override { return Kind::Adjust; }
    void beforeLinePost(frames::document::DocModel &doc) override;
    void lineDelete(frames::document::DocModel &doc) override;
};

} // namespace norvane::stock
