#pragma once
// The cash sales invoice's rules on the document frame: sales invoices (type 7) of the cash
// customer (the option CashCustomer) only, without VAT, numbered with the sales invoices past
// the postponed ones, their lines leaving stock as the sales invoice's do and their total
// posted to the cash customer's ledger. Net_cost is Items_cost + Extra_cost - Disc_a. The
// invoice is paid in full by Pay, whose receipt, postings, Amount and header go in one save;
// a paid invoice takes no change.
//
//   SalesCashInvoiceModel cash(0);
//   cash.doc.open();                         // a new invoice of the cash customer
//   cash.doc.db2.append();                   // the header saved, numbered
//   ... cash.doc.db2.post();                 // 3 pieces out, the total on the customer
//   cash.rules.pay();                        // the receipt, printed after the save
#include "client/frames/document/DocModel.h"
#include "client/frames/document/DocumentRules.h"

#include <optional>

namespace norvane::sales {

namespace SCashMsg {
enum : int {
    NotFound = 1,
    Deleted = 4,
    ConfirmDelete = 5,
    BadDate = 6,
    CommissarySuspended = 9,
    BadDiscount = 10,
    BadBatch = 11,
    BadUnit = 12,
    BadQty = 13,
    BadPrice = 14,
    OverCredit = 15,
    Returned = 16,
    Posted = 17,
    Paid = 18,
    EnterStore = 19,
    NoCashCustomer = 200,
};
}

// "SalesCashInvoice", "Sales_Cash_Invoice", providers "SalesCash...", with its rules.
stock::DocType SalesCashInvoiceType();

class SalesCashInvoiceRules : public stock::DocumentRules
{
public:
    explicit SalesCashInvoiceRules(stock::DocModel &doc);

    stock::DocModel &doc;
    bool Busy = false;  // guard of the discount rules
    bool Busy2 = false; // the totals step is saving the header

    QString msg(int id) const { return doc.msg(id); }

    // Pay [F9]: 4, 17, 18, the Open right; then the cash customer's receipt of Net_cost with
    // its postings, Amount and the header in one save, and the receipt printed after it.
    // Answers the receipt's number (0 when nothing was paid).
    int pay();
    // Items_cost from the lines' totals, Net_cost, and the header saved.
    void recalcTotals();
    // Add: a new invoice only when the current one has lines.
    void addInvoice();

    // The lines of an invoice written from another document (Serial_id above 0) are only shown.
    void refuse(stock::DocModel &doc, stock::DocAction action) override;
    clientui::SqlValues headerTextValues(const stock::DocModel &doc) const override;
    void dataOpened(stock::DocModel &doc) override;
    void linesOpened(stock::DocModel &doc) override;
    void newHeader(stock::DocModel &doc) override;
    void headerEditing(stock::DocModel &doc) override;
    void checkHeader(stock::DocModel &doc) override;
    void postHeader(stock::DocModel &doc) override;
    void lineInserting(stock::DocModel &doc) override;
    void lineDefaults(stock::DocModel &doc) override;
    void lineEditChecks(stock::DocModel &doc) override;
    void checkLine(stock::DocModel &doc) override;
    void lineSaved(stock::DocModel &doc) override;
    void lineDeleting(stock::DocModel &doc) override;
    void lineRemoved(stock::DocModel &doc) override;
    void calcLine(stock::DocModel &doc) override;
    bool deleteDocument(stock::DocModel &doc) override;
    // The screen closes on a stored invoice without lines: its total leaves the customer.
    void closingEmpty(stock::DocModel &doc) override;

private:
    void computeNet();
    void headerDiscount(bool amountChanged);
    void lineDiscount(bool amountChanged);
    void refuseLocked();
    // The cash customer has a credit limit (Max_credits), read once.
    bool creditLimited();
    int m_receipt = 0; // the receipt Pay writes in the header's save
    std::optional<bool> m_creditLimited;
    bool m_paying = false;
};

struct SalesCashInvoiceModel {
    explicit SalesCashInvoiceModel(int transId);
    stock::RuledDocModel<SalesCashInvoiceRules> doc;
    SalesCashInvoiceRules &rules;
};

} // namespace norvane::sales
