/*
 * Describes the custody receipt to the document frame and carries out its line entry, checks and
 * postings. A line is filled from a typed code, a barcode or a picker, checked, and then posted to
 * stock and ledger as the difference from the snapshot taken before the edit. The snapshots of
 * line and receipt are shared state: keepSnapshot() has to run before a row changes, or the
 * postings would take back the wrong amounts. Because the lines carry the store, holder and date
 * of their header, posting an edited header also moves the stored lines and their ledger amounts.
 */
#include "client/custody/CustodyInModel.h"

#include "client/custody/CustodyPickers.h"
#include "client/custody/CustodyPosting.h"
#include "client/custody/DepartmentPicker.h"
#include "client/foundation/access/ServerProxies.h"
#include "client/foundation/dataaccess/DataAccess.h"
#include "client/foundation/dialogs/Pickers.h"
#include "client/frames/document/DocScreen.h"
#include "common/shared/Barcode.h"
#include "common/shared/Criteria.h"
#include "common/shared/RecordReaders.h"
#include "library/components/core/Exceptions.h"
#include "library/components/widgets/N47Boxes.h"

#include <QScopedValueRollback>

namespace norvane::custody {

using data::DataSetState;
using frames::document::DocModel;

namespace {

// The transaction type of a receipt, used alike in the document type, the line criteria, the
// transfer and the deletion.
enum : int { Receipt = 1 };

// Returns a writable field even from a const data set, so readers and writers share this
// shorthand.
Field *f(const data::DataSet &ds, const char16_t *name)
{
    return ds.fieldByName(QStringView(name));
}

// Holder keys are held as Currency, but the SQL needs whole numbers. Text that is not a whole
// number turns into 0.
qint64 whole(Currency c)
{
    return HolderText(c).toLongLong();
}

// The grid's columns; the expiry column shows whatever UseExpireDate says.
std::vector<frames::document::DocGridColumn> receiptColumns()
{
    return {
        {"Custody_id", "Custody_id", "Custody code", "كود العهدة"},
        {"ItemName_a", "ItemName_e", "Item name", "اسم الصنف", true},
        {"Exp_date", "Exp_date", "Exp. date", "ت.الإنتهاء", false, true},
        {"Unit_id", "Unit_id", "Unit no.", "رقم الوحدة"},
        {"UnitName_a", "UnitName_e", "Unit", "وحدة القياس", true},
        {"Qty", "Qty", "Qty", "الكمية"},
        {"Start_Price", "Start_Price", "Start Price", "سعر البداية"},
        {"End_Price", "End_Price", "End Price", "سعر النهاية"},
        {"GrossStart_Price", "GrossStart_Price", "Total start price", "اجمالى سعر البداية", true},
        {"GrossEnd_Price", "GrossEnd_Price", "Total  End price", "اجمالى سعر النهاية", true},
    };
}

// Turns a refused script into an exception, so that a header's posting does not carry on as if its
// lines had been moved.
void execOrThrow(const QString &script)
{
    QString error;
    if (!dataaccess::RemoteExecGetError(script, error))
        throw n47::Exception(error);
}

} // namespace

// Store 1, department 12, employee 34, type 1 and number 7 give "((Store_id=1) And (Firm_id=12)
// And (Emp_id=34) And (Trans_type=1) And (Trans_id=7))". The values are all numbers, so they need
// no quoting and cannot disturb the placeholders still to be filled.
QString CustodyDocCriteria(int storeId, Currency firmId, Currency empId, int transType,
                           int transId)
{
    return QStringLiteral("((Store_id=%1) And (Firm_id=%2) And (Emp_id=%3) And (Trans_type=%4)"
                          " And (Trans_id=%5))")
        .arg(storeId)
        .arg(whole(firmId))
        .arg(whole(empId))
        .arg(transType)
        .arg(transId);
}

frames::document::DocType CustodyInType()
{
    frames::document::DocType t;
    t.transType = Receipt;
    t.commandName = QStringLiteral("CustodyIn");
    t.screenKey = QStringLiteral("Custody_In");
    t.titleE = QStringLiteral("Custody Receiving voucher");
    t.titleA = QStringLiteral("سند إدخال العهدة");
    t.textTable = QStringLiteral("Custody_In");
    t.headerTable = QStringLiteral("Custody_Trans_a");
    t.lineTable = QStringLiteral("Custody_Trans_b");
    t.rights = frames::document::RightsStyle::Silent;
    // The rules move the lines with the header (holder and ledger months as well).
    t.headerChangesWithLines = false;
    t.keepRefusedLines = true;
    t.itemField = QStringLiteral("Custody_id");
    // Both totals are taken from the gross columns that calcLine() computes, not from the unit
    // prices.
    t.purchTotalField = QStringLiteral("GrossStart_Price");
    t.salesTotalField = QStringLiteral("GrossEnd_Price");
    // The holder is part of the link between header and lines, so a header with a new holder loses
    // its lines unless they are moved with it. The type is not in this list; lineCriteria() adds
    // it.
    t.lineMasterFields = {QStringLiteral("Store_id"), QStringLiteral("Firm_id"),
                          QStringLiteral("Emp_id"), QStringLiteral("Trans_id")};
    t.columns = receiptColumns();
    t.posting = std::make_shared<CustodyInPosting>();
    return t;
}

// ---- lines

std::unique_ptr<frames::document::DocumentLines> CustodyInLines::clone() const
{
    // Copies the object as it stands. Handlers set by linesOpened() hold the address of the object
    // that set them, so the copy does not take them over.
    return std::make_unique<CustodyInLines>(*this);
}

// Attaches the field handlers that complete a line while it is typed. They keep references to doc
// and, for the item, to this object, so both must outlive the handlers.
void CustodyInLines::linesOpened(DocModel &doc)
{
    data::DataSet &l = doc.db2;
    f(l, u"Custody_id")->onChange = [this, &doc](Field &item) { itemChanged(doc, item); };
    Field *unit = f(l, u"Unit_id");
    // Checks the unit against the item and the holder before it is accepted; Abort() stops the
    // assignment.
    unit->onValidate = [&doc](Field &) {
        const data::DataSet &lines = doc.db2;
        if (!CheckCustodyUnit(f(doc.db1, u"Firm_id"), f(doc.db1, u"Emp_id"),
                              f(lines, u"Custody_id"), true, f(lines, u"Unit_id")))
            n47::Abort();
    };
    // A new unit sets the unit quantity back to 1.
    unit->onChange = [&doc](Field &) {
        f(doc.db2, u"Unit_qty")->setAsCurrency(Currency::fromUnits(1));
    };
}

// Completes a line after its item code changed: it resolves a barcode to a code, checks that the
// item exists, and fills in the item's own unit with no batch or expiry.
void CustodyInLines::itemChanged(DocModel &doc, Field &item)
{
    // An edited line whose code is typed again as it was keeps its unit, batch and expiry.
    if (doc.Bussy
        || (doc.db2.state() == DataSetState::Edit && item.asString() == m_lineBefore.Custody_id))
        return;
    // Writing the resolved code below fires this handler again, and the flag makes that inner call
    // return at once. The rollback restores the flag on early returns and exceptions too.
    const QScopedValueRollback<bool> done(doc.Bussy, true);
    data::DataSet &l = doc.db2;
    const QString typed = item.asString();
    // An empty result means that nothing was resolved, and the typed text stays.
    const QString code = CustodyFromBarcode(typed, true);
    if (!code.isEmpty())
        item.setAsString(code);
    const QString text = item.asString();
    // Text that still parses as a full barcode is left alone here, because fillFromScan() takes
    // its batch and expiry from the tokens.
    shared::TBarcodeTokens tokens;
    if (text.isEmpty() || shared::ParseBarcode(text, tokens))
        return;
    // An unknown code stays in the field without a unit being filled in; checkLine() tests it
    // again.
    if (!CheckCustodyExists(f(doc.db1, u"Firm_id"), f(doc.db1, u"Emp_id"), &item, true))
        return;
    const QString unit =
        dataaccess::RemoteDLookup(QStringLiteral("Custody_List"), QStringLiteral("Unit_id"),
                                  shared::CustodyFieldCriteria(&item));
    Field *unitField = f(l, u"Unit_id");
    // The unit comes from the item's own record, so the validator is lifted for this one
    // assignment and put back afterwards. The change handler still runs.
    const auto validate = std::exchange(unitField->onValidate, nullptr);
    // A lookup result that is not a number gives unit 0, which checkLine() refuses.
    unitField->setAsInteger(unit.toInt());
    unitField->onValidate = validate;
    f(l, u"Unit_qty")->setAsCurrency(Currency::fromUnits(1));
    f(l, u"Batch_id")->setAsInteger(0);
    f(l, u"Exp_date")->setAsInteger(0);
}

// Starts a line with quantity 1, no batch or expiry and zero prices. The unit is left for
// itemChanged() to fill.
void CustodyInLines::newLine(DocModel &doc)
{
    data::DataSet &l = doc.db2;
    f(l, u"Qty")->setAsCurrency(Currency::fromUnits(1));
    f(l, u"Unit_qty")->setAsCurrency(Currency::fromUnits(1));
    f(l, u"Batch_id")->setAsInteger(0);
    f(l, u"Exp_date")->setAsInteger(0);
    for (const char16_t *money : {u"Qty_in", u"Qty_out", u"Start_Price", u"End_Price"})
        f(l, money)->setAsCurrency(Currency());
}

// Stops at the first failure and selects the column to correct before raising, so the user lands
// on the faulty cell. The item is tested before its unit, since the unit check depends on it.
void CustodyInLines::checkLine(DocModel &doc)
{
    const data::DataSet &l = doc.db2;
    const Field *firm = f(doc.db1, u"Firm_id");
    const Field *emp = f(doc.db1, u"Emp_id");
    if (!CheckCustodyExists(firm, emp, f(l, u"Custody_id"), true)) {
        emit doc.selectColumn(frames::document::DocColumn::Item);
        n47::Abort();
    }
    if (!CheckCustodyUnit(firm, emp, f(l, u"Custody_id"), true, f(l, u"Unit_id"))) {
        emit doc.selectColumn(doc.UnitColumn);
        n47::Abort();
    }
    // Catches the 0 left by an item without a usable unit.
    if (f(l, u"Unit_id")->asInteger() <= 0) {
        emit doc.selectColumn(doc.UnitColumn);
        n47::RaiseError(doc.msg(frames::document::DocMsg::InvalidUnit));
    }
    // The smallest quantity accepted is the one a new line starts with; anything below it is
    // refused. UnitColumn + 2 is the quantity's column, 3 + 2 = 5.
    if (f(l, u"Qty")->asCurrency() < Currency::fromUnits(1)) {
        emit doc.selectColumn(doc.UnitColumn + 2);
        n47::RaiseError(doc.msg(frames::document::DocMsg::InvalidQty));
    }
}

// Fills the whole line from a parsed barcode, saves it and opens the next one, so that scans can
// follow each other. Text that does not parse returns false with the line untouched.
bool CustodyInLines::fillFromScan(DocModel &doc, const QString &text)
{
    shared::TBarcodeTokens tokens;
    if (!shared::ParseBarcode(text, tokens))
        return false;
    data::DataSet &l = doc.db2;
    if (!l.isEditing())
        l.edit();
    {
        // Keeps itemChanged() from running on the scanned code, where it would look the item up a
        // second time and reset batch and expiry.
        const QScopedValueRollback<bool> done(doc.Bussy, true);
        f(l, u"Custody_id")->setAsString(tokens.Item_code);
    }
    const QString unit =
        dataaccess::RemoteDLookup(QStringLiteral("Custody_List"), QStringLiteral("Unit_id"),
                                  shared::CustodyCriteria(tokens.Item_code));
    // The validator is lifted as in itemChanged(), since this unit also comes from the item's
    // record.
    Field *unitField = f(l, u"Unit_id");
    const auto validate = std::exchange(unitField->onValidate, nullptr);
    unitField->setAsInteger(unit.toInt());
    unitField->onValidate = validate;
    f(l, u"Batch_id")->setAsInteger(tokens.Batch_ID);
    f(l, u"Exp_date")->setAsInteger(tokens.Expire_Date);
    l.post();
    l.append();
    return true;
}

// Offers the choice that suits the selected column: a unit, an expiry date or an item. True means
// the key was dealt with, even if nothing was chosen; false leaves other columns to the caller.
bool CustodyInLines::gridSpace(frames::document::DocScreen &screen)
{
    DocModel &doc = screen.model();
    data::DataSet &l = doc.db2;
    const int column = screen.selectedLineColumn();
    if (column == doc.UnitColumn || column == doc.UnitColumn + 1) {
        // Units are chosen per item, so without an item there is nothing to offer.
        if (f(l, u"Custody_id")->asString().isEmpty())
            return true;
        // A choice of 0 leaves the line as it was, not even put into edit.
        if (const qint16 unit = SelectCustodyUnitOfField(f(l, u"Custody_id")); unit != 0) {
            if (!l.isEditing())
                l.edit();
            f(l, u"Unit_id")->setAsInteger(unit);
        }
        return true;
    }
    // On this grid the frame's Batch column is where the expiry date stands, so a date is picked
    // here.
    if (column == frames::document::DocColumn::Batch) {
        int date = f(l, u"Exp_date")->asInteger();
        if (dialogs::PickDate(date, false) && date != 0) {
            if (!l.isEditing())
                l.edit();
            f(l, u"Exp_date")->setAsInteger(date);
        }
        return true;
    }
    if (column != frames::document::DocColumn::Item
        && column != frames::document::DocColumn::ItemName)
        return false;
    // Leaving the cell commits what is being typed into it.
    screen.selectLineColumn(doc.UnitColumn + 1);
    screen.selectLineColumn(column);
    // A line that is not being edited yields empty text, which leads to the picker even when the
    // line already has an item.
    const QString text = l.isEditing() ? f(l, u"Custody_id")->asString() : QString();
    if (!text.trimmed().isEmpty()) {
        // Typed text is tried as a barcode first. If it is not one, the code stays and the
        // selection moves on to the expiry column.
        if (!doc.fillFromBarcode(text))
            screen.selectLineColumn(frames::document::DocColumn::Batch);
        return true;
    }
    const QString item = SelectCustody();
    if (item.isEmpty()) {
        // No choice: the line is given up as Esc would.
        if (l.isEditing())
            l.cancel();
        return true;
    }
    if (!l.isEditing())
        l.edit();
    // This assignment fires itemChanged(), which fills in the unit and clears batch and expiry.
    f(l, u"Custody_id")->setAsString(item);
    screen.selectLineColumn(frames::document::DocColumn::Batch);
    return true;
}

// ---- the receipt

CustodyInRules::CustodyInRules(DocModel &)
{}

// The pickers stop once there are lines, because the holder is part of the lines' key. A holder
// changed in another way is handled by postHeader().
bool CustodyInRules::canPickHolder(const DocModel &doc) const
{
    return doc.hasHeader() && !doc.hasLines() && !doc.isDeleted();
}

// Puts the chosen department into the header and leaves the header in edit, unsaved. It returns
// false with the header untouched when picking is not allowed or the choice is empty.
bool CustodyInRules::pickDepartment(DocModel &doc)
{
    if (!canPickHolder(doc))
        return false;
    QString name;
    const Currency firm = PickDepartment(name);
    if (firm == Currency())
        return false;
    if (!doc.db1.isEditing())
        doc.db1.edit();
    f(doc.db1, u"Firm_id")->setAsCurrency(firm);
    return true;
}

// Works as pickDepartment() does, for the employee.
bool CustodyInRules::pickEmployee(DocModel &doc)
{
    if (!canPickHolder(doc))
        return false;
    const Currency emp = dialogs::PickEmployee();
    if (emp == Currency())
        return false;
    if (!doc.db1.isEditing())
        doc.db1.edit();
    f(doc.db1, u"Emp_id")->setAsCurrency(emp);
    return true;
}

// Tells the data sets apart by address: db2 fills the line's snapshot, anything else the
// receipt's. postLine() and postHeader() read these as the old values.
void CustodyInRules::keepSnapshot(DocModel &doc, const data::DataSet &ds)
{
    if (&ds == &doc.db2)
        shared::ReadCustodyTransB(ds, m_lineBefore);
    else
        shared::ReadCustodyTransA(ds, m_receiptBefore);
}

void CustodyInRules::dataOpened(DocModel &doc)
{
    // Counted from 0 in receiptColumns(): code 0, item name 1, expiry 2, unit 3. The unit's name
    // and the quantity are reached as UnitColumn + 1 and + 2, so reordering the columns means
    // changing this number.
    doc.UnitColumn = 3;
}

// Uses the header's present values, whereas the move methods select by the old ones in the
// snapshot.
QString CustodyInRules::lineCriteria(const DocModel &doc) const
{
    const data::DataSet &h = doc.db1;
    return CustodyDocCriteria(f(h, u"Store_id")->asInteger(), f(h, u"Firm_id")->asCurrency(),
                              f(h, u"Emp_id")->asCurrency(), Receipt,
                              f(h, u"Trans_id")->asInteger());
}

// Zero stands for no holder chosen yet, and the window shows it as a blank name.
void CustodyInRules::newHeader(DocModel &doc)
{
    f(doc.db1, u"Firm_id")->setAsCurrency(Currency());
    f(doc.db1, u"Emp_id")->setAsCurrency(Currency());
}

// After the frame's own work, moves the stored lines when an edited header has a new date, store
// or holder. A new receipt or one without lines has nothing to move.
void CustodyInRules::postHeader(DocModel &doc)
{
    DocumentRules::postHeader(doc);
    if (doc.db1.state() != DataSetState::Edit || !doc.hasLines())
        return;
    const shared::TCustody_Trans_a &old = m_receiptBefore;
    const int newDate = f(doc.db1, u"Trans_date")->asInteger();
    // The date goes first: moveLinesDate() posts at the old holder and finds the lines by their
    // old key, which moveLinesHolder() then replaces.
    if (newDate != old.Trans_Date)
        moveLinesDate(doc, newDate);
    if (f(doc.db1, u"Store_id")->asInteger() != old.Store_id
        || f(doc.db1, u"Firm_id")->asCurrency() != old.Firm_id
        || f(doc.db1, u"Emp_id")->asCurrency() != old.Emp_id)
        moveLinesHolder(doc);
}

// A negative qty takes stock back. fromSnapshot is true where the old line is being undone, with
// m_lineBefore carrying its values. The amount goes in the second of the two quantity arguments
// here, but in the first in addLedger().
void CustodyInRules::addStock(DocModel &doc, Currency qty, bool fromSnapshot) const
{
    const data::DataSet &l = doc.db2;
    AddCustodyStock(f(doc.db1, u"Firm_id"), f(doc.db1, u"Emp_id"), f(l, u"Store_id"), fromSnapshot,
                    m_lineBefore, Currency(), qty, f(l, u"Unit_qty")->asCurrency(),
                    f(l, u"Unit_id"), f(l, u"Exp_date"), f(l, u"Batch_id"), f(l, u"Custody_id"));
}

// The ledger month follows the line's own date, so postLine() must set that date before calling
// this.
void CustodyInRules::addLedger(DocModel &doc, Currency qty, bool fromSnapshot) const
{
    const data::DataSet &l = doc.db2;
    PostCustodyLedger(f(doc.db1, u"Firm_id"), f(doc.db1, u"Emp_id"), f(l, u"Store_id"),
                      fromSnapshot, m_lineBefore, qty, Currency(), f(l, u"Trans_date"),
                      f(l, u"Custody_id"));
}

// Posts what changed between the snapshot and the edited line. With Qty_in going from 5 to 8 on
// the same item and date, stock and ledger both get +3. If the date changed too, stock gets +3
// while the ledger gets -5 at the old date and +8 at the new. If the item changed, the old one
// gets -5 and the new one +8 in both.
void CustodyInRules::postLine(DocModel &doc)
{
    data::DataSet &l = doc.db2;
    // A line is dated as its receipt.
    f(l, u"Trans_date")->setAsInteger(f(doc.db1, u"Trans_date")->asInteger());
    const Currency qty = f(l, u"Qty_in")->asCurrency();
    // A new line has no earlier posting to offset, so its full quantity is posted and the snapshot
    // is not consulted.
    if (l.state() == DataSetState::Insert) {
        addStock(doc, qty, false);
        addLedger(doc, qty, false);
        return;
    }
    const shared::TCustody_Trans_b &old = m_lineBefore;
    // Item, batch and expiry together decide whether the stock is the same. Codes differing only
    // in case, such as ab1 and AB1, count as one item.
    const bool sameKey =
        f(l, u"Custody_id")->asString().compare(old.Custody_id, Qt::CaseInsensitive) == 0
        && f(l, u"Batch_id")->asInteger() == old.Batch_ID
        && f(l, u"Exp_date")->asInteger() == old.Exp_date;
    const bool sameDate = f(l, u"Trans_date")->asInteger() == old.Trans_Date;
    // An edit of the prices alone ends here, without posting.
    if (sameKey && sameDate && qty == old.Qty_in)
        return;
    if (sameKey) {
        // Stock is posted without a date, so a changed date does not matter to it and the
        // difference is enough.
        addStock(doc, qty - old.Qty_in, false);
        if (sameDate) {
            addLedger(doc, qty - old.Qty_in, false);
        } else {
            addLedger(doc, -old.Qty_in, true);
            addLedger(doc, qty, false);
        }
        return;
    }
    // Out of the old item first, then into the new one; a refusal rolls both back.
    addStock(doc, -old.Qty_in, true);
    addLedger(doc, -old.Qty_in, true);
    addStock(doc, qty, false);
    addLedger(doc, qty, false);
}

// Takes a line's posting back with the opposite sign, using the row as it stands in db2. The
// ledger is called directly because addLedger() would use the line's date.
void CustodyInRules::unpostLine(DocModel &doc)
{
    const Currency qty = f(doc.db2, u"Qty_in")->asCurrency();
    addStock(doc, -qty, false);
    // The ledger month of the receipt's date.
    PostCustodyLedger(f(doc.db1, u"Firm_id"), f(doc.db1, u"Emp_id"), f(doc.db2, u"Store_id"),
                      false, m_lineBefore, -qty, Currency(), f(doc.db1, u"Trans_date"),
                      f(doc.db2, u"Custody_id"));
}

// Moves the ledger amounts line by line and then redates the stored lines in one script. The loop
// reads the old dates from the rows, which it does not change.
void CustodyInRules::moveLinesDate(DocModel &doc, int newDate)
{
    // Each stored line leaves the month of its own date for the new one, at the old holder.
    const shared::TCustody_Trans_a &old = m_receiptBefore;
    const data::DataSet &l = doc.db2;
    for (int row = 0; row < l.recordCount(); ++row)
        l.withRow(row, [&] {
            const int date = f(l, u"Trans_date")->asInteger();
            const Currency qty = f(l, u"Qty_in")->asCurrency();
            const QString item = f(l, u"Custody_id")->asString();
            const auto post = [&](int on, Currency q) {
                // Splits the date's digits into year and month: 20310405 gives 20310405 / 10000 =
                // 2031 and 405 / 100 = 4.
                access::CustodyClient().DoUpdateCustodyLedger(
                    HolderText(old.Firm_id), HolderText(old.Emp_id), QString::number(old.Store_id),
                    item, qint16(on / 10000), qint16((on % 10000) / 100), q, Currency());
            };
            // Two dates in the same month post -qty and +qty to it, which cancel out.
            post(date, -qty);
            post(newDate, qty);
        });
    // The lines are selected by the receipt's old key, since they still carry it at this point.
    // The criteria go in as an SQL fragment, not as a quoted value.
    execOrThrow(
        doc.sqlText(QStringLiteral("MoveLinesDate"),
                    {{QStringLiteral("date"), newDate},
                     {QStringLiteral("document"),
                      QVariant::fromValue(clientui::SqlFragment{CustodyDocCriteria(
                          old.Store_id, old.Firm_id, old.Emp_id, Receipt, old.Trans_ID)})}}));
}

// Transfers the document's postings from the old store and holder to the new ones, then rewrites
// those keys on the lines. The new values come from the header, while the lines are found by the
// snapshot's key.
void CustodyInRules::moveLinesHolder(DocModel &doc)
{
    const shared::TCustody_Trans_a &old = m_receiptBefore;
    const data::DataSet &h = doc.db1;
    TransferCustodyDocument(f(h, u"Firm_id"), f(h, u"Emp_id"), f(h, u"Store_id"), old,
                            old.Trans_ID, Receipt);
    execOrThrow(
        doc.sqlText(QStringLiteral("MoveLinesHolder"),
                    {{QStringLiteral("storeId"), f(h, u"Store_id")->asInteger()},
                     {QStringLiteral("firmId"), whole(f(h, u"Firm_id")->asCurrency())},
                     {QStringLiteral("empId"), whole(f(h, u"Emp_id")->asCurrency())},
                     {QStringLiteral("document"),
                      QVariant::fromValue(clientui::SqlFragment{CustodyDocCriteria(
                          old.Store_id, old.Firm_id, old.Emp_id, Receipt, old.Trans_ID)})}}));
}

// Quantity 3 at a start price of 20 and an end price of 15 gives 60 and 45, which feed the totals
// named in CustodyInType().
void CustodyInRules::calcLine(DocModel &doc)
{
    data::DataSet &l = doc.db2;
    const Currency qty = f(l, u"Qty")->asCurrency();
    f(l, u"GrossStart_Price")->setAsCurrency(qty * f(l, u"Start_Price")->asCurrency());
    f(l, u"GrossEnd_Price")->setAsCurrency(qty * f(l, u"End_Price")->asCurrency());
}

// Asks the service to delete the receipt by holder, store, type and number; false tells the caller
// that it was refused.
bool CustodyInRules::deleteOnServer(DocModel &doc)
{
    const data::DataSet &h = doc.db1;
    auto &custody = access::CustodyClient();
    if (custody.DelTransaction(qint32(whole(f(h, u"Firm_id")->asCurrency())),
                               qint32(whole(f(h, u"Emp_id")->asCurrency())),
                               f(h, u"Store_id")->asInteger(), Receipt,
                               f(h, u"Trans_id")->asInteger()))
        return true;
    // The service's reason, so that the user sees the receipt was not deleted.
    n47::ShowError(custody.ErrorMessage());
    return false;
}

// Supplies store and holder under the same names that the MoveLinesHolder text is given; the SQL
// placeholders must match them.
clientui::SqlValues CustodyInRules::closingTextValues(const DocModel &doc) const
{
    const data::DataSet &h = doc.db1;
    return {{QStringLiteral("storeId"), f(h, u"Store_id")->asInteger()},
            {QStringLiteral("firmId"), whole(f(h, u"Firm_id")->asCurrency())},
            {QStringLiteral("empId"), whole(f(h, u"Emp_id")->asCurrency())}};
}

} // namespace norvane::custody
