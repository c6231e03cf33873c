#pragma once
// What a picker window lists: the values of one field over the rows its grid ("Grid") shows.
#include "library/components/grid/DbGrid.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"

#include <QStringList>
#include <QWidget>

namespace norvane::test {

// The values of a field over the rows a picker's grid shows.
inline QStringList shownColumn(QWidget *picker, const QString &field)
{
    auto *grid = picker->findChild<n47::Tk47CustomDBGrid *>(QStringLiteral("Grid"));
    QStringList values;
    data::DataSet *ds = grid ? grid->DataSet() : nullptr;
    if (!ds || !ds->isActive())
        return values;
    const data::Field *f = ds->fieldByName(field);
    for (int row = 0; row < ds->recordCount(); ++row)
        values << ds->displayTextAt(row, f);
    return values;
}

} // namespace norvane::test
