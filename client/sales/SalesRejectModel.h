#pragma once
// The sales return's rules on the document frame: returns of type 8 bound to one sales invoice
// (Serial_id), each line given back against one invoice line (Return_id) picked from the lines
// that still have quantity. A saved line brings its goods back into stock and the item ledger
// (at cost 0, the unit's purchase cost kept) and raises the invoice line's Qty_in; every header
// save is the server's call, which works the totals out from the stored lines and replaces the
// customer's credit and the invoice's settled Amount by the return's Net_cost. Each line save,
// line deletion, header save and deletion is one server call; VAT is the invoice's own rate.
//
//   SalesRejectModel r(0);
//   r.doc.open();                      // a new return
//   r.rules.setInvoiceNumber(2);       // customer and store of invoice 2
//   r.doc.db2.append();                // saves the header, then PickReturnableInvoiceLine
//   r.doc.db2.fieldByName(fld::Qty)->setAsCurrency(Currency::fromUnits(2));
//   r.doc.db2.post();                  // checks, stock in, invoice line, header and credit
#include "client/frames/document/InvoiceReturnRules.h"
#include "client/stock/lines/SalesLinePricing.h"
#include "client/sales/TwinDates.h"
#include "client/stock/lines/StockLineRules.h"
#include "common/shared/FieldNames.h"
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
frames::document::DocType SalesRejectType();

// The return's line rules: Enter in the item number or name moves on to the third column, and
// in the last column saves the line being edited (the keys live with the window, SalesReject).
class ReturnLineRules : public stock::StockLineRules
{
public:
    using StockLineRules::StockLineRules;
    bool gridEnter(frames::document::DocScreen &screen) override;
};

class SalesRejectRules : public frames::document::InvoiceReturnRules
{
    Q_OBJECT
public:
    explicit SalesRejectRules(frames::document::DocModel &doc);

    // Rights and texts: "Sales_Reject".
    static const QString ScreenKey;

    bool FillState = false; // the whole invoice is being copied in: no picker
    bool date_Busy = false; // guard of the two calendars' date rules

    // ---- header
    // "Fill": a line per invoice line with its whole quantity; message 122 when the return's
    // net exceeds the invoice's or the invoice has an extra cost.
    void fill();
    // Print (design false) or Design: the pending edits saved first, then the print of a return
    // with lines, in the simplified layout when simple.
    void print(bool design, bool simple);
    // "Fix Data", after the Delete and Edit rights and its question: the server's
    // FixSalesReturns repairs every return in one transaction (return lines numbered 0 go;
    // invoice lines whose returned quantity is negative or above what was sold get the sum of
    // their live return lines; return lines of no invoice line are deleted and returns beyond
    // what was sold are cut, through the return's line calls; every open return is saved
    // again), its passes moving fixProgress. "Done", or "Error: " and what refused it.
    void fixData();
    bool findByCustCode(const QString &text);
    bool findByCustName(const QString &text);
    bool findByInvoice(int invoiceId);
    // The Hijri button ("1|Trans_date"): a return created here or the Edit right, refused on a
    // deleted (12) or posted (17) return; the day picked on the server's date in the Hijri
    // calendar sets Trans_dateH, and Trans_date follows.
    void pickHijriDate(const DatePick &pick);

    // ---- the frame's fixed points
    void opening(frames::document::DocModel &doc) override;
    // Trans_date and Trans_dateH follow each other on the header and on the lines.
    void dataOpened(frames::document::DocModel &doc) override;
    void newHeader(frames::document::DocModel &doc) override;
    void checkHeader(frames::document::DocModel &doc) override;
    void lineDefaults(frames::document::DocModel &doc) override;
    // Right after a line is inserted (not while filling): the picker and the chosen invoice
    // line's values; no choice or no such line cancels the new line.
    void lineInserted(frames::document::DocModel &model) override;
    // Messages 8, 120, 121 and 9 against the invoice line and all its returns.
    void checkLine(frames::document::DocModel &doc) override;
    // The line as typed, saved or deleted by the server's SaveSalesReturnLine and
    // DeleteSalesReturnLine: its stock, item ledger and invoice line's returned quantity, and
    // the header's totals, customer credit and the invoice's Amount in the same call; the line
    // and the header then hold what was stored.
    bool saveLineItself(frames::document::DocModel &doc) override;
    bool deleteLineItself(frames::document::DocModel &doc) override;
    void calcLine(frames::document::DocModel &doc) override;
    // A typed price brings its tax along.
    void linesOpened(frames::document::DocModel &doc) override;
    frames::document::DocumentLines *lines() override { return &m_lines; }

    // ---- lines
    // Another item typed on the line: its default unit at the unit's size and sales price,
    // quantity 1, no batch, the customer's class discount and the VAT.
    void itemEntered();
    // The unit changed: its size, its sales price (the highest it was sold at on an invoice,
    // else the unit's) and the VAT. Not for a line taken from the invoice.
    void unitChanged();

signals:
    // "Fix Data" runs its pass on item done of total.
    void fixProgress(int pass, int done, int total);

protected:
    // SelectCustInvoice over every invoice.
    int chooseInvoice() override;
    // Customer, store and VAT rate of a live, not postponed invoice.
    void readInvoice(int invoiceId) override;
    // The header as typed, saved by the server's SaveSalesReturnHeader: its number, the
    // invoice's store, customer and VAT percent, its totals from its stored lines, the
    // customer's credit and the invoice's Amount; the header then holds what was stored.
    bool saveHeaderItself(frames::document::DocModel &doc) override;
    // DropSalesReturnHeader: the header with its credit and the invoice's Amount taken back.
    void dropEmptyHeader() override;
    // DeleteSalesReturn: the whole deletion in one server call.
    QString removeReturn(int store, int transId, int invoice, Currency net, bool lines) override;
    // The server works the items cost out from the stored lines on the header's save.
    Currency itemsCost() override;
    // PickReturnableInvoiceLine on the return's invoice.
    int pickInvoiceLine(Currency &left) override;
    // The invoice's net price, the bonus still left and the rest of what is left (in the line's
    // unit) as quantity, with the VAT.
    void takeInvoiceLine(const data::DataSet &line, Currency left) override;

private:
    // Unit_qty, Price and the VAT of the line's unit.
    void priceUnit();
    // Price (the invoice's NetCost), bonus and quantity into the current line, with the VAT.
    void takeLineValues(const data::DataSet &line, Currency qty, Currency bonus);
    // VAT of the line's item at the invoice's rate.
    void lineTax();
    // The return's totals as the server stored them, into the header without a save.
    void takeTotals(Currency items, Currency tax, Currency net);
    Currency returnedOf(int rowId, const QString &field) const;
    bool findByCustomer(const QString &textName, const QString &text);

    SalesLinePricing m_pricing; // the customers' class discounts
    ReturnLineRules m_lines;    // the frame's line rules, an item or unit chosen priced
};

// The rules with their frame model, for the screen's tests.
struct SalesRejectModel {
    explicit SalesRejectModel(int transId);
    frames::document::RuledDocModel<SalesRejectRules> doc;
    SalesRejectRules &rules;
};

} // namespace norvane::sales
