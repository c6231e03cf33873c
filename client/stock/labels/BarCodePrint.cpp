/*
 * Shows the label rows of a BarCodePrintModel in a table and turns clicks and keys into calls on
 * that model. Edits go from the table through cellEdited to the model, whose signals then redraw
 * the table, move its current cell and switch the buttons. m_showing marks the times when the
 * screen itself changes the table, so that these changes are not sent back as user input. Keys
 * reach gridKey in two ways, from the grid's event filter and from an open cell editor, which
 * commits its text first. The free functions at the end open, fill and register the screen.
 */
#include "client/stock/labels/BarCodePrint.h"

#include "client/foundation/access/Registries.h"
#include "client/foundation/dialogs/AskFor.h"
#include "client/foundation/ui/ScreenOpener.h"
#include "client/foundation/ui/ScreenTexts.h"
#include "client/frames/card/CardLabels.h"
#include "client/frames/card/CardToolbar.h"
#include "client/stock/labels/BarcodeOptions.h"
#include "library/components/core/BiDi.h"
#include "library/components/core/Exceptions.h"
#include "library/components/widgets/Tk47Buttons.h"
#include "library/generations/data/skins/SkinnedControls.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

namespace norvane::stock::labels {

namespace {

const clientui::ScreenTexts &printTexts()
{
    return clientui::ScreenTexts::of(BarCodePrintModel::ScreenKey);
}

const frames::card::CardLabels &printLabels()
{
    return frames::card::CardLabels::of(BarCodePrintModel::ScreenKey);
}

// The cell editors take only the characters their column allows; Enter, Down and Space (in the
// code column) close the editor with its text and go on as keys of the grid.
class CellDelegate : public QStyledItemDelegate
{
public:
    CellDelegate(QObject *parent, std::function<void(QKeyEvent *)> gridKey)
        : QStyledItemDelegate(parent), m_gridKey(std::move(gridKey))
    {}

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &,
                          const QModelIndex &index) const override
    {
        auto *edit = new QLineEdit(parent);
        // The pattern limits characters, not form: a text with two points passes here and is
        // judged by labelPrice or labelCopies when printing.
        const QString pattern =
            index.column() == ColCode ? QStringLiteral("[0-9]*") : QStringLiteral("[0-9.]*");
        edit->setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), edit));
        edit->setFrame(false);
        // The event filter gets the editor without its index, so the column travels along as a
        // property.
        edit->setProperty("column", index.column());
        return edit;
    }

protected:
    bool eventFilter(QObject *object, QEvent *event) override
    {
        auto *editor = qobject_cast<QWidget *>(object);
        if (editor && event->type() == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(event);
            const bool space = key->key() == Qt::Key_Space
                               && !(key->modifiers() & Qt::ShiftModifier)
                               && editor->property("column").toInt() == ColCode;
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter
                || key->key() == Qt::Key_Down || space) {
                // The order matters: the text must reach the model before the editor closes and
                // before the grid acts on the key, because Down may validate the rows and Space
                // may replace the code. NoHint keeps the view from moving to another cell by
                // itself.
                emit commitData(editor);
                emit closeEditor(editor, QAbstractItemDelegate::NoHint);
                m_gridKey(key);
                return true;
            }
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }

private:
    std::function<void(QKeyEvent *)> m_gridKey;
};

void runStep(const std::function<void()> &work)
{
    frames::card::runCardStep(work);
}

} // namespace

