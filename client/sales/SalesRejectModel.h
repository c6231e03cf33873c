#pragma once
// The sales return's rules on the document frame: returns of type 8 bound to one sales invoice
// (Serial_id), each line given back against one invoice line (Return_id) picked from the lines
// that still have quantity. A saved line brings its goods back into stock and the item ledger
// (at cost 0, the unit's purchase cost kept) and raises the invoice line's Qty_in; every header
// save replaces the customer's credit and the invoice's settled Amount by the return's
// Net_cost. Each line save, line deletion, header save and deletion runs in one session
// transaction; VAT is the invoice's own rate.
//
//   SalesRejectModel r(0);
//   r.doc.open();                      // a new return
//   r.rules.setInvoiceNumber(2);       // customer and store of invoice 2
//   r.doc.db2.append();                // saves the header, then PickReturnableInvoiceLine
//   r.doc.db2.fieldByName(u"Qty")->setAsCurrency(Currency::fromUnits(2));
//   r.doc.db2.post();                  // checks, stock in, invoice line, header and credit
#include "client/frames/document/DocModel.h"
#include "client/frames/document/DocumentRules.h"
#include "client/frames/document/InvoiceBinding.h"
#include "platform/core/Currency.h"
#include "platform/data/DataSet.h"

#include <QObject>

namespace norvane::sales {

// Message numbers of the sales return's texts.
namespace SRejMsg {
enum : int {
    NotFound = 1,
    LineNotRead = 2,
    BadInvoice = 5,
    BadDate = 6,
    BadExtraCost = 7,
    BadQty = 8,
    AboveSold = 9,
    Deleted = 12,
    ConfirmDelete = 13,
    Posted = 17,
    EnterStore = 19,
    GoTo = 111,
    FindById = 112,
    FindByCustCode = 113,
    FindByCustName = 114,
    FindByDate = 115,
    AboveBonus = 120,
    AboveQty = 121,
    CostDiffers = 122,
    FindByInvoice = 123,
};
}

// Type 8, "SalesReject", "Sales_Reject", receiving its lines, with SalesRejectRules.
stock::DocType SalesRejectType();

class SalesRejectRules : public QObject, public stock::DocumentRules, public stock::InvoiceBinding
{
    Q_OBJECT
public:
    explicit SalesRejectRules(stock::DocModel &doc);

    // Rights and texts: "Sales_Reject".
    static const QString ScreenKey;

    stock::DocModel &doc;
    data::DataSet Q2_; // the customers, for the customer boxes

    int Row = 0;            // the invoice line of a new line; every line comes from the picker
    bool Busy2 = false;     // a line change is recomputing and saving the header
    bool FillState = false; // the whole invoice is being copied in: no picker

    QString msg(int id) const { return doc.msg(id); }

    // ---- the invoice the return belongs to; only while the return has no lines
    // A typed number: customer and store of a live invoice of that number, else -1 and 0.
    void setInvoiceNumber(int invoiceId) override;
    // Space or "...": SelectCustInvoice; a cancel gives up the header edit.
    void pickInvoice() override;
    // Backspace or Delete: store and invoice 0, customer -1.
    void clearInvoice() override;
    bool invoiceFixed() const override { return doc.hasLines(); }
    // The customer's code, and name in the interface language.
    QString partyCode() const override;
    QString partyName() const override;

    // ---- header
    void deleteReturn();
    // "Fill": a line per invoice line with its whole quantity; message 122 when the return's
    // net exceeds the invoice's or the invoice has an extra cost.
    void fill();
    // Print (design false) or Design: the pending edits saved first, then the print of a return
    // with lines, in the simplified layout when simple.
    void print(bool design, bool simple);
    // "Fix Data", after the Delete and Edit rights and its question: return lines numbered 0
    // go; invoice lines whose returned quantity is negative or above what was sold get the
    // sum of their live return lines; return lines of no invoice line are deleted and returns
    // beyond what was sold are cut, each through the line deletion or save; every return's
    // totals are saved again. "Done", or "Error: " and what failed.
    void fixData();
    bool findByCustCode(const QString &text);
    bool findByCustName(const QString &text);
    bool findByInvoice(int invoiceId);

    // ---- the frame's fixed points
    void opening(stock::DocModel &doc) override;
    void refuse(stock::DocModel &doc, stock::DocAction action) override;
    void newHeader(stock::DocModel &doc) override;
    void checkHeader(stock::DocModel &doc) override;
    // The customer's credit and the invoice's Amount follow the return's Net_cost.
    void postHeader(stock::DocModel &doc) override;
    void afterHeaderPost(stock::DocModel &doc) override;
    bool deleteDocument(stock::DocModel &doc) override;
    void closingEmpty(stock::DocModel &doc) override;
    void lineDefaults(stock::DocModel &doc) override;
    // Right after a line is inserted (not while filling): the picker and the chosen invoice
    // line's values; no choice or no such line cancels the new line.
    void lineInserted(stock::DocModel &doc) override;
    // Messages 8, 120, 121 and 9 against the invoice line and all its returns.
    void checkLine(stock::DocModel &doc) override;
    void postLine(stock::DocModel &doc) override;
    void lineSaved(stock::DocModel &doc) override;
    void unpostLine(stock::DocModel &doc) override;
    void lineRemoved(stock::DocModel &doc) override;
    void calcLine(stock::DocModel &doc) override;

signals:
    // Customer boxes and the invoice box's state may have changed.
    void headerStateChanged();
    void focusInvoice();
    void focusExtraCost();
    // "Fix Data" runs its pass on item done of total.
    void fixProgress(int pass, int done, int total);

private:
    void readInvoice(int invoiceId);
    void settleInvoice(int invoiceId, Currency amount);
    void editHeader();
    // The invoice line's values into the current line (quietly, as the picker gives them).
    void takeInvoiceLine(const data::DataSet &line, Currency qty, Currency bonus);
    // VAT of the line's item at the invoice's rate.
    void lineTax();
    // Qty_in of the invoice line moves by qty; more than was sold refuses with message 9.
    void returnToInvoiceLine(int rowId, Currency qty);
    // Items_cost from the stored lines and the header saved, inside the line's save.
    void totalsStep();
    QString invoiceLineSql(int rowId) const;
    Currency returnedOf(int rowId, const QString &field) const;
    bool findByCustomer(const QString &textName, const QString &text);
    // The line rowId of return transId, located on the screen; false when it is not shown.
    bool locateLine(int transId, int rowId);
    void fixReturnedQuantities();
    void dropOrphanLines();
    void cutExcessReturns();
    void recalcAllReturns();
};

// The rules with their frame model, for the screen's tests.
struct SalesRejectModel {
    explicit SalesRejectModel(int transId);
    stock::RuledDocModel<SalesRejectRules> doc;
    SalesRejectRules &rules;
};

} // namespace norvane::sales
