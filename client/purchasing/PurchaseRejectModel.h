#pragma once
// The purchase return's rules on the document frame: returns of type 6 bound to one purchase
// invoice (Serial_id), lines taken only from that invoice's lines that still have quantity,
// each saved line taking its goods out of stock and the item ledger and raising the invoice
// line's Qty_out, and every header save replacing the vendor's debit and the invoice's settled
// Amount by the return's Net_cost. Each user action runs in one session transaction.
//
//   PurchaseRejectModel r(0);
//   r.doc.open();                      // a new return
//   r.rules.setInvoiceNumber(1);       // vendor and store of invoice 1
//   r.doc.db2.append();                // saves the header, then PickInvoiceLine
//   r.doc.db2.fieldByName(u"Qty")->setAsCurrency(Currency::fromUnits(2));
//   r.doc.db2.post();                  // checks, stock out, invoice line, header totals
#include "client/frames/document/DocModel.h"
#include "client/frames/document/DocumentRules.h"
#include "client/frames/document/InvoiceBinding.h"
#include "platform/core/Currency.h"
#include "platform/data/DataSet.h"

#include <QObject>

namespace norvane::purchasing {

// Message numbers of the purchase return's texts.
namespace PRejMsg {
enum : int {
    NotFound = 1,
    LineNotRead = 2,
    BadInvoice = 5,
    BadExtraCost = 7,
    BadQty = 8,
    AboveBought = 9,
    Deleted = 12,
    ConfirmDelete = 13,
    Posted = 17,
    EnterStore = 19,
    GoTo = 111,
    FindById = 112,
    FindByVendorCode = 113,
    FindByVendorName = 114,
    FindByDate = 115,
    AboveBonus = 118,
    AboveQty = 119,
    OutOfStock = 120,
};
}

// Type 6, "PurchaseReject", "Purchase_Reject", issuing its lines, with PurchaseRejectRules.
stock::DocType PurchaseRejectType();

class PurchaseRejectRules : public QObject,
                            public stock::DocumentRules,
                            public stock::InvoiceBinding
{
    Q_OBJECT
public:
    // The rules of a model made with PurchaseRejectType().
    explicit PurchaseRejectRules(stock::DocModel &doc);

    stock::DocModel &doc;
    data::DataSet Q2_; // the vendors, for the vendor boxes

    int Row = 0;        // the invoice line chosen for the new line
    bool Busy2 = false; // a line change is recomputing and saving the header

    QString msg(int id) const { return doc.msg(id); }

    // ---- the invoice the return belongs to; only while the return has no lines
    // A typed number: vendor and store of a live invoice of that number, else both 0.
    void setInvoiceNumber(int invoiceId) override;
    // Space or "...": PickVendorInvoice; a cancel gives up the header edit.
    void pickInvoice() override;
    // Backspace or Delete: store, invoice and vendor 0.
    void clearInvoice() override;
    bool invoiceFixed() const override { return doc.hasLines(); }
    QString vendorCode() const;
    QString vendorName() const;
    QString partyCode() const override { return vendorCode(); }
    QString partyName() const override { return vendorName(); }

    // ---- header
    void deleteReturn();
    bool findByVendorCode(const QString &text);
    bool findByVendorName(const QString &text);

    // ---- lines
    // Qty_out of the invoice line of the current return line moves by qty.
    void returnToInvoiceLine(int rowId, Currency qty);
    // Items_cost from the lines and the header saved, inside the line's save.
    void totalsStep();

    // ---- the frame's fixed points
    void refuse(stock::DocModel &doc, stock::DocAction action) override;
    void newHeader(stock::DocModel &doc) override;
    void checkHeader(stock::DocModel &doc) override;
    // The vendor's debit and the invoice's Amount follow the return's Net_cost.
    void postHeader(stock::DocModel &doc) override;
    void afterHeaderPost(stock::DocModel &doc) override;
    bool deleteDocument(stock::DocModel &doc) override;
    void closingEmpty(stock::DocModel &doc) override;
    void lineDefaults(stock::DocModel &doc) override;
    // Right after a line is inserted: PickInvoiceLine and the chosen invoice line's values; no
    // choice or no such line cancels the new line.
    void lineInserted(stock::DocModel &doc) override;
    // The line's checks before its save: messages 8, 118, 119, 9 and the stock of the item.
    void checkLine(stock::DocModel &doc) override;
    void postLine(stock::DocModel &doc) override;
    void lineSaved(stock::DocModel &doc) override;
    void unpostLine(stock::DocModel &doc) override;
    void lineRemoved(stock::DocModel &doc) override;

signals:
    // Vendor boxes and the invoice box's state may have changed.
    void headerStateChanged();
    void focusInvoice();
    void focusExtraCost();

private:
    void readInvoice(int invoiceId);
    void settleInvoice(int invoiceId, Currency amount);
    void editHeader();
    bool isEditing(const data::DataSet &ds) const;
    QString invoiceLineSql(int rowId) const;
};

// The rules with their frame model, for the screen's tests and benchmark.
struct PurchaseRejectModel {
    explicit PurchaseRejectModel(int transId);
    stock::RuledDocModel<PurchaseRejectRules> doc;
    PurchaseRejectRules &rules;
};

} // namespace norvane::purchasing