TBarCodePrint::TBarCodePrint(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("BarCodePrint"));
    // Closing destroys the screen together with its model, so pointers to either end there.
    setAttribute(Qt::WA_DeleteOnClose);
    auto *layout = new QVBoxLayout(this);
    auto *band = new ts::TsGradientPanelMod(this);
    band->setObjectName(QStringLiteral("pnlCaption"));
    band->setCaptionA(printLabels().arabic(QStringLiteral("title")));
    band->setCaptionE(printLabels().english(QStringLiteral("title")));
    band->setMinimumHeight(32);
    layout->addWidget(band);

    auto *bar = new QHBoxLayout;
    // Each button answers its own key (the library's form-wide hot keys) while it is enabled.
    auto button = [&](const char *name, const QKeySequence &key, std::function<void()> work) {
        const QString id = QString::fromLatin1(name);
        n47::Tk47SpeedButton *b =
            dialogs::DialogButton(this, name, printLabels().arabic(id), printLabels().english(id));
        if (!key.isEmpty())
            b->setHotKey(key);
        bar->addWidget(b);
        // work is captured by value because the click comes after this helper has returned.
        connect(b, &QPushButton::clicked, this, [work] { runStep(work); });
        return b;
    };
    btnDelete =
        button("btnDelete", Qt::CTRL | Qt::Key_Delete, [this] { m_model.deleteCurrent(); });
    btnAdd = button("btnAdd", Qt::Key_F4, [this] { m_model.add(); });
    BtnOk = button("BtnOk", Qt::Key_F12, [this] { m_model.save(); });
    btnPrint = button("btnPrint", Qt::CTRL | Qt::Key_P, [this] { m_model.print(); });
    btnOption = button("btnOption", Qt::CTRL | Qt::Key_O,
                       [] { access::RunProc(QStringLiteral("BarcodeSetupOptions")); });
    btnInv = button("btnInv", Qt::CTRL | Qt::Key_F, [this] { m_model.addInvoice(); });
    btnClear = button("btnClear", Qt::Key_F6, [this] { m_model.clear(); });
    btnClose = button("btnClose", Qt::Key_Escape, [this] { close(); });
    bar->addStretch();
    layout->addLayout(bar);

    SG = new QTableWidget(1, 4, this);
    SG->setObjectName(QStringLiteral("SG"));
    SG->setItemDelegate(new CellDelegate(SG, [this](QKeyEvent *e) {
        // A key that closed an editor acts on the grid; Down above the last row moves down.
        if (!gridKey(e) && e->key() == Qt::Key_Down)
            SG->setCurrentCell(SG->currentRow() + 1, SG->currentColumn());
    }));
    SG->setSelectionMode(QAbstractItemView::SingleSelection);
    SG->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked
                        | QAbstractItemView::EditKeyPressed);
    SG->verticalHeader()->setDefaultSectionSize(22);
    const int widths[] = {99, 208, 62, 64};
    for (int c = 0; c < 4; ++c)
        SG->setColumnWidth(c, widths[c]);
    SG->installEventFilter(this);
    layout->addWidget(SG, 1);

    connect(SG, &QTableWidget::cellChanged, this, &TBarCodePrint::cellEdited);
    // Moves within a row do not concern the model, and row -1 means no current cell. select
    // answers with the code column, so a user who enters another row lands there.
    connect(SG, &QTableWidget::currentCellChanged, this, [this](int row, int, int oldRow, int) {
        if (!m_showing && row != oldRow && row >= 0)
            m_model.select(row);
    });
    connect(&m_model, &BarCodePrintModel::rowsChanged, this, &TBarCodePrint::showRows);
    connect(&m_model, &BarCodePrintModel::currentChanged, this, &TBarCodePrint::showCurrent);
    connect(&m_model, &BarCodePrintModel::browseChanged, this, &TBarCodePrint::EnableCtls);

    setLayoutDirection(n47::IsRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
    // Called by hand because setLayoutDirection sends no change event when the direction is
    // already the wanted one. Both calls need SG, so they follow its creation.
    retitle();
    // The model got its first row before the connections existed, so rows and edit state are
    // fetched here once.
    showRows();
    EnableCtls(m_model.validated());
    resize(560, 380);
}

// mode is the model's validated state. Adding a row makes it false again, so Add stays off until
// the new row is saved.
void TBarCodePrint::EnableCtls(bool mode)
{
    btnDelete->setEnabled(mode);
    btnAdd->setEnabled(mode);
    BtnOk->setEnabled(!mode);
}

void TBarCodePrint::retitle()
{
    const bool arabic = layoutDirection() == Qt::RightToLeft;
    setWindowTitle(arabic ? printTexts().captionA() : printTexts().captionE());
    QStringList titles;
    // Message ids 1 to 4 must run in the same order as columns 0 to 3.
    for (int id = LabelMsg::ItemNo; id <= LabelMsg::Price; ++id)
        titles << printTexts().message(id, arabic);
    SG->setHorizontalHeaderLabels(titles);
}

void TBarCodePrint::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LayoutDirectionChange)
        retitle();
    QWidget::changeEvent(event);
}

