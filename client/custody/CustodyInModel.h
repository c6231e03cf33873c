#pragma once
// The custody receipt without its window (document type 1 of Custody_Trans_a/_b): items that
// enter the keeping of one employee of one department at one store. It is the document frame
// on the custody tables, whose lines hang on the header's whole key (store, department,
// employee, type, number), with the custody item in place of the stock item.
//
// Each saved line adds its main-unit quantity to the holder's custody stock and to the month of
// the custody ledger; an edited or deleted line corrects both by the difference against the
// line as it was. A header saved with lines carries them along: a new date moves every line's
// date and ledger month, a new store, department or employee moves the stock, ledger, lines
// and attached documents to the new holder. Every save runs whole or not at all.
//
//   RuledDocModel<CustodyInRules> doc(CustodyInType(), 0);
//   doc.open();
//   doc.db1.fieldByName("Store_id")->setAsInteger(1);
//   doc.rules.pickDepartment(doc);            // only while the receipt has no lines
//   doc.db2.append();                         // saves the header first
#include "client/frames/document/DocModel.h"
#include "client/frames/document/DocumentLines.h"
#include "client/frames/document/PostingPolicy.h"

namespace norvane::custody {

// Type 1, "CustodyIn", "Custody_In", on Custody_Trans_a/_b.
frames::document::DocType CustodyInType();

// The whole key of one custody document as a criteria text.
QString CustodyDocCriteria(int storeId, Currency firmId, Currency empId, int transType,
                           int transId);

// A receipt's lines come in on Qty_in. Their stock and ledger go through the custody service in
// the receipt's rules, which keep the lines as they were before an edit.
class CustodyInPosting : public frames::document::PostingPolicy
{
public:
    Kind kind() const override { return Kind::In; }
    QString mainQtyField() const override { return QStringLiteral("Qty_in"); }
};

// The custody item, unit and barcode rules of a receipt's lines.
class CustodyInLines : public frames::document::DocumentLines
{
public:
    // lineBefore: the line as it was before its edit (the rules' snapshot).
    explicit CustodyInLines(const shared::TCustody_Trans_b &lineBefore) : m_lineBefore(lineBefore)
    {}
    std::unique_ptr<DocumentLines> clone() const override;
    void linesOpened(frames::document::DocModel &doc) override;
    void newLine(frames::document::DocModel &doc) override;
    void checkLine(frames::document::DocModel &doc) override;
    // A composite barcode "code$batch$yymmdd": the line takes code, batch and expiry, is saved
    // and the next one started.
    bool fillFromScan(frames::document::DocModel &doc, const QString &text) override;
    bool gridSpace(frames::document::DocScreen &screen) override;

private:
    void itemChanged(frames::document::DocModel &doc, data::Field &item);

    const shared::TCustody_Trans_b &m_lineBefore;
};

class CustodyInRules : public frames::document::DocumentRules
{
public:
    explicit CustodyInRules(frames::document::DocModel &doc);

    // The department and employee pickers: only while the receipt has no lines and is not
    // deleted. True when a holder was written into the header (it is then in edit).
    bool pickDepartment(frames::document::DocModel &doc);
    bool pickEmployee(frames::document::DocModel &doc);
    bool canPickHolder(const frames::document::DocModel &doc) const;

    frames::document::DocumentLines *lines() override { return &m_lines; }
    void keepSnapshot(frames::document::DocModel &doc, const data::DataSet &ds) override;
    void dataOpened(frames::document::DocModel &doc) override;
    QString lineCriteria(const frames::document::DocModel &doc) const override;
    void newHeader(frames::document::DocModel &doc) override;
    void postHeader(frames::document::DocModel &doc) override;
    // A new line adds its quantity to the holder's stock and ledger; an edited one posts its
    // difference (another item, batch or expiry: out of the old, into the new); a deleted one
    // takes its quantity back. A refusal rolls the save back.
    void postLine(frames::document::DocModel &doc) override;
    void unpostLine(frames::document::DocModel &doc) override;
    void calcLine(frames::document::DocModel &doc) override;
    bool deleteOnServer(frames::document::DocModel &doc) override;
    clientui::SqlValues closingTextValues(const frames::document::DocModel &doc) const override;

private:
    // The lines move with a changed header: their date and ledger month, then their holder.
    void moveLinesDate(frames::document::DocModel &doc, int newDate);
    void moveLinesHolder(frames::document::DocModel &doc);
    // The line's stock and ledger month from its current fields (the header's holder) or, with
    // fromSnapshot, as it was before its edit.
    void addStock(frames::document::DocModel &doc, Currency qty, bool fromSnapshot) const;
    void addLedger(frames::document::DocModel &doc, Currency qty, bool fromSnapshot) const;

    // The receipt and the line as they were before their edit (keepSnapshot).
    shared::TCustody_Trans_a m_receiptBefore;
    shared::TCustody_Trans_b m_lineBefore;
    CustodyInLines m_lines{m_lineBefore};
};

} // namespace norvane::custody
