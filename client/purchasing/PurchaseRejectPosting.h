#pragma once
// What a purchase return's lines post: (Qty + Bonus_Qty) x Unit_qty out of stock and the item
// ledger as an issue does, an edit by difference against the line's stored values. Qty_out
// counts the bonus too, so the return's rules set it, not the frame.
#include "client/stock/OutPosting.h"

namespace norvane::purchasing {

class PurchaseRejectPosting : public stock::OutPosting
{
public:
    QString mainQtyField() const override { return QString(); }
};

} // namespace norvane::purchasing
