#pragma once
// The frame's stock line rules for a sales document that prices its own lines: a chosen item
// and a changed unit run the document's own pricing steps, after the frame's.
//
//   m_lines(pricedLines(offerLines(), [this] { itemEntered(); }, [this] { unitChanged(); }))
#include "client/stock/lines/StockLineRules.h"

#include <functional>

namespace norvane::sales {

inline stock::StockLineOptions pricedLines(stock::StockLineOptions lines,
                                           std::function<void()> itemEntered,
                                           std::function<void()> unitChanged)
{
    lines.itemChosen = [itemEntered](frames::document::DocModel &) { itemEntered(); };
    lines.unitChosen = [unitChanged](frames::document::DocModel &) { unitChanged(); };
    return lines;
}

} // namespace norvane::sales
