#pragma once
// What sets one kind of stock or purchase document apart on the document screen: its type and
// names, its texts, how it checks rights, what a header save may change and what a saved line
// does to stock. Each document screen fills one of these; DocModel and DocScreen do the rest.
//
//   DocType t;
//   t.transType = 1; t.commandName = "StockIn"; t.screenKey = "Stock_In";
//   t.posting = std::make_shared<InPosting>();
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace norvane::stock {

class PostingPolicy;

// Silent: HasRight, the action does not happen or the permission text is raised.
// Require: the "Sorry, you are not permitted to ..." refusals.
enum class RightsStyle { Silent, Require };

// A column of the lines grid: the field shown in Arabic and in English, the titles, and whether
// it shows only when batches and expiry dates are used.
struct LineColumn {
    const char *fieldA;
    const char *fieldE;
    const char *english;
    const char *arabic;
    bool readOnly = false;
    bool dated = false;
};

struct DocType {
    int transType = 0;
    QString commandName; // the opener's name: "StockIn"
    QString screenKey;   // rights and texts: "Stock_In"
    QString titleE;      // "Receiving voucher"
    QString titleA;      // "سند إدخال"
    // The screen's texts resource (":/texts/<textTable>.json"): messages and SQL texts.
    QString textTable;
    QString headerTable = QStringLiteral("Trans_a");
    QString lineTable = QStringLiteral("Trans_b");
    RightsStyle rights = RightsStyle::Silent;
    // A saved header may change store and date while it has lines (the lines follow).
    bool headerChangesWithLines = true;
    // The lines are read again from the server after each header save.
    bool reopenLinesAfterHeaderSave = true;
    // The frame checks item, unit, batch and quantity before a line is saved; false when the
    // document's own checks (run first, with its own messages) cover them.
    bool frameChecksLines = true;
    // The lines grid's columns; empty: the frame's own (item, names, batch and expiry, unit,
    // quantity, prices and their totals). The first columns keep the frame's order: item, item
    // name, [batch, expiry,] unit, unit name, quantity.
    std::vector<LineColumn> lineColumns;
    // A line whose save is refused after its postings (its row or a step after it) stays in
    // edit with what was typed, instead of going back to what the server holds.
    bool keepRefusedLines = false;
    // The items Space offers in the item cell (stock::ItemPickFlags; 0: every item).
    int itemPickFlags = 0;
    // The printout of one document; empty: the Print button does nothing.
    std::function<void(int storeId, int transId)> print;
    // Stock effects of lines; never null (NonePosting for documents without stock).
    std::shared_ptr<PostingPolicy> posting;

    // "Stock_In" + "db1", the provider names of the screen's data sets.
    QString provider(const char *dataSetName) const
    {
        return screenKey + QLatin1String(dataSetName);
    }
};

} // namespace norvane::stock
