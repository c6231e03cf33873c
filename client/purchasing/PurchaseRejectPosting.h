#pragma once
// What a purchase return's saves post: each line takes (Qty + Bonus_Qty) x Unit_qty out of
// stock and the item ledger as an issue does (an edit by difference against the line's stored
// values), and moves the returned quantity of its invoice line by the same amount; a saved or
// deleted line runs the totals step, which saves the header and with it the vendor's debit and
// the invoice's Amount. Every step runs inside the frame's save.
#include "client/stock/OutPosting.h"

namespace norvane::purchasing {

class PurchaseRejectRules;

class PurchaseRejectPosting : public stock::OutPosting
{
public:
    // Set by the rules when they attach to the model.
    PurchaseRejectRules *rules = nullptr;

    // Qty_out counts the bonus too: the rules set it, not the frame.
    QString mainQtyField() const override { return QString(); }
    void beforeLinePost(stock::DocModel &doc) override;
    void lineDelete(stock::DocModel &doc) override;
    void lineSaved(stock::DocModel &doc) override;
    void lineRemoved(stock::DocModel &doc) override;
};

} // namespace norvane::purchasing
