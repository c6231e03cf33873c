#pragma once
// The purchase invoice's rules on the document frame: invoices of type 5 and postponed ones of
// type 10 in one list; the header's vendor, book number, discount pair, net cost and amount
// paid; numbering that skips the postponed invoices' numbers; lines with their cost, sales
// price, discount and VAT; and the money side: every header save replaces the vendor's credit
// for the invoice and settles its payment voucher (type 6), all inside the frame's save.
//
//   PurchaseInvoiceModel m(0);
//   m.doc.open();                                   // a new invoice
//   m.doc.db1.fieldByName(fld::Store_id)->setAsInteger(1);
//   m.rules.setVendorCode("1");                     // message 3 when no single vendor has it
//   m.doc.db2.append();                             // saves the header, numbered
//   ...                                             // each saved line posts stock and totals
//
// The rules object is the invoice's DocumentRules: its guards, defaults and checks run at the
// frame's fixed points, and its postings wrap the receiving steps of the stock posting policy.
#include "client/frames/document/DocModel.h"
#include "client/frames/document/DocumentRules.h"
#include "client/stock/lines/StockLineRules.h"
#include "common/shared/FieldNames.h"
#include "platform/core/Currency.h"
#include "platform/data/DataSet.h"

#include <QObject>

namespace norvane::purchasing {

// Message numbers of the purchase invoice's texts.
namespace PInvMsg {
enum : int {
    NotFound = 1,
    BadVendor = 3,
    VendorSuspended = 4,
    BadDiscount = 5,
    BadExtraCost = 6,
    Assembled = 7,
    BadBatch = 8,
    BadUnit = 9,
    BadQty = 10,
    BadCost = 11,
    Returned = 12,
    InvoiceDeleted = 15,
    PaidOrReturned = 16,
    ConfirmDelete = 17,
    PostedToAccounts = 18,
    EnterStore = 19,
    DeleteLine = 20,
    GoTo = 111,
    FindById = 112,
    FindByVendorCode = 113,
    FindByVendorName = 114,
    FindByDate = 115,
    PostponedNoVendor = 122,
    RepeatedBook = 124,
    StoreWithLines = 125,
    AmountAboveNet = 126,
    NegativeCash = 127,
    FindByBook = 128,
};
}

// Type 5 (10 kept), "PurchaseInvoice", "Purchase_Invoice", receiving its lines into stock, with
// PurchaseInvoiceRules.
frames::document::DocType PurchaseInvoiceType();
// The rules of the invoice's lines.
stock::StockLineOptions PurchaseInvoiceLines();

class PurchaseInvoiceRules : public QObject, public frames::document::DocumentRules
{
    Q_OBJECT
public:
    // The rules of a model made with PurchaseInvoiceType().
    explicit PurchaseInvoiceRules(frames::document::DocModel &doc,
                                  stock::StockLineOptions lines = PurchaseInvoiceLines());

    frames::document::DocModel &doc;
    data::DataSet Q2_; // the vendors, for the code and name boxes

    bool db1CalcBusy = false; // guard of the header's calculated fields
    bool Busy = false;        // guard of the line discount and VAT handler
    bool Dis_Busy = false;    // guard of the header discount handler
    bool Busy2 = false;       // the totals step is saving the header

    QString msg(int id) const { return doc.msg(id); }

    // ---- header
    // The vendor code box: what is typed, resolved on leaving the box and on every header save.
    QString vendorCode() const { return m_vendorCode; }
    void setVendorCodeText(const QString &code) { m_vendorCode = code; }
    // Types the code and leaves the box: message 3 unless exactly one vendor has that code; an
    // empty code sets the vendor to -1.
    void setVendorCode(const QString &code);
    void resolveVendorCode();
    // The vendor button: the edit guards, then PickVendor over active vendors.
    void pickVendor();
    QString vendorName() const;
    // The invoice's VAT (header TaxAmount), as the VAT box shows it.
    Currency invoiceTax() const;
    // Header edit guards (rights, messages 16, 12 and 18, a deleted invoice silently).
    void headerEditGuards();
    // True when a purchase return took anything back from any stored line of the invoice: its
    // header and its lines are then fixed (message 12).
    bool hasReturnedLines() const;
    // False when another vendor voucher refers to the invoice (only its own payment may).
    bool checkNoOtherVouchers() const;
    // The voucher buttons are shown for a saved, paid invoice that nothing else locks.
    bool voucherButtonsVisible() const;
    void openVendorOutlay();
    void printOutlayReceipt();
    // The Delete button.
    void deleteInvoice();
    // The Add button: a new invoice only when the current one has lines.
    void addInvoice();
    // The screen closes: a stored invoice without lines loses its payment and its header.
    void closing();
    // The find menu; false (message 1 shown) when no invoice is found.
    bool findById(int transId);
    bool findByBook(double bookId);
    bool findByVendorCode(const QString &text);
    bool findByVendorName(const QString &text);
    bool findByDate(int date);

