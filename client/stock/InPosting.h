#pragma once
// Receiving documents: each line adds Qty_in (Qty x Unit_qty, in main units) to the stock of
// its store, item, batch and expiry and to the item's ledger month of the line's date. An
// edited line posts only its difference against the line as it was before the edit.
#include "client/frames/document/PostingPolicy.h"

namespace norvane::stock {

class InPosting : public frames::document::PostingPolicy
{
public:
    Kind kind() const override { return Kind::In; }
    QString mainQtyField() const override { return QStringLiteral("Qty_in"); }
    void beforeLinePost(frames::document::DocModel &doc) override;
    void lineDelete(frames::document::DocModel &doc) override;
    void moveStore(frames::document::DocModel &doc, const shared::TTrans_a &old) override;
    void moveDate(frames::document::DocModel &doc, int oldDate, int newDate) override;
};

} // namespace norvane::stock
