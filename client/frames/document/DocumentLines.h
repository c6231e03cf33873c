#pragma once
// What a document's lines are made of beyond the frame's rows: the rules of the line's fields
// (an item with its unit, batch and expiry, an account, an asset), its checks, the keys and
// pickers of its grid cells and the line toolbar's own controls. A document of goods brings the
// stock line rules; a document without such lines brings none and the frame keeps only its
// rows, numbering and totals.
//
// A DocType holds its lines part as a prototype; each DocModel works on a copy of its own
// (clone), so whatever that lines part keeps while a line is typed belongs to one screen.
#include <QString>

#include <memory>

class QKeyEvent;

namespace norvane::frames::document {

class DocModel;
class DocScreen;

class DocumentLines
{
public:
    virtual ~DocumentLines() = default;
    virtual std::unique_ptr<DocumentLines> clone() const = 0;

    // The lines data set was (re)opened: its field handlers.
    virtual void linesOpened(DocModel &doc) { (void)doc; }
    // A new line's values, after the frame's master fields, store, date and type.
    virtual void newLine(DocModel &doc) { (void)doc; }
    // A line goes into edit, before the document's refusals and rights.
    virtual void lineEditing(DocModel &doc) { (void)doc; }
    // The frame's checks of a line; a document's own lineChecks run in their place.
    virtual void checkLine(DocModel &doc) { (void)doc; }
    // Another line is shown, or the one typed was cancelled or deleted.
    virtual void lineShown(DocModel &doc) { (void)doc; }
    virtual void lineGone(DocModel &doc) { (void)doc; }
    // A text scanned into the line that fills it whole and saves it; false: no such text.
    virtual bool fillFromScan(DocModel &doc, const QString &text)
    {
        (void)doc;
        (void)text;
        return false;
    }

    // ---- the window's side
    // The line toolbar's own controls, once the frame's buttons and stretch are in it.
    virtual void buildLineToolbar(DocScreen &screen) { (void)screen; }
    // Space in a cell of the grid (true: handled), and a key typed into a cell (true: eaten).
    virtual bool gridSpace(DocScreen &screen)
    {
        (void)screen;
        return false;
    }
    // Enter in a cell of the grid, before the frame's moves (true: handled).
    virtual bool gridEnter(DocScreen &screen)
    {
        (void)screen;
        return false;
    }
    virtual bool gridKey(DocScreen &screen, QKeyEvent *event)
    {
        (void)screen;
        (void)event;
        return false;
    }
};

} // namespace norvane::frames::document
