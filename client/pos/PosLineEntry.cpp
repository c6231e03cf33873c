/*
 * Takes a till line from typed or scanned text to a stored row. Confirming the item cell resolves
 * the code, fills the line, picks a batch where needed and posts it. The frame's points check the
 * line, send it to the stock service and merge the answer into line and header. Item, unit and
 * barcode lookups go through three maps that live until the ticket is forgotten, and the pricing
 * object reads the same maps through callbacks. Totals and the remaining stock come from the
 * service's answer, so a line is saved first, then its price is maintained, and only then is the
 * next one appended.
 */
#include "client/pos/PosLineEntry.h"

#include "client/foundation/access/ServerProxies.h"
#include "client/foundation/ui/RightRefusals.h"
#include "client/frames/document/DocModel.h"
#include "client/pos/PosTicketModel.h"
#include "client/stock/pickers/ItemPickers.h"
#include "common/remote/PosRecords.h"
#include "common/settings/SetupRecord.h"
#include "common/shared/Barcode.h"
#include "common/shared/BiErrorText.h"
#include "common/shared/FieldNames.h"
#include "library/components/core/Exceptions.h"
#include "library/components/widgets/N47Boxes.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/data/FieldValues.h"

namespace norvane::pos {

using data::DataSetState;

namespace {

void set(data::DataSet &ds, const char16_t *name, Currency v)
{
    ds.fieldByName(QString::fromUtf16(name))->setAsCurrency(v);
}

void set(data::DataSet &ds, const char16_t *name, int v)
{
    ds.fieldByName(QString::fromUtf16(name))->setAsInteger(v);
}

// Both tills share these rules; only the touch percent rule varies with the caller.
sales::SalesPricingOptions tillOptions(bool touch)
{
    sales::SalesPricingOptions o;
    o.touchPercentRule = touch;
    o.costRule = true;
    o.keepScanQtyAndPrice = true;
    o.bindsItemAndUnit = true;
    return o;
}

} // namespace

// The pricing member is declared before m_doc and so is built first, which is why it takes db2
// from the parameter and not from the member. The callbacks below capture this, so the object must
// stay at one address while pricing can call them.
PosLineEntry::PosLineEntry(frames::document::DocModel &doc, bool touch)
    : pricing(doc.db2, tillOptions(touch)), m_doc(doc)
{
    pricing.vatPercent = [] { return shared::SetupData().TaxPercent; };
    // Read from the header on every call, so a changed customer counts at once. An inactive
    // header, a missing one or an id of 0 all give -1, which checkLine treats as having no credit
    // limit.
    pricing.customer = [this] {
        const data::DataSet &h = m_doc.db1;
        const int cust = h.isActive() && m_doc.hasHeader() ? intOf(h, fld::Cust_id) : 0;
        return cust > 0 ? cust : -1;
    };
    // The return type is spelled out because a deduced one would copy the facts instead of
    // referring to the held entry.
    pricing.itemFacts = [this](const QString &item) -> const stock::LineItemFacts & {
        return itemFacts(item);
    };
    pricing.unitFacts = [this](const QString &item, int unit) -> const stock::LineUnitFacts & {
        return unitFacts(item, unit);
    };
    pricing.snapshotItem = [this] { return m_doc.Trans_b.Item_id; };
    pricing.stockChanged = [this] {
        const QString item = m_doc.db2.fieldByName(fld::Item_id)->asString();
        if (item.trimmed().isEmpty())
            return showStock(std::nullopt);
        const stock::LineItemFacts &f = itemFacts(item);
        // Set before showStock, which clears it again when the item is unknown and there is no
        // quantity to show.
        m_stockItem = item.trimmed();
        showStock(f.exists ? std::optional<Currency>(f.storeQty) : std::nullopt);
    };
}

// ---- held facts

const stock::LineItemFacts &PosLineEntry::itemFacts(const QString &item)
{
    // Trimmed and upper-cased, so " ab1 " and "AB1" share one entry. The store is not in the key:
    // the quantity held is that of the store the header named at the first read.
    const QString key = item.trimmed().toUpper();
    auto it = m_items.find(key);
    if (it == m_items.end()) {
        const int store = m_doc.db1.isActive() ? intOf(m_doc.db1, fld::Store_id) : 0;
        it = m_items.emplace(key, stock::ReadItemFacts(item.trimmed(), store)).first;
        const stock::LineItemFacts &f = it->second;
        // The default unit comes with the item, so its facts need no second read. emplace leaves a
        // unit that is already held as it is.
        if (f.exists)
            m_units.emplace(std::pair{key, int(f.defaultUnit)}, f.defaultUnitFacts);
    }
    return it->second;
}

const stock::LineUnitFacts &PosLineEntry::unitFacts(const QString &item, int unit)
{
    // One entry per item and unit, so the same item in units 1 and 2 is read twice and then held.
    // The reference returned stays good while other entries are added, but not once this entry is
    // erased or the map cleared.
    const std::pair key{item.trimmed().toUpper(), unit};
    auto it = m_units.find(key);
    if (it == m_units.end())
        it = m_units.emplace(key, stock::ReadUnitFacts(item.trimmed(), unit)).first;
    return it->second;
}

void PosLineEntry::forgetTicket()
{
    m_items.clear();
    m_units.clear();
    m_barcodes.clear();
    pricing.forgetCustomers();
    showStock(std::nullopt);
}

void PosLineEntry::forgetStock()
{
    // Only the item facts carry the stock quantity, so units and barcodes stay held.
    m_items.clear();
    const data::DataSet &l = m_doc.db2;
    const bool lineShown = l.isActive() && !l.isEmpty() && !l.isEditing();
    if (lineShown)
        return pricing.stockChanged();
    // Reached with no line, or with one being typed. Without a quantity on show there is nothing
    // to renew.
    if (m_stockItem.isEmpty() || !m_stock)
        return;
    const stock::LineItemFacts &f = itemFacts(m_stockItem);
    showStock(f.exists ? std::optional<Currency>(f.storeQty) : std::nullopt);
}

// An empty value means no stock is shown, and the remembered item goes with it. The members are
// set before the callback because stockText reads m_stock.
void PosLineEntry::showStock(std::optional<Currency> qty)
{
    if (!qty)
        m_stockItem.clear();
    m_stock = qty;
    if (stockShown)
        stockShown();
}

// ---- the frame's points

void PosLineEntry::linesOpened()
{
    pricing.bind();
}

void PosLineEntry::lineDefaults()
{
    data::DataSet &l = m_doc.db2;
    set(l, u"Qty", Currency::fromUnits(1));
    set(l, u"Qty_in", Currency());
    set(l, u"Batch_id", 0);
    set(l, u"Exp_date", 0);
    // The customer's class discount waits for the item: pricing.itemEntered gives it.
}

// Cash and credit are added together: 0 in cash and 5 on credit already counts as paid, and lines
// can then be neither added, changed nor deleted.
bool PosLineEntry::paid() const
{
    const data::DataSet &h = m_doc.db1;
    return moneyOf(h, fld::Amount_Cash) + moneyOf(h, fld::Amount_Credit) > Currency();
}

void PosLineEntry::refuse(int msgId)
{
    n47::RaiseError(m_doc.msg(msgId));
}

// A new ticket may take lines without the edit right; adding to a stored one needs it.
void PosLineEntry::lineInserting()
{
    if (!m_doc.pNewRecord)
        clientui::RequireEditRight(m_doc.type().screenKey);
    if (paid())
        refuse(PosMsg::PaidOrReturned);
}

void PosLineEntry::lineEditing()
{
    if (moneyOf(m_doc.db2, fld::Qty_in) > Currency())
        refuse(PosMsg::ReturnedLine);
    if (paid())
        refuse(PosMsg::PaidOrReturned);
}

// Deleting asks for the edit right even on a new ticket, then meets the same refusals as a change.
void PosLineEntry::lineDeleting()
{
    clientui::RequireEditRight(m_doc.type().screenKey);
    lineEditing();
}

void PosLineEntry::checkLine()
{
    data::DataSet &l = m_doc.db2;
    const QString item = l.fieldByName(fld::Item_id)->asString();
    const stock::LineItemFacts &facts = itemFacts(item);
    if (!stock::CheckItemExists(facts, true)) {
        // The cell is selected before the abort, since nothing after Abort runs.
        emit m_doc.selectColumn(frames::document::DocColumn::Item);
        n47::Abort();
    }
    if (!stock::CheckCanSellItem(facts, true))
        n47::Abort();
    const int unit = intOf(l, fld::Unit_id);
    if (!stock::CheckItemUnit(unitFacts(item, unit), true)) {
        emit m_doc.selectColumn(m_doc.UnitColumn);
        n47::Abort();
    }
    if (intOf(l, fld::Batch_id) < 0 || intOf(l, fld::Exp_date) < 0)
        refuse(PosMsg::BadBatch);
    if (unit < 1)
        refuse(PosMsg::BadUnit);
    // A till sells whole units.
    if (moneyOf(l, fld::Qty) < Currency::fromUnits(1))
        refuse(PosMsg::BadQty);
    const data::DataSet &h = m_doc.db1;
    sales::SalesLineChecks checks;
    checks.custId = pricing.customer();
    // A limit of zero means no limit is checked, so only a real customer with a non-zero limit is
    // credit limited.
    checks.creditLimited = checks.custId > 0 && !pricing.creditLimit(checks.custId).isZero();
    checks.storeId = intOf(h, fld::Store_id);
    // The stock service refuses a quantity the store does not hold, inside the save.
    checks.checkStock = false;
    if (const auto refusal = sales::checkSalesLine(l, m_doc.Trans_b, checks)) {
        // refuse never returns, so the cases need no break. Any refusal not named here is reported
        // as a bad discount.
        switch (refusal->check) {
        case sales::SalesLineCheck::BatchOrExpiry:
            refuse(PosMsg::BadBatch);
        case sales::SalesLineCheck::Unit:
            refuse(PosMsg::BadUnit);
        case sales::SalesLineCheck::Qty:
            refuse(PosMsg::BadQty);
        case sales::SalesLineCheck::Price:
            refuse(PosMsg::BadPrice);
        case sales::SalesLineCheck::Credit:
            refuse(PosMsg::CreditLimit);
        default:
            refuse(PosMsg::BadDiscount);
        }
    }
}

bool PosLineEntry::saveLine()
{
    data::DataSet &l = m_doc.db2;
    const data::DataSet &h = m_doc.db1;
    // Profit is written to the line before the record is filled, because the record reads it back.
    // With price 10, cost 6, Disc_a 1 and quantity 2 it is (10 - 6 - 1) * 2 = 6.
    const Currency qty = moneyOf(l, fld::Qty);
    set(l, u"Profit",
        (moneyOf(l, fld::Price) - moneyOf(l, fld::Cost) - moneyOf(l, fld::Disc_a)) * qty);
    remote::PosLine line;
    line.store = qint16(intOf(h, fld::Store_id));
    line.type = qint16(intOf(h, fld::Trans_type));
    line.cashier = qint16(intOf(h, fld::Cashier_id));
    line.transId = intOf(h, fld::Trans_id);
    line.row = qint16(intOf(l, fld::Row_id));
    line.item = l.fieldByName(fld::Item_id)->asString().trimmed();
    line.batch = intOf(l, fld::Batch_id);
    line.expDate = intOf(l, fld::Exp_date);
    line.unit = qint16(intOf(l, fld::Unit_id));
    line.unitQty = moneyOf(l, fld::Unit_qty);
    line.qty = qty;
    line.price = moneyOf(l, fld::Price);
    line.discA = moneyOf(l, fld::Disc_a);
    line.discB = moneyOf(l, fld::Disc_b);
    line.cost = moneyOf(l, fld::Cost);
    line.taxPercent = moneyOf(l, fld::TaxPercent);
    line.taxAmount = moneyOf(l, fld::TaxAmount);
    line.profit = moneyOf(l, fld::Profit);
    qint16 row = 0;
    Currency items, discA, discB, tax, net, left;
    access::TTStockClient &stockService = access::StockClient();
    // On failure this raises before anything of the answer is merged, so the header totals and
    // held stock stay as they were. On success Qty_out is counted in base quantity: 2 units of 12
    // give 24.
    if (!stockService.SavePOSLine(remote::WriteRecords<remote::PosLine>({line}), row, items, discA,
                                  discB, tax, net, left))
        n47::RaiseError(shared::BiErrorText(stockService.ErrorMessage()));
    // The row as the server stored it.
    set(l, u"Row_id", int(row));
    set(l, u"Qty_out", qty * line.unitQty);
    set(l, u"Qty_in", Currency());
    l.fieldByName(fld::Trans_date)->setValue(h.fieldByName(fld::Trans_date)->value());
    mergeTotals(items, discA, discB, tax, net);
    // What the store holds now, for this line and for the held facts the other lines show.
    if (auto it = m_items.find(line.item.toUpper());
        it != m_items.end() && line.batch == 0 && line.expDate == 0)
        it->second.storeQty = left;
    m_stockItem = line.item;
    showStock(left);
    return true;
}

bool PosLineEntry::deleteLine()
{
    const data::DataSet &l = m_doc.db2;
    const data::DataSet &h = m_doc.db1;
    Currency items, discA, discB, tax, net, left;
    access::TTStockClient &stockService = access::StockClient();
    // The row is named by the ticket's keys and Row_id, and the item, batch and expiry are read
    // after the call, so the deleted line must still be the current one here.
    if (!stockService.DeletePOSLine(
            qint16(intOf(h, fld::Store_id)), qint16(intOf(h, fld::Trans_type)),
            qint16(intOf(h, fld::Cashier_id)), intOf(h, fld::Trans_id),
            qint16(intOf(l, fld::Row_id)), items, discA, discB, tax, net, left))
        n47::RaiseError(shared::BiErrorText(stockService.ErrorMessage()));
    mergeTotals(items, discA, discB, tax, net);
    // Held stock is corrected only for a line without batch or expiry, as in saveLine.
    if (auto it = m_items.find(l.fieldByName(fld::Item_id)->asString().trimmed().toUpper());
        it != m_items.end() && intOf(l, fld::Batch_id) == 0 && intOf(l, fld::Exp_date) == 0)
        it->second.storeQty = left;
    showStock(std::nullopt);
    return true;
}

void PosLineEntry::mergeTotals(Currency items, Currency discA, Currency discB, Currency tax,
                               Currency net)
{
    // The header takes the server's totals as stored: no save of its own follows.
    data::DataSet answer;
    // The five names must match the header's fields. The row is posted before refreshRecord takes
    // it.
    for (const char *name : {"Items_cost", "Disc_a", "Disc_b", "TaxAmount", "Net_cost"})
        answer.addField(data::FieldType::Currency, QString::fromLatin1(name));
    answer.createDataSet();
    answer.append();
    set(answer, u"Items_cost", items);
    set(answer, u"Disc_a", discA);
    set(answer, u"Disc_b", discB);
    set(answer, u"TaxAmount", tax);
    set(answer, u"Net_cost", net);
    answer.post();
    m_doc.db1.refreshRecord(answer);
}

void PosLineEntry::lineSaved()
{
    const data::DataSet &l = m_doc.db2;
    const QString item = l.fieldByName(fld::Item_id)->asString().trimmed();
    const int unit = intOf(l, fld::Unit_id);
    const int batch = intOf(l, fld::Batch_id);
    const int expiry = intOf(l, fld::Exp_date);
    const Currency price = moneyOf(l, fld::Price);
    // The held unit price equal to the line's: nothing to fix, nothing to ask.
    const auto held = m_units.find(std::pair{item.toUpper(), unit});
    // If the held price is 10 and the line says 10, it ends here; at 9.50 the price maintenance is
    // called. A line with a batch or expiry, or whose unit is not held, goes on to it as well.
    if (batch == 0 && expiry == 0 && held != m_units.end() && held->second.price == price)
        return;
    stock::MaintainItemPrices(item, unit, batch, expiry, moneyOf(l, fld::Cost), price, false,
                              false);
    // What was answered is not known here: the unit's prices are read again when next needed.
    m_units.erase(std::pair{item.toUpper(), unit});
}

void PosLineEntry::lineShown()
{
    // A ticket without lines shows no stock; a line being typed keeps what it shows.
    if (!m_doc.db2.isActive() || m_doc.db2.isEmpty())
        return showStock(std::nullopt);
    if (m_doc.db2.isEditing())
        return;
    pricing.stockChanged();
}

QString PosLineEntry::itemOfCode(const QString &code)
{
    // A code that is itself an item wins over a barcode, and the lookup is skipped when the facts
    // count no barcodes. An empty answer is held too, so an unknown code is looked up once and
    // returned unchanged for the line check to refuse.
    const stock::LineItemFacts &facts = itemFacts(code);
    if (facts.exists || facts.barcodes == 0)
        return code;
    const QString key = code.toUpper();
    auto it = m_barcodes.find(key);
    if (it == m_barcodes.end())
        it = m_barcodes.emplace(key, stock::ItemFromBarcode(code, false)).first;
    return it->second.isEmpty() ? code : it->second;
}

bool PosLineEntry::confirmItem(const QString &typed)
{
    data::DataSet &l = m_doc.db2;
    if (!l.isEditing())
        l.append();
    shared::TBarcodeTokens tokens;
    // Raised only while the text is parsed, and lowered again before any field is written.
    pasringBarcode = true;
    const bool coded = shared::ParseBarcode(typed, tokens) && !tokens.Item_code.isEmpty();
    pasringBarcode = false;
    // A plain code the cell has committed was entered then; a code of Items_Barcode gives
    // its item.
    const QString item = coded ? tokens.Item_code : itemOfCode(typed.trimmed());
    // The item is written before the scanned date, batch, quantity and price, so that the scanned
    // values are the last ones set. A scanned quantity or price of 0 leaves what the line already
    // has, such as the default quantity of 1.
    if (coded || l.fieldByName(fld::Item_id)->asString() != item)
        l.fieldByName(fld::Item_id)->setAsString(item);
    if (coded) {
        set(l, u"Exp_date", tokens.Expire_Date);
        set(l, u"Batch_id", tokens.Batch_ID);
        if (tokens.Qty > Currency())
            set(l, u"Qty", tokens.Qty);
        if (tokens.Price > Currency())
            set(l, u"Price", tokens.Price);
        return saveTyped();
    }
    // A plain code names no batch: an item kept by date takes one from the store's stock.
    return pickStockRow() ? saveAfterPick() : saveTyped();
}

bool PosLineEntry::pickStockRow()
{
    data::DataSet &l = m_doc.db2;
    const QString item = l.fieldByName(fld::Item_id)->asString();
    // The item's facts are asked last, so nothing is read when dates are not in use or the cell is
    // empty.
    if (!m_doc.useExpireDate() || item.trimmed().isEmpty() || !itemFacts(item).usesDate)
        return false;
    emit m_doc.selectColumn(frames::document::DocColumn::Batch);
    // The pick is handed the batch and expiry fields themselves, so the line must be in edit
    // first.
    if (!l.isEditing())
        l.edit();
    Currency price;
    stock::PickItemStock(qint16(intOf(m_doc.db1, fld::Store_id)), item.trimmed(),
                         l.fieldByName(fld::Batch_id), l.fieldByName(fld::Exp_date), price,
                         qint16(intOf(l, fld::Unit_id)), false);
    if (price > Currency())
        set(l, u"Price", price);
    return true;
}

bool PosLineEntry::saveAfterPick()
{
    // A batch of -1 stops here without a post, leaving the line in edit.
    return intOf(m_doc.db2, fld::Batch_id) >= 0 && saveTyped();
}

bool PosLineEntry::saveTyped()
{
    data::DataSet &l = m_doc.db2;
    // Only the post is guarded: a refusal becomes false and no new line is started, while errors
    // from the two steps after it reach the caller.
    try {
        l.post();
    } catch (const std::exception &) {
        return false;
    }
    // Must come before the append, because it reads the saved row as the current line.
    lineSaved();
    l.append();
    return true;
}

} // namespace norvane::pos