    // ---- lines
    // "GetCurrentQty": the stock of the current line's item in the invoice's store.
    QString currentQtyText() const;
    // Items_cost, VAT and net cost from the lines, and the header saved, inside a line's save.
    void totalsStep();
    // The VAT of the invoice's stored lines, a line stored with this save included.
    Currency storedVat() const;

    // ---- the frame's fixed points
    frames::document::DocumentLines *lines() override { return &m_lines; }
    // A new invoice: no vendor (or the general one), amounts 0, the setting's VAT percentage.
    void newHeader(frames::document::DocModel &doc) override;
    // Header edit guards first; a save checks vendor, store, book number and amounts first.
    void headerEditing(frames::document::DocModel &doc) override;
    void beforeHeaderPost(frames::document::DocModel &doc) override;
    // Numbering past the postponed invoices, the vendor's credit and the payment voucher.
    void postHeader(frames::document::DocModel &doc) override;
    void afterHeaderPost(frames::document::DocModel &doc) override;
    void headerDeleting(frames::document::DocModel &doc) override;
    // The header's Remainder: Net_cost - Amount.
    void headerEvent(frames::document::DocModel &doc,
                     frames::document::HeaderEvent event) override;
    void linesOpened(frames::document::DocModel &doc) override;
    void lineInserting(frames::document::DocModel &doc) override;
    // A new line takes the invoice's own type and starts without bonus, discount or VAT.
    void lineDefaults(frames::document::DocModel &doc) override;
    void lineEditing(frames::document::DocModel &doc) override;
    void lineEditChecks(frames::document::DocModel &doc) override;
    // The line's checks before its save (messages 15, 7 to 11 and 5, the item checks).
    void checkLine(frames::document::DocModel &doc) override;
    // The line's goods received (not for a postponed invoice) and reported to its order.
    void postLine(frames::document::DocModel &doc) override;
    void lineSaved(frames::document::DocModel &doc) override;
    void lineDeleting(frames::document::DocModel &doc) override;
    void unpostLine(frames::document::DocModel &doc) override;
    void lineRemoved(frames::document::DocModel &doc) override;
    void lineShown(frames::document::DocModel &doc) override;
    // Gross: (Cost + TaxAmount) x Qty.
    void calcLine(frames::document::DocModel &doc) override;

signals:
    // The voucher buttons and the VAT box may have changed.
    void headerStateChanged();
    // The current stock label should be read again (or cleared).
    void stockLabelChanged();
    void focusVendorCode();

private:
    void wireHeaderFields();
    void validateHeaderKeys();
    void headerDiscountChanged(bool amountChanged);
    void computeNetCost();
    void unitChanged();
    void lineDiscountChanged(bool percentChanged);
    void vatStep();
    void payment(bool wasInsert);
    void repostVendor(bool wasInsert);
    bool locateInvoice(int transId);
    int lookupInvoice(const QString &criteriaName, const QString &param, const QVariant &value);
    int headerType() const;
    QString codeOfVendor(int vendorId) const;

    stock::StockLineRules m_lines;
    QString m_vendorCode;
};

// The rules with their frame model, for the screen's tests and benchmark.
struct PurchaseInvoiceModel {
    explicit PurchaseInvoiceModel(int transId);
    frames::document::RuledDocModel<PurchaseInvoiceRules> doc;
    PurchaseInvoiceRules &rules;
};

} // namespace norvane::purchasing
