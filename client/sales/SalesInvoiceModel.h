#pragma once
// The sales invoice's rules on the document frame: invoices of type 7 and postponed ones of
// type 11 in one list and one number range; the header's customer (typed by code), store,
// book number, commissary, discount pair, extra cost and amount paid, checked before every
// save; numbering that skips the postponed invoices' numbers; the invoice total posted to the
// customer's ledger inside the header's save; each line saved or deleted by one call of the
// stock service, which moves its stock and works out the invoice's totals and its customer's
// ledger from the stored lines; the deletion of all lines; and the removal of an invoice left
// without lines.
//
//   SalesInvoiceModel inv(0);
//   inv.doc.open();                                 // a new invoice
//   inv.doc.db1.fieldByName(fld::Store_id)->setAsInteger(1);
//   inv.rules.setCustCode("C5");                    // message 7 unless one customer has it
//   inv.doc.db2.append();                           // saves the header, numbered
//   ...                                             // each saved line: one server call
#include "client/frames/document/DocModel.h"
#include "client/frames/document/DocumentRules.h"
#include "client/sales/SalesServerRecords.h"
#include "client/stock/lines/SalesLineKeys.h"
#include "client/stock/lines/SalesLinePricing.h"
#include "client/stock/lines/StockLineRules.h"
#include "common/shared/FieldNames.h"
#include "platform/core/Currency.h"
#include "platform/data/DataSet.h"

#include <QObject>

#include <optional>

namespace norvane::sales {

// Message numbers of the sales invoice's texts.
namespace SInvMsg {
enum : int {
    NotFound = 1,
    InvoiceDeleted = 4,
    ConfirmDelete = 5,
    BadDate = 6,
    BadCustomer = 7,
    CommissarySuspended = 9,
    BadDiscount = 10,
    BadBatch = 11,
    BadUnit = 12,
    BadQty = 13,
    BadPrice = 14,
    OverCredit = 15,
    Returned = 16,
    PostedToAccounts = 17,
    PaidOrReturned = 18,
    EnterStore = 19,
    GoTo = 111,
    FindById = 112,
    FindByDate = 115,
    PayWithoutLines = 119,
    StoreWithLines = 120,
    BadExtraCost = 121,
    PostponedNoCustomer = 125,
    RepeatedBook = 127,
    BadClientId = 128,
    PayPostponed = 130,
    AmountAboveNet = 132,
    PaidCustomerChange = 133,
    PaidAboveNet = 134,
    StockShort = 137,
};
}

// Type 7 (11 kept), "SalesInvoice", "Sales_Invoice", its lines issued through SalesPosting,
// with SalesInvoiceRules.
frames::document::DocType SalesInvoiceType();
// The rules of the invoice's lines.
stock::StockLineOptions SalesInvoiceLines();

class SalesInvoiceRules : public QObject, public frames::document::DocumentRules
{
    Q_OBJECT
public:
    explicit SalesInvoiceRules(frames::document::DocModel &doc,
                               stock::StockLineOptions lines = SalesInvoiceLines());

    frames::document::DocModel &doc;
    data::DataSet Q2_; // the customers, for the code and name boxes

    bool date_Busy = false;   // guard of the two calendars' date handlers
    bool Dis_Busy = false;    // guard of the header discount handlers
    bool db1CalcBusy = false; // guard of the header's calculated fields
    bool Busy2 = false;       // the totals step is saving the header

    QString msg(int id) const { return doc.msg(id); }

    // ---- header
    // The customer-code box: what is typed, checked on every header save (message 7 unless
    // exactly one customer has the code; the code of the cash customer is empty).
    QString custCode() const { return m_custCode; }
    void setCustCodeText(const QString &code) { m_custCode = code; }
    // Types the code and leaves the box: the header takes that customer.
    void setCustCode(const QString &code);
    QString customerName() const;
    // "Reject No.": the sales return that refers to the invoice, empty when none.
    QString rejectNo() const;
    // The header checks of a save, in order (messages 7, 19, 120, 127, 6, 9, 10, 121, 128,
    // 125, 130, 119, 133, 132); each refusal leaves the header in edit.
    void validateHeader();
    // The edit guards of an invoice: the Edit right unless created here, a returned line
    // (16), deleted (4), posted (17), another voucher (18).
    void checkInvoiceEditable();
    // True when no customer voucher other than the invoice's own receipt refers to it.
    bool checkNoOtherVouchers() const;
    // True when a sales return took anything back from any stored line of the invoice.
    bool hasReturnedLines() const;
    // Either of the two: a returned line or another voucher.
    bool isLocked() const;
    // The Add button: a new invoice only when the current one has lines.
    void addInvoice();
    // The screen closes: a stored invoice without lines goes, and its total leaves the
    // customer's ledger with it.
    void closing();

    // ---- lines
    // The pricing of the lines: units, prices, discounts and VAT as they are typed.
    SalesLinePricing &pricing() { return m_pricing; }
    // Extra cost and the amount paid may be typed: the invoice has lines and a total.
    bool amountsOpen() const;
    // The header's VAT percent: its own, as stored with it.
    Currency vatPercent() const;
    // Items_cost from the lines, the header discount, VAT and total, and the header saved
    // (the server works the totals and the customer's ledger out again).
    void recalcTotals();
    // The line toolbar's Delete: the line's stock back and its row removed, in one save.
    void deleteCurrentLine();
    // Every line removed by the stock service's line call, all in one save.
    void clearAllLines();
    // The main toolbar's "Clear All": the lines and then the invoice itself, in one save.
    void clearInvoice();

