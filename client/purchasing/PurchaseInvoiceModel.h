#pragma once
// The purchase invoice's rules on the document frame: invoices of type 5 and postponed ones of
// type 10 in one list; the header's vendor, book number, discount pair, net cost and amount
// paid; numbering that skips the postponed invoices' numbers; lines with their cost, sales
// price, discount and VAT; and the money side: every header save replaces the vendor's credit
// for the invoice and settles its payment voucher (type 6), all inside the frame's save.
//
//   PurchaseInvoiceModel m(0);
//   m.doc.open();                                   // a new invoice
//   m.doc.db1.fieldByName(u"Store_id")->setAsInteger(1);
//   m.rules.setVendorCode("1");                     // message 3 when no single vendor has it
//   m.doc.db2.append();                             // saves the header, numbered
//   ...                                             // each saved line posts stock and totals
//
// The defaults of a new header and a new line and the line checks are the frame's options; the
// guards hook into the frame's data-set events (their own checks run first, the frame's after)
// and the postings into the frame's posting steps through PurchasePosting.
#include "client/frames/document/DocModel.h"
#include "client/stock/lines/StockLineRules.h"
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

// Type 5 (10 kept), "PurchaseInvoice", "Purchase_Invoice", with the purchase posting policy.
stock::DocType PurchaseInvoiceType();
// The rules of the invoice's lines.
stock::StockLineOptions PurchaseInvoiceLines();

class PurchaseInvoiceRules : public QObject
{
    Q_OBJECT
public:
    // Attaches to a model made with PurchaseInvoiceType(), before it opens.
    explicit PurchaseInvoiceRules(stock::DocModel &doc, QObject *parent = nullptr);

    stock::DocModel &doc;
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
    // The line's checks before its save (messages 15, 7 to 11 and 5, the item checks).
    void validateLine();
    // "GetCurrentQty": the stock of the current line's item in the invoice's store.
    QString currentQtyText() const;

    // ---- steps of the frame's saves (PurchasePosting)
    void headerSave();
    void beforeLinePost();
    void lineDelete();
    void totalsStep();
    // The VAT of the invoice's stored lines, a line stored with this save included.
    Currency storedVat() const;
    void linesOpened();

    // ---- the frame's defaults of a new header and a new line (after the frame's own)
    void newHeader();
    void lineDefaults();

signals:
    // The voucher buttons and the VAT box may have changed.
    void headerStateChanged();
    // The current stock label should be read again (or cleared).
    void stockLabelChanged();
    void focusVendorCode();

private:
    void wireHeader();
    void wireLines();
    void wireHeaderFields();
    void validateHeader();
    void validateHeaderKeys();
    void headerDiscountChanged(bool amountChanged);
    void computeNetCost();
    void lineBeforeInsert();
    void lineBeforeEdit();
    void lineBeforeDelete();
    void unitChanged();
    void lineDiscountChanged(bool percentChanged);
    void vatStep();
    void lineCalcFields();
    void payment(bool wasInsert);
    void repostVendor(bool wasInsert);
    bool locateInvoice(int transId);
    int lookupInvoice(const QString &criteriaName, const QString &param, const QVariant &value);
    int headerType() const;
    QString codeOfVendor(int vendorId) const;
    bool isEditing(const data::DataSet &ds) const;

    QString m_vendorCode;
    data::DataSet::Event m_frameHeaderPost, m_frameHeaderAfterPost, m_frameHeaderEdit,
        m_frameHeaderDelete, m_frameLineInsert, m_frameLineEdit, m_frameLineDelete,
        m_frameLineCalc;
};

// The rules with their frame model, for the screen's tests and benchmark.
struct PurchaseInvoiceModel {
    explicit PurchaseInvoiceModel(int transId);
    stock::DocModel doc;
    PurchaseInvoiceRules rules;
};

} // namespace norvane::purchasing
