/*
 * Holds the rules of the stocktaking sheet: its document type, the checks before header and line
 * changes, the filling from stock and the adaptation. A line's Difference is the book balance less
 * what the whole sheet counts for the same item, batch and expiry date, so saving or deleting one
 * line affects its siblings, and rewriteDifferences brings the stored ones up to date. checkHeader
 * and postHeader work as a pair through m_oldStore when the store changes. fillFromStock and adapt
 * change data on the server directly and then reload through reopenSheet. A posted sheet is
 * refused by these operations.
 */
#include "client/stock/stocktaking/StockTakingRules.h"

#include "client/foundation/printing/PrintHooks.h"
#include "client/foundation/access/Registries.h"
#include "client/foundation/access/ServerProxies.h"
#include "client/foundation/dataaccess/DataAccess.h"
#include "client/foundation/ui/RightRefusals.h"
#include "client/stock/StockPosting.h"
#include "client/frames/document/PostingPolicy.h"
#include "client/stock/lines/StockLineRules.h"
#include "common/settings/SetupRecord.h"
#include "common/shared/Criteria.h"
#include "common/shared/FieldNames.h"
#include "library/components/core/Exceptions.h"
#include "library/components/widgets/N47Boxes.h"
#include "platform/rpc/Value.h"

#include <QCoreApplication>
#include <QSet>

