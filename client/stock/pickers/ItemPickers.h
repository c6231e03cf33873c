#pragma once
// The item, unit and batch pickers that every line of a stock, purchase or sales screen asks
// through, and the barcode lookup. Each picker is a modal window (see Picker.h) that answers the
// chosen key or its cancel value.
//
//   const QString item = stock::PickItem(stock::pCanBuy);        // "" on cancel
//   const qint16 unit = stock::PickItemUnit(item);                // 0 on cancel
//   Currency price;
//   stock::PickItemStock(store, item, batchField, expField, price, unit, false);
//
// Scripted answers (ScopedPickerAnswers) are rows with these fields:
//   FormSelectItem: "Item_id"; FormSelectItemUnit: "Unit_id"; FormSelectUnits: "item_id";
//   FormSelectItemStock: "Batch_id", "Exp_date", "Price", "Stock".
#include "platform/core/Currency.h"

#include <QString>

#include <optional>
#include <vector>

class QWidget;

namespace norvane::data {
class Field;
}

namespace norvane::stock {

// The item flags of PickItem: each adds its condition to the list's base filter.
enum ItemPickFlag {
    pNoAsm = 1,   // no assembled items: Is_asm=0
    pAsmOnly = 2, // assembled items only (ignored with pNoAsm): Is_asm<>0
    pCanBuy = 4,  // items that may be bought: Can_buy<>0
    pCanSell = 8, // items that may be sold: Can_sell<>0
};
using ItemPickFlags = int;

// The base filter of the flags, each condition in parentheses, joined by " And ".
QString ItemFlagsCriteria(ItemPickFlags flags);

// The item picker: the chosen Item_id; "" on cancel, for an empty list, or at once when an item
// picker window is already open (it is brought to the front).
QString PickItem(ItemPickFlags flags = 0);
// The criterion form: the list is the items under criteria (a condition on Items built by the
// caller from quoted values), without a search line. "" on cancel or when already open; errors
// while the window is built or shown are swallowed and answer "".
QString PickItem(const QString &criteria);

// The units of one item: the chosen Unit_id; 0 on cancel, when the item has no units ("No
// records.") or when the window is already open. The field variant uses the field's text.
qint16 PickItemUnit(const QString &itemId);
qint16 PickItemUnit(const data::Field *itemField);

// The measurement units, only those of the item when itemId is not empty: the chosen unit
// number (LUnit.item_id); 0 on cancel, for an empty list or when already open.
qint16 PickUnit(const QString &itemId = QString());

// The batches and expiry dates of the item in the store. With exactly one row it is taken
// without a window. On an answer batchId, expDate and price get the row's values and the row's
// stock is answered; on an empty list OK sets all three to 0. Cancel, or a window already open:
// nothing changes, the answer is 0. unitId 0: prices from the batch's first purchase line,
// otherwise the batch prices of that unit. showZeroQty lists rows whose stock is 0 as well.
Currency PickItemStock(qint16 storeId, const QString &itemId, int &batchId, int &expDate,
                       Currency &price, qint16 unitId, bool showZeroQty);
// The same writing into the integer fields of the caller's line (which must be in edit or
// insert state).
Currency PickItemStock(qint16 storeId, const QString &itemId, data::Field *batchField,
                       data::Field *expDateField, Currency &price, qint16 unitId,
                       bool showZeroQty);

// One row of the stock-row list.
struct StockRow {
    int batchId = 0;
    int expDate = 0; // yyyymmdd, 0 for goods without expiry
    Currency stock;
    Currency cost;
    Currency price;
};

// The stock rows of the item in the store (rows never moved and rows in deficit left out),
// ordered by batch and expiry, with their prices as PickItemStock shows them. False on a
// failure, with the text in error.
bool LoadStockRows(qint16 storeId, const QString &itemId, qint16 unitId, bool showZeroQty,
                   std::vector<StockRow> &rows, QString *error = nullptr);

// The row of an expiry month among loaded rows, without a window. expDate comes in as a month
// yyyymm (0 for goods without expiry). A row found sets batchId, expDate (its full date) and
// price and its stock is answered; several rows of the month: the first whose stock is not 0,
// else the last. A month still left in expDate becomes its 28th day (yyyymm28).
Currency WalkExpiryMonth(const std::vector<StockRow> &rows, int &batchId, int &expDate,
                         Currency &price);
// The same over the store's rows of the item (zero-stock rows included); 0 and nothing changed
// when a stock-row window is open; errors are not shown.
Currency FindStockByExpiryMonth(qint16 storeId, const QString &itemId, int &batchId, int &expDate,
                                Currency &price);

// The item find dialog (conditions on code, name, group and vendor), modal over parent: the
// condition built on OK, nothing on Cancel. Another catalogue names its code condition among
// the dialog's texts (SelectItemFind.json) and may leave the group and vendor boxes off.
struct ItemFindOptions {
    QString codeSql = QStringLiteral("Code");
    bool groupAndVendor = true;
};
std::optional<QString> FindItemCriteria(QWidget *parent, const ItemFindOptions &options = {});

// The item of a scanned barcode: "" when no item carries it (never "0"). With the picker, a
// barcode on several items opens the item picker listing only those items ("" on cancel), and
// errors are swallowed; without it the first item found is answered.
QString ItemFromBarcode(const QString &barcode, bool usePicker);

} // namespace norvane::stock
