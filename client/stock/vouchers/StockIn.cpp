/*
 * Turns the shared document screen into the receiving voucher by filling a type record and adding
 * three toolbar buttons that act on the screen's model. The record carries the printout and the
 * posting policy, whose hook after a saved line brings the item's stored prices up to date.
 * Registration ties the command and the screen key to an opener, then goes on to the issue and
 * transfer vouchers, so one call covers the three.
 */
#include "client/stock/vouchers/StockIn.h"

#include "client/foundation/printing/PrintHooks.h"
#include "client/foundation/access/Registries.h"
#include "client/foundation/ui/ScreenOpener.h"
#include "client/stock/StockPosting.h"
#include "client/frames/document/DocModel.h"
#include "client/stock/labels/BarCodePrint.h"
#include "client/stock/lines/StockLineRules.h"
#include "client/stock/vouchers/VoucherExchange.h"
#include "client/stock/vouchers/StockOut.h"
#include "common/shared/FieldNames.h"
#include "library/generations/data/grid/SkinnedDbButtons.h"
#include "client/stock/vouchers/StockTransfer.h"

namespace norvane::stock {

// Reads the current row of db2, so the line set must still stand on the line just saved when this
// runs. The prices go in under that row's item, unit, batch and expiry date.
void StockInPosting::afterLinePost(frames::document::DocModel &doc)
{
    const data::DataSet &line = doc.db2;
    MaintainItemPrices(
        line.fieldByName(fld::Item_id)->asString(), line.fieldByName(fld::Unit_id)->asInteger(),
        line.fieldByName(fld::Batch_id)->asInteger(), line.fieldByName(fld::Exp_date)->asInteger(),
        line.fieldByName(fld::Cost)->asCurrency(), line.fieldByName(fld::Price)->asCurrency(),
        true, false);
}

// Each call builds a new record with its own posting and line rule objects. Registration reads
// just the names and titles from it, while the constructor gives the whole record to the frame.
frames::document::DocType StockInType()
{
    frames::document::DocType t;
    t.transType = 1;
    t.commandName = QStringLiteral("StockIn");
    t.screenKey = QStringLiteral("Stock_In");
    t.titleE = QStringLiteral("Receiving voucher");
    t.titleA = QStringLiteral("سند إدخال");
    t.textTable = QStringLiteral("Stock_In");
    t.rights = frames::document::RightsStyle::Silent;
    t.headerChangesWithLines = true;
    t.reopenLinesAfterHeaderSave = true;
    t.print = [](int storeId, int transId) { printing::PrintReceivingVoucher(storeId, transId); };
    t.posting = std::make_shared<StockInPosting>();
    t.lines = std::make_shared<StockLineRules>();
    return t;
}

TStockIn::TStockIn(int transId) : frames::document::DocScreen(StockInType(), transId)
{
    data::DataSource *ds1 = &model().ds1;
    btnImport =
        toolButton(Toolbar, "btnImport", QStringLiteral("Import"), QStringLiteral("استيراد"),
                   QKeySequence(Qt::Key_F9), ds1, n47::atUserOnClick, n47::txBrowsingNotEmpty);
    btnImport->SetOnClick([this] { ImportVoucherPackage(model()); });
    placeBeforeStretch(Toolbar, btnImport);
    btnChangeId = toolButton(Toolbar, "btnChangeId", QStringLiteral("Change ID"),
                             QStringLiteral("تغير الرقم"), QKeySequence(), ds1, n47::atUserOnClick,
                             n47::txBrowsingNotEmpty);
    btnChangeId->SetOnClick([this] { ChangeVoucherId(model()); });
    placeBeforeStretch(Toolbar, btnChangeId);
    // Import holds F9; the label button is reached by its click only, so one key never
    // stands for two buttons.
    btnBarcodePrint =
        toolButton(Toolbar, "btnBarcodePrint", QStringLiteral("Barcode"), QStringLiteral("باركود"),
                   QKeySequence(), ds1, n47::atUserOnClick, n47::txBrowsingNotEmpty);
    placeBeforeStretch(Toolbar, btnBarcodePrint);
    // The voucher number is read at the click, so the labels follow the voucher then on screen.
    // The type goes with it: voucher 12 is asked for as 12 and 1.
    btnBarcodePrint->SetOnClick([this] {
        labels::PrintVoucherBarcodes(model().currentTransId(), model().type().transType);
    });
}

TStockIn *TStockIn::CreateForm(int transId)
{
    return new TStockIn(transId);
}

void registerStockVouchers()
{
    const frames::document::DocType t = StockInType();
    // The opener captures nothing, so both keys are written out again here and must stay the same
    // as in StockInType.
    access::RegisterProc(t.commandName, [] {
        clientui::OpenScreen(QStringLiteral("StockIn"), QStringLiteral("Stock_In"),
                             clientui::OpenRight::None, [] { return TStockIn::CreateForm(0); });
    });
    access::RegisterScreen(t.screenKey, t.titleE, t.titleA);
    registerStockOut();
    registerStockTransfer();
}

} // namespace norvane::stock

#include "moc_StockIn.cpp"
