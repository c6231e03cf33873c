/*
 * Drives the lines of stock documents: what a typed, scanned or picked item fills in, what a line
 * must pass before it is saved, and the stock quantity shown beside it. linesOpened has to run
 * first, since it hangs the rules onto the fields. An item text then leads to its facts, its
 * default unit, proposed prices and the quantity, with field handlers carrying the steps on. Facts
 * and the quantity are cached, and relied on only while the line is in edit. doc.Bussy keeps the
 * item and batch handlers from answering the rules' own writes.
 */
#include "client/stock/lines/StockLineRules.h"

#include "client/foundation/access/ServerProxies.h"
#include "client/foundation/dialogs/Pickers.h"
#include "client/foundation/ui/RightRefusals.h"
#include "client/frames/document/DocModel.h"
#include "client/frames/document/DocScreen.h"
#include "client/stock/pickers/ItemPickers.h"
#include "client/stock/serials/SerialNoList.h"
#include "common/shared/Barcode.h"
#include "common/shared/FieldNames.h"
#include "library/components/core/Exceptions.h"
#include "library/components/widgets/N47Boxes.h"
#include "library/components/widgets/Tk47Labels.h"
#include "library/generations/data/grid/SkinnedDbButtons.h"
#include "platform/ui/Prompt.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QScopedValueRollback>

