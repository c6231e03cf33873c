/*
 * Builds the issue voucher from the shared document screen: a type record sets the rights, the
 * posting policy and the line rules, and the constructor then cuts the line grid down to the sales
 * side and adds the export button. The registered command opens the screen with document 0, a new
 * voucher.
 */
#include "client/stock/vouchers/StockOut.h"

#include "client/foundation/printing/PrintHooks.h"
#include "client/foundation/access/Registries.h"
#include "client/foundation/ui/ScreenOpener.h"
#include "client/stock/OutPosting.h"
#include "client/stock/lines/StockLineRules.h"
#include "client/stock/vouchers/VoucherExchange.h"
#include "library/generations/data/grid/SkinnedDbButtons.h"
#include "library/components/widgets/Tk47Labels.h"
#include "library/generations/data/grid/N52Grids.h"

namespace norvane::stock {

// Differs from the receiving type in more than its number: rights are Require and strict, a line
// is reread before it is edited, and the lines are not reopened after a header save.
frames::document::DocType StockOutType()
{
    frames::document::DocType t;
    t.transType = 2;
    t.commandName = QStringLiteral("StockOut");
    t.screenKey = QStringLiteral("Stock_Out");
    t.titleE = QStringLiteral("Outlay voucher");
    t.titleA = QStringLiteral("سند إخراج");
    t.textTable = QStringLiteral("Stock_Out");
    t.rights = frames::document::RightsStyle::Require;
    t.strictRights = true;
    t.rereadLineBeforeEdit = true;
    t.headerChangesWithLines = true;
    t.reopenLinesAfterHeaderSave = false;
    t.print = [](int storeId, int transId) { printing::PrintOutlayVoucher(storeId, transId); };
    t.posting = std::make_shared<OutPosting>();
    // The constructor uses this name again to caption the total column, so a change here must be
    // made there too.
    t.salesTotalField = QStringLiteral("Gross");
    StockLineOptions lines;
    lines.keepPricesOnNewLine = true;
    lines.zeroBatchWithoutDates = true;
    lines.showCurrentQuantity = true;
    lines.proposePrices = true;
    lines.pickStockRows = true;
    t.lines = std::make_shared<StockLineRules>(lines);
    return t;
}

TStockOut::TStockOut(int transId) : frames::document::DocScreen(StockOutType(), transId)
{
    // Only the sales side shows: Price and its line total.
    lineColumn(QStringLiteral("Cost"))->SetVisible(false);
    // The purchase total is found through the type's own field name, which StockOutType leaves at
    // its default. The column must exist, since the pointer is used at once.
    lineColumn(model().type().purchTotalField)->SetVisible(false);
    n47::Tk47Column *price = lineColumn(QStringLiteral("Price"));
    price->Title()->SetCaption_e(QStringLiteral("Price"));
    price->Title()->SetCaption_a(QStringLiteral("السعر"));
    n47::Tk47Column *gross = lineColumn(QStringLiteral("Gross"));
    gross->Title()->SetCaption_e(QStringLiteral("Total"));
    gross->Title()->SetCaption_a(QStringLiteral("الاجمالى"));
    lbTotalPurchasePrice->hide();
    // The label is looked up by this text, so the string must match the frame's; when none is
    // found, the hide is skipped.
    if (n47::Tk47Label *caption = headerLabel(QStringLiteral("Total Purch. Price")))
        caption->hide();
    // Enabled on a saved voucher; one without lines has nothing to export.
    btnExport = toolButton(Toolbar, "btnExport", QStringLiteral("Export"), QStringLiteral("تصدير"),
                           QKeySequence(Qt::Key_F9), &model().ds1, n47::atUserOnClick,
                           n47::txBrowsingNotEmpty);
    btnExport->SetOnClick([this] { ExportVoucherPackage(model()); });
    placeBeforeStretch(Toolbar, btnExport);
}

TStockOut *TStockOut::CreateForm(int transId)
{
    return new TStockOut(transId);
}

void registerStockOut()
{
    const frames::document::DocType t = StockOutType();
    access::RegisterProc(t.commandName, [] {
        clientui::OpenScreen(QStringLiteral("StockOut"), QStringLiteral("Stock_Out"),
                             clientui::OpenRight::None, [] { return TStockOut::CreateForm(0); });
    });
    access::RegisterScreen(t.screenKey, t.titleE, t.titleA);
}

} // namespace norvane::stock

#include "moc_StockOut.cpp"
