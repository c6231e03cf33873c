#pragma once
// Finding and totalling a column of the skinned data grid.
#include "platform/core/Currency.h"

#include <QString>

namespace n47 {
class TsDBGridMod;
}

namespace norvane::clientui {

// The position of the first column whose field name is the text exactly (letter case counts);
// -1 when none.
int GridColumnIndex(const n47::TsDBGridMod &grid, const QString &fieldName);

// The exact total of the column's field over the grid's rows, by the data set's aggregates.
// 0 when the index is outside the columns, the column has no field, the field is not numeric or
// there are no rows. The current record stays where it was.
Currency GridColumnSum(n47::TsDBGridMod &grid, int index);

} // namespace norvane::clientui