namespace norvane::stock {

using clientui::ScreenTexts;
using clientui::SqlFragment;
using data::DataSetState;

namespace {

// The rights key and the text table of the screen.
const QString ScreenKey = QStringLiteral("Stock_Taking");

// The whole number nearest to the amount, a half going to the even neighbour.
Currency wholeHalfEven(Currency c)
{
    // Division truncates toward zero, so a negative rest is moved up by one unit to make whole the
    // floor. 2.5 has floor 2, which is even, and stays 2; 3.5 has floor 3, which is odd, and
    // becomes 4; -2.5 has floor -3, which is odd, and becomes -2.
    const int64_t scale = Currency::Scale;
    int64_t whole = c.raw() / scale;
    int64_t rest = c.raw() % scale;
    if (rest < 0) {
        rest += scale;
        --whole;
    }
    if (rest > scale / 2 || (rest == scale / 2 && (whole & 1)))
        ++whole;
    return Currency::fromUnits(whole);
}

// Turns a refused script into an exception carrying the server's text, so a caller's remaining
// steps don't run as if the script had worked.
void exec(const QString &script)
{
    QString error;
    if (!dataaccess::RemoteExecGetError(script, error))
        throw n47::Exception(error);
}

// This helper and the two after it use the found field without a check, so the data set must
// contain the named column.
QString fieldText(const data::DataSet &ds, const char16_t *name)
{
    return ds.fieldByName(QStringView(name))->asString();
}

int fieldInt(const data::DataSet &ds, const char16_t *name)
{
    return ds.fieldByName(QStringView(name))->asInteger();
}

Currency fieldMoney(const data::DataSet &ds, const char16_t *name)
{
    return ds.fieldByName(QStringView(name))->asCurrency();
}

} // namespace

frames::document::DocType StockTakingType()
{
    frames::document::DocType t;
    t.transType = 0;
    t.commandName = QStringLiteral("StockTaking");
    t.screenKey = ScreenKey;
    t.titleE = QStringLiteral("Stocktaking voucher");
    t.titleA = QStringLiteral("سند جرد مستودع");
    t.textTable = ScreenKey;
    t.headerTable = QStringLiteral("Stock_a");
    t.lineTable = QStringLiteral("Stock_b");
    t.rights = frames::document::RightsStyle::Require;
    t.headerChangesWithLines = false;
    // A store change makes postHeader delete the old store's lines on the server, so the lines
    // held by the client have to be read again after a header save.
    t.reopenLinesAfterHeaderSave = true;
    // Lines of a sheet move no stock.
    t.posting = std::make_shared<frames::document::NonePosting>();
    t.rules = [](frames::document::DocModel &doc) {
        return std::make_unique<StockTakingRules>(doc);
    };
    t.typeColumn = false;
    // Saving another line can have rewritten this line's Difference on the server, and checkLine
    // compares against old values, so an edit has to start from the row as stored.
    t.rereadLineBeforeEdit = true;
    t.deleteEmptyOnClose = false;
    // Lines belong to a sheet and a store together. After the header's store changes, lines
    // counted for the old store no longer match it.
    t.lineMasterFields = {QStringLiteral("Trans_id"), QStringLiteral("Store_id")};
    t.columns = {
        {"Item_id", "Item_id", "Item Code.", "كود الصنف"},
        {"ItemName_a", "ItemName_e", "Item name", "اسم الصنف", true},
        {"Batch_id", "Batch_id", "Batch no.", "رقم التشغيلة"},
        {"Exp_date", "Exp_date", "Exp. date", "ت.الإنتهاء"},
        {"Unit_id", "Unit_id", "Unit no", "رقم الوحدة", true},
        {"UnitName_a", "UnitName_e", "Unit", "الوحدة", true},
        {"Qty_Stock", "Qty_Stock", "Balance in main unit", "الرصيد بالوحدة الاساسية", true},
        {"Qty", "Qty", "Actual Qty", "الكمية الفعلية"},
        {"Difference", "Difference", "Diff. in main unit", "الفرق بالوحدة الاساسية ", true},
        {"Remarks", "Remarks", "Remarks", "ملاحظات"},
        {"cost", "cost", "Cost", "التكلفة"},
        {"Price", "Price", "Price", "سعر "},
        {"TotalPurch", "TotalPurch", "Total cost", "اجمالى التكلفة", true},
        {"TotalSales", "TotalSales", "Total Price", "إجمالى البيع", true}};
    return t;
}

namespace {

// The callbacks keep a reference to the rules, so the line options must not outlive them.
StockLineOptions sheetLines(StockTakingRules &sheet)
{
    StockLineOptions lines;
    lines.serials = false;
    lines.spaceListsStockRows = true;
    lines.itemChosen = [&sheet](frames::document::DocModel &) { sheet.itemChosen(); };
    lines.unitChosen = [&sheet](frames::document::DocModel &) { sheet.unitChosen(); };
    return lines;
}

} // namespace

// sheetLines only stores the reference to *this while the object is still being built; the
// callbacks may not run before the constructor has finished.
StockTakingRules::StockTakingRules(frames::document::DocModel &doc)
    : m_doc(doc), m_lines(sheetLines(*this))
{}

// Remembers the quantity of the line now shown, with zero when the sheet has no lines.
void StockTakingRules::lineShown(frames::document::DocModel &)
{
    const data::DataSet &lines = m_doc.db2;
    QtyOldValue = lines.isEmpty() ? Currency() : fieldMoney(lines, u"Qty");
}

void StockTakingRules::afterLineDelete(frames::document::DocModel &)
{
    // Saving or deleting a line rewrites the differences of other lines of its item: the lines
    // left after a deletion are read again (a line about to be edited is, by the frame).
    data::DataSet &lines = m_doc.db2;
    // Lines with changes not yet saved are left alone; the refresh waits for a deletion that
    // leaves no pending changes.
    if (lines.isActive() && lines.changeCount() == 0)
        lines.refresh();
}

bool StockTakingRules::deleteDocument(frames::document::DocModel &)
{
    deleteSheet();
    return true;
}

// Must run while the line being deleted is still the current row, because rewriteDifferences reads
// its key and quantities from there.
void StockTakingRules::unpostLine(frames::document::DocModel &)
{
    // The other lines of the item get the difference without the deleted one, in the
    // deletion's transaction.
    rewriteDifferences();
}

bool StockTakingRules::isPosted() const
{
    return m_doc.hasHeader() && m_doc.db1.fieldByName(fld::Posted)->asBoolean();
}

// Supplies the filter and the order for the query that reads the lines. SQLWhere is stored without
// a leading "and": Batch_id=5 becomes " and Batch_id=5", and a blank filter becomes one space. A
// filter that joins conditions with "or" needs its own brackets, since "and" binds tighter in SQL.
clientui::SqlValues StockTakingRules::lineTextValues(const frames::document::DocModel &) const
{
    const QString where =
        SQLWhere.trimmed().isEmpty() ? QStringLiteral(" ") : QStringLiteral(" and ") + SQLWhere;
    const QString order =
        SQLOrder.trimmed().isEmpty()
            ? QStringLiteral("  Stock_b.Item_id, Stock_b.Batch_id, Stock_b.Exp_date ")
            : SQLOrder;
    return {{QStringLiteral("where"), QVariant::fromValue(SqlFragment{where})},
            {QStringLiteral("order"), QVariant::fromValue(SqlFragment{order})}};
}

// ---- the sheet

void StockTakingRules::refuse(frames::document::DocModel &, frames::document::DocAction action)
{
    // Line edits and the sheet's deletion are checked where they happen.
    if (action == frames::document::DocAction::LineEdit
        || action == frames::document::DocAction::DocumentDelete)
        return;
    // A header save asks for the edit and the add right alike for new and changed sheets; deleting
    // a line asks for the delete and the edit right. Other actions that get this far are checked
    // for posting only.
    const QString key = m_doc.type().screenKey;
    if (action == frames::document::DocAction::HeaderSave) {
        clientui::RequireEditRight(key);
        clientui::RequireAddRight(key);
    } else if (action == frames::document::DocAction::LineDelete) {
        clientui::RequireDeleteRight(key);
        clientui::RequireEditRight(key);
    }
    if (isPosted())
        n47::RaiseError(m_doc.msg(TakingMsg::Adapted_Locked));
}

void StockTakingRules::checkHeader(frames::document::DocModel &)
{
    // Cleared first, so that a store remembered for an earlier save that never reached postHeader
    // can't cause lines to be deleted now.
    m_oldStore = 0;
    const data::DataSet &h = m_doc.db1;
    // A new header or a sheet without lines has no counts to lose, so the store may change without
    // a question.
    if (h.state() == DataSetState::Insert || !m_doc.hasLines())
        return;
    const int stored = m_doc.Trans_a.Store_id;
    if (fieldInt(h, u"Store_id") == stored)
        return;
    if (!n47::Sure(m_doc.msg(TakingMsg::StoreChange)))
        n47::Abort();
    // Left for postHeader. With the stored store 3 and the header now saying 5, this keeps 3, and
    // the lines of store 3 are deleted in the save.
    m_oldStore = stored;
}

void StockTakingRules::postHeader(frames::document::DocModel &)
{
    if (m_oldStore == 0)
        return;
    // The lines counted for the old store go with the store change, in the same save.
    exec(m_doc.sqlText(QStringLiteral("DeleteStoreLines"),
                       {{QStringLiteral("sheetId"), m_doc.currentTransId()},
                        {QStringLiteral("storeId"), m_oldStore}}));
    // Reached only when the script succeeded, since exec throws otherwise. It makes a later save
    // without a store change leave the lines alone.
    m_oldStore = 0;
}

// Makes its own checks of rights and posting, because refuse returns early for the deletion of a
// document.
void StockTakingRules::deleteSheet()
{
    if (!m_doc.hasHeader())
        return;
    const QString key = m_doc.type().screenKey;
    clientui::RequireDeleteRight(key);
    clientui::RequireEditRight(key);
    if (isPosted())
        n47::RaiseError(m_doc.msg(TakingMsg::Adapted_Locked));
    const int sheet = m_doc.currentTransId();
    const int store = fieldInt(m_doc.db1, u"Store_id");
    // Number 0 stands for a sheet that has not been stored, so there is nothing to delete on the
    // server.
    if (sheet == 0)
        return;
    // The sheet and store numbers are read before this step, and the script runs inside runSaved.
    // The data is reopened only if no exception comes out of it.
    m_doc.runSaved([&] {
        exec(m_doc.sqlText(QStringLiteral("DeleteSheet"), {{QStringLiteral("sheetId"), sheet},
                                                           {QStringLiteral("storeId"), store}}));
    });
    m_doc.openData();
}

// Reloads after work done on the server. openData reads the headers anew, so the sheet has to be
// found again by store and number before its lines are opened. The signal comes last and lets the
// window set its toolbar from the fresh header.
void StockTakingRules::reopenSheet(int store, int sheet)
{
    m_doc.openData();
    m_doc.db1.locate(QStringLiteral("Store_id;Trans_id"), QVariantList{store, sheet});
    m_doc.openLines();
    emit m_doc.headerShown();
}

// ---- lines

void StockTakingRules::lineDefaults(frames::document::DocModel &)
{
    data::DataSet &l = m_doc.db2;
    // Batch 0 and date 0 are also what checkLine stores for an item without dates, so a new line
    // starts with a valid key.
    for (const char16_t *zero : {u"Batch_id", u"Exp_date"})
        l.fieldByName(QStringView(zero))->setAsInteger(0);
    for (const char16_t *zero : {u"Qty", u"cost", u"Price", u"Qty_Stock", u"Difference"})
        l.fieldByName(QStringView(zero))->setAsCurrency(Currency());
    // The line's quantity is multiplied by Unit_qty in the difference, so a new line starts with 1
    // and not 0, which would make its count vanish from the result.
    l.fieldByName(fld::Unit_qty)->setAsCurrency(Currency::fromUnits(1));
    QtyOldValue = Currency();
}

// Puts the prefix before both conditions: with " and ", batch 5 and date 300 it gives " and
// (Batch_id=5) and (Exp_date=300)". With dates switched off the result is empty, prefix included,
// so callers can append it without leaving a dangling "and".
QString StockTakingRules::datesCriteria(const QString &prefix) const
{
    if (!m_doc.useExpireDate())
        return QString();
    const data::DataSet &l = m_doc.db2;
    return prefix + QStringLiteral("(Batch_id=%1)").arg(fieldInt(l, u"Batch_id")) + prefix
           + QStringLiteral("(Exp_date=%1)").arg(fieldInt(l, u"Exp_date"));
}

// The book balance of the current line's key, or zero when the store has no row for it. Incoming
// and outgoing amounts are rounded separately: 10.5 in and 3.5 out give 10 - 4 = 6, while rounding
// their difference would give 7. fillFromStock uses the same arithmetic, and the two must stay
// alike.
Currency StockTakingRules::bookQuantity() const
{
    const data::DataSet &l = m_doc.db2;
    data::DataSet rows;
    dataaccess::OpenQuery(
        rows, QStringLiteral("Stock_Takingdb2Db3_"),
        m_doc.sqlText(QStringLiteral("BookQty"),
                      {{QStringLiteral("storeId"), fieldInt(l, u"Store_id")},
                       {QStringLiteral("item"), fieldText(l, u"Item_id")},
                       {QStringLiteral("dates"), QVariant::fromValue(SqlFragment{
                                                     datesCriteria(QStringLiteral(" and "))})}}));
    if (!rows.isActive() || rows.isEmpty())
        return Currency();
    rows.first();
    return wholeHalfEven(fieldMoney(rows, u"Qty_in"))
           - wholeHalfEven(fieldMoney(rows, u"Qty_out"));
}

// Validates the line and then fills Qty_Stock, Qty and Difference. The order matters: batch and
// date are settled before the key is compared or queried, and the quantity is settled before the
// difference is worked out.
void StockTakingRules::checkLine(frames::document::DocModel &)
{
    data::DataSet &l = m_doc.db2;
    const QString item = fieldText(l, u"Item_id");
    if (!CheckItemExists(item, true)) {
        // The cursor is moved to the item column before the abort, so the user lands on the entry
        // to be corrected.
        emit m_doc.selectColumn(frames::document::DocColumn::Item);
        n47::Abort();
    }
    const int unit = fieldInt(l, u"Unit_id");
    // The unit must be at least 1 and must be found in Q22_, whose item_id column is matched with
    // the unit number here.
    if (unit < 1
        || !m_doc.Q22_.lookup(QStringLiteral("item_id"), {unit}, QStringLiteral("Name_a"))
                .isValid())
        n47::RaiseError(m_doc.msg(TakingMsg::SelectUnit));
    data::Field *batch = l.fieldByName(fld::Batch_id);
    data::Field *expiry = l.fieldByName(fld::Exp_date);
    if (m_doc.useExpireDate() && m_lines.itemUsesDate(m_doc, item)) {
        if (batch->asInteger() < 0 || expiry->asInteger() < 0)
            n47::RaiseError(m_doc.msg(TakingMsg::InvalidBatch));
    } else {
        // Without dates the key is normalised to zeros, so values left from another item can't
        // split one item over several keys.
        batch->setAsInteger(0);
        expiry->setAsInteger(0);
    }

    // The stored line's key: the count it holds is part of the server's sum of its key only.
    const bool inserted = l.state() == DataSetState::Insert;
    const data::Field *itemField = l.fieldByName(fld::Item_id);
    // Old values are the row as stored. A new line is never treated as having the same key, even
    // if its fields happen to match.
    const bool sameKey = !inserted && itemField->oldValue().toString() == item
                         && batch->oldValue().toInt() == batch->asInteger()
                         && expiry->oldValue().toInt() == expiry->asInteger();
    const int sheet = m_doc.currentTransId();
    if (!sameKey) {
        const QString criteria = m_doc.sqlText(
            QStringLiteral("Duplicate"),
            {{QStringLiteral("sheet"),
              QVariant::fromValue(SqlFragment{shared::TransIdCriteria(sheet)})},
             {QStringLiteral("item"),
              QVariant::fromValue(SqlFragment{shared::ItemCriteria(item)})},
             {QStringLiteral("dates"),
              QVariant::fromValue(SqlFragment{datesCriteria(QStringLiteral(" And "))})},
             {QStringLiteral("unitId"), unit}});
        // The unit is part of the criteria, so the same item and batch counted in another unit is
        // not a duplicate.
        if (dataaccess::RemoteDCount(QStringLiteral("Stock_b"), criteria) > 0)
            n47::RaiseError(m_doc.msg(TakingMsg::Duplicate));
    }
    data::Field *qty = l.fieldByName(fld::Qty);
    if (qty->asCurrency() < Currency())
        n47::RaiseError(m_doc.msg(TakingMsg::InvalidQty));

    const Currency book = bookQuantity();
    l.fieldByName(fld::Qty_Stock)->setAsCurrency(book);
    const Currency storedQty = currencyFromVariant(qty->oldValue());
    // A zero count is taken as not entered when the stored count is zero too: with book 12 it
    // becomes 12. A stored count of 5 changed to 0 stays 0, so a real zero can still be recorded.
    if (qty->asCurrency() == Currency() && storedQty == Currency())
        qty->setAsCurrency(book);
    const int store = fieldInt(l, u"Store_id");
    Currency counted = access::StockClient().ClacItemQty(sheet, store, item, batch->asInteger(),
                                                         expiry->asInteger());
    // The server's sum still contains this line's stored count, which has to come out with its old
    // unit quantity before the new count is taken off. With a different key the old count is not
    // in this sum.
    if (sameKey) {
        const Currency storedUnitQty =
            currencyFromVariant(l.fieldByName(fld::Unit_qty)->oldValue());
        counted -= storedQty * storedUnitQty;
    }
    l.fieldByName(fld::Difference)
        ->setAsCurrency(book - counted - qty->asCurrency() * fieldMoney(l, u"Unit_qty"));
}

// Fills the line after an item is chosen. Batch and date go back to zero first, since they
// belonged to the item that stood there before, and the balance is then asked for with that same
// zero key.
void StockTakingRules::itemChosen()
{
    data::DataSet &l = m_doc.db2;
    const QString item = fieldText(l, u"Item_id");
    l.fieldByName(fld::Batch_id)->setAsInteger(0);
    l.fieldByName(fld::Exp_date)->setAsInteger(0);
    // The counting unit: the item's stocktaking unit, else its default unit (set already).
    const int counting =
        dataaccess::RemoteDLookup(QStringLiteral("Items"), QStringLiteral("Stocktaking_Unit"),
                                  shared::ItemCriteria(item))
            .toInt();
    // Zero means the item names no stocktaking unit, and the unit set before stays.
    if (counting != 0)
        l.fieldByName(fld::Unit_id)->setAsInteger(counting);
    Currency book, proposed, difference;
    access::StockClient().GetItemData(qint16(fieldInt(l, u"Store_id")), m_doc.currentTransId(),
                                      item, 0, 0, book, proposed, difference);
    l.fieldByName(fld::Qty_Stock)->setAsCurrency(book);
    l.fieldByName(fld::Qty)->setAsCurrency(proposed);
    // Starts at zero; checkLine works out the real difference when the line is saved.
    l.fieldByName(fld::Difference)->setAsCurrency(Currency());
    emit m_doc.selectColumn(frames::document::DocColumn::Batch);
}

// Cost and price belong to the unit, so choosing a unit overwrites whatever the two fields held,
// typed values included.
void StockTakingRules::unitChosen()
{
    data::DataSet &l = m_doc.db2;
    Currency cost, price;
    GetUnitPrices(fieldText(l, u"Item_id"), fieldInt(l, u"Unit_id"), cost, price);
    l.fieldByName(fld::cost)->setAsCurrency(cost);
    l.fieldByName(fld::Price)->setAsCurrency(price);
}

// Gives the remaining lines of a key their difference as if the current line were gone. With a
// balance of 100, a sum of 60 and a line of 4 times 12, the result is 100 - (60 - 48) = 88. The
// subtraction counts on the server's sum still including the line.
void StockTakingRules::rewriteDifferences()
{
    const data::DataSet &l = m_doc.db2;
    const QString item = fieldText(l, u"Item_id");
    const int store = fieldInt(l, u"Store_id");
    const int sheet = fieldInt(l, u"Trans_id");
    const Currency counted = access::StockClient().ClacItemQty(
        sheet, store, item, fieldInt(l, u"Batch_id"), fieldInt(l, u"Exp_date"));
    const Currency difference = fieldMoney(l, u"Qty_Stock")
                                - (counted - fieldMoney(l, u"Qty") * fieldMoney(l, u"Unit_qty"));
    exec(m_doc.sqlText(QStringLiteral("RewriteDifference"),
                       {{QStringLiteral("difference"), QVariant::fromValue(difference)},
                        {QStringLiteral("storeId"), store},
                        {QStringLiteral("item"), item},
                        {QStringLiteral("sheetId"), sheet},
                        {QStringLiteral("dates"), QVariant::fromValue(SqlFragment{
                                                      datesCriteria(QStringLiteral(" and "))})}}));
}

// ---- fill and adaptation

void StockTakingRules::fillFromStock(access::ProgressTarget *bar,
                                     const std::function<void(int, int)> &counters)
{
    // Adds a line for each stock row or item not yet on the sheet, with the book balance as the
    // proposed count. Open edits are settled first, since the sheet is reloaded at the end.
    frames::document::DocModel &doc = m_doc;
    doc.db1.checkBrowseMode();
    doc.db2.checkBrowseMode();
    if (!doc.hasHeader() || doc.currentTransId() == 0)
        return;
    // The fill writes by script and not through the line editor, so it asks for the rights and
    // checks the posting itself.
    const QString key = doc.type().screenKey;
    clientui::RequireEditRight(key);
    clientui::RequireAddRight(key);
    if (isPosted())
        n47::RaiseError(doc.msg(TakingMsg::Adapted_Locked));
    if (!n47::Sure(doc.msg(TakingMsg::FillQuestion)))
        return;
    // No to the first question cancels the fill. No to this one does not: it widens the fill from
    // rows found in stock to all items.
    const bool onlyStockRows = n47::Sure(doc.msg(TakingMsg::OnlyMovedItems));
    const int store = fieldInt(doc.db1, u"Store_id");
    const int sheet = doc.currentTransId();
    const clientui::SqlValues ofStore{{QStringLiteral("storeId"), store}};
    const clientui::SqlValues ofSheet{{QStringLiteral("storeId"), store},
                                      {QStringLiteral("sheetId"), sheet}};

    // What the sheet and the store hold already, read once.
    auto keysOf = [](const QString &provider, const QString &sql, bool withUnit) {
        data::DataSet rows;
        QSet<QString> keys;
        dataaccess::OpenQuery(rows, provider, sql);
        if (!rows.isActive())
            return keys;
        for (rows.first(); !rows.eof(); rows.next()) {
            // The separator keeps the parts of the key apart: without it item A1 with batch 2 and
            // item A with batch 12 would both start with A12. Upper case makes codes that differ
            // only in case count as the same item, and the loop below must build its keys in the
            // same way.
            QString k = fieldText(rows, u"Item_id").toUpper() + u'\x1f'
                        + QString::number(fieldInt(rows, u"Batch_id")) + u'\x1f'
                        + QString::number(fieldInt(rows, u"Exp_date"));
            if (withUnit)
                k += u'\x1f' + QString::number(fieldInt(rows, u"Unit_id"));
            keys.insert(k);
        }
        return keys;
    };
    const QSet<QString> lines = keysOf(QStringLiteral("FillStockBdb4"),
                                       doc.sqlText(QStringLiteral("FillExisting"), ofSheet), true);
    // Read only when all items are listed. Rows that come from the stock exist there already, so
    // no empty stock row will be needed for them.
    const QSet<QString> stockRows =
        onlyStockRows ? QSet<QString>()
                      : keysOf(QStringLiteral("FillStockBdb5"),
                               doc.sqlText(QStringLiteral("FillStockKeys"), ofStore), false);
    data::DataSet rows;
    dataaccess::OpenQuery(rows, QStringLiteral("FillStockB"),
                          doc.sqlText(onlyStockRows ? QStringLiteral("FillStockRows")
                                                    : QStringLiteral("FillAllItems"),
                                      ofStore));
    if (!rows.isActive())
        return;
    if (bar) {
        bar->setPosition(0);
        bar->setMaximum(rows.recordCount());
    }

    // The rows go in as multi-row inserts; a refused insert is shown and the fill goes on.
    QStringList emptyStock, newLines;
    int done = 0, added = 0, refused = 0;
    auto flush = [&] {
        // The empty stock rows go in ahead of the sheet lines that refer to the same keys.
        for (auto [name, values] : {std::pair{QStringLiteral("FillEmptyStock"), &emptyStock},
                                    std::pair{QStringLiteral("FillLines"), &newLines}}) {
            if (values->isEmpty())
                continue;
            const QString sql = doc.sqlText(
                name, {{QStringLiteral("rows"),
                        QVariant::fromValue(SqlFragment{values->join(QStringLiteral(", "))})}});
            // The count is taken before the list is emptied. Emptying it before the script runs
            // means a refused batch is not sent again with the next one.
            const int rowCount = int(values->size());
            values->clear();
            QString error;
            const bool ok = dataaccess::RemoteExecGetError(sql, error);
            if (!ok)
                n47::ShowMsg(error);
            // A batch counts as a whole: one refused insert of 500 rows adds 500 to refused. Empty
            // stock rows are left out of both counts.
            if (values == &newLines)
                (ok ? added : refused) += rowCount;
        }
        if (counters)
            counters(added, refused);
        if (bar)
            bar->setPosition(done);
        // Lets the window redraw between batches; the test allows the fill to run without an
        // application object.
        if (QCoreApplication::instance())
            QCoreApplication::processEvents();
    };
    for (rows.first(); !rows.eof(); rows.next()) {
        // Rows skipped below count as done too, so the bar can reach its maximum, which is the
        // number of rows read.
        ++done;
        const QString item = fieldText(rows, u"Item_id");
        const int batch = fieldInt(rows, u"Batch_id");
        const int expiry = fieldInt(rows, u"Exp_date");
        const int unit = fieldInt(rows, u"Unit_id");
        const QString stockKey =
            item.toUpper() + u'\x1f' + QString::number(batch) + u'\x1f' + QString::number(expiry);
        if (lines.contains(stockKey + u'\x1f' + QString::number(unit)))
            continue;
        const Currency balance = wholeHalfEven(fieldMoney(rows, u"Qty_in"))
                                 - wholeHalfEven(fieldMoney(rows, u"Qty_out"));
        const QString itemText = ScreenTexts::sqlValue(item);
        // Each stock row is added together with a sheet line, so this list is never longer than
        // newLines and needs no size limit of its own.
        if (!onlyStockRows && !stockRows.contains(stockKey))
            emptyStock << QStringLiteral("(%1, %2, %3, %4, 0, 0, 0)")
                              .arg(store)
                              .arg(itemText)
                              .arg(batch)
                              .arg(expiry);
        const QString b = ScreenTexts::sqlValue(QVariant::fromValue(balance));
        // The place marker %6 stands twice, so the balance goes into two columns, with a literal 0
        // between them.
        newLines << QStringLiteral("(%1, %2, %3, %4, %5, %6, 0, %6, %7, 1)")
                        .arg(sheet)
                        .arg(store)
                        .arg(itemText)
                        .arg(batch)
                        .arg(expiry)
                        .arg(b)
                        .arg(unit);
        // 1200 new lines go out as 500, 500 and, with the final flush, 200.
        if (newLines.size() >= 500)
            flush();
    }
    // Sends the last partial batch. With both lists empty it still reports the counts and moves
    // the bar to its end.
    flush();
    reopenSheet(store, sheet);
}

// Has the server adapt the sheet and returns the number it gives. 0 means nothing was done: no
// header, no lines, or the user declined. A posted sheet or a server refusal leaves by an
// exception instead.
int StockTakingRules::adapt(access::ProgressTarget *bar)
{
    frames::document::DocModel &doc = m_doc;
    if (!doc.hasHeader() || !doc.hasLines())
        return 0;
    if (isPosted())
        n47::RaiseError(doc.msg(TakingMsg::Adapted_Locked));
    const int sheet = doc.currentTransId();
    const int store = fieldInt(doc.db1, u"Store_id");
    // The message text carries an @ where the sheet's number goes; for sheet 15 the user is asked
    // about 15.
    if (!n47::SelectYes(doc.msg(TakingMsg::AdaptQuestion).replace(u'@', QString::number(sheet))))
        return 0;
    access::TMyCallBack_ progress(bar);
    qint32 number = 0;
    try {
        number =
            access::StockClient().AdaptStocktaking(store, sheet, access::CurrentUser().User_ID,
                                                   fieldInt(doc.db1, u"Trans_date"), progress);
    } catch (const rpc::RemoteError &e) {
        // A refusal aborts the call and leaves the server's own text behind.
        const QString text = e.message() == QLatin1String("Operation aborted")
                                 ? StockRefusal(access::StockClient().ErrorMessage()).text()
                                 : e.message();
        n47::RaiseError(text);
    }
    n47::ShowMsg(doc.msg(TakingMsg::Adapted).replace(u'@', QString::number(number)));
    // The server has changed the header, so it is read again. The headerShown signal sent from
    // there then lets the window disable the line toolbar once the header carries an adjustment
    // number.
    reopenSheet(store, sheet);
    return number;
}

} // namespace norvane::stock
