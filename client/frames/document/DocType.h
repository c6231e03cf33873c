#pragma once
// What sets one kind of document apart on the document screen: its type and names, its texts,
// how it checks rights, what a header save may change, what its lines are made of and what a
// saved line posts. Each document screen fills one of these; DocModel and DocScreen do the rest.
//
//   DocType t;
//   t.transType = 1; t.commandName = "StockIn"; t.screenKey = "Stock_In";
//   t.posting = std::make_shared<InPosting>();
//   t.lines = std::make_shared<StockLineRules>();
#include "client/foundation/ui/ScreenTexts.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace norvane::frames::document {

class DocModel;
class DocumentLines;
class DocumentRules;
class PostingPolicy;

// The frame's operations a document may refuse on its own terms (DocumentRules::refuse).
enum class DocAction {
    HeaderEdit,
    HeaderSave,
    LineInsert,
    LineEdit,
    LineDelete,
    DateChange,
    DocumentDelete
};

// One grid column: the field shown in Arabic and in English, its titles, read-only or not.
struct DocGridColumn {
    const char *fieldA;
    const char *fieldE;
    const char *english;
    const char *arabic;
    bool readOnly = false;
    // A batch or expiry column shown whatever UseExpireDate says.
    bool keptWithoutDates = false;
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
    QString headerTable = stockHeaderTable();
    QString lineTable = QStringLiteral("Trans_b");
    // The stock documents' header table, the default.
    static QString stockHeaderTable() { return QStringLiteral("Trans_a"); }
    // The document's headers are on the stock documents' table.
    bool onStockTables() const
    {
        return headerTable.compare(stockHeaderTable(), Qt::CaseInsensitive) == 0;
    }
    RightsStyle rights = RightsStyle::Silent;
    // A saved header may change store and date while it has lines (the lines follow).
    bool headerChangesWithLines = true;
    // The lines are read again from the server after each header save.
    bool reopenLinesAfterHeaderSave = true;
    // A line whose save is refused after its postings (its row or a step after it) stays in
    // edit with what was typed, instead of going back to what the server holds.
    bool keepRefusedLines = false;
    // A saved line's row waits for the header that its save step (lineSaved) saves: both go to
    // the server in one call. The step sees the row not yet stored (DocModel::lineApplyPending).
    bool lineAppliesWithHeader = false;
    // The printout of one document; empty: the Print button does nothing.
    std::function<void(int storeId, int transId)> print;
    // Stock effects of lines; never null (NonePosting for documents without stock).
    std::shared_ptr<PostingPolicy> posting;
    // The rules of the lines' fields (each model works on a copy); null: rows only.
    std::shared_ptr<const DocumentLines> lines;

    // ---- options; each default keeps the receiving voucher's behaviour
    // Provider suffixes of the item, unit and store name lookups where they are not the
    // frame's own (Q21, Q22, Q23): {"Q21", "Q3"}.
    QHash<QString, QString> lookupSets;
    // Calculated line totals: Cost x Qty and Price x Qty.
    QString purchTotalField = QStringLiteral("TotalPurch");
    QString salesTotalField = QStringLiteral("TotalSales");
    // Lines also need the Edit right (unless the header was created here) to be added and the
    // Delete and Edit rights to be deleted, a header being typed is saved before a line goes
    // into edit, and the Delete button checks Delete and Edit in the document's rights style.
    bool strictRights = false;
    // Before a line goes into edit the lines are read again from the server, so that the line's
    // snapshot is the stored line and not what the grid showed (another user may have changed
    // or deleted it since).
    bool rereadLineBeforeEdit = false;
    // ---- the table shape; the defaults are Trans_a/Trans_b's
    // Headers and lines carry Trans_type; without it a new header's number is the highest of
    // the whole header table plus 1.
    bool typeColumn = true;
    // The line column holding the item (its names come from the item lookup's column of the
    // same name) and, with the unit, making a line whose totals are calculated.
    QString itemField = QStringLiteral("Item_id");
    // Closing the screen on a saved header without lines removes the header.
    bool deleteEmptyOnClose = true;
    // The header fields the lines hang on: the placeholders of the "Lines" text and the fields
    // a new line copies.
    QStringList lineMasterFields = {QStringLiteral("Trans_id")};
    // The grid's columns instead of the frame's (batch and expiry columns go without
    // UseExpireDate); empty: the frame's.
    std::vector<DocGridColumn> columns;

    // The document's own rules (DocumentRules), made for each model; empty: the frame's alone,
    // or rules of a known class given to a RuledDocModel.
    std::function<std::unique_ptr<DocumentRules>(DocModel &)> rules;

    // ---- documents on their own tables (orders, requests, offers, collections). Every option
    // below defaults to the stock documents' behaviour on Trans_a/Trans_b.
    // The screen's own message numbers for the frame's messages (DocMsg -> the screen's id).
    QHash<int, int> messageIds;
    // The header carries a store: defaulted from UseDefaultStore, checked on save.
    bool hasStore = true;
    // The lines may carry batch and expiry columns (with the setting UseExpireDate).
    bool usesBatches = true;
    // New headers are numbered over the whole header table instead of per type.
    bool numberOverTable = false;
    // The type of the postponed documents that share this type's number range (0: none): a new
    // header never takes a number one of them holds.
    int sharedRangeType = 0;
    // The frame checks a saved header's store and date before the rules' checkHeader; off,
    // the rules' are the only header checks.
    bool frameHeaderChecks = true;

    // The first part of the screen's provider names; empty: the screen key.
    QString providerPrefix;

    // The provider suffix of the frame's lookup Q21, Q22 or Q23.
    QString lookupSet(const QString &frameSet) const
    {
        return lookupSets.value(frameSet, frameSet);
    }

    // "Stock_In" + "db1", the provider names of the screen's data sets (and, with the suffixes
    // above, of its name lookups).
    QString provider(QAnyStringView dataSetName) const
    {
        return (providerPrefix.isEmpty() ? screenKey : providerPrefix) + dataSetName.toString();
    }
};

} // namespace norvane::frames::document
