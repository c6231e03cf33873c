#pragma once
// The issue voucher: goods leaving a store without a sale (document type 2). The document
// screen with the issue posting policy, the Require rights, the current quantity of the line's
// item, prices proposed from the item's stored prices, batches and expiry dates taken from the
// store's stock rows, a sales total, the outlay printout and the export as a voucher package.
#include "client/frames/document/DocScreen.h"

namespace norvane::stock {

// Type 2, "StockOut", "Stock_Out".
frames::document::DocType StockOutType();

class TStockOut : public frames::document::DocScreen
{
    Q_OBJECT
public:
    // The screen for document transId (0 starts a new one); frees itself when closed.
    static TStockOut *CreateForm(int transId);

    // Export of the voucher as a package (F9).
    n47::TsDBSpeedButtonMod *btnExport = nullptr;

private:
    explicit TStockOut(int transId);
};

// The command "StockOut" and the screen key "Stock_Out".
void registerStockOut();

} // namespace norvane::stock
