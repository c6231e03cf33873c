/*
 * Builds the dialog shared by the record browsers and keeps its rows in step with the search box.
 * The constructor lays out the widgets; Start then makes fields and columns from the items, reads
 * the first rows and begins to listen to the search box. OpenData is the one path for reading: it
 * asks the subclass for a statement, lets it fetch the rows and loads them into m_data. OK needs a
 * row, and CopyValues then writes the current row back into the items. The item list is held by
 * reference, so it must outlive the window and stay unchanged while it is open.
 */
#include "library/components/browsers/BrowserWindow.h"

#include "library/components/core/BiDi.h"
#include "library/components/core/Prompt.h"
#include "library/components/grid/DbGrid.h"
#include "library/components/widgets/Tk47Buttons.h"
#include "library/components/widgets/Tk47Form.h"
#include "library/components/widgets/Tk47Labels.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QVBoxLayout>

namespace n47 {

using norvane::data::FieldType;

namespace {

// Columns alternate white and light grey, titles light yellow and beige; the sort column's
// cells are a paler yellow (colours as TColor values, blue in the high byte).
constexpr TColor kEvenCell = 0xFFFFFF, kOddCell = 0xF0F0F0, kSortCell = 0xF0FFFF;
constexpr TColor kEvenTitle = 0xC8F0FA, kOddTitle = 0xB4DCE6;

QString unsupportedType(const QString &column)
{
    return BiStr(QStringLiteral("نوع الحقل المحدد (%1) غير مدعوم."),
                 QStringLiteral("The type specified for the field (%1) is not supported."))
        .arg(column);
}

} // namespace

Tk47SpeedButton *BrowserButton(QWidget *parent, const QString &name, const QString &captionA,
                               const QString &captionE, const QKeySequence &key)
{
    auto *b = new Tk47SpeedButton(parent);
    b->setObjectName(name);
    b->setCaptionE(captionE);
    b->setCaptionA(captionA);
    // Qt writes Key_Return as "Return", so that key is spelled out to give the hint "[Enter]".
    const QString keyText =
        u'['
        + (key == QKeySequence(Qt::Key_Return) ? QStringLiteral("Enter")
                                               : key.toString(QKeySequence::PortableText))
        + u']';
    b->setHintE(keyText);
    b->setHintA(keyText);
    b->setHotKey(key);
    b->setMinimumWidth(88);
    return b;
}

OkCancelButtons AddOkCancel(QWidget *parent, QBoxLayout *toolbar)
{
    OkCancelButtons b{BrowserButton(parent, QStringLiteral("BOk"), QStringLiteral("موافق"),
                                    QStringLiteral("Ok"), QKeySequence(Qt::Key_Return)),
                      BrowserButton(parent, QStringLiteral("BCancel"), QStringLiteral("إهمال"),
                                    QStringLiteral("Cancel"), QKeySequence(Qt::Key_Escape))};
    toolbar->addWidget(b.ok);
    toolbar->addWidget(b.cancel);
    return b;
}

QuickSearchPanel::QuickSearchPanel(QWidget *parent, QWidget *view) : QWidget(parent), m_view(view)
{
    auto *lay = new QHBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    auto *title = new Tk47Label(this);
    title->setObjectName(QStringLiteral("LQuickSearch"));
    title->setTransparent(true);
    title->setCaptionE(QStringLiteral("Quick search"));
    title->setCaptionA(QStringLiteral("البحث السريع"));
    lay->addWidget(title);
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("EQuickSearch"));
    // Key presses in the box pass through eventFilter first, which lets Down leave it.
    m_edit->installEventFilter(this);
    lay->addWidget(m_edit, 1);
}

