#pragma once
// The adjustment voucher: stock corrected by hand without a business event (document type 3),
// each line IN or OUT, typed, filled from the items whose stock went negative, or made by the
// server when a stocktaking sheet is adapted. An adjustment made from a sheet carries the
// sheet's number and refuses header edits, new lines, line deletion and filling.
#include "client/foundation/access/ProgressCallbacks.h"
#include "client/stock/AdjustPosting.h"
#include "client/frames/document/DocScreen.h"
#include "client/stock/lines/StockLineRules.h"

#include <functional>

class QLineEdit;
class QProgressBar;

namespace norvane::stock {

namespace AdjustMsg {
enum : int {
    LinkedLines = 6,
    Stocktaking = 10,
    Assembled = 47,
    NoQuantity = 48,
    FillQuestion = 116,
    FillFailed = 117,
    InitialQty = 118,
    Adjusted = 119,
};
}

// Type 3, "StockAdjust", "Stock_Adjust", with StockAdjustRules.
frames::document::DocType StockAdjustType();

// Progress of a long fill: the window the screen shows while the lines are written.
class FillProgress
{
public:
    virtual ~FillProgress() = default;
    virtual void start(int rows) { (void)rows; }
    virtual void step() {}
    virtual void finish() {}
};

// The adjustment's rules and what it keeps: the stocktaking sheets adapted into adjustments,
// read once per opening, and the current-stock label. A sheet's adjustment refuses header
// edits, new lines and line deletion (message 10).
class StockAdjustRules : public QObject, public frames::document::DocumentRules
{
    Q_OBJECT
public:
    explicit StockAdjustRules(frames::document::DocModel &doc);

    // Number of the stocktaking sheet adapted into the current adjustment; 0: none.
    int serialId() const;
    // The current stock of the line's store, item, batch and expiry; empty when no line item.
    QString currentStock() const { return m_currentStock; }
    void setCurrentStock(const QString &text);

    // Fill Grid: an empty adjustment gets an IN line for every stock row of its store whose
    // stock went negative (askQty proposes one quantity for all, 0: each row's own), in one
    // transaction; then the server recalculates the stock of the items with problems, its
    // progress on bar.
    void fillFromNegativeStock(const std::function<bool(int &)> &askQty, FillProgress &window,
                               access::ProgressTarget *bar);

    // ---- the frame's fixed points
    frames::document::DocumentLines *lines() override { return &m_lines; }
    // Reads the sheets' links again (with the header list).
    void dataOpened(frames::document::DocModel &doc) override;
    void refuse(frames::document::DocModel &doc, frames::document::DocAction action) override;
    void lineDefaults(frames::document::DocModel &doc) override;
    // An existing item, not assembled; one of IN and OUT, not below 0; batch and expiry.
    void checkLine(frames::document::DocModel &doc) override;
    // The unit's prices and the current stock of a chosen item.
    void itemChosen();
    void lineShown(frames::document::DocModel &doc) override;
    void lineGone(frames::document::DocModel &doc) override;
    // An empty adjustment made from a sheet frees the sheet when the screen closes.
    void closingEmpty(frames::document::DocModel &doc) override;

signals:
    void currentStockChanged(const QString &text);

private:
    frames::document::DocModel &m_doc;
    StockLineRules m_lines;
    data::DataSet m_sheets;
    QString m_currentStock;
};

// The adjustment's model with its rules.
using StockAdjustDoc = frames::document::RuledDocModel<StockAdjustRules>;

class TStockAdjust : public frames::document::DocScreen
{
    Q_OBJECT
public:
    static TStockAdjust *CreateForm(int transId);

    QLineEdit *xSerial_id = nullptr;
    QLabel *lblCurItemLedger = nullptr;
    QProgressBar *Bar = nullptr;
    n47::TsDBSpeedButtonMod *btnfill = nullptr;

private:
    explicit TStockAdjust(int transId);
    explicit TStockAdjust(StockAdjustDoc *doc);
    void fillGrid();
    void showSerial();

    StockAdjustRules &m_state;
};

// The command "StockAdjust" and the screen key "Stock_Adjust".
void registerStockAdjust();

} // namespace norvane::stock
