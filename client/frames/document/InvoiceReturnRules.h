#pragma once
// The rules that purchase and sales returns share on the document frame: a return bound to one
// invoice (Serial_id) whose party and store come from that invoice, chosen only while the
// return has no lines; refusals of a return without invoice, deleted or posted; after each
// line's save or deletion the header's totals saved inside the same save; the party's posting
// and the invoice's settled Amount following the return's Net_cost; and the deletion, which
// gives the returned quantities back to the invoice lines before the stock service takes the
// return back. A return's own rules add the party's posting, the invoice's values, its lines.
//
// The return's texts hold "SettleInvoice" (:amount, :invoiceId), "ReleaseInvoiceLines"
// (:storeId, :transId, :invoiceId), "DeleteHeader" (:transId) and "InvoiceLine" (:storeId,
// :invoiceId, :rowId).
#include "client/frames/document/DocModel.h"
#include "client/frames/document/DocumentRules.h"
#include "client/frames/document/InvoiceBinding.h"
#include "platform/core/Currency.h"
#include "platform/data/DataSet.h"

#include <QObject>

namespace norvane::frames::document {

// What sets one kind of return apart: its party's header field, the value of "no party", the
// party list with code and names for the party boxes, and the numbers of its messages of a
// return without invoice and of a posted return (a deleted one and the delete question are the
// frame's messages, under the document type's numbers), and how a picked invoice line is read.
struct ReturnTerms {
    QString idField;    // "Vendor_id"
    int none = 0;       // the field's value while no invoice is chosen
    QString listSql;    // the screen's text that lists the parties: "VendorNames"
    QString codeField;  // "Vendor_Code"
    QString nameFieldA; // "Vendor_name"
    QString nameFieldE; // "Vendor_nameE"
    int badInvoiceMsg = 0;
    int postedMsg = 0;
    QString lineProvider; // the provider the picked invoice line is read through
    int lineNotReadMsg = 0;
    QString invoiceField = QStringLiteral("Serial_id"); // the header's invoice number
};

class InvoiceReturnRules : public QObject, public DocumentRules, public InvoiceBinding
{
    Q_OBJECT
public:
    InvoiceReturnRules(DocModel &doc, ReturnTerms terms);

    DocModel &doc;
    data::DataSet Q2_; // the parties, for the party boxes

    int Row = 0;        // the invoice line of a new line
    bool Busy2 = false; // a line change is recomputing and saving the header

    QString msg(int id) const { return doc.msg(id); }

    // ---- the invoice, only while the return has no lines
    // A typed number: party and store of a live invoice of that number, else none.
    void setInvoiceNumber(int invoiceId) override;
    // Space or "...": the invoice picker; a cancel gives up the header edit.
    void pickInvoice() override;
    // Backspace or Delete: store and invoice 0, no party.
    void clearInvoice() override;
    bool invoiceFixed() const override { return doc.hasLines(); }
    int invoiceNumber() const override;
    QString partyCode() const override;
    QString partyName() const override;

    // ---- the whole return
    // Delete and Edit rights, the deleted and posted refusals, the delete question; then, in one
    // transaction, the invoice lines' returned quantities given back and the stock service's
    // deletion (an empty return: the party's posting taken back and the header removed), and the
    // invoice's Amount.
    void deleteReturn();

    // ---- the frame's fixed points
    void refuse(DocModel &doc, DocAction action) override;
    // The party's posting and the invoice's Amount follow the return's Net_cost.
    void postHeader(DocModel &doc) override;
    void afterHeaderPost(DocModel &doc) override;
    bool deleteDocument(DocModel &doc) override;
    void closingEmpty(DocModel &doc) override;
    void lineSaved(DocModel &doc) override;
    void lineRemoved(DocModel &doc) override;
    // Right after a line is inserted: the invoice line the picker chooses, read, its place and
    // unit written quietly (the item's own rules wait) with the return's own values of it; no
    // choice or no such line (its message) cancels the new line.
    void lineInserted(DocModel &doc) override;

signals:
    // Party boxes and the invoice box's state may have changed.
    void headerStateChanged();
    void focusInvoice();
    void focusExtraCost();

protected:
    // The invoice picker: the chosen number, 0 on cancel.
    virtual int chooseInvoice() = 0;
    // The header's party and store (and what else the return takes) from a live invoice of
    // that number, or none of them.
    virtual void readInvoice(int invoiceId) = 0;
    // A posting of the return's Net_cost to the party in the month of the date (negative:
    // taken back); a refusal throws. None by default: a return whose header the server saves
    // (saveHeaderItself) posts nothing from here.
    virtual void postParty(const QVariant &party, int date, Currency amount);
    // Inside the caller's transaction: a return without lines removed with its Net_cost taken
    // back from the party and the invoice's Amount; by default through postParty and the
    // return's texts.
    virtual void dropEmptyHeader();
    // The stored return deleted (lines: whether it has any): by default, in one transaction,
    // the invoice lines' returned quantities given back, the stock service's deletion and the
    // invoice's Amount, or dropEmptyHeader. Answers the refusal's text, empty when deleted.
    virtual QString removeReturn(int store, int transId, int invoice, Currency net, bool lines);
    // The header's Items_cost from its lines, inside a line's save.
    virtual Currency itemsCost() = 0;
    // The line picker on the return's invoice: the chosen invoice line's Row_id, 0 when none;
    // left, what the picker says may still be returned of it.
    virtual int pickInvoiceLine(Currency &left) = 0;
    // The return's own values of the picked invoice line (read with its NetCost), written into
    // the new line while the item's rules wait.
    virtual void takeInvoiceLine(const data::DataSet &line, Currency left) = 0;
    // The text of the return's invoice line rowId.
    QString invoiceLineSql(int rowId) const;
    // The values naming the return's invoice in its texts: storeId and invoiceId.
    virtual clientui::SqlValues invoiceValues() const;
    // The invoice line Row: its number, place and unit into the new line (the caller keeps the
    // item's rules quiet).
    void takeInvoicePlace(const data::DataSet &line);

    void editHeader();
    // One statement of an open save; a refusal throws the server's text.
    void exec(const QString &sql) const;
    void settleInvoice(int invoiceId, Currency amount);
    // Items_cost and the header saved, inside the line's save.
    void totalsStep();

    ReturnTerms m_terms;
};

} // namespace norvane::frames::document