// Copies the whole model into the table, reusing cells that exist. Blocking SG's signals keeps
// setText and the removal of rows from coming back as edits or row changes.
void TBarCodePrint::showRows()
{
    m_showing = true;
    const QSignalBlocker block(SG);
    SG->setRowCount(m_model.rowCount());
    for (int r = 0; r < m_model.rowCount(); ++r) {
        for (int c = 0; c < 4; ++c) {
            QTableWidgetItem *item = SG->item(r, c);
            if (!item) {
                item = new QTableWidgetItem;
                if (c == ColName)
                    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
                SG->setItem(r, c, item);
            }
            item->setText(m_model.cell(r, c));
        }
    }
    m_showing = false;
}

// Without the flag a move to another row would call select, which can drop an empty last row and
// puts the cursor back in the code column.
void TBarCodePrint::showCurrent(int row, int column)
{
    m_showing = true;
    SG->setCurrentCell(row, column);
    m_showing = false;
}

void TBarCodePrint::cellEdited(int row, int column)
{
    if (m_showing)
        return;
    const QString text = SG->item(row, column) ? SG->item(row, column)->text() : QString();
    // Text equal to the model's changes nothing: no item lookup and no return to edit mode.
    if (text == m_model.cell(row, column))
        return;
    runStep([&] { m_model.setCell(row, column, text); });
}

// Enter goes to the next column and wraps within the row: from column 3, (3 + 1) % 4 gives 0. With
// no current cell, column -1 gives 0 as well, in row 0.
void TBarCodePrint::nextColumn()
{
    const int row = qMax(0, SG->currentRow());
    showCurrent(row, (SG->currentColumn() + 1) % 4);
}

// True means the key is used up; false lets the table go on with it, for instance to open an
// editor.
bool TBarCodePrint::gridKey(QKeyEvent *e)
{
    const int column = SG->currentColumn();
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        nextColumn();
        return true;
    }
    // With three rows this applies at row 2; from row 0 or 1 Down stays an ordinary move.
    if (e->key() == Qt::Key_Down && SG->currentRow() == m_model.rowCount() - 1
        && e->modifiers() == Qt::NoModifier) {
        runStep([this] { m_model.downOnLastRow(); });
        return true;
    }
    // Must come before the test for printable characters: a space is printable, and allowsChar
    // would drop it.
    if (e->key() == Qt::Key_Space && !(e->modifiers() & Qt::ShiftModifier) && column == ColCode) {
        const int row = qMax(0, SG->currentRow());
        runStep([this, row] { m_model.pickItem(row); });
        return true;
    }
    const QString typed = e->text();
    if (!typed.isEmpty() && typed.at(0).isPrint()) {
        // Stands before the column test, so even a refused character, such as a letter in the
        // price column, ends the validated state.
        m_model.startEdit();
        // Characters the column does not take are dropped before an editor opens.
        if (!BarCodePrintModel::allowsChar(column, typed.at(0)))
            return true;
    } else if (e->key() == Qt::Key_Backspace || e->key() == Qt::Key_Delete) {
        m_model.startEdit();
    }
    return false;
}

bool TBarCodePrint::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == SG && event->type() == QEvent::KeyPress)
        return gridKey(static_cast<QKeyEvent *>(event));
    return QWidget::eventFilter(watched, event);
}

// Answers null when opening is aborted, so callers that use the screen must test for it.
TBarCodePrint *openBarCodePrint()
{
    try {
        return qobject_cast<TBarCodePrint *>(
            clientui::OpenScreen(QStringLiteral("BarCodePrint"), BarCodePrintModel::ScreenKey,
                                 clientui::OpenRight::Refusal, [] { return new TBarCodePrint; }));
    } catch (const n47::EAbort &) {
        return nullptr;
    }
}

void PrintVoucherBarcodes(int Trans_id, int Trans_type)
{
    // Asked before opening, since afterwards the screen would be found in either case. Rows on a
    // screen that was already open are left as they are.
    const bool wasOpen = clientui::FindOpenForm(QStringLiteral("BarCodePrint")) != nullptr;
    TBarCodePrint *screen = openBarCodePrint();
    if (!screen || wasOpen)
        return;
    runStep([&] { screen->model().fill(Trans_id, Trans_type); });
}

// Must run before these names are asked for: the menu and the Option button reach their screens by
// name through RunProc.
void registerLabelScreens()
{
    access::RegisterProc(QStringLiteral("PrintBarCode"), [] { openBarCodePrint(); });
    access::RegisterScreen(BarCodePrintModel::ScreenKey,
                           printLabels().english(QStringLiteral("title")),
                           printLabels().arabic(QStringLiteral("title")));
    registerBarcodeOptions();
}

} // namespace norvane::stock::labels

#include "moc_BarCodePrint.cpp"
