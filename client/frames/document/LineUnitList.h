#pragma once
// The drop list of the current line's unit: bound to the line's Unit_id, it offers the units
// the line's item is sold in, and only those. The list is refilled whenever another line
// becomes current, the lines are reopened, the line's item changes or the list is entered for
// another item than it offers.
#include "library/components/dataaware/DbControls.h"

namespace norvane::data {
class Field;
}

namespace norvane::frames::document {

class DocModel;

class LineUnitList : public n47::Tk47dbFixedDropList
{
    Q_OBJECT
public:
    // itemUnitsSql names the screen's SQL text of an item's units (key Item_id, names NameA
    // and NameE), its placeholder ":item" taking the item's criterion.
    LineUnitList(QWidget *parent, DocModel &doc, QString itemUnitsSql);

    // Fills the list with the units of the current line's item and shows the line's unit.
    // A list that cannot be read keeps the units it had.
    void refill();

protected:
    void focusInEvent(QFocusEvent *event) override;

private:
    DocModel &m_doc;
    QString m_itemUnitsSql;
    QString m_filledFor; // the item whose units the list offers
};

} // namespace norvane::frames::document
