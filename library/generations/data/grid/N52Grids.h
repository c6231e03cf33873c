#pragma once
// The N52 data grid and the skinned data grid: the library's one grid with each generation's
// defaults. Columns, bilingual fields, footer and layout are the grid's own.
#include "library/components/grid/DbGrid.h"
#include "library/components/grid/GridFooter.h"

namespace n47 {

using Tk52Column = Tk47Column;
using Tk52DBGridColumns = Tk47DBGridColumns;
using Tk52DBGridFooter = Tk47dbGridFooter;

// The N52 grid: striped rows and the record numbers on by default.
class Tk52DBGrid : public Tk47CustomDBGrid
{
    Q_OBJECT
public:
    explicit Tk52DBGrid(QWidget *parent = nullptr);
};

// The skinned grid of the client screens: texts that do not fit end with "...", numbers that
// do not fit show "#" per digit.
class TsDBGridMod : public Tk47CustomDBGrid
{
    Q_OBJECT
public:
    explicit TsDBGridMod(QWidget *parent = nullptr);
};

} // namespace n47
