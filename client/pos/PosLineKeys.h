#pragma once
// The keys of the till's line grid: Space in the item cell saves a typed or scanned item's line
// and opens the next one (an empty cell opens the item list of sellable items; a plain code of
// an item kept by date first picks its batch), Space in the unit or quantity cell picks a unit
// of the line's item, Space in the batch or expiry cell picks a stock row; Enter in the item
// name cell starts a line, or moves to the batch (with dates in use) or saves the line and
// starts the next, Enter in the batch cell picks the batch of an item kept by date and saves;
// the quantity cell takes only digits and ".".
#include "client/frames/document/DocumentLines.h"

namespace norvane::pos {

class PosLineEntry;

class PosLineKeys : public frames::document::DocumentLines
{
public:
    explicit PosLineKeys(PosLineEntry &entry) : m_entry(entry) {}
    std::unique_ptr<frames::document::DocumentLines> clone() const override;

    bool gridSpace(frames::document::DocScreen &screen) override;
    bool gridEnter(frames::document::DocScreen &screen) override;
    bool gridKey(frames::document::DocScreen &screen, QKeyEvent *event) override;

private:
    PosLineEntry &m_entry;
};

} // namespace norvane::pos
