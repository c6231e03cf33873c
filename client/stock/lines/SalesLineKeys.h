#pragma once
// The keys of the sales lines' grid beyond those of any goods line: the quantity cell takes
// only digits and "."; Space in the batch or expiry cell of an item kept by date picks a stock
// row of the invoice's store (none without stock) and takes its price when it has one.
#include "client/stock/lines/StockLineRules.h"

class QKeyEvent;

namespace norvane::sales {

// Whether a key typed into an amount box is kept: Backspace, "." and the digits, and keys
// that type nothing (moves, Enter).
bool isAmountKey(const QKeyEvent &event);

class SalesLineKeys : public stock::StockLineRules
{
public:
    using StockLineRules::StockLineRules;
    std::unique_ptr<frames::document::DocumentLines> clone() const override;

    bool gridSpace(frames::document::DocScreen &screen) override;
    bool gridKey(frames::document::DocScreen &screen, QKeyEvent *event) override;
};

} // namespace norvane::sales