namespace norvane::stock {

using data::DataSetState;
using data::Field;

namespace {

// Documents on tables without a column (a batch, a second quantity) leave it out.
void setIfPresent(data::DataSet &ds, const char *name, int value)
{
    if (Field *f = ds.findField(QString::fromLatin1(name)))
        f->setAsInteger(value);
}

void setIfPresent(data::DataSet &ds, const char *name, Currency value)
{
    if (Field *f = ds.findField(QString::fromLatin1(name)))
        f->setAsCurrency(value);
}

} // namespace

StockLineRules::StockLineRules(StockLineOptions options) : m_options(std::move(options))
{}

std::unique_ptr<frames::document::DocumentLines> StockLineRules::clone() const
{
    // Only the options go along: the copy starts with empty caches, and handlers already hung on a
    // data set still point to this object until the copy's linesOpened replaces them.
    return std::make_unique<StockLineRules>(m_options);
}

// ---- the model's side

void StockLineRules::linesOpened(frames::document::DocModel &doc)
{
    // Other lines, maybe another document: nothing read before is taken as read.
    m_itemFacts.clear();
    m_unitFacts.clear();
    m_quantity.reset();
    data::DataSet &lines = doc.db2;
    // This replaces the field's handler, where SalesLinePricing::bind chains onto it, so rules
    // chained onto these fields have to be bound after this call. The handlers hold this and doc,
    // and both must outlive them.
    lines.fieldByName(fld::Item_id)->onChange = [this, &doc](Field &f) { itemChanged(doc, f); };
    Field *unit = lines.fieldByName(fld::Unit_id);
    // The unit is judged against the item now in the row, so Item_id has to be written before
    // Unit_id.
    unit->onValidate = [this, &doc](Field &f) {
        if (!checkLineUnit(doc, doc.db2.fieldByName(fld::Item_id)->asString(), f.asInteger()))
            n47::Abort();
    };
    // The order matters: the owner's unitChosen finds the new unit size in the row, and the
    // proposed prices come last, over any price it wrote.
    unit->onChange = [this, &doc](Field &) {
        if (m_options.unitSetsUnitQty)
            setUnitQty(doc);
        if (m_options.unitChosen)
            m_options.unitChosen(doc);
        if (m_options.unitProposesPrices)
            proposeUnitPrices(doc);
    };
    // Lines without batch columns (offers) have no place to follow.
    if (m_options.proposePrices || m_options.showCurrentQuantity)
        for (const char16_t *name : {u"Batch_id", u"Exp_date"})
            if (Field *place = lines.findField(name))
                place->onChange = [this, &doc](Field &) { batchChanged(doc); };
}

void StockLineRules::newLine(frames::document::DocModel &doc)
{
    forgetLineFacts();
    data::DataSet &lines = doc.db2;
    for (const char *zero : {"Batch_id", "Exp_date"})
        setIfPresent(lines, zero, 0);
    for (const char *zero : {"Price", "Cost", "Qty_in", "Qty_out", "Unit_qty"}) {
        const QLatin1String name(zero);
        if (m_options.keepPricesOnNewLine && (name == "Price" || name == "Cost"))
            continue;
        setIfPresent(lines, zero, Currency());
    }
    lines.fieldByName(fld::Qty)->setAsCurrency(Currency::fromUnits(1));
}

void StockLineRules::lineEditing(frames::document::DocModel &doc)
{
    (void)doc;
    forgetLineFacts();
}

void StockLineRules::checkLine(frames::document::DocModel &doc)
{
    data::DataSet &lines = doc.db2;
    const QString item = lines.fieldByName(fld::Item_id)->asString();
    const int unit = lines.fieldByName(fld::Unit_id)->asInteger();
    // The item is checked before the unit, as a unit is judged against its item. The column is
    // selected before Abort, which ends the check.
    if (!checkLineItem(doc, item)) {
        emit doc.selectColumn(frames::document::DocColumn::Item);
        n47::Abort();
    }
    if (!checkLineUnit(doc, item, unit)) {
        emit doc.selectColumn(doc.UnitColumn);
        n47::Abort();
    }
    if (itemIsAssembled(doc, item))
        n47::RaiseError(doc.frameMsg(frames::document::DocMsg::AssembledItem));
    // With dates in use, an item kept without them has its batch and expiry forced to 0 when the
    // option is set. Without the option its values are left as they are, since the negative test
    // covers dated items only.
    if (m_options.zeroBatchWithoutDates && doc.useExpireDate() && !itemUsesDate(doc, item)) {
        lines.fieldByName(fld::Batch_id)->setAsInteger(0);
        lines.fieldByName(fld::Exp_date)->setAsInteger(0);
    } else if (doc.useExpireDate() && itemUsesDate(doc, item)
               && (lines.fieldByName(fld::Batch_id)->asInteger() < 0
                   || lines.fieldByName(fld::Exp_date)->asInteger() < 0))
        n47::RaiseError(doc.frameMsg(frames::document::DocMsg::InvalidBatch));
    if (unit < 1)
        n47::RaiseError(doc.frameMsg(frames::document::DocMsg::InvalidUnit));
    if (lines.fieldByName(fld::Qty)->asCurrency() < Currency::fromUnits(1))
        n47::RaiseError(doc.frameMsg(frames::document::DocMsg::InvalidQty));
}

void StockLineRules::lineShown(frames::document::DocModel &doc)
{
    showCurrentQuantity(doc);
}

void StockLineRules::lineGone(frames::document::DocModel &doc)
{
    // After a cancel another row may be current. showCurrentQuantity handles that row, and sends
    // an empty text when none with an item is left.
    if (m_options.quantityAfterCancel)
        showCurrentQuantity(doc);
    else
        clearCurrentQuantity(doc);
}

bool StockLineRules::itemUsesDate(const frames::document::DocModel &doc,
                                  const QString &itemId) const
{
    return lineItemFacts(doc, itemId).usesDate;
}

bool StockLineRules::itemIsAssembled(const frames::document::DocModel &doc,
                                     const QString &itemId) const
{
    return lineItemFacts(doc, itemId).isAssembled;
}

void StockLineRules::itemChanged(frames::document::DocModel &doc, Field &field)
{
    const QString text = field.asString();
    // The item the line had before its edit changes nothing, so going back to it keeps the unit
    // and prices in the row. Bussy catches the Item_id write further down.
    if (doc.Bussy || text == doc.Trans_b.Item_id)
        return;
    // The guard stays up to the end: the batch and expiry zeroes below would otherwise run
    // batchChanged. The Unit_id handlers do not look at Bussy and do run.
    const QScopedValueRollback<bool> busy(doc.Bussy, true);
    // The text's facts tell whether it is a barcode at all: most typed texts are none.
    // A typed item is read anew: what the line takes and shows of it is the server's now.
    QString item = readItemFacts(doc, text).barcodes > 0 ? ItemFromBarcode(text, true) : QString();
    // A barcode is replaced in the field by the item it belongs to, and the rest of the method
    // goes on with that item; without a match it goes on with the typed text.
    if (!item.isEmpty() && item != text)
        field.setAsString(item);
    else
        item = text;
    // A structured barcode is not taken as an item here; fillFromScan reads those. A blank or
    // unknown text fills in nothing either.
    shared::TBarcodeTokens tokens;
    if (!shared::ParseBarcode(item, tokens) && !item.trimmed().isEmpty()
        && checkLineItem(doc, item)) {
        doc.db2.fieldByName(fld::Unit_id)->setAsInteger(lineItemFacts(doc, item).defaultUnit);
        if (m_options.proposePrices)
            proposeUnitPrices(doc);
        // An itemChosen hook takes over the batch and expiry: they are reset to 0 here only where
        // there is none.
        if (m_options.itemChosen) {
            m_options.itemChosen(doc);
        } else {
            setIfPresent(doc.db2, "Batch_id", 0);
            setIfPresent(doc.db2, "Exp_date", 0);
        }
    }
    showCurrentQuantity(doc);
}

void StockLineRules::proposeUnitPrices(frames::document::DocModel &doc)
{
    data::DataSet &lines = doc.db2;
    // Taken as a copy: the writes below run field handlers, and those may drop or replace the
    // cached entry a reference would point to.
    const LineUnitFacts unit = lineUnitFacts(doc, lines.fieldByName(fld::Item_id)->asString(),
                                             lines.fieldByName(fld::Unit_id)->asInteger());
    lines.fieldByName(fld::Cost)->setAsCurrency(unit.cost);
    lines.fieldByName(fld::Price)->setAsCurrency(unit.price);
}

void StockLineRules::batchChanged(frames::document::DocModel &doc)
{
    data::DataSet &lines = doc.db2;
    // A new line's zeroes come before any item: nothing to ask yet.
    if (doc.Bussy || lines.fieldByName(fld::Item_id)->asString().trimmed().isEmpty())
        return;
    const QScopedValueRollback<bool> clear(doc.Bussy, true);
    if (m_options.proposePrices && doc.useExpireDate()) {
        Currency cost, price;
        GetItemPrices(lines.fieldByName(fld::Item_id)->asString(),
                      lines.fieldByName(fld::Unit_id)->asInteger(),
                      lines.fieldByName(fld::Batch_id)->asInteger(),
                      lines.fieldByName(fld::Exp_date)->asInteger(), cost, price);
        lines.fieldByName(fld::Cost)->setAsCurrency(cost);
        lines.fieldByName(fld::Price)->setAsCurrency(price);
    }
    showCurrentQuantity(doc);
}

Currency StockLineRules::currentQuantity(const frames::document::DocModel &doc) const
{
    const data::DataSet &lines = doc.db2;
    // A first line being inserted counts as a line although the data set is still empty.
    if (!lines.isActive() || (lines.isEmpty() && !lines.isEditing()))
        return Currency();
    const QString item = lines.fieldByName(fld::Item_id)->asString();
    if (item.trimmed().isEmpty())
        return Currency();
    const StockPlace place = stockPlace(doc, item);
    // Out of an edit the stock may have moved with a saved line: it is asked anew.
    if (!lines.isEditing())
        m_quantity.reset();
    // The kept quantity answers only for the same store, item, batch and expiry: change the batch
    // from 3 to 4 during an edit and the server is asked.
    if (m_quantity && m_quantity->first == place)
        return m_quantity->second;
    const Currency qty =
        access::StockClient().GetCurrentQuantity(place.store, item, place.batch, place.expiry);
    if (lines.isEditing())
        m_quantity.emplace(place, qty);
    return qty;
}

void StockLineRules::showCurrentQuantity(frames::document::DocModel &doc)
{
    if (!m_options.showCurrentQuantity)
        return;
    const data::DataSet &lines = doc.db2;
    // Without an item an empty text is sent, not the 0 that currentQuantity would give, which
    // could be read as no stock.
    const bool hasItem = lines.isActive() && (lines.isEditing() || !lines.isEmpty())
                         && !lines.fieldByName(fld::Item_id)->asString().trimmed().isEmpty();
    emit doc.currentQuantityChanged(hasItem ? currentQuantity(doc).toString() : QString());
}

void StockLineRules::clearCurrentQuantity(frames::document::DocModel &doc)
{
    if (m_options.showCurrentQuantity)
        emit doc.currentQuantityChanged(QString());
}

bool StockLineRules::pickStockRow(frames::document::DocModel &doc, bool usePrice, bool showZeroQty)
{
    data::DataSet &lines = doc.db2;
    const QString item = lines.fieldByName(fld::Item_id)->asString();
    if (!doc.useExpireDate() || !itemUsesDate(doc, item))
        return false;
    // The picker is handed the batch and expiry fields themselves, so the row has to be in edit
    // before it opens.
    if (!lines.isEditing())
        lines.edit();
    Currency price;
    PickItemStock(qint16(doc.db1.fieldByName(fld::Store_id)->asInteger()), item,
                  lines.fieldByName(fld::Batch_id), lines.fieldByName(fld::Exp_date), price,
                  qint16(lines.fieldByName(fld::Unit_id)->asInteger()), showZeroQty);
    // Comes after the pick so that the price of the chosen row stands over one batchChanged may
    // have proposed; a price of 0 leaves the row's own.
    if (usePrice && price > Currency())
        lines.fieldByName(fld::Price)->setAsCurrency(price);
    // True says that the picker applied to this item, not that a row was chosen.
    return true;
}

void StockLineRules::acceptTypedItem(frames::document::DocModel &doc)
{
    data::DataSet &lines = doc.db2;
    emit doc.selectColumn(frames::document::DocColumn::Batch);
    // The line stays open while its batch is below the limit: with stockPickNeedsBatch a batch of
    // 0 is held back, without it only a negative one. An item without dates opens no picker and is
    // saved at once.
    if (pickStockRow(doc, true)
        && lines.fieldByName(fld::Batch_id)->asInteger() < (m_options.stockPickNeedsBatch ? 1 : 0))
        return;
    if (lines.isEditing())
        lines.post();
    lines.append();
}

bool StockLineRules::checkLineItem(const frames::document::DocModel &doc, const QString &item)
{
    return CheckItemExists(lineItemFacts(doc, item), true);
}

bool StockLineRules::checkLineUnit(const frames::document::DocModel &doc, const QString &item,
                                   int unit)
{
    return CheckItemUnit(lineUnitFacts(doc, item, unit), true);
}

StockLineRules::StockPlace StockLineRules::stockPlace(const frames::document::DocModel &doc,
                                                      const QString &item) const
{
    const data::DataSet &lines = doc.db2;
    // A column the table lacks counts as 0, so lines without batch columns still give a comparable
    // place.
    const auto number = [](const data::DataSet &ds, const char16_t *name) {
        const Field *f = ds.findField(QString::fromUtf16(name));
        return f ? f->asInteger() : 0;
    };
    return {number(doc.db1, u"Store_id"), item, number(lines, u"Batch_id"),
            number(lines, u"Exp_date")};
}

const LineItemFacts &StockLineRules::readItemFacts(const frames::document::DocModel &doc,
                                                   const QString &item) const
{
    // While the line is edited, the same read can bring the stock at its place, which spares
    // currentQuantity a call of its own. Otherwise an empty place is passed.
    const bool withStock = (m_options.showCurrentQuantity || m_options.readsCurrentQuantity)
                           && doc.db2.isEditing() && !item.trimmed().isEmpty();
    const StockPlace place = withStock ? stockPlace(doc, item) : StockPlace{};
    LineItemFacts &facts = m_itemFacts[item];
    facts = ReadItemFacts(item, place.store, place.batch, place.expiry);
    // The item's units are asked anew from here on; its default unit came along.
    for (auto it = m_unitFacts.begin(); it != m_unitFacts.end();)
        it = it->first.first == item ? m_unitFacts.erase(it) : std::next(it);
    // The default unit's facts are stored under their own key, so the Unit_id write that follows
    // an item in an edit finds them without another read.
    if (facts.exists)
        m_unitFacts[{item, facts.defaultUnit}] = facts.defaultUnitFacts;
    // Kept only for a found item and a store other than 0; in the other cases currentQuantity asks
    // when it is needed.
    if (withStock && facts.exists && place.store != 0)
        m_quantity.emplace(place, facts.storeQty);
    return facts;
}

const LineItemFacts &StockLineRules::lineItemFacts(const frames::document::DocModel &doc,
                                                   const QString &item) const
{
    const auto it = m_itemFacts.find(item);
    // In an edit a stored answer is enough, even one from an earlier line; outside an edit each
    // call reads again.
    if (it == m_itemFacts.end() || !doc.db2.isEditing())
        return readItemFacts(doc, item);
    return it->second;
}

const LineUnitFacts &StockLineRules::lineUnitFacts(const frames::document::DocModel &doc,
                                                   const QString &item, int unit) const
{
    const std::pair<QString, int> key{item, unit};
    const bool editing = doc.db2.isEditing();
    // An item not read yet comes with its default unit, the unit of most lines.
    if (editing && !m_itemFacts.contains(item))
        readItemFacts(doc, item);
    // The search has to follow readItemFacts, which erases and adds entries of this very map.
    auto it = m_unitFacts.find(key);
    if (it == m_unitFacts.end() || !editing)
        it = m_unitFacts.insert_or_assign(key, ReadUnitFacts(item, unit)).first;
    return it->second;
}

void StockLineRules::forgetLineFacts()
{
    m_quantity.reset();
    // What was found stays for the next lines with the same item. Misses go, so an item or unit
    // created in the meantime is found when it is typed again.
    std::erase_if(m_itemFacts, [](const auto &f) { return !f.second.exists; });
    std::erase_if(m_unitFacts, [](const auto &f) { return !f.second.inList || !f.second.ofItem; });
}

void StockLineRules::setUnitQty(frames::document::DocModel &doc)
{
    data::DataSet &lines = doc.db2;
    lines.fieldByName(fld::Unit_qty)
        ->setAsCurrency(lineUnitFacts(doc, lines.fieldByName(fld::Item_id)->asString(),
                                      lines.fieldByName(fld::Unit_id)->asInteger())
                            .unitQty);
}

bool StockLineRules::fillFromScan(frames::document::DocModel &doc, const QString &text)
{
    shared::TBarcodeTokens tokens;
    // False tells the caller that the text is no structured barcode, with the row untouched.
    if (!shared::ParseBarcode(text, tokens))
        return false;
    data::DataSet &lines = doc.db2;
    if (!lines.isEditing())
        lines.edit();
    {
        // Keeps itemChanged out, as the scan fills the line itself. The guard ends before the
        // batch and expiry are written, whose handler may then fetch their prices.
        const QScopedValueRollback<bool> busy(doc.Bussy, true);
        lines.fieldByName(fld::Item_id)->setAsString(tokens.Item_code);
    }
    if (const LineItemFacts &item = lineItemFacts(doc, tokens.Item_code); item.exists)
        lines.fieldByName(fld::Unit_id)->setAsInteger(item.defaultUnit);
    if (tokens.Batch_ID > 0)
        lines.fieldByName(fld::Batch_id)->setAsInteger(tokens.Batch_ID);
    if (tokens.Expire_Date > 0)
        lines.fieldByName(fld::Exp_date)->setAsInteger(tokens.Expire_Date);
    if (tokens.Qty > Currency())
        lines.fieldByName(fld::Qty)->setAsCurrency(tokens.Qty);
    // The price comes after the batch and expiry, since batchChanged could otherwise write its own
    // price over it.
    if (m_options.barcodeSetsPrice && tokens.Price > Currency())
        lines.fieldByName(fld::Price)->setAsCurrency(tokens.Price);
    emit doc.selectColumn(doc.UnitColumn + 1);
    lines.post();
    lines.append();
    return true;
}

// ---- the window's side

void StockLineRules::buildLineToolbar(frames::document::DocScreen &screen)
{
    QWidget *bar = screen.Toolbar2;
    frames::document::DocModel &doc = screen.model();
    screen.k47dbSpeedButton1 = frames::document::DocScreen::toolButton(
        bar, "k47dbSpeedButton1", QStringLiteral("Serials"), QStringLiteral("السيريال"),
        QKeySequence(), &doc.ds2, n47::atUserOnClick, n47::txBrowsingNotEmpty);
    frames::document::DocScreen::placeBeforeStretch(bar, screen.k47dbSpeedButton1);
    // The handler keeps a reference to the model and reads the current row at the click, so it
    // follows the user from line to line; the model has to outlive the button.
    screen.k47dbSpeedButton1->SetOnClick([&doc] {
        if (!doc.hasLines())
            return;
        const data::DataSet &line = doc.db2;
        ShowLineSerials(line.fieldByName(fld::Store_id)->asInteger(),
                        line.fieldByName(fld::Trans_type)->asInteger(), doc.currentTransId(),
                        line.fieldByName(fld::Item_id)->asString(),
                        line.fieldByName(fld::Row_id)->asInteger());
    });
    // The button is made even when hidden, so screen.k47dbSpeedButton1 is set for documents
    // without serials too. The quantity label is not: screen.lblCurItemLedger is left alone when
    // the quantity is not shown.
    screen.k47dbSpeedButton1->setVisible(m_options.serials);
    if (!m_options.showCurrentQuantity)
        return;
    auto *caption = new n47::Tk47Label(bar);
    caption->setObjectName(QStringLiteral("lblCurItemLedgerCaption"));
    caption->setCaptionE(QStringLiteral("Current Item Ledger"));
    caption->setCaptionA(QStringLiteral("رصيد الصنف الحالى"));
    bar->layout()->addWidget(caption);
    screen.lblCurItemLedger = new n47::Tk47Label(bar);
    screen.lblCurItemLedger->setObjectName(QStringLiteral("lblCurItemLedger"));
    screen.lblCurItemLedger->setMinimumWidth(80);
    bar->layout()->addWidget(screen.lblCurItemLedger);
    QObject::connect(&doc, &frames::document::DocModel::currentQuantityChanged,
                     screen.lblCurItemLedger, &QLabel::setText);
}

// The blocks are tried in order, and each true means that the key is used up, also when a picker
// was closed without a choice; false leaves it to the caller.
bool StockLineRules::gridSpace(frames::document::DocScreen &screen)
{
    frames::document::DocModel &doc = screen.model();
    data::DataSet &lines = doc.db2;
    const int column = screen.selectedLineColumn();
    const auto editing = [&lines] { return lines.isEditing(); };
    if (column == frames::document::DocColumn::Item
        || column == frames::document::DocColumn::ItemName) {
        // Leaving the cell commits what is being typed into it.
        screen.selectLineColumn(doc.UnitColumn + 1);
        screen.selectLineColumn(column);
        // A row not in edit counts as having no text, so on a saved line the item picker opens
        // instead of the item being taken as just typed.
        const QString text = editing() ? lines.fieldByName(fld::Item_id)->asString() : QString();
        if (text.trimmed().isEmpty()) {
            const QString item = PickItem(ItemPickFlags(m_options.itemPickFlags));
            if (item.isEmpty()) {
                // No choice: the line is given up as Esc would.
                if (editing())
                    lines.cancel();
                return true;
            }
            if (!editing())
                lines.edit();
            // Runs itemChanged like a typed item, so the unit and prices follow the pick.
            lines.fieldByName(fld::Item_id)->setAsString(item);
            screen.selectLineColumn(frames::document::DocColumn::Batch);
            return true;
        }
        if (doc.fillFromBarcode(text))
            return true;
        if (m_options.pickStockRows)
            acceptTypedItem(doc);
        else
            screen.selectLineColumn(frames::document::DocColumn::Batch);
        return true;
    }
    const bool batchCell = column == frames::document::DocColumn::Batch
                           || column == frames::document::DocColumn::ExpDate;
    if (m_options.pickStockRows && doc.useExpireDate() && batchCell) {
        // Batch and expiry come only from the store's stock rows.
        pickStockRow(doc, false);
        return true;
    }
    // Here the result counts: for an item without dates no list is shown, and the key passes on to
    // the blocks below.
    if (m_options.spaceListsStockRows && doc.useExpireDate() && batchCell
        && pickStockRow(doc, false, true)) {
        screen.selectLineColumn(doc.UnitColumn);
        return true;
    }
    if (column == doc.UnitColumn || column == doc.UnitColumn + 1) {
        const QString item = lines.fieldByName(fld::Item_id)->asString();
        if (item.isEmpty())
            return true;
        if (const qint16 unit = PickItemUnit(item); unit != 0) {
            if (!editing())
                lines.edit();
            lines.fieldByName(fld::Unit_id)->setAsInteger(unit);
        }
        return true;
    }
    // The date picker serves documents that do not take their expiry from stock rows. An item
    // without dates uses up the key with nothing shown.
    if (doc.useExpireDate() && column == frames::document::DocColumn::ExpDate) {
        if (!itemUsesDate(doc, lines.fieldByName(fld::Item_id)->asString()))
            return true;
        int date = lines.fieldByName(fld::Exp_date)->asInteger();
        if (dialogs::PickDate(date, false)) {
            if (!editing())
                lines.edit();
            lines.fieldByName(fld::Exp_date)->setAsInteger(date);
        }
        return true;
    }
    return false;
}

// True swallows the key. Keys without printable text, such as the arrows, pass, and the empty test
// has to come before at(0).
bool StockLineRules::gridKey(frames::document::DocScreen &screen, QKeyEvent *event)
{
    frames::document::DocModel &doc = screen.model();
    const int column = screen.selectedLineColumn();
    // Batch and expiry take nothing for an item kept without dates, and nothing typed at all
    // where they come from the stock rows.
    return doc.useExpireDate()
           && (column == frames::document::DocColumn::Batch
               || column == frames::document::DocColumn::ExpDate)
           && !event->text().isEmpty() && event->text().at(0).isPrint()
           && (m_options.pickStockRows
               || !itemUsesDate(doc, doc.db2.fieldByName(fld::Item_id)->asString()));
}

} // namespace norvane::stock