bool QuickSearchPanel::eventFilter(QObject *watched, QEvent *event)
{
    // Without a view, Down falls through to the ordinary handling. When it moves the focus the
    // event is consumed, so the edit does not see it.
    if (watched == m_edit && m_view && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Down) {
        m_view->setFocus(Qt::OtherFocusReason);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// Lays out the widgets but reads no data, because Statement and Fetch are still pure virtual at
// this stage. Fields, columns and rows wait for Start.
TBrowserWindow::TBrowserWindow(QWidget *parent, QList<Tk47BrowserItem> &items,
                               const QString &captionA, const QString &captionE)
    : QDialog(parent), m_items(items), m_rtl(IsRightToLeft())
{
    setObjectName(QStringLiteral("BrowserForm"));
    setMinimumSize(380, 300);
    resize(560, 420);
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(4, 4, 4, 4);

    auto *searchPanel = new QuickSearchPanel(this);
    m_search = searchPanel->Edit();
    lay->addWidget(searchPanel);

    m_grid = new Tk47dbGrid(this);
    // The panel is made before the grid, so it learns its view afterwards.
    searchPanel->SetView(m_grid);
    m_grid->setObjectName(QStringLiteral("Grid"));
    m_grid->SetReadonly(true);
    // With editing off and row selection on, the user picks a whole record and not a cell.
    m_grid->SetOptions((m_grid->Options() & ~dgEditing) | dgRowSelect);
    m_grid->horizontalHeader()->setSortIndicatorShown(true);
    lay->addWidget(m_grid, 1);

    m_toolbar = new QHBoxLayout;
    lay->addLayout(m_toolbar);
    const OkCancelButtons okCancel = AddOkCancel(this, m_toolbar);
    // Counted before the stretch is added: OK and Cancel make it 2, so the first further leading
    // button is inserted at 2 and the next at 3, both still before the stretch.
    m_leading = m_toolbar->count();
    m_toolbar->addStretch();
    // These come before the connections to Ok and Cancel, because Qt runs the slots of a signal in
    // the order they were connected.
    searchFirst(okCancel.ok);
    searchFirst(okCancel.cancel);
    connect(okCancel.ok, &QAbstractButton::clicked, this, &TBrowserWindow::Ok);
    connect(okCancel.cancel, &QAbstractButton::clicked, this, &TBrowserWindow::Cancel);
    connect(m_grid, &QAbstractItemView::doubleClicked, this, &TBrowserWindow::Ok);
    connect(m_grid->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        // The header section is translated into a column index. Columns are added one per item, so
        // that is also the item's index; a section outside the items is ignored.
        const int index = m_grid->DataColumn(section);
        if (index >= 0 && index < m_items.size())
            TitleClicked(index);
    });

    m_fx = new Tk47Form(this);
    m_fx->SetCapA(captionA);
    m_fx->SetCapE(captionE);
}

Tk47SpeedButton *TBrowserWindow::AddButton(const QString &name, const QString &captionA,
                                           const QString &captionE, const QKeySequence &key,
                                           bool trailing)
{
    Tk47SpeedButton *b = BrowserButton(this, name, captionA, captionE, key);
    searchFirst(b);
    // Leading buttons go before the stretch, trailing ones after it.
    if (trailing)
        m_toolbar->addWidget(b);
    else
        m_toolbar->insertWidget(m_leading++, b);
    return b;
}

void TBrowserWindow::searchFirst(Tk47SpeedButton *button)
{
    // Connected before the button's own handler, so that it runs first.
    connect(button, &QAbstractButton::clicked, m_search, [this] { m_search->setFocus(); });
}

Tk47SpeedButton *TBrowserWindow::Button(const QString &name) const
{
    return findChild<Tk47SpeedButton *>(name);
}

// The order matters: fields and columns must exist before the grid is attached and the sort column
// is coloured, and the sort must be set before the statement is built. The search box is connected
// after the first read, so nothing done earlier causes a second one.
void TBrowserWindow::Start(int sortIndex)
{
    buildFields();
    buildColumns();
    m_grid->SetDataSource(&m_source);
    SetSortColumn(sortIndex);
    m_fx->Loaded();
    OpenData();
    connect(m_search, &QLineEdit::textChanged, this, &TBrowserWindow::OpenData);
    m_search->setFocus();
}

void TBrowserWindow::buildFields()
{
    // One field per item, of the item's type, named by its column in the window's language.
    for (const Tk47BrowserItem &item : std::as_const(m_items)) {
        const QString name = item.ResultName(m_rtl);
        // Names are compared without their qualifier, so "i.Code" and "c.Code" share the field
        // "Code" and the first item decides its type. An item without a name gets no field.
        if (name.isEmpty() || m_data.findField(name))
            continue;
        const FieldType type = item.WindowFieldType();
        // The user is told and the item gets no field here, but the window still opens with the
        // remaining ones.
        if (type == FieldType::Unknown) {
            PromptError(unsupportedType(item.ColumnName(m_rtl)), this);
            continue;
        }
        m_data.addField(type, name)->setDisplayWidth(item.Width);
    }
}

// Adds a column for every item, hidden ones included, so that a column's index equals its item's
// index. SetSortColumn and the title click depend on this.
void TBrowserWindow::buildColumns()
{
    const int charWidth = m_grid->fontMetrics().averageCharWidth();
    for (const Tk47BrowserItem &item : std::as_const(m_items)) {
        Tk47Column *c = m_grid->Columns().Add();
        c->_BiDiField()->SetFieldName_a(item.ResultName(true));
        c->_BiDiField()->SetFieldName_e(item.ResultName(false));
        // Dates and times are stored as integers but are not quantities, so they keep the default
        // alignment.
        if (norvane::data::isNumericType(item.DataType) && item.FieldClass == fcStandard) {
            c->_BiDiField()->SetAlign_a(Qt::AlignRight);
            c->_BiDiField()->SetAlign_e(Qt::AlignRight);
        }
        c->Title()->SetCaption_a(item.Caption_a);
        c->Title()->SetCaption_e(item.Caption_e);
        c->Title()->SetFont_a(VclFont(QStringLiteral("Tahoma"), 8, true));
        c->Title()->SetFont_e(VclFont(QStringLiteral("Tahoma"), 8));
        c->Title()->SetAlignment(Qt::AlignCenter);
        c->SetVisible(item.Width > 0);
        // Width counts characters: 10 at an average of 7 pixels gives 10 * 7 + 8 = 78 pixels.
        c->SetWidth(item.Width * charWidth + 8);
    }
}

// Changes the marking and m_sort without reading rows; the caller follows it with OpenData. An
// index outside the items selects item 0.
void TBrowserWindow::SetSortColumn(int index, bool descending)
{
    if (index < 0 || index >= m_items.size())
        index = 0;
    m_sort = index;
    for (int i = 0; i < m_grid->Columns().Count(); ++i) {
        Tk47Column *c = m_grid->Columns().Items(i);
        // With sort index 1, columns 0 to 3 become white, pale yellow, white and grey.
        c->SetColor(i == m_sort ? kSortCell : i % 2 == 0 ? kEvenCell : kOddCell);
        c->Title()->SetColor(i % 2 == 0 ? kEvenTitle : kOddTitle);
    }
    // The arrow is only a mark; the order of the rows comes from the statement.
    m_grid->horizontalHeader()->setSortIndicator(
        m_grid->ModelColumn(m_sort), descending ? Qt::DescendingOrder : Qt::AscendingOrder);
}

void TBrowserWindow::OpenData()
{
    // Stored before the fetch, so LastStatement also returns a statement that failed.
    m_statement = Statement();
    m_data.close();
    try {
        m_data.loadPacket(Fetch(m_statement));
    } catch (const std::exception &e) {
        // Closes again in case loading stopped halfway, so a failure leaves an empty grid and not
        // part of a result.
        m_data.close();
        DataFailed(QString::fromUtf8(e.what()));
    }
    FitColumns();
}

void TBrowserWindow::Ok()
{
    // Accepting without a row would leave the caller nothing to copy, so OK does nothing then
    // unless CancelWhenEmpty turns it into a cancel.
    if (m_data.isActive() && m_data.recordCount() > 0)
        accept();
    else if (CancelWhenEmpty())
        reject();
}

void TBrowserWindow::Cancel()
{
    reject();
}

QVariant TBrowserWindow::ItemValue(int itemIndex) const
{
    // A bad index, a closed data set and an empty one give an invalid QVariant, as does a column
    // the data set lacks.
    if (itemIndex < 0 || itemIndex >= m_items.size() || !m_data.isActive() || m_data.isEmpty())
        return {};
    const auto *f = m_data.findField(m_items[itemIndex].ResultName(m_rtl));
    return f ? f->value() : QVariant();
}

// Writes into the caller's own items. Without a current row it replaces their earlier values with
// invalid ones, so call it after the window was accepted.
void TBrowserWindow::CopyValues()
{
    for (int i = 0; i < m_items.size(); ++i)
        m_items[i].Value = ItemValue(i);
}

void TBrowserWindow::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    FitColumns();
}

} // namespace n47

#include "moc_BrowserWindow.cpp"
