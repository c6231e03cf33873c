#pragma once
// The client's stock posting routines: every document screen sends a line's stock, item-ledger,
// reservation and purchase-order effects to the stock service (TTStockClient) through them,
// checks an item or unit before a line is accepted, proposes units and sales prices and keeps
// the stored prices in step with a posted line. UI-free; they block until the server answers.
//
// Two modes: current (store, item, batch, expiry and unit from the line's fields) and old values
// (useOld: from the line snapshot `Old`, taken before the line was edited, so that what the
// line posted before can be reversed). The store-number variants always send the store passed.
// Quantities, unit quantity and cost are passed by the caller, already signed and in main
// units. The routines undo nothing themselves: the screen brackets a save in a
// dataaccess::DocumentTransaction and rolls back on a refusal.
//
//   try {
//       dataaccess::DocumentTransaction trans;
//       stock::AddLineToStock(store, item, batch, exp, unit, unitQty, qtyIn, cost, old, false);
//       trans.commit();
//   } catch (const stock::StockRefusal &e) {   // rolled back by now
//       e.show();
//   }
#include "client/foundation/dataaccess/PostingRefusal.h"
#include "common/shared/DocumentRecords.h"
#include "common/remote/StockRecords.h"
#include "platform/core/Currency.h"

#include <QString>

#include <stdexcept>

namespace norvane::data {
class DataSet;
class Field;
} // namespace norvane::data

namespace norvane::stock {

using data::Field;
using shared::TTrans_a;
using shared::TTrans_b;

// A refusal of the stock service, at the posting or at the commit of the save around it.
using StockRefusal = dataaccess::PostingRefusal;

// Posting routines. A refusal of AddLineToStock, RemoveLineFromStock and MoveReceiptToStore
// throws StockRefusal (they answer true otherwise); the others answer the server's Boolean.
bool AddLineToStock(const Field *StoreField, const Field *ItemField, const Field *BatchField,
                    const Field *ExpDateField, const Field *UnitField, Currency UnitQty,
                    Currency Qty, Currency Cost, const TTrans_b &Old, bool UseOld);
bool AddLineToStock(qint32 Store, const Field *ItemField, const Field *BatchField,
                    const Field *ExpDateField, const Field *UnitField, Currency UnitQty,
                    Currency Qty, Currency Cost, const TTrans_b &Old, bool UseOld);
bool RemoveLineFromStock(const Field *StoreField, const Field *ItemField, const Field *BatchField,
                         const Field *ExpDateField, const Field *UnitField, Currency UnitQty,
                         Currency Qty, const TTrans_b &Old, bool UseOld);
bool RemoveLineFromStock(qint32 Store, const Field *ItemField, const Field *BatchField,
                         const Field *ExpDateField, const Field *UnitField, Currency UnitQty,
                         Currency Qty, const TTrans_b &Old, bool UseOld);
// Books the quantities to the item's ledger month of the date field (its old value with
// UseOld: the value it had before the pending change). A server failure reaches the caller as
// the call's error.
void UpdateLineItemLedger(const Field *StoreField, const Field *ItemField, const Field *DateField,
                          Currency QtyIn, Currency QtyOut, const TTrans_b &Old, bool UseOld);
void UpdateLineItemLedger(qint32 Store, const Field *ItemField, const Field *DateField,
                          Currency QtyIn, Currency QtyOut, const TTrans_b &Old, bool UseOld);
// Many lines in one call each, all or nothing: each line into (or out of) stock as
// AddLineToStock (RemoveLineFromStock) posts it, and into the item ledger's month of its date as
// UpdateLineItemLedger books it. Quantities are signed: a negative one takes a line back. Throws
// StockRefusal with the first refusal; nothing of the call stays then. An empty list sends
// nothing; a list longer than one call takes (remote::MaxListRows) goes in several calls, which
// the document's transaction keeps whole.
using remote::StockAdjustment;
using remote::StockLine;
// Receipts into Store; a line's positive cost becomes its unit's cost.
bool AddLinesToStock(qint32 Store, const QList<StockLine> &Lines);
// Issues out of Store.
bool RemoveLinesFromStock(qint32 Store, const QList<StockLine> &Lines);
// Reservations in Store (a negative quantity releases), counted out in the ledger months.
bool ReserveLines(qint32 Store, const QList<StockLine> &Lines);
// Transfers out of FromStore into ToStore.
bool MoveLines(qint32 FromStore, qint32 ToStore, const QList<StockLine> &Lines);
// Adjustments of Store: each line's quantity in, then its quantity out.
bool AdjustLines(qint32 Store, const QList<StockAdjustment> &Lines);

// The stock key, unit and date of a document line as the posting policies send it: from the
// line's fields, or as the line was before its edit (the snapshot's store, item, batch, expiry
// and unit, and the date field's value as loaded). The unit quantity is always the current one.
struct LineKey {
    qint32 store = 0;
    QString item;
    qint32 batch = 0;
    qint32 expDate = 0;
    qint16 unit = 0;
    Currency unitQty;
    qint32 date = 0; // yyyymmdd

    // The lines data set's current row; a data set without Store_id gives store 0.
    static LineKey current(const data::DataSet &lines);
    static LineKey before(const data::DataSet &lines, const TTrans_b &old);

