#pragma once
// What a purchase invoice's saves post: each line receives (Qty + Bonus_Qty) x Unit_qty into
// stock and the item ledger by difference, as a receiving voucher does, and reports it to its
// purchase order; a saved or deleted line runs the totals step, which saves the header; each
// header save replaces the vendor's credit and settles the payment voucher. A postponed
// invoice (type 10) posts no stock, item ledger or vendor credit until it is released.
#include "client/stock/InPosting.h"

namespace norvane::purchasing {

class PurchaseInvoiceRules;

class PurchasePosting : public stock::InPosting
{
public:
    // Set by the rules when they attach to the model.
    PurchaseInvoiceRules *rules = nullptr;

    void beforeLinePost(stock::DocModel &doc) override;
    void lineDelete(stock::DocModel &doc) override;
    void lineSaved(stock::DocModel &doc) override;
    void lineRemoved(stock::DocModel &doc) override;
    void headerSave(stock::DocModel &doc) override;
    void linesOpened(stock::DocModel &doc) override;

    // The receiving steps of the frame, for the rules (they add the order report around them).
    void receiveLine(stock::DocModel &doc) { InPosting::beforeLinePost(doc); }
    void unreceiveLine(stock::DocModel &doc) { InPosting::lineDelete(doc); }
};

} // namespace norvane::purchasing
