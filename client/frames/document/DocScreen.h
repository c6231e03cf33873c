#pragma once
// The document screen: a header over a grid of lines, a header toolbar and a line toolbar, a
// strip that marks a deleted document, and the totals. Every document of lines is this window
// over a DocModel (the rules of its lines add their cells' keys and toolbar controls); the window
// only lays out, binds controls to the model's data sets and turns keys and clicks into the
// model's operations.
// The keys both toolbars carry act where the focus is (DocKeys.h).
#include "client/frames/document/DocModel.h"
#include "client/frames/document/DocView.h"
#include "library/components/core/ActionType.h"
#include "library/components/dataaware/DbButtons.h"

#include <QKeySequence>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <initializer_list>
#include <utility>

#include <QWidget>

class QAction;
class QLabel;
class QMenu;
class QPlainTextEdit;

namespace n47 {
class Tk47Column;
class Tk47Form;
class Tk47Label;
class Tk47Panel;
class Tk47dbEdit;
class Tk47dbFixedDropList;
class TsDBGridMod;
class TsDBSpeedButtonMod;
} // namespace n47
namespace n52 {
class Tk52MsgHolder;
}

namespace norvane::frames::document {

// An integer date field shows as yyyy-mm-dd, blank when empty, and is typed with or without
// dashes (clientui::ShowAsDate).
void showAsDate(data::Field *f);

class DocScreen : public QWidget
{
    Q_OBJECT
public:
    // A child of the main window's document area when there is one; frees itself when closed.
    DocScreen(DocType type, int transId, DocView view = {});
    // The window over a model made by the screen (one with rules it calls by their class).
    explicit DocScreen(std::unique_ptr<DocModel> model, DocView view = {});
    ~DocScreen() override;

    DocModel &model() { return *m_model; }

    // The size the screen opens at: the header, the toolbars, and the lines grid as wide as its
    // columns need in either language (names at a readable width) with a dozen lines showing.
    // The main window's area bounds it; a grid still narrower then scrolls sideways.
    QSize sizeHint() const override;

    // Components, under the names the screens' texts and tests use.
    n47::Tk47Form *Fx = nullptr;
    n52::Tk52MsgHolder *Msg1 = nullptr;
    n47::Tk47Panel *FormCap = nullptr;
    n47::Tk47Panel *Toolbar = nullptr;
    n47::Tk47Panel *Toolbar2 = nullptr;
    n47::Tk47Panel *PA = nullptr;
    n47::Tk47Panel *Status = nullptr;
    n47::TsDBGridMod *G = nullptr;
    n47::Tk47dbEdit *xStore_id = nullptr;
    n47::Tk47dbFixedDropList *xStoreName_ = nullptr;
    n47::Tk47dbEdit *xTrans_id = nullptr;
    n47::Tk47dbEdit *xTrans_date = nullptr;
    n47::TsDBSpeedButtonMod *btnPickDate = nullptr;
    QPlainTextEdit *xRemarks = nullptr;
    n47::Tk47Label *lbTotalPurchasePrice = nullptr;
    n47::Tk47Label *lbTotalSalesPrice = nullptr;
    // The stock of the line's item, on the line toolbar (made by the lines' rules that show it).
    n47::Tk47Label *lblCurItemLedger = nullptr;
    QMenu *Menu = nullptr;
    QAction *mID = nullptr;
    QAction *mDate = nullptr;

    n47::TsDBSpeedButtonMod *btnAdd = nullptr, *btnSave = nullptr, *btnCancel = nullptr,
                            *btnDel = nullptr, *btnPrint = nullptr, *btnGoto = nullptr,
                            *btnRefresh = nullptr, *btnFirst = nullptr, *btnPrior = nullptr,
                            *btnNext = nullptr, *btnLast = nullptr, *btnClose = nullptr;
    n47::TsDBSpeedButtonMod *btnAdd2 = nullptr, *btnSave2 = nullptr, *btnCancel2 = nullptr,
                            *btnDel2 = nullptr, *k47dbSpeedButton1 = nullptr;

    // The grid column of a rule's column index (the item, unit, batch and expiry columns).
    void selectLineColumn(int column);
    int selectedLineColumn() const;
    // For screens that retitle or hide what the frame lays out: the grid column showing a
    // field, and the header label with that English caption (null when there is none).
    n47::Tk47Column *lineColumn(const QString &fieldName) const;
    n47::Tk47Label *headerLabel(const QString &captionE) const;

    // A data-aware button at the end of a toolbar (Toolbar or Toolbar2).
    static n47::TsDBSpeedButtonMod *toolButton(QWidget *bar, const char *name,
                                               const QString &english, const QString &arabic,
                                               const QKeySequence &key, data::DataSource *source,
                                               n47::TxActionType action,
                                               n47::TxEnabledWhenType enabled);
    // Moves a widget of a toolbar in front of the toolbar's stretch.
    static void placeBeforeStretch(QWidget *bar, QWidget *widget);
    // Before Cancel or closing drops a document the clerk typed on, he is asked (message 138);
    // true: go on. The frame asks it of every close; a screen with a close check of its own
    // asks it too.
    bool mayDropTyped(bool closing);
    // With the option UseZakateRestriction on, documents are not deleted from the screen: the
    // header's Delete button is hidden, disabled and loses its hot key.
    void applyZakateRestriction();

protected:
    // Hides the header's purchase and sales totals row, for screens that show their own amounts.
    void hideTotalsRow();
    // The find menu's captions in menu order, English then Arabic.
    void setFindCaptions(std::initializer_list<std::pair<const char *, const char *>> captions);
    // Entries of the screen's own find menu, named `names`, placed before the date's; `find`
    // then answers the menu instead of the frame's routine.
    QList<QAction *> addOwnFindEntries(const QStringList &names,
                                       const std::function<void(QAction *)> &find);
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool event(QEvent *event) override;
    // Shown inside the main window's document area, the sub-window around it shows too.
    void setVisible(bool visible) override;

private:
    void buildHeader();
    // A header box holds text the clerk typed that no field may have yet.
    bool headerBoxTyped() const;
    // Tab walks the header's boxes row by row from the leading edge, then the grid.
    void orderHeaderTabs();
    void buildGrid();
    // The width of the lines grid that shows every visible column whole.
    int linesWidth() const;
    void buildLineToolbar();
    void buildHeaderToolbar();
    void showHeaderState();
    void showTotals();
    // Space in the grid: pickers, the structured barcode, the expiry calendar.
    bool gridSpace();
    void refocusGrid();
    // The header's first and last stops of Tab (null when it has none).
    QWidget *headerEdge(bool first) const;
    // Shift+Tab on the grid's first column goes back to the header, Tab on an empty grid on to
    // the next control: true when the key did.
    bool tabOutOfGrid(const QKeyEvent *event);
    bool gridKeyPress(QKeyEvent *event);
    void findDocument(QAction *action);
    void pickDocumentDate();

    std::unique_ptr<DocModel> m_model;
    DocView m_view;
    bool m_headerTabsOrdered = false;
    // The header's stops of Tab in the order it walks them.
    QList<QPointer<QWidget>> m_headerStops;
};

} // namespace norvane::frames::document
