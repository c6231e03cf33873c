#pragma once
// A sales invoice's lines leave stock as an issue's do, with the bonus: Qty_out is
// (Qty + Bonus_Qty) x Unit_qty in main units and Profit (Price - Cost - Disc_a) x Qty. Each
// saved line posts its stock and ledger month in one call of the stock service.
#include "client/stock/OutPosting.h"

namespace norvane::sales {

class SalesPosting : public stock::OutPosting
{
public:
    // The line's Qty_out and Profit from what was typed.
    static void setLineAmounts(frames::document::DocModel &doc);
    // The line as a server line call stored it: its Qty_out and Profit, its number and, when it
    // was added, the header's dates.
    static void takeStoredLine(frames::document::DocModel &doc, qint32 row, bool added);
    void beforeLinePost(frames::document::DocModel &doc) override;
};

} // namespace norvane::sales
