#pragma once
// The receiving voucher: goods coming into a store without a purchase (document type 1). It is
// the document screen as it stands, with its names and texts, the receiving posting policy,
// its printout, the item's stored prices kept in step after each saved line, the import of
// voucher packages and the change of a voucher's number.
#include "client/frames/document/DocScreen.h"
#include "client/stock/InPosting.h"

namespace norvane::stock {

// Receiving lines that also keep the item's stored purchase and sales prices up to date, once
// the line's save has committed (the price questions never wait inside a transaction).
class StockInPosting : public InPosting
{
public:
    void afterLinePost(frames::document::DocModel &doc) override;
};

// Type 1, "StockIn", "Stock_In".
frames::document::DocType StockInType();

class TStockIn : public frames::document::DocScreen
{
    Q_OBJECT
public:
    // The screen for document transId (0 starts a new one), a child of the main window that
    // frees itself when closed. Not shown yet.
    static TStockIn *CreateForm(int transId);

    // Import of a voucher package (F9) and renumbering of the voucher.
    n47::TsDBSpeedButtonMod *btnImport = nullptr;
    n47::TsDBSpeedButtonMod *btnChangeId = nullptr;
    // Opens the barcode label screen filled with this voucher's lines.
    n47::TsDBSpeedButtonMod *btnBarcodePrint = nullptr;

private:
    explicit TStockIn(int transId);
};

// The commands and screen keys of the stock vouchers: "StockIn" / "Stock_In", then the issue
// and transfer vouchers.
void registerStockVouchers();

} // namespace norvane::stock