    // ---- the frame's fixed points
    frames::document::DocumentLines *lines() override { return &m_lines; }
    void dataOpened(frames::document::DocModel &doc) override;
    // The lines of a posted or converted invoice take no change.
    void refuse(frames::document::DocModel &doc, frames::document::DocAction action) override;
    void newHeader(frames::document::DocModel &doc) override;
    void headerEditing(frames::document::DocModel &doc) override;
    void beforeHeaderPost(frames::document::DocModel &doc) override;
    // The header saved by one call of the stock service that owns its money: its number, the
    // row, its totals from the stored lines, its customer's ledger and the paid amount's
    // receipt; the header takes what the server stored.
    bool saveHeaderItself(frames::document::DocModel &doc) override;
    void afterHeaderPost(frames::document::DocModel &doc) override;
    void linesOpened(frames::document::DocModel &doc) override;
    void lineInserting(frames::document::DocModel &doc) override;
    void lineDefaults(frames::document::DocModel &doc) override;
    void lineEditing(frames::document::DocModel &doc) override;
    void lineEditChecks(frames::document::DocModel &doc) override;
    // The line's checks before its save: item, sale, unit, then the pricing checks with the
    // customer's credit and the stock (messages 11 to 15, 10 and 137).
    void checkLine(frames::document::DocModel &doc) override;
    // The line saved, or deleted, by one call of the stock service that owns its money: its
    // stock, the row, the invoice's totals and its customer's ledger; the header takes the
    // totals the server stored.
    bool saveLineItself(frames::document::DocModel &doc) override;
    bool deleteLineItself(frames::document::DocModel &doc) override;
    void lineDeleting(frames::document::DocModel &doc) override;
    void calcLine(frames::document::DocModel &doc) override;
    void closingEmpty(frames::document::DocModel &doc) override;
    // The Delete button (SalesInvoiceDeletion.cpp): rights, 4, 17, 18, 16, question 5, then
    // the server's deletion of the invoice, postponed or not; an invoice without lines goes.
    bool deleteDocument(frames::document::DocModel &doc) override;
    // A header row removed: with lines the Delete and Edit rights; deleted or paid 18, posted 17.
    void headerDeleting(frames::document::DocModel &doc) override;
    // The header's Gross2 and Remainder; a new invoice with a customer and a store saved at
    // once; the cash customer's invoice paid in full when it is left (AutoPayInvoice).
    void headerEvent(frames::document::DocModel &doc,
                     frames::document::HeaderEvent event) override;

signals:
    // The customer boxes and the "Reject No." box may have changed.
    void headerStateChanged();
    void focusCustCode();

private:
    void wireHeader();
    void wireDates(data::DataSet &ds);
    void wireHeaderFields();
    void headerDiscountChanged(bool amountChanged);
    // TaxAmount and Net_cost of the header from its items total, discount and extra cost.
    void computeTotals();
    stock::StockLineOptions withPricing(stock::StockLineOptions lines);
    void resolveCustCode();
    // The totals a line's call answers.
    using ServerTotals = SalesTotals;
    void mergeTotals(const ServerTotals &totals);
    // The checks of a line's removal (16, 18, 134).
    void checkLineRemovable();
    // The stored row of every line, once every line passed those checks.
    QList<qint32> checkedRows();
    // The stock service's call that removes one stored line: its stock back, the row gone,
    // the invoice's totals and its customer's ledger moved. False with the service's error.
    bool deleteStoredLine(qint32 row, ServerTotals &totals);
    // Steps of an open save: the listed lines removed one call each, answering the totals of
    // the last (none without lines); the header removed by the server with the total it holds
    // on its customer.
    std::optional<ServerTotals> removeLines(const QList<qint32> &rows);
    void removeHeader();
    int headerType() const;
    QString codeOfCustomer(int custId) const;

    SalesLineKeys m_lines;
    SalesLinePricing m_pricing;
    // The invoice whose line the server just saved: its answer said the invoice was open, so
    // the next line starts without asking again (the server refuses a locked one anyway). The
    // lines read anew forget it.
    qint32 m_openAsSaved = 0;
    // The line's calculated totals, written on every change of the line.
    struct LineTotalFields {
        explicit LineTotalFields(const data::DataSet &l)
            : Gross(l, QStringLiteral("Gross")), Gross2(l, QStringLiteral("Gross2")),
              NetTaxAmout(l, QStringLiteral("NetTaxAmout"))
        {}
        data::FieldRef Gross, Gross2, NetTaxAmout;
    } m_totals{doc.db2};
    QString m_custCode;
};

// The rules with their frame model, for the screen's tests and benchmark.
struct SalesInvoiceModel {
    explicit SalesInvoiceModel(int transId);
    frames::document::RuledDocModel<SalesInvoiceRules> doc;
    SalesInvoiceRules &rules;
};

} // namespace norvane::sales
