#pragma once
// The cash sales invoice's rules on the document frame: sales invoices (type 7) of the cash
// customer (the option CashCustomer) only, without VAT, numbered with the sales invoices past
// the postponed ones, their lines leaving stock as the sales invoice's do and their total
// posted to the cash customer's ledger. Net_cost is Items_cost + Extra_cost - Disc_a. The
// header is saved by the stock service's cash header call (SaveCashSalesHeader), which numbers
// it, works its totals out and posts them; a line is saved or deleted by its cash line call
// (SaveCashSalesLine, DeleteCashSalesLine), which moves its stock and works the totals out
// again in the same way. The invoice is paid in full by Pay, whose amount goes in that call with
// the receipt and its postings; a paid invoice takes no change.
//
//   SalesCashInvoiceModel cash(0);
//   cash.doc.open();                         // a new invoice of the cash customer
//   cash.doc.db2.append();                   // the header saved, numbered
//   ... cash.doc.db2.post();                 // 3 pieces out, the total on the customer
//   cash.rules.pay();                        // the receipt, printed after the save
#include "client/frames/document/DocModel.h"
#include "client/frames/document/DocumentRules.h"
#include "client/sales/SalesServerRecords.h"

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
frames::document::DocType SalesCashInvoiceType();

class SalesCashInvoiceRules : public frames::document::DocumentRules
{
public:
    explicit SalesCashInvoiceRules(frames::document::DocModel &doc);

    frames::document::DocModel &doc;
    bool Busy = false; // guard of the discount rules

    QString msg(int id) const { return doc.msg(id); }

    // Pay [F9]: 4, 17, 18, the Open right; then the cash customer's receipt of Net_cost with
    // its postings, Amount and the header in one save, and the receipt printed after it.
    // Answers the receipt's number (0 when nothing was paid).
    int pay();
    // Add: a new invoice only when the current one has lines.
    void addInvoice();

    // The lines of an invoice written from another document (Serial_id above 0) are only shown.
    void refuse(frames::document::DocModel &doc, frames::document::DocAction action) override;
    clientui::SqlValues headerTextValues(const frames::document::DocModel &doc) const override;
    void dataOpened(frames::document::DocModel &doc) override;
    void linesOpened(frames::document::DocModel &doc) override;
    void newHeader(frames::document::DocModel &doc) override;
    void headerEditing(frames::document::DocModel &doc) override;
    void checkHeader(frames::document::DocModel &doc) override;
    bool saveHeaderItself(frames::document::DocModel &doc) override;
    void lineInserting(frames::document::DocModel &doc) override;
    void lineDefaults(frames::document::DocModel &doc) override;
    void lineEditChecks(frames::document::DocModel &doc) override;
    void checkLine(frames::document::DocModel &doc) override;
    // A line is saved, or deleted, by the stock service's cash line call, which answers the
    // invoice's totals as stored.
    bool saveLineItself(frames::document::DocModel &doc) override;
    bool deleteLineItself(frames::document::DocModel &doc) override;
    void lineDeleting(frames::document::DocModel &doc) override;
    void calcLine(frames::document::DocModel &doc) override;
    bool deleteDocument(frames::document::DocModel &doc) override;
    // The screen closes on a stored invoice without lines: the server removes it and takes its
    // total off the customer.
    void closingEmpty(frames::document::DocModel &doc) override;

private:
    void computeNet();
    void headerDiscount(bool amountChanged);
    void lineDiscount(bool amountChanged);
    void refuseLocked();
    // The header shows the totals a call stored, without a save of its own.
    void takeTotals(const SalesTotals &totals);
    // The stored invoice's empty header removed by the server, with its total.
    void dropHeader();
    // The cash customer has a credit limit (Max_credits), read once.
    bool creditLimited();
    int m_receipt = 0; // the receipt Pay writes in the header's save
    std::optional<bool> m_creditLimited;
    bool m_paying = false;
};

struct SalesCashInvoiceModel {
    explicit SalesCashInvoiceModel(int transId);
    frames::document::RuledDocModel<SalesCashInvoiceRules> doc;
    SalesCashInvoiceRules &rules;
};

} // namespace norvane::sales
