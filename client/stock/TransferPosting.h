#pragma once
// Transfer documents: each line takes Qty_out (Qty x Unit_qty, in main units) out of the
// sending store (the header's Store_id) and puts it into the receiving store (TStore_id), in
// stock and in both stores' ledger months of the document's date. The step that can be refused
// comes first in every case; any refusal rolls the whole save back, so a line moves in both
// stores or in neither.
#include "client/frames/document/PostingPolicy.h"

namespace norvane::stock {

class TransferPosting : public frames::document::PostingPolicy
{
public:
    Kind kind() const override { return Kind::Transfer; }
    QString mainQtyField() const override { return QStringLiteral("Qty_out"); }
    void beforeLinePost(frames::document::DocModel &doc) override;
    void lineDelete(frames::document::DocModel &doc) override;
};

} // namespace norvane::stock
