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
//   r.doc.db2.fieldByName(fld::Qty)->setAsCurrency(Currency::fromUnits(2));
//   r.doc.db2.post();                  // checks, stock out, invoice line, header totals
#include "client/frames/document/InvoiceReturnRules.h"
#include "common/shared/FieldNames.h"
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
frames::document::DocType PurchaseRejectType();

class PurchaseRejectRules : public frames::document::InvoiceReturnRules
{
    Q_OBJECT
public:
    // The rules of a model made with PurchaseRejectType().
    explicit PurchaseRejectRules(frames::document::DocModel &doc);

    // The vendor's code, and name in the interface language.
    QString vendorCode() const { return partyCode(); }
    QString vendorName() const { return partyName(); }

    // ---- header
    bool findByVendorCode(const QString &text);
    bool findByVendorName(const QString &text);

    // ---- lines
    // Qty_out of the invoice line of the current return line moves by qty.
    void returnToInvoiceLine(int rowId, Currency qty);

    // ---- the frame's fixed points
    void newHeader(frames::document::DocModel &doc) override;
    void checkHeader(frames::document::DocModel &doc) override;
    void lineDefaults(frames::document::DocModel &doc) override;
    // The line's checks before its save: messages 8, 118, 119, 9 and the stock of the item.
    void checkLine(frames::document::DocModel &doc) override;
    void postLine(frames::document::DocModel &doc) override;
    void unpostLine(frames::document::DocModel &doc) override;

protected:
    // PickVendorInvoice over every invoice.
    int chooseInvoice() override;
    // Vendor and store of a live, not postponed invoice.
    void readInvoice(int invoiceId) override;
    // The vendor's debit.
    void postParty(const QVariant &party, int date, Currency amount) override;
    // The lines' Gross.
    Currency itemsCost() override;
    // PickInvoiceLine on the return's invoice.
    int pickInvoiceLine(Currency &left) override;
    // The invoice line's net price as the line's Cost.
    void takeInvoiceLine(const data::DataSet &line, Currency left) override;
};

// The rules with their frame model, for the screen's tests and benchmark.
struct PurchaseRejectModel {
    explicit PurchaseRejectModel(int transId);
    frames::document::RuledDocModel<PurchaseRejectRules> doc;
    PurchaseRejectRules &rules;
};

} // namespace norvane::purchasing
