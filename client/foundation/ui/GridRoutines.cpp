/*
 * Looks up a grid column by field name, and totals a column through the grid's own calculation
 * with the data set's controls disabled meanwhile.
 */
#include "client/foundation/ui/GridRoutines.h"

#include "library/generations/data/grid/N52Grids.h"
#include "platform/data/DataSet.h"

namespace norvane::clientui {

int GridColumnIndex(const n47::TsDBGridMod &grid, const QString &fieldName)
{
    const n47::Tk47DBGridColumns &columns = grid.Columns();
    for (int i = 0; i < columns.Count(); ++i) {
        if (columns.Items(i)->FieldName() == fieldName)
            return i;
    }
    return -1;
}

Currency GridColumnSum(n47::TsDBGridMod &grid, int index)
{
    data::DataSet *ds = grid.DataSet();
    if (!ds || !ds->isActive() || index < 0 || index >= grid.Columns().Count())
        return Currency();
    const data::Bookmark mark = ds->bookmark();
    ds->disableControls();
    Currency sum;
    try {
        sum = grid.CalcColumnSum(index);
    } catch (...) {
        ds->enableControls();
        throw;
    }
    // The record is put back while the controls are still disabled, and only when the calculation
    // left another one current.
    if (mark && ds->bookmarkValid(mark) && ds->bookmark() != mark)
        ds->gotoBookmark(mark);
    ds->enableControls();
    return sum;
}

} // namespace norvane::clientui