    // The same position apart from the store: item, batch and expiry.
    bool sameStockKey(const LineKey &other) const
    {
        return item == other.item && batch == other.batch && expDate == other.expDate;
    }
    StockLine stockLine(Currency qty, Currency cost = Currency()) const;
    StockAdjustment adjustment(Currency qtyIn, Currency qtyOut) const;
};
bool ReserveLineStock(const Field *StoreField, const Field *ItemField, const Field *BatchField,
                      const Field *ExpDateField, const Field *UnitField, Currency UnitQty,
                      Currency Qty, const TTrans_b &Old, bool UseOld);
bool UpdateLinePurchaseOrder(const Field *StoreField, const Field *OrderIdField,
                             const Field *ItemField, Currency Qty, const TTrans_b &Old,
                             bool UseOld);
// Moves every line of the document (old store from the header snapshot) to the header's store.
bool MoveReceiptToStore(const Field *NewStoreField, qint32 TransType, qint32 TransId,
                        const TTrans_a &OldHeader);
bool MoveIssueToStore(const Field *NewStoreField, qint32 TransType, qint32 TransId,
                      const TTrans_a &OldHeader);

// Item checks: with ShowMessage a failed check shows its error box; none aborts.
bool CheckItemExists(const Field *ItemField, bool ShowMessage);
bool CheckItemExists(const QString &ItemId, bool ShowMessage);
bool CheckItemUnit(const Field *ItemField, const Field *UnitField, bool ShowMessage);
bool CheckItemUnit(const QString &ItemId, qint32 UnitId, bool ShowMessage);
bool CheckCanBuyItem(const Field *ItemField, bool ShowMessage);
bool CheckCanBuyItem(const QString &ItemId, bool ShowMessage);
bool CheckCanSellItem(const Field *ItemField, bool ShowMessage);
bool CheckCanSellItem(const QString &ItemId, bool ShowMessage);

// What a document line needs of its unit, read in one server call.
struct LineUnitFacts {
    bool inList = false; // the unit number is in the unit list
    bool ofItem = false; // and defined for the item
    Currency unitQty;    // the unit's size, cost and price (Items_units), 0 without a row
    Currency cost;
    Currency price;
    Currency soldPrice; // the highest price of a sales invoice line in that unit, else 0
    // As UnitSalesPrice: the highest sold price, else the unit's.
    Currency salesPrice() const { return soldPrice.isZero() ? price : soldPrice; }
};
// What a document line needs of its item, read in one server call.
struct LineItemFacts {
    bool exists = false;
    bool canBuy = false;
    bool canSell = false;
    bool isAssembled = false;
    bool hasVat = false;
    bool usesDate = false;
    qint32 defaultUnit = 0;         // as DefaultItemUnit
    qint32 barcodes = 0;            // rows of Items_Barcode whose BarCode is the text asked about
    LineUnitFacts defaultUnitFacts; // of defaultUnit, read in the same call
    Currency storeQty; // the item's stock where it was asked for, as GetCurrentQuantity
};
// Of the text typed as an item number; with a StoreId other than 0 its stock there as well
// (of the batch and expiry when the item is kept by date).
LineItemFacts ReadItemFacts(const QString &ItemId, qint32 StoreId = 0, qint32 BatchId = 0,
                            qint32 ExpDate = 0);
LineUnitFacts ReadUnitFacts(const QString &ItemId, qint32 UnitId);
// The checks above on facts already read, with the same boxes.
bool CheckItemExists(const LineItemFacts &Facts, bool ShowMessage);
bool CheckCanBuyItem(const LineItemFacts &Facts, bool ShowMessage);
bool CheckCanSellItem(const LineItemFacts &Facts, bool ShowMessage);
bool CheckItemUnit(const LineUnitFacts &Facts, bool ShowMessage);

// Lookups.
// Items.Default_Unit_id when not 0, else Items.Unit_id (the main unit).
qint32 DefaultItemUnit(const QString &ItemId);
// The highest price of a sales invoice line of the item in that unit, else Items_units.Price.
Currency UnitSalesPrice(const QString &ItemId, qint32 UnitId);
Currency DefaultSalesPrice(const QString &ItemId);
void GetItemPrices(const QString &ItemId, qint32 UnitId, qint32 BatchId, qint32 ExpDate,
                   Currency &PurchPrice, Currency &SalesPrice);
void GetUnitPrices(const QString &ItemId, qint32 UnitId, Currency &PurchPrice,
                   Currency &SalesPrice);

// Price maintenance after a line was saved: unit prices, and batch prices as well when BatchId
// or ExpDate is not 0. A stored price of 0 is set without asking; a different one with
// NoConfirm, or after "Fix purchase price(<item>)" / "Fix sales price(<item>)" (default No).
void MaintainItemPrices(const QString &ItemId, qint32 UnitId, qint32 BatchId, qint32 ExpDate,
                        Currency PurchPrice, Currency SalesPrice, bool UpdatePurchPrice,
                        bool NoConfirm);
// Items_units.Cost / Price of the item's unit (RemoteExec; false with its error box).
bool SetUnitCost(const QString &ItemId, qint32 UnitId, Currency Cost);
bool SetUnitSalesPrice(const QString &ItemId, qint32 UnitId, Currency Price);
// Items_prices.Purch_Price / Sales_Price of the batch (inserted when missing).
void SetBatchCost(const QString &ItemId, qint32 UnitId, qint32 BatchId, qint32 ExpDate,
                  Currency Cost);
void SetBatchSalesPrice(const QString &ItemId, qint32 UnitId, qint32 BatchId, qint32 ExpDate,
                        Currency Price);

} // namespace norvane::stock
