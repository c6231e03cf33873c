#pragma once
// The stocktaking sheet's window: the document screen over the sheet's model, with the Adapt
// and Fill Grid buttons, the adjustment's number, the progress strip, and the places of the
// count file import, the search panel, the sort and find-item menus and the export, which
// later parts of the system fill.
#include "client/frames/document/DocScreen.h"
#include "client/stock/stocktaking/StockTakingRules.h"
#include "client/stock/stocktaking/StockTakingSearch.h"

class QMenu;
class QProgressBar;

namespace n47 {
class Tk47Edit;
class Tk47SpeedButton;
} // namespace n47

namespace norvane::stock {

class TStockTaking : public frames::document::DocScreen
{
    Q_OBJECT
public:
    // The sheet transId (0 starts a new one), a child of the main window; not shown yet.
    static TStockTaking *CreateForm(int transId);

    StockTakingRules &sheet() { return m_sheet; }

    n47::Tk47dbEdit *xV_Serial_id = nullptr;
    n47::Tk47Panel *xPanel1 = nullptr;
    n47::Tk47Panel *PanelProgressBar = nullptr;
    QProgressBar *ProgressBar1 = nullptr;
    n47::Tk47Label *Label1 = nullptr;
    n47::Tk47Label *Label3 = nullptr;
    n47::TsDBSpeedButtonMod *btnadapt = nullptr, *btnFill = nullptr,
                            *btnReadDataCollectorFile = nullptr, *btnExportToExcel = nullptr,
                            *btnSort = nullptr, *btnDs2Goto = nullptr;

    // The search panel (StockTakingPanel.cpp).
    n47::Tk47Edit *xItem_code = nullptr, *xItem_Name = nullptr, *xItemloc = nullptr,
                  *xGroup_id = nullptr, *xGroupName = nullptr, *VendorCode = nullptr,
                  *VendorName = nullptr, *F4 = nullptr;
    n47::Tk47SpeedButton *btnGroup = nullptr, *B4 = nullptr, *btnSearch = nullptr;
    QMenu *MenuItemSort = nullptr, *MenuItem = nullptr;
    // The panel's boxes as a filter, and Filter itself.
    TakingFilter searchFilter() const;
    void search();
    void pickGroup();
    void pickVendor();
    void exportToExcel();
    // The strip's counters: lines done (Label1) and lines rejected (Label3).
    void showCounters(int done, int rejected);

private:
    explicit TStockTaking(int transId);
    explicit TStockTaking(StockTakingDoc *doc);
    void showSheetState();
    void adapt();
    void fill();
    // "Read file": a handheld collector's count file into the sheet, with the progress strip.
    void readCountFile();
    void buildSearchPanel();
    void groupLeft();
    void vendorsChanged();
    void findItem(bool byName);

    StockTakingRules &m_sheet;
};

// The command "StockTaking" and the screen key "Stock_Taking".
void registerStockTaking();

} // namespace norvane::stock
