/*
 * Turns keys pressed in the till's line grid into changes of the lines dataset and calls on a
 * shared entry object. Each handler goes first by the selected column, then by whether a line is
 * being edited, since an open line is filled while a browsed one is mostly left alone and a new
 * one appended. Picking and saving are left to the entry object, and its answers decide where the
 * cursor goes next.
 */
#include "client/pos/PosLineKeys.h"

#include "client/frames/document/DocModel.h"
#include "client/frames/document/DocScreen.h"
#include "client/pos/PosLineEntry.h"
#include "client/stock/lines/SalesLineKeys.h"
#include "client/stock/pickers/ItemPickers.h"
#include "common/shared/FieldNames.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"

namespace norvane::pos {

namespace DocColumn = frames::document::DocColumn;

namespace {

// The item list's filter of items the till may sell.
constexpr int SellableItems = 4;

} // namespace

// The copy works on the same entry object, which is not owned here and must outlive both.
std::unique_ptr<frames::document::DocumentLines> PosLineKeys::clone() const
{
    return std::make_unique<PosLineKeys>(m_entry);
}

bool PosLineKeys::gridSpace(frames::document::DocScreen &screen)
{
    frames::document::DocModel &doc = screen.model();
    data::DataSet &lines = doc.db2;
    const int column = screen.selectedLineColumn();
    if (column == DocColumn::Item || column == DocColumn::ItemName) {
        // Leaving the cell commits what is being typed into it.
        screen.selectLineColumn(doc.UnitColumn + 1);
        // Going back before the text is read keeps the rest of the method working from the cell
        // the clerk was in.
        screen.selectLineColumn(column);
        const QString text =
            lines.isEditing() ? lines.fieldByName(fld::Item_id)->asString() : QString();
        // A browsed line counts as empty even when it shows an item, so Space there opens the list
        // and a choice goes into a new line.
        if (!lines.isEditing() || text.trimmed().isEmpty()) {
            const QString item = stock::PickItem(stock::ItemPickFlags(SellableItems));
            if (item.isEmpty()) {
                // No choice: the line is given up as Escape would.
                if (lines.isEditing())
                    lines.cancel();
                return true;
            }
            if (!lines.isEditing())
                lines.append();
            lines.fieldByName(fld::Item_id)->setAsString(item);
            screen.selectLineColumn(DocColumn::Batch);
            return true;
        }
        if (m_entry.confirmItem(text))
            screen.selectLineColumn(DocColumn::Item);
        return true;
    }
    if (column == doc.UnitColumn || column == doc.UnitColumn + 1) {
        const QString item = lines.fieldByName(fld::Item_id)->asString();
        if (item.trimmed().isEmpty())
            return true;
        // A unit of 0 means none was picked; editing starts only after a choice, so giving up
        // leaves a browsed line unchanged.
        if (const qint16 unit = stock::PickItemUnit(item); unit != 0) {
            if (!lines.isEditing())
                lines.edit();
            lines.fieldByName(fld::Unit_id)->setAsInteger(unit);
        }
        return true;
    }
    if (column == DocColumn::Batch || column == DocColumn::ExpDate)
        return m_entry.pickStockRow();
    return false;
}

bool PosLineKeys::gridEnter(frames::document::DocScreen &screen)
{
    frames::document::DocModel &doc = screen.model();
    data::DataSet &lines = doc.db2;
    if (screen.selectedLineColumn() == DocColumn::Batch && doc.useExpireDate()) {
        if (!lines.isEditing())
            return false;
        // A kept-by-date item picks its batch first.
        const bool saved = m_entry.pickStockRow() ? m_entry.saveAfterPick() : m_entry.saveTyped();
        // After a failed save the cursor is not moved to the item cell, yet the key still counts
        // as handled.
        if (saved)
            screen.selectLineColumn(DocColumn::Item);
        return true;
    }
    if (screen.selectedLineColumn() != DocColumn::ItemName)
        return false;
    if (!lines.isEditing()) {
        lines.append();
        screen.selectLineColumn(DocColumn::Item);
    } else if (doc.useExpireDate()) {
        screen.selectLineColumn(DocColumn::Batch);
    } else if (m_entry.saveTyped()) {
        screen.selectLineColumn(DocColumn::Item);
    }
    return true;
}

// True for a key that is no amount key in the quantity cell; in other columns the key is not
// looked at.
bool PosLineKeys::gridKey(frames::document::DocScreen &screen, QKeyEvent *event)
{
    // The quantity follows the unit.
    return screen.selectedLineColumn() == screen.model().UnitColumn + 1
           && !sales::isAmountKey(*event);
}

} // namespace norvane::pos
