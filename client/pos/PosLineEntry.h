#pragma once
// The lines of a point-of-sale ticket: typed, scanned or picked items priced by the sales line
// pricing (the till's cost rule, a scan's quantity and price kept, item and unit rules bound),
// checked in the till's order, and each saved or deleted by one call of the stock service that
// moves stock and the item ledger, writes the row and totals the ticket; the answer is merged
// into the line and the header, nothing is read again.
//
// What the ticket learns of an item (its facts, its units' sizes and prices) is held for the
// ticket: scanning an item that is already on it costs the line's save only.
#include "client/stock/lines/SalesLinePricing.h"
#include "client/stock/StockPosting.h"
#include "platform/core/Currency.h"

#include <QString>

#include <functional>
#include <map>
#include <optional>
#include <utility>

namespace norvane::frames::document {
class DocModel;
} // namespace norvane::frames::document

namespace norvane::pos {

class PosLineEntry
{
public:
    // touch: the touch till's discount rule (a percent typed on a line of quantity 0 clears
    // its price and cost).
    explicit PosLineEntry(frames::document::DocModel &doc, bool touch = false);

    // ---- the frame's points
    void linesOpened();
    void lineDefaults();
    void lineInserting();
    void lineEditing();
    void lineDeleting();
    // The checks of a line before its save, in order; each refusal is shown and aborts.
    void checkLine();
    // The one call of a line's save or deletion; the answer merged.
    bool saveLine();
    bool deleteLine();
    // The save committed: the sales price of the item may be fixed (asked when it differs).
    void lineSaved();
    void lineShown();
    void forgetTicket();
    // What the store holds may have changed elsewhere (a return, another till): the held
    // quantities are read again and the label shows the current line's item, or the item it
    // showed last.
    void forgetStock();

    // Text in the item cell confirmed (Space): a structured code fills the line from its
    // tokens, a plain code enters its item; the line is saved and the next one started. False
    // when the line was refused (the reason shown; the line stays as typed).
    bool confirmItem(const QString &typed);
    // Saves the line in edit and starts the next one (Enter, or Space after a pick).
    bool saveTyped();
    // With dates in use and an item kept by date: the line (put in edit) takes a batch and
    // expiry of the store's stock rows (one row is taken without a window) and a row's price
    // above 0. False, nothing picked, for an item not kept by date or with dates not in use.
    bool pickStockRow();
    // Saves the line unless its picked batch is refused (below 0), then starts the next one.
    bool saveAfterPick();

    // lblCurItemLedger: what the store holds of the line's item, batch and expiry.
    QString stockText() const { return m_stock ? m_stock->toString() : QString(); }
    std::function<void()> stockShown;
    // The item carries VAT (its held facts).
    bool itemHasVat(const QString &item) { return itemFacts(item).hasVat; }

    sales::SalesLinePricing pricing;
    bool pasringBarcode = false;

private:
    const stock::LineItemFacts &itemFacts(const QString &item);
    const stock::LineUnitFacts &unitFacts(const QString &item, int unit);
    // The item a typed code names: itself, or the item of its Items_Barcode row.
    QString itemOfCode(const QString &code);
    void showStock(std::optional<Currency> qty);
    void mergeTotals(Currency items, Currency discA, Currency discB, Currency tax, Currency net);
    bool paid() const;
    [[noreturn]] void refuse(int msgId);

    frames::document::DocModel &m_doc;
    std::map<QString, stock::LineItemFacts> m_items;
    std::map<std::pair<QString, int>, stock::LineUnitFacts> m_units;
    std::map<QString, QString> m_barcodes;
    std::optional<Currency> m_stock;
    QString m_stockItem; // the item whose quantity the label shows
};

} // namespace norvane::pos
