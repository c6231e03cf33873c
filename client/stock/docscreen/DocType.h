#pragma once
// What sets one kind of stock or purchase document apart on the document screen: its type and
// names, its texts, how it checks rights, what a header save may change and what a saved line
// does to stock. Each document screen fills one of these; DocModel and DocScreen do the rest.
//
//   DocType t;
//   t.transType = 1; t.commandName = "StockIn"; t.screenKey = "Stock_In";
//   t.posting = std::make_shared<InPosting>();
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace norvane::stock {

class PostingPolicy;
class DocModel;

// A change the frame is about to make, offered to the document's own guard.
enum class DocChange { HeaderEdit, LineInsert, LineEdit, LineDelete, DocumentDelete };

// One column of the lines grid: the field by language, its titles, read-only or typed.
struct DocGridColumn {
    QString fieldA;
    QString fieldE;
    QString titleE;
    QString titleA;
    bool readOnly = false;
};

// Silent: HasRight, the action does not happen or the permission text is raised.
// Require: the "Sorry, you are not permitted to ..." refusals.
enum class RightsStyle { Silent, Require };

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
    // The printout of one document; empty: the Print button does nothing.
    std::function<void(int storeId, int transId)> print;
    // Stock effects of lines; never null (NonePosting for documents without stock).
    std::shared_ptr<PostingPolicy> posting;

    // ---- documents on their own tables (orders, requests, offers, collections). Every option
    // below defaults to the stock documents' behaviour on Trans_a/Trans_b.
    // The screen's own message numbers for the frame's messages (DocMsg -> the screen's id).
    QHash<int, int> messageIds;
    // The header carries a store: defaulted from UseDefaultStore, checked on save.
    bool hasStore = true;
    // The lines may carry batch and expiry columns (with the setting UseExpireDate).
    bool usesBatches = true;
    // The lines keep serial numbers (the line toolbar's serials button).
    bool lineSerials = true;
    // New headers are numbered over the whole header table instead of per type.
    bool numberOverTable = false;
    // The header's and the line's checks before a save; set, they replace the frame's own
    // (store and date; item, unit, batch and quantity). They refuse by throwing.
    std::function<void(DocModel &)> checkHeader;
    std::function<void(DocModel &)> checkLine;
    // Defaults of a new header and a new line, after the frame's.
    std::function<void(DocModel &)> newHeader;
    std::function<void(DocModel &)> newLine;
    // Refuses a change by throwing (after the frame's deleted-document check).
    std::function<void(DocModel &, DocChange)> guard;
    // An item typed in a line was found: after the frame has set its default unit.
    std::function<void(DocModel &, const QString &item)> itemEntered;
    // The line numbering criteria; empty: store, type and number of the header.
    std::function<QString(const DocModel &)> lineCriteria;
    // Soft deletion of a document with lines, after the question; empty: the stock service's.
    // Answers whether the document was deleted.
    std::function<bool(DocModel &)> softDelete;
    // The header's or the lines' data set was opened (its fields are new): field handlers.
    std::function<void(DocModel &)> headerOpened;
    std::function<void(DocModel &)> linesOpened;
    // A line's calculated fields, after the frame's.
    std::function<void(DocModel &)> calcLine;
    // The document holds rows besides its lines (a deletion then keeps it as deleted rather
    // than removing it); empty: only the lines count.
    std::function<bool(const DocModel &)> hasOtherRows;
    // The item picker's flags of the grid's Space (ItemPickFlag: no assembled items, buyable
    // items only ...); 0: every item.
    int itemPickFlags = 0;
    // The lines are never typed on the screen (a view of other rows): Space in the grid opens
    // no picker.
    bool linesTyped = true;
    // Header fields besides Trans_date that hold integer dates and show as dates.
    QStringList headerDates;
    // The grid's columns; empty: the frame's stock columns.
    QList<DocGridColumn> columns;
    // The total's caption; empty: purchase and sales totals.
    QString totalCaptionE;
    QString totalCaptionA;

    // "Stock_In" + "db1", the provider names of the screen's data sets.
    QString provider(const char *dataSetName) const
    {
        return screenKey + QLatin1String(dataSetName);
    }
};

} // namespace norvane::stock
