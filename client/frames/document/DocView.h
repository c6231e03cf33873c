#pragma once
// How the document screen shows one kind of document: what its keys and buttons do beyond the
// frame's, which header fields show as dates and what the totals are called. The document
// itself (tables, keys, texts, columns, numbering) is its DocType; a screen passes its view to
// DocScreen, and each default keeps the receiving voucher's window.
#include <QString>
#include <QStringList>

namespace norvane::frames::document {

struct DocView {
    // The lines are typed on the screen; off (a view of other rows), Space in the grid opens
    // no picker.
    bool linesTyped = true;
    // A header whose Posted is set takes no picks in the lines: Space in the grid does nothing.
    bool postedLocksLines = false;
    // A header whose Posted is set has the line toolbar disabled, as a deleted one has (the
    // document's refusals still guard the lines).
    bool postedDisablesLineToolbar = false;
    // A header whose Serial_id is above 0 (written from another document) has the line toolbar
    // disabled and its grid read-only, as a deleted one has.
    bool serialDisablesLineToolbar = false;
    // Activating the window empties a store box that shows "0", so that the store is typed
    // afresh rather than edited.
    bool clearZeroStoreOnActivation = false;
    // Add (F4) starts a new document only when the shown one has lines; on a document without
    // lines it does nothing.
    bool addNeedsLines = false;
    // The Refresh button lists deleted documents too, whatever Show_Del_Document says.
    bool refreshListsDeleted = false;
    // Header fields besides Trans_date that hold integer dates and show as dates.
    QStringList headerDates;
    // The total's caption; empty: purchase and sales totals.
    QString totalCaptionE;
    QString totalCaptionA;
};

} // namespace norvane::frames::document
