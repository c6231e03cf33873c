#pragma once
// The lines of a document of goods on the document frame: an item typed, scanned or picked
// (its barcode read, its default unit set, its name shown), its unit (size and prices), batch
// and expiry (typed, or taken from the store's stock rows), the checks of a saved line, the
// structured barcode that fills a whole line, the item's current stock beside the lines and
// the serial numbers of a line. Stock, purchasing, sales and point-of-sale documents use it.
//
//   t.lines = std::make_shared<StockLineRules>(StockLineOptions{.pickStockRows = true});
#include "client/frames/document/DocumentLines.h"
#include "client/stock/StockPosting.h"
#include "platform/core/Currency.h"

#include <functional>
#include <map>
#include <optional>
#include <utility>

namespace norvane::stock {

struct StockLineOptions {
    // The items Space offers in the item cell (stock::ItemPickFlags; 0: every item).
    int itemPickFlags = 0;
    // A new line keeps Price and Cost as they are instead of zeroing them.
    bool keepPricesOnNewLine = false;
    // With expiry dates in use, a line of an item kept without dates saves batch and expiry 0.
    bool zeroBatchWithoutDates = false;
    // The stock of the line's item in the header's store is shown while lines are typed.
    bool showCurrentQuantity = false;
    // ... and after a cancelled line it shows the line left current, blank only when no line
    // is left (else a cancel blanks it).
    bool quantityAfterCancel = false;
    // The document shows that stock itself (currentQuantity): it comes with a typed item's
    // facts, as with showCurrentQuantity.
    bool readsCurrentQuantity = false;
    // Cost and Price come from the item's stored prices: the unit's when an item is chosen,
    // the batch's when batch or expiry change (with expiry dates in use).
    bool proposePrices = false;
    // ... and the unit's again when the unit changes.
    bool unitProposesPrices = false;
    // Batch and expiry are taken from the store's stock rows (PickItemStock) and never typed.
    bool pickStockRows = false;
    // Space in the batch or expiry cell (with expiry dates in use, for an item kept by date)
    // fills both from the store's stock rows, rows without stock included; typing stays open.
    bool spaceListsStockRows = false;
    // After the stock row picked for a typed item, the line is saved only with a batch above 0.
    bool stockPickNeedsBatch = false;
    // A changed unit reads its size into Unit_qty.
    bool unitSetsUnitQty = true;
    // A structured barcode's price (custom layout) goes into the line's Price.
    bool barcodeSetsPrice = true;
    // The line toolbar's serial numbers button shows.
    bool serials = true;
    // An existing item was typed or picked for the line (in Item_id) and its default unit set
    // (and the unit's prices, with proposePrices). Set, it replaces the zeroing of batch and
    // expiry.
    std::function<void(frames::document::DocModel &)> itemChosen;
    // The line's unit was changed (after Unit_qty, when unitSetsUnitQty).
    std::function<void(frames::document::DocModel &)> unitChosen;
};

class StockLineRules : public frames::document::DocumentLines
{
public:
    explicit StockLineRules(StockLineOptions options = {});
    std::unique_ptr<frames::document::DocumentLines> clone() const override;

    const StockLineOptions &options() const { return m_options; }

    void linesOpened(frames::document::DocModel &doc) override;
    void newLine(frames::document::DocModel &doc) override;
    void lineEditing(frames::document::DocModel &doc) override;
    // Item (CheckItemExists), unit (CheckItemUnit), not assembled, batch and expiry, unit and
    // a quantity of at least 1.
    void checkLine(frames::document::DocModel &doc) override;
    void lineShown(frames::document::DocModel &doc) override;
    void lineGone(frames::document::DocModel &doc) override;
    // A structured barcode fills item, batch, expiry, quantity and price, saves the line and
    // starts the next one.
    bool fillFromScan(frames::document::DocModel &doc, const QString &text) override;
    void buildLineToolbar(frames::document::DocScreen &screen) override;
    bool gridSpace(frames::document::DocScreen &screen) override;
    bool gridKey(frames::document::DocScreen &screen, QKeyEvent *event) override;

    // CheckItemExists and CheckItemUnit (with their messages) for the line being edited, on
    // the facts below.
    bool checkLineItem(const frames::document::DocModel &doc, const QString &item);
    bool checkLineUnit(const frames::document::DocModel &doc, const QString &item, int unit);
    // The facts of an item and of its unit, as a line in edit uses them: a typed item is read
    // anew (with its stock where the document shows it, and its default unit); an item and
    // unit that this document's open lines already read, and found, are taken as read, so an
    // edit that keeps them asks nothing. An unknown item or unit is asked again in the next
    // line. With no line in edit they are read anew.
    const LineItemFacts &lineItemFacts(const frames::document::DocModel &doc,
                                       const QString &item) const;
    const LineUnitFacts &lineUnitFacts(const frames::document::DocModel &doc, const QString &item,
                                       int unit) const;
    // Items.Use_Date and Items.Is_Asm of an item.
    bool itemUsesDate(const frames::document::DocModel &doc, const QString &itemId) const;
    bool itemIsAssembled(const frames::document::DocModel &doc, const QString &itemId) const;

    // The stock of the line's item (and batch and expiry when the item uses dates) in the
    // header's store, as the stock service answers it; 0 without an item. Within a line's edit
    // an answer already read for the same place (the typed item's facts) is taken again.
    Currency currentQuantity(const frames::document::DocModel &doc) const;
    // Space in the batch or expiry cell, or after a typed item: the line takes batch and
    // expiry from the store's stock rows (one row without a window); with usePrice a picked
    // price above 0 becomes the line's Price. False when the item is kept without dates.
    bool pickStockRow(frames::document::DocModel &doc, bool usePrice, bool showZeroQty = false);
    // Space after an item number was typed (no structured barcode) on a document whose batches
    // come from stock rows: the row is picked when the item uses dates, then the line is saved
    // and the next one started.
    void acceptTypedItem(frames::document::DocModel &doc);

private:
    void itemChanged(frames::document::DocModel &doc, data::Field &field);
    void setUnitQty(frames::document::DocModel &doc);
    void batchChanged(frames::document::DocModel &doc);
    void proposeUnitPrices(frames::document::DocModel &doc);
    void showCurrentQuantity(frames::document::DocModel &doc);
    void clearCurrentQuantity(frames::document::DocModel &doc);
    // Where the line's stock is: the header's store, the line's item, batch and expiry.
    struct StockPlace {
        int store = 0;
        QString item;
        int batch = 0;
        int expiry = 0;
        bool operator==(const StockPlace &) const = default;
    };
    StockPlace stockPlace(const frames::document::DocModel &doc, const QString &item) const;
    // Reads the item's facts anew and keeps them (see lineItemFacts).
    const LineItemFacts &readItemFacts(const frames::document::DocModel &doc,
                                       const QString &item) const;
    // A new line or an edit: what only one line's edit may use goes.
    void forgetLineFacts();

    StockLineOptions m_options;
    // The facts read of items and units (nodes: a reference handed out stays valid).
    mutable std::map<QString, LineItemFacts> m_itemFacts;
    mutable std::map<std::pair<QString, int>, LineUnitFacts> m_unitFacts;
    // The stock read within this line's edit.
    mutable std::optional<std::pair<StockPlace, Currency>> m_quantity;
};

} // namespace norvane::stock
