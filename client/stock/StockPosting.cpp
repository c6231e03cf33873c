/*
 * Turns document lines into calls of the stock service, and answers the checks, lookups and price
 * updates that go with a line. Single-line postings gather their stock key first, from the fields
 * or the snapshot, while lists are cut into chunks and sent as records. Where a posting throws,
 * the server's false answer ends in one helper that raises the server's own text, so a normal
 * return means acceptance. The rest hand the answer back or return what they read. Nothing is
 * remembered here between calls, so a save made of several calls depends on the caller's
 * transaction to be undone.
 */
#include "client/stock/StockPosting.h"

#include "client/foundation/access/ServerProxies.h"
#include "client/foundation/dataaccess/DataAccess.h"
#include "client/stock/StockPostingTexts.h"
#include "common/shared/FieldConvert.h"
#include "common/shared/FieldNames.h"
#include "common/shared/ItemFactFlags.h"
#include "platform/data/DataSet.h"
#include "library/components/core/Prompt.h"

namespace norvane::stock {

namespace {

using clientui::ScreenTexts;
using clientui::SqlValues;
using shared::FieldAsInt;
using shared::FieldText;

// What a single-line posting routine sends to identify the stock row: from the line's fields,
// or from the snapshot in old values mode.
struct SentKey {
    QString store;
    QString item;
    qint32 batch = 0;
    qint32 expDate = 0;
    qint16 unit = 0;
};

// Picks one source for the whole key, so that a reversal never mixes edited values with stored
// ones. With useOld the field pointers are not touched at all; without it the snapshot is ignored.
SentKey lineKey(const Field *storeField, const Field *itemField, const Field *batchField,
                const Field *expDateField, const Field *unitField, const TTrans_b &old,
                bool useOld)
{
    SentKey k;
    if (useOld) {
        k.store = QString::number(old.Store_id);
        k.item = old.Item_id;
        k.batch = old.Batch_ID;
        k.expDate = old.Exp_date;
        k.unit = qint16(old.Unit_id);
    } else {
        // The store travels as the decimal text of its number.
        k.store = QString::number(FieldAsInt(storeField));
        k.item = FieldText(itemField);
        k.batch = FieldAsInt(batchField);
        k.expDate = FieldAsInt(expDateField);
        // The service takes the unit as 16 bits, so the 32-bit value is narrowed here and in the
        // other calls that send a unit.
        k.unit = qint16(FieldAsInt(unitField));
    }
    return k;
}

// Works on its own copy of the key and replaces only the store, whichever mode filled the rest.
SentKey withStore(SentKey k, qint32 store)
{
    k.store = QString::number(store);
    return k;
}

// Asks the same client that has just answered false for its text, so it has to run straight after
// the failed call. It never returns, which is why the callers need no failure path after it.
[[noreturn]] void refuse()
{
    throw StockRefusal(access::StockClient().ErrorMessage());
}

// Sends the lines in lists of the longest length one call takes (the document's transaction
// keeps a longer document whole); a refusal raises.
template <class Line, class Send>
void sendLines(const QList<Line> &lines, Send &&send)
{
    // With a limit of 100, for example, 250 lines would go as 100, 100 and 50, since mid() stops
    // at the end of the list. If the second call is refused, the first has already been accepted,
    // and only a rollback by the caller takes it back.
    for (qsizetype from = 0; from < lines.size(); from += remote::MaxListRows) {
        if (!send(remote::WriteRecords(lines.mid(from, remote::MaxListRows))))
            refuse();
    }
}

// Either throws or answers true; false never reaches the caller. The same holds for outOfStock
// below.
bool addToStock(const SentKey &k, Currency unitQty, Currency qty, Currency cost)
{
    if (!access::StockClient().DoAddToStock(k.store, k.item, k.batch, k.expDate, k.unit, unitQty,
                                            qty, cost))
        refuse();
    return true;
}

bool outOfStock(const SentKey &k, Currency unitQty, Currency qty)
{
    if (!access::StockClient().DoOuTfrxomStock(k.store, k.item, k.batch, k.expDate, k.unit,
                                               unitQty, qty))
        refuse();
    return true;
}

void ledger(const QString &store, const QString &item, const Field *dateField, bool useOld,
            Currency qtyIn, Currency qtyOut)
{
    // The date always comes from the field, never from the snapshot: useOld selects the field's
    // value before the pending change.
    const qint32 date = FieldAsInt(dateField, useOld);
    // The yyyymmdd number is split by division: 20241105 / 10000 = 2024 is the year, and 20241105
    // % 10000 = 1105, / 100 = 11, is the month.
    access::StockClient().DoUpdateItemLedger(store, item, qint16(date / 10000),
                                             qint16((date % 10000) / 100), qtyIn, qtyOut);
}

QString msg(int id)
{
    return stockPostingTexts().message(id);
}

// A condition of the texts for the generic services.
QString criteria(const char *name, const SqlValues &values)
{
    return stockPostingTexts().sql(QString::fromLatin1(name), values);
}

// The names given here are what the texts' conditions are filled by, so they must stay in step
// with those texts. The price setters append their own value to this same list.
SqlValues itemUnit(const QString &itemId, qint32 unitId)
{
    return {{QStringLiteral("itemId"), itemId}, {QStringLiteral("unitId"), unitId}};
}

SqlValues batchKey(const QString &itemId, qint32 unitId, qint32 batchId, qint32 expDate)
{
    return {{QStringLiteral("itemId"), itemId},
            {QStringLiteral("unitId"), unitId},
            {QStringLiteral("batchId"), batchId},
            {QStringLiteral("expDate"), expDate}};
}

Currency lookupMoney(const QString &table, const QString &field, const QString &where)
{
    return shared::VarAsCurr(dataaccess::RemoteDLookup(table, field, where));
}

// Hands ok back unchanged, so callers can return or chain it directly. The box appears only for a
// failed check with showMessage set.
bool check(bool ok, bool showMessage, int messageId)
{
    if (!ok && showMessage)
        n47::PromptError(msg(messageId));
    return ok;
}

// One price of MaintainItemPrices: set without asking over a stored 0, with NoConfirm or a Yes
// over a different one, nothing over an equal one.
void maintain(const QString &itemId, Currency stored, Currency price, bool noConfirm,
              int questionId, const std::function<void()> &set)
{
    // Tested before anything else, so an unchanged price costs neither a question nor a write,
    // even with noConfirm.
    if (stored == price)
        return;
    // The order of the conditions matters: the question comes last and is reached only for a
    // stored price other than 0 without noConfirm. Stored 12.50 against a new 13.00 asks; stored 0
    // against 13.00 sets at once.
    if (stored.isZero() || noConfirm
        || n47::PromptQuestion(msg(questionId) + u'(' + itemId + u')', false))
        set();
}

} // namespace

bool AddLineToStock(const Field *StoreField, const Field *ItemField, const Field *BatchField,
                    const Field *ExpDateField, const Field *UnitField, Currency UnitQty,
                    Currency Qty, Currency Cost, const TTrans_b &Old, bool UseOld)
{
    return addToStock(
        lineKey(StoreField, ItemField, BatchField, ExpDateField, UnitField, Old, UseOld), UnitQty,
        Qty, Cost);
}

bool AddLineToStock(qint32 Store, const Field *ItemField, const Field *BatchField,
                    const Field *ExpDateField, const Field *UnitField, Currency UnitQty,
                    Currency Qty, Currency Cost, const TTrans_b &Old, bool UseOld)
{
    // No store field exists in this variant, so lineKey gets null for it and withStore overwrites
    // what it put there. This holds in old values mode too: with Store 3 and a snapshot of store
    // 2, the call goes to store 3.
    return addToStock(
        withStore(lineKey(nullptr, ItemField, BatchField, ExpDateField, UnitField, Old, UseOld),
                  Store),
        UnitQty, Qty, Cost);
}

bool RemoveLineFromStock(const Field *StoreField, const Field *ItemField, const Field *BatchField,
                         const Field *ExpDateField, const Field *UnitField, Currency UnitQty,
                         Currency Qty, const TTrans_b &Old, bool UseOld)
{
    // Qty is what leaves the stock, so reversing an earlier issue of 5 means passing -5, normally
    // with UseOld so that it returns to the row it came from.
    return outOfStock(
        lineKey(StoreField, ItemField, BatchField, ExpDateField, UnitField, Old, UseOld), UnitQty,
        Qty);
}

bool RemoveLineFromStock(qint32 Store, const Field *ItemField, const Field *BatchField,
                         const Field *ExpDateField, const Field *UnitField, Currency UnitQty,
                         Currency Qty, const TTrans_b &Old, bool UseOld)
{
    // As with the matching AddLineToStock, the number passed wins over the snapshot's store, while
    // item, batch, expiry and unit still follow UseOld.
    return outOfStock(
        withStore(lineKey(nullptr, ItemField, BatchField, ExpDateField, UnitField, Old, UseOld),
                  Store),
        UnitQty, Qty);
}

void UpdateLineItemLedger(const Field *StoreField, const Field *ItemField, const Field *DateField,
                          Currency QtyIn, Currency QtyOut, const TTrans_b &Old, bool UseOld)
{
    // Store, item and date must all come from the same state of the line. If one were taken from
    // the edited line, a reversal would hit another ledger row than the one booked before.
    const QString store =
        UseOld ? QString::number(Old.Store_id) : QString::number(FieldAsInt(StoreField));
    const QString item = UseOld ? Old.Item_id : FieldText(ItemField);
    ledger(store, item, DateField, UseOld, QtyIn, QtyOut);
}

void UpdateLineItemLedger(qint32 Store, const Field *ItemField, const Field *DateField,
                          Currency QtyIn, Currency QtyOut, const TTrans_b &Old, bool UseOld)
{
    // Only the store is fixed by the caller here; item and date still switch with UseOld.
    ledger(QString::number(Store), UseOld ? Old.Item_id : FieldText(ItemField), DateField, UseOld,
           QtyIn, QtyOut);
}

bool AddLinesToStock(qint32 Store, const QList<StockLine> &Lines)
{
    // The lambda only reports the server's answer; sendLines does the throwing. The true below is
    // therefore reached only once each chunk was accepted, or when the list was empty.
    sendLines(Lines, [&](const QJsonArray &list) {
        return access::StockClient().DoAddLinesToStock(QString::number(Store), list);
    });
    return true;
}

bool RemoveLinesFromStock(qint32 Store, const QList<StockLine> &Lines)
{
    // Lines go in the order given, which OutPosting relies on when it puts the returned old line
    // ahead of the new one in the same list.
    sendLines(Lines, [&](const QJsonArray &list) {
        return access::StockClient().DoRemoveLinesFromStock(QString::number(Store), list);
    });
    return true;
}

// Unlike ReserveLineStock, a refusal throws here, so a caller such as ReservePosting can ignore
// the result.
bool ReserveLines(qint32 Store, const QList<StockLine> &Lines)
{
    sendLines(Lines, [&](const QJsonArray &list) {
        return access::StockClient().DoReserveLines(QString::number(Store), list);
    });
    return true;
}

bool MoveLines(qint32 FromStore, qint32 ToStore, const QList<StockLine> &Lines)
{
    // Both stores belong to the call and not to the lines, so one list can serve only one pair of
    // stores.
    sendLines(Lines, [&](const QJsonArray &list) {
        return access::StockClient().DoMoveLines(QString::number(FromStore),
                                                 QString::number(ToStore), list);
    });
    return true;
}

bool AdjustLines(qint32 Store, const QList<StockAdjustment> &Lines)
{
    sendLines(Lines, [&](const QJsonArray &list) {
        return access::StockClient().DoAdjustLines(QString::number(Store), list);
    });
    return true;
}

LineKey LineKey::current(const data::DataSet &lines)
{
    LineKey k;
    // Looked up with findField because a lines data set may have no store column; the other fields
    // are asked for by fieldByName and are expected to be there.
    k.store = FieldAsInt(lines.findField(fld::Store_id));
    k.item = FieldText(lines.fieldByName(fld::Item_id));
    k.batch = FieldAsInt(lines.fieldByName(fld::Batch_id));
    k.expDate = FieldAsInt(lines.fieldByName(fld::Exp_date));
    k.unit = qint16(FieldAsInt(lines.fieldByName(fld::Unit_id)));
    k.unitQty = lines.fieldByName(fld::Unit_qty)->asCurrency();
    k.date = FieldAsInt(lines.fieldByName(fld::Trans_date));
    return k;
}

// Needs the edit still pending, because the old date is read from the field's previous value. The
// snapshot supplies the rest of the key, but the unit quantity is the current row's.
LineKey LineKey::before(const data::DataSet &lines, const TTrans_b &old)
{
    LineKey k;
    k.store = old.Store_id;
    k.item = old.Item_id;
    k.batch = old.Batch_ID;
    k.expDate = old.Exp_date;
    k.unit = qint16(old.Unit_id);
    k.unitQty = lines.fieldByName(fld::Unit_qty)->asCurrency();
    k.date = FieldAsInt(lines.fieldByName(fld::Trans_date), true);
    return k;
}

StockLine LineKey::stockLine(Currency qty, Currency cost) const
{
    // The values are matched by position, so their order must follow the members of StockLine. The
    // store is left out because it goes with the call. A line edited from 10 to 7 is sent by
    // OutPosting with qty 7 - 10 = -3, which gives 3 back. The default cost of 0 leaves the unit's
    // cost alone, as only a positive one is taken over.
    return {item, batch, expDate, unit, unitQty, qty, cost, date};
}

StockAdjustment LineKey::adjustment(Currency qtyIn, Currency qtyOut) const
{
    // Carries two quantities where stockLine has one signed quantity and a cost; here too the
    // order is that of the record's members.
    return {item, batch, expDate, unit, unitQty, qtyIn, qtyOut, date};
}

bool ReserveLineStock(const Field *StoreField, const Field *ItemField, const Field *BatchField,
                      const Field *ExpDateField, const Field *UnitField, Currency UnitQty,
                      Currency Qty, const TTrans_b &Old, bool UseOld)
{
    const SentKey k =
        lineKey(StoreField, ItemField, BatchField, ExpDateField, UnitField, Old, UseOld);
    // A refusal comes back as false instead of an exception, so the caller has to test the result.
    return access::StockClient().DoReserveStock(k.store, k.item, k.batch, k.expDate, k.unit,
                                                UnitQty, Qty);
}

bool UpdateLinePurchaseOrder(const Field *StoreField, const Field *OrderIdField,
                             const Field *ItemField, Currency Qty, const TTrans_b &Old,
                             bool UseOld)
{
    if (UseOld)
        return access::StockClient().DoUpdatePurchaseOrder(Old.Store_id, Old.Trans_ID, Old.Item_id,
                                                           Qty);
    return access::StockClient().DoUpdatePurchaseOrder(
        FieldAsInt(StoreField), FieldAsInt(OrderIdField), FieldText(ItemField), Qty);
}

bool MoveReceiptToStore(const Field *NewStoreField, qint32 TransType, qint32 TransId,
                        const TTrans_a &OldHeader)
{
    // The lines' old store is taken from the header snapshot because the field already holds the
    // new one. A refusal throws here.
    if (!access::StockClient().StockTransferTrans(OldHeader.Store_id, FieldAsInt(NewStoreField),
                                                  TransType, TransId))
        refuse();
    return true;
}

bool MoveIssueToStore(const Field *NewStoreField, qint32 TransType, qint32 TransId,
                      const TTrans_a &OldHeader)
{
    // Differs from MoveReceiptToStore in that a refusal is returned, not thrown.
    // OutPosting::moveStore depends on this to abort without a box.
    return access::StockClient().OStockTransferTrans(OldHeader.Store_id, FieldAsInt(NewStoreField),
                                                     TransType, TransId);
}

bool CheckItemExists(const Field *ItemField, bool ShowMessage)
{
    return CheckItemExists(FieldText(ItemField), ShowMessage);
}

bool CheckItemExists(const QString &ItemId, bool ShowMessage)
{
    return check(access::StockClient().ItemExists(ItemId), ShowMessage,
                 StockPostingMsg::IncorrectItem);
}

bool CheckItemUnit(const Field *ItemField, const Field *UnitField, bool ShowMessage)
{
    return CheckItemUnit(FieldText(ItemField), FieldAsInt(UnitField), ShowMessage);
}

bool CheckItemUnit(const QString &ItemId, qint32 UnitId, bool ShowMessage)
{
    // The unit list is asked first, and a miss there returns before the second count. The user
    // thus sees one box at most, and an unknown unit is not reported as merely wrong for the item.
    const QString inList = criteria("UnitInList", {{QStringLiteral("unitId"), UnitId}});
    if (!check(dataaccess::RemoteDCount(QStringLiteral("LUnit"), inList) > 0, ShowMessage,
               StockPostingMsg::IncorrectUnit))
        return false;
    const QString ofItem = criteria("UnitOfItem", itemUnit(ItemId, UnitId));
    return check(dataaccess::RemoteDCount(QStringLiteral("Items_Units"), ofItem) > 0, ShowMessage,
                 StockPostingMsg::UnitNotForItem);
}

bool CheckCanBuyItem(const Field *ItemField, bool ShowMessage)
{
    return CheckCanBuyItem(FieldText(ItemField), ShowMessage);
}

bool CheckCanBuyItem(const QString &ItemId, bool ShowMessage)
{
    return check(access::StockClient().CanBuyItem(ItemId), ShowMessage, StockPostingMsg::NotToBuy);
}

bool CheckCanSellItem(const Field *ItemField, bool ShowMessage)
{
    return CheckCanSellItem(FieldText(ItemField), ShowMessage);
}

bool CheckCanSellItem(const QString &ItemId, bool ShowMessage)
{
    return check(access::StockClient().CanSellItem(ItemId), ShowMessage,
                 StockPostingMsg::NotToSell);
}

LineItemFacts ReadItemFacts(const QString &ItemId, qint32 StoreId, qint32 BatchId, qint32 ExpDate)
{
    LineItemFacts f;
    qint32 flags = 0;
    // A 16-bit local is needed because the call fills its arguments by reference, while
    // defaultUnit has 32 bits; it is copied over afterwards.
    qint16 unit = 0;
    LineUnitFacts &u = f.defaultUnitFacts;
    f.exists = access::StockClient().GetItemFacts(ItemId, StoreId, BatchId, ExpDate, flags, unit,
                                                  f.barcodes, u.unitQty, u.cost, u.price,
                                                  u.soldPrice, f.storeQty);
    f.defaultUnit = unit;
    // Each fact is one bit of flags, and a nonzero result of the mask counts as true: a mask of 4
    // against flags of 13 gives 4, hence true.
    f.canBuy = flags & shared::ItemFactCanBuy;
    f.canSell = flags & shared::ItemFactCanSell;
    f.isAssembled = flags & shared::ItemFactAssembled;
    f.hasVat = flags & shared::ItemFactHasVat;
    f.usesDate = flags & shared::ItemFactUsesDate;
    // These two bits describe the default unit and not the item, so they go into the nested unit
    // facts, next to the quantities the same call filled.
    u.inList = flags & shared::ItemFactUnitInList;
    u.ofItem = flags & shared::ItemFactUnitOfItem;
    return f;
}

LineUnitFacts ReadUnitFacts(const QString &ItemId, qint32 UnitId)
{
    // Starts from false and 0 in each member, so whatever the call leaves unfilled reads as not
    // found.
    LineUnitFacts f;
    access::StockClient().GetUnitFacts(ItemId, qint16(UnitId), f.inList, f.ofItem, f.unitQty,
                                       f.cost, f.price, f.soldPrice);
    return f;
}

// This and the following overloads make no server call; they judge facts read earlier, which are
// only as fresh as that read.
bool CheckItemExists(const LineItemFacts &Facts, bool ShowMessage)
{
    return check(Facts.exists, ShowMessage, StockPostingMsg::IncorrectItem);
}

bool CheckCanBuyItem(const LineItemFacts &Facts, bool ShowMessage)
{
    return check(Facts.canBuy, ShowMessage, StockPostingMsg::NotToBuy);
}

bool CheckCanSellItem(const LineItemFacts &Facts, bool ShowMessage)
{
    return check(Facts.canSell, ShowMessage, StockPostingMsg::NotToSell);
}

bool CheckItemUnit(const LineUnitFacts &Facts, bool ShowMessage)
{
    // The && keeps the second box from following the first, in the same order as the overload that
    // queries the server.
    return check(Facts.inList, ShowMessage, StockPostingMsg::IncorrectUnit)
           && check(Facts.ofItem, ShowMessage, StockPostingMsg::UnitNotForItem);
}

qint32 DefaultItemUnit(const QString &ItemId)
{
    const QString where = criteria("ItemRow", {{QStringLiteral("itemId"), ItemId}});
    const qint32 preferred = shared::VarAsInt(dataaccess::RemoteDLookup(
        QStringLiteral("Items"), QStringLiteral("Default_Unit_id"), where));
    // 0 means that no preferred unit is set, and only then is the second lookup made. A default of
    // 0 with a Unit_id of 4 gives 4.
    if (preferred != 0)
        return preferred;
    return shared::VarAsInt(
        dataaccess::RemoteDLookup(QStringLiteral("Items"), QStringLiteral("Unit_id"), where));
}

// The highest price of a sales invoice line of the item in that unit; 0 when none.
static Currency soldUnitPrice(const QString &ItemId, qint32 UnitId)
{
    return shared::VarAsCurr(
        dataaccess::RemoteDMax(QStringLiteral("Trans_b"), QStringLiteral("Price"),
                               criteria("SoldInUnit", itemUnit(ItemId, UnitId))));
}

Currency UnitSalesPrice(const QString &ItemId, qint32 UnitId)
{
    const Currency sold = soldUnitPrice(ItemId, UnitId);
    // A sold price wins even when the unit's own price differs: sold at 15.00 with a unit price of
    // 12.00 gives 15.00. Only a result of 0 falls through to the unit's row.
    if (!sold.isZero())
        return sold;
    return lookupMoney(QStringLiteral("Items_units"), QStringLiteral("Price"),
                       criteria("UnitOfItem", itemUnit(ItemId, UnitId)));
}

Currency DefaultSalesPrice(const QString &ItemId)
{
    // Takes from two to four lookups: one or two for the unit, then one or two for its price.
    // ReadItemFacts brings the same inputs in one call.
    return UnitSalesPrice(ItemId, DefaultItemUnit(ItemId));
}

void GetItemPrices(const QString &ItemId, qint32 UnitId, qint32 BatchId, qint32 ExpDate,
                   Currency &PurchPrice, Currency &SalesPrice)
{
    access::StockClient().GetItemPrices(ItemId, qint16(UnitId), BatchId, ExpDate, PurchPrice,
                                        SalesPrice);
}

void GetUnitPrices(const QString &ItemId, qint32 UnitId, Currency &PurchPrice,
                   Currency &SalesPrice)
{
    access::StockClient().GetUnitPrices(ItemId, qint16(UnitId), PurchPrice, SalesPrice);
}

void MaintainItemPrices(const QString &ItemId, qint32 UnitId, qint32 BatchId, qint32 ExpDate,
                        Currency PurchPrice, Currency SalesPrice, bool UpdatePurchPrice,
                        bool NoConfirm)
{
    // Either value is enough, so an item kept by expiry alone, with batch 0, still has its prices
    // compared and stored at batch level.
    const bool batchLevel = BatchId != 0 || ExpDate != 0;
    const QString unitWhere = criteria("UnitOfItem", itemUnit(ItemId, UnitId));
    const QString batchWhere =
        batchLevel ? criteria("BatchPrices", batchKey(ItemId, UnitId, BatchId, ExpDate))
                   : QString();
    // A price of 0 on the line counts as not given and never overwrites a stored one.
    // UpdatePurchPrice governs the purchase side only; the sales price below depends just on being
    // nonzero.
    if (UpdatePurchPrice && !PurchPrice.isZero()) {
        // Exactly one stored price is compared: the batch's when there is a batch or expiry, else
        // the unit's.
        const Currency stored = batchLevel ? lookupMoney(QStringLiteral("Items_prices"),
                                                         QStringLiteral("Purch_Price"), batchWhere)
                                           : lookupMoney(QStringLiteral("Items_units"),
                                                         QStringLiteral("Cost"), unitWhere);
        // One decision covers both writes: at batch level a Yes sets the batch and the unit, and a
        // No leaves both as they were. The lambda captures by reference, which holds because
        // maintain runs it before returning.
        maintain(ItemId, stored, PurchPrice, NoConfirm, StockPostingMsg::FixPurchasePrice, [&] {
            if (batchLevel)
                SetBatchCost(ItemId, UnitId, BatchId, ExpDate, PurchPrice);
            SetUnitCost(ItemId, UnitId, PurchPrice);
        });
    }
    if (!SalesPrice.isZero()) {
        const Currency stored = batchLevel ? lookupMoney(QStringLiteral("Items_prices"),
                                                         QStringLiteral("Sales_Price"), batchWhere)
                                           : lookupMoney(QStringLiteral("Items_units"),
                                                         QStringLiteral("Price"), unitWhere);
        // Asked separately from the purchase price, so the user may accept one and decline the
        // other.
        maintain(ItemId, stored, SalesPrice, NoConfirm, StockPostingMsg::FixSalesPrice, [&] {
            if (batchLevel)
                SetBatchSalesPrice(ItemId, UnitId, BatchId, ExpDate, SalesPrice);
            SetUnitSalesPrice(ItemId, UnitId, SalesPrice);
        });
    }
}

bool SetUnitCost(const QString &ItemId, qint32 UnitId, Currency Cost)
{
    SqlValues values = itemUnit(ItemId, UnitId);
    // Currency is not a type QVariant has a constructor for, so it is wrapped with fromValue.
    values.append({QStringLiteral("cost"), QVariant::fromValue(Cost)});
    return dataaccess::RemoteExec(stockPostingTexts().sql(QStringLiteral("SetUnitCost"), values));
}

bool SetUnitSalesPrice(const QString &ItemId, qint32 UnitId, Currency Price)
{
    SqlValues values = itemUnit(ItemId, UnitId);
    values.append({QStringLiteral("price"), QVariant::fromValue(Price)});
    return dataaccess::RemoteExec(
        stockPostingTexts().sql(QStringLiteral("SetUnitSalesPrice"), values));
}

void SetBatchCost(const QString &ItemId, qint32 UnitId, qint32 BatchId, qint32 ExpDate,
                  Currency Cost)
{
    // Returns nothing, unlike the unit setters, so a caller gets no answer here to test.
    access::StockClient().UpdateItemCost(ItemId, qint16(UnitId), BatchId, ExpDate, Cost);
}

void SetBatchSalesPrice(const QString &ItemId, qint32 UnitId, qint32 BatchId, qint32 ExpDate,
                        Currency Price)
{
    access::StockClient().UpdateItemSalesPrice(ItemId, qint16(UnitId), BatchId, ExpDate, Price);
}

} // namespace norvane::stock
