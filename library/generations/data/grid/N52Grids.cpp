#include "library/generations/data/grid/N52Grids.h"

namespace n47 {

Tk52DBGrid::Tk52DBGrid(QWidget *parent) : Tk47CustomDBGrid(parent)
{
    Set_RowBiColor(true);
}

TsDBGridMod::TsDBGridMod(QWidget *parent) : Tk47CustomDBGrid(parent)
{
    Set_TruncationMarks(true);
    Set_RowBiColor(true);
}

} // namespace n47

#include "moc_N52Grids.cpp"
