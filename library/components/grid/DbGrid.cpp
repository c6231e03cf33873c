/*
 * Shows the records of a data source in a table view and writes edits back to them. Signals of the
 * source reset the model or repaint a row; the model asks the grid for text and colours, and the
 * delegate paints the cells. Selection and current record follow each other: currentChanged moves
 * the record, syncCurrentRow moves the selection, and m_syncing stops the two from chasing each
 * other. Model rows differ from data rows while a record is being inserted, so row numbers go
 * through DataRow. Widths are kept in the columns and reach the view through applyColumnWidths.
 */
#include "library/components/grid/DbGrid.h"

#include "library/components/core/BiDi.h"
#include "library/components/core/IniFile.h"
#include "library/components/core/ProgramPaths.h"
#include "library/components/core/Prompt.h"
#include "library/components/grid/GridFooter.h"
#include "platform/data/DataSet.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/IntegerDates.h"

#include <algorithm>

#include <QApplication>
#include <QDragEnterEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QScopedValueRollback>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QUrl>
#include <QValidator>

namespace n47 {

using norvane::data::DataError;
using norvane::data::DataSetState;
using norvane::data::Field;
using norvane::data::FieldType;

namespace {

// Splits a text at line feeds, ";" and "|": a title or a cell shows each piece on its own line.
QStringList textPieces(const QString &text)
{
    // "a;b" gives "a" and "b", an empty text gives one empty piece, and a separator at the end
    // adds an empty last piece. Carriage returns are dropped, so a CR LF pair breaks the line
    // once.
    QStringList pieces;
    QString cur;
    for (QChar c : text) {
        if (c == u'\n' || c == u';' || c == u'|') {
            pieces << cur;
            cur.clear();
        } else if (c != u'\r') {
            cur += c;
        }
    }
    pieces << cur;
    return pieces;
}

// The title broken at the blank that leaves its wider line the narrowest; a title without a
// blank stays whole.
QString TwoLineTitle(const QString &title, const QFontMetrics &fm)
{
    QString best = title;
    // The unbroken width is the value to beat. With letters of equal width "Unit price total"
    // breaks after "price", since 10 letters are narrower than the 11 of "price total". On a tie
    // the earlier break stays.
    int narrowest = fm.horizontalAdvance(title);
    for (qsizetype at = title.indexOf(u' '); at >= 0; at = title.indexOf(u' ', at + 1)) {
        const QString first = title.left(at).trimmed();
        const QString second = title.mid(at + 1).trimmed();
        if (first.isEmpty() || second.isEmpty())
            continue;
        const int wider = std::max(fm.horizontalAdvance(first), fm.horizontalAdvance(second));
        if (wider < narrowest) {
            narrowest = wider;
            best = first + u'\n' + second;
        }
    }
    return best;
}

// Decides whether a cut number may be shown as "#" signs. A sign, a decimal point or a thousands
// separator makes the answer false, and so does an empty text.
bool isAllDigits(const QString &s)
{
    if (s.isEmpty())
        return false;
    for (QChar c : s) {
        if (!c.isDigit())
            return false;
    }
    return true;
}

} // namespace

// Draws the data cells: the cell colours of the grid, text pieces on separate lines, check
// boxes for Boolean columns, the record number centred in the grid's title font.
class GridDelegate : public QStyledItemDelegate
{
public:
    explicit GridDelegate(Tk47CustomDBGrid *grid) : QStyledItemDelegate(grid), m_grid(grid) {}

    // The cell editor now open and its cell (one at a time: the grid edits its current cell).
    QWidget *editor() const { return m_editor; }
    QModelIndex editorIndex() const { return m_editorIndex; }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override
    {
        QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
        // The editor and its cell are remembered here because commit and the grid's CommitEditor
        // need them later. The fields are mutable since the Qt method is const.
        m_editor = editor;
        m_editorIndex = index;
        return editor;
    }

    void destroyEditor(QWidget *editor, const QModelIndex &index) const override
    {
        // Just the remembered editor is forgotten: a late call for an older editor must not clear
        // the one that has been opened since.
        if (editor == m_editor)
            m_editor = nullptr;
        QStyledItemDelegate::destroyEditor(editor, index);
    }

    // The editor's value written to its cell; false when the record refused it.
    bool commit(QWidget *editor) const
    {
        // A persistent index turns invalid when the model is reset, so an editor that outlived its
        // rows cannot write into some other cell.
        if (!editor || editor != m_editor || !m_editorIndex.isValid())
            return false;
        // A line editor's validator gets its fix-up first; input it still refuses stays.
        if (auto *line = qobject_cast<QLineEdit *>(editor); line && !line->hasAcceptableInput()) {
            QString text = line->text();
            if (line->validator())
                line->validator()->fixup(text);
            line->setText(text);
            if (!line->hasAcceptableInput())
                return false;
        }
        // The user property is the one a Qt editor declares as its value, for a line editor its
        // text, so this works for any editor widget that declares one.
        const QByteArray property = editor->metaObject()->userProperty().name();
        const QVariant value = editor->property(property.constData());
        // Row and column are copied before the write, because a model reset inside setData
        // invalidates m_editorIndex and the cell could not be found again.
        const int row = m_editorIndex.row();
        const int column = m_editorIndex.column();
        if (m_grid->GridModel()->setData(m_editorIndex, value, Qt::EditRole))
            return true;
        // The editor shows again what the record holds; where the refused edit rebuilt the
        // rows and let the editor go, a new one opens on the cell.
        if (m_editor == editor) {
            setEditorData(editor, m_editorIndex);
        } else if (const QModelIndex cell = m_grid->GridModel()->index(row, column);
                   cell.isValid()) {
            m_grid->setCurrentIndex(cell);
            m_grid->edit(cell);
        }
        return false;
    }

    void paint(QPainter *p, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        const int col = m_grid->DataColumn(index.column());
        const bool selected = option.state & QStyle::State_Selected;
        p->save();
        // The record number column has no Tk47Column behind it and is drawn like a header cell. A
        // number of 0 means the link is inactive and leaves the cell empty.
        if (col < 0) {
            p->fillRect(option.rect, option.palette.button());
            p->setFont(m_grid->horizontalHeader()->font());
            p->setPen(option.palette.buttonText().color());
            const int no = m_grid->RecordNoOf(index.row());
            if (no != 0)
                p->drawText(option.rect, Qt::AlignCenter, QString::number(no));
            p->restore();
            return;
        }
        const Tk47Column *column = m_grid->Columns().Items(col);
        TColor fontColor = FromQColor(option.palette.text().color());
        TColor cellColor = column->Color();
        QColor brush, pen;
        // A selected cell takes the palette's highlight colours and skips CellColors, so neither
        // the stripe nor the colour handler shows on it.
        if (selected) {
            brush = option.palette.highlight().color();
            pen = option.palette.highlightedText().color();
        } else {
            m_grid->CellColors(index.row(), col, fontColor, cellColor);
            brush = ToQColor(cellColor);
            pen = m_grid->isEnabled() ? ToQColor(fontColor)
                                      : option.palette.color(QPalette::Disabled, QPalette::Text);
        }
        p->fillRect(option.rect, brush);
        const Field *f = column->Field();
        const QRect r = option.rect.adjusted(3, 2, -3, -1);
        if (f && f->dataType() == FieldType::Boolean) {
            QStyleOptionButton box;
            box.state = QStyle::State_Enabled;
            // The box is drawn from the model's check state and has no text; the model returns
            // nothing as display text for such a column.
            const QVariant v = index.data(Qt::CheckStateRole);
            box.state |= v.toInt() == Qt::Checked ? QStyle::State_On : QStyle::State_Off;
            const QStyle *style = m_grid->style();
            const QSize sz(style->pixelMetric(QStyle::PM_IndicatorWidth),
                           style->pixelMetric(QStyle::PM_IndicatorHeight));
            box.rect = QStyle::alignedRect(option.direction, Qt::AlignCenter, sz, option.rect);
            style->drawControl(QStyle::CE_CheckBox, &box, p, m_grid);
            p->restore();
            return;
        }
        p->setPen(pen);
        p->setFont(column->Font());
        const QFontMetrics fm(column->Font());
        // Left and right are the reading sides: a right-to-left grid mirrors them.
        Qt::Alignment align = QStyle::visualAlignment(
            m_grid->layoutDirection(), column->Alignment() & Qt::AlignHorizontal_Mask);
        const QStringList pieces = textPieces(index.data(Qt::DisplayRole).toString());
        int y = r.top();
        for (const QString &piece : pieces) {
            // Each piece takes one line of the font's height, and drawing stops once the next line
            // would start below the cell. A piece too wide for the cell is shortened on its own.
            QString text = piece;
            Qt::Alignment a = align;
            if (m_grid->_TruncationMarks() && fm.horizontalAdvance(text) > r.width()) {
                const bool numeric = f && norvane::data::isNumericType(f->dataType());
                text = Tk47CustomDBGrid::TruncatedText(text, fm, r.width(), numeric, align);
                // A shortened text starts at the reading side whatever the column's alignment, so
                // that its beginning is what stays visible.
                a = QStyle::visualAlignment(m_grid->layoutDirection(), Qt::AlignLeft);
            }
            p->drawText(QRect(r.left(), y, r.width(), fm.height()),
                        int(a | Qt::AlignVCenter | Qt::AlignAbsolute) | Qt::TextSingleLine, text);
            y += fm.height();
            if (y > r.bottom())
                break;
        }
        p->restore();
    }

protected:
    // Enter in an open cell editor commits the value at once and moves on as Enter does
    // without an editor; the item view's own handling would commit only later, from the event
    // loop, and stay in the cell.
    bool eventFilter(QObject *object, QEvent *event) override
    {
        // Returning true swallows the key press, both after a refused value and after a move. Keys
        // that MovesOnEnter rejects go on to the standard delegate.
        auto *editor = qobject_cast<QWidget *>(object);
        if (editor && event->type() == QEvent::KeyPress
            && m_grid->MovesOnEnter(static_cast<QKeyEvent *>(event))) {
            // A line editor's validator gets its fix-up first; input it still refuses stays.
            // A refused value keeps the editor open, showing what the record holds.
            if (!commit(editor))
                return true;
            // Writing the value may have rebuilt the rows and let the editor go already.
            if (editor == m_editor)
                emit closeEditor(editor, QAbstractItemDelegate::NoHint);
            // The move comes after the commit and the closing, since changing the current cell can
            // move the dataset to another record.
            m_grid->MoveOnEnter();
            return true;
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }

private:
    Tk47CustomDBGrid *m_grid;
    mutable QPointer<QWidget> m_editor;
    mutable QPersistentModelIndex m_editorIndex;
};

// ---- model

Tk47GridModel::Tk47GridModel(Tk47CustomDBGrid *grid) : QAbstractTableModel(grid), m_grid(grid)
{}

int Tk47GridModel::rowCount(const QModelIndex &parent) const
{
    // An inactive link has no rows. A record being inserted is not yet part of recordCount and
    // takes a row of its own: 10 records show as 11 rows meanwhile.
    if (parent.isValid() || !m_grid->LinkActive())
        return 0;
    const auto *ds = m_grid->DataSet();
    return ds->recordCount() + (ds->insertRow() >= 0 ? 1 : 0);
}

int Tk47GridModel::columnCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    // The record number column comes first, so with it shown, data column 0 is model column 1.
    return m_grid->Columns().Count() + (m_grid->_ViewRecordNo() ? 1 : 0);
}

QVariant Tk47GridModel::data(const QModelIndex &index, int role) const
{
    // A negative data column stands for the record number column, which answers for the display
    // text and nothing else.
    const int col = m_grid->DataColumn(index.column());
    if (col < 0) {
        if (role == Qt::DisplayRole) {
            const int no = m_grid->RecordNoOf(index.row());
            return no ? QVariant(no) : QVariant();
        }
        return {};
    }
    const Tk47Column *column = m_grid->Columns().Items(col);
    const Field *f = column->Field();
    switch (role) {
    case Qt::DisplayRole:
        if (f && f->dataType() == FieldType::Boolean)
            return {};
        return m_grid->CellText(index.row(), col);
    case Qt::EditRole: {
        if (!f)
            return {};
        QString text;
        // The current record, or the one being inserted, is read straight from the field. For
        // another row withRow lets the same field object read that row while the lambda runs.
        // recNo counts from 1 and data rows from 0.
        const int dataRow = m_grid->DataRow(index.row());
        if (dataRow < 0 || dataRow == m_grid->DataSet()->recNo() - 1)
            text = f->text();
        else
            m_grid->DataSet()->withRow(dataRow, [&] { text = f->text(); });
        return text;
    }
    case Qt::CheckStateRole: {
        if (!f || f->dataType() != FieldType::Boolean)
            return {};
        const int dataRow = m_grid->DataRow(index.row());
        // The row being inserted has no data row to ask, so its value comes from the field itself.
        const QVariant v = dataRow < 0 ? f->value() : m_grid->DataSet()->valueAt(dataRow, f);
        return v.toBool() ? Qt::Checked : Qt::Unchecked;
    }
    case Qt::TextAlignmentRole:
        return int(column->Alignment() | Qt::AlignVCenter);
    case Qt::FontRole:
        return column->Font();
    case Qt::BackgroundRole: {
        // CellColors fills both colours at once; the font colour is needed here just as an
        // argument and is thrown away.
        TColor fc = 0, cc = column->Color();
        m_grid->CellColors(index.row(), col, fc, cc);
        return ToQColor(cc);
    }
    case Qt::ForegroundRole: {
        TColor fc = FromQColor(m_grid->palette().text().color()), cc = column->Color();
        m_grid->CellColors(index.row(), col, fc, cc);
        return ToQColor(fc);
    }
    default:
        return {};
    }
}

QVariant Tk47GridModel::headerData(int section, Qt::Orientation o, int role) const
{
    if (o == Qt::Vertical) {
        if (role == Qt::DisplayRole) {
            // The indicator: the current record, or the one being edited or inserted.
            if (section != m_grid->CurrentModelRow())
                return QString();
            // The dataset exists here: without one CurrentModelRow is -1, which equals no section,
            // and the method has returned already.
            const auto st = m_grid->DataSet()->state();
            return st == DataSetState::Insert ? QStringLiteral("*")
                   : st == DataSetState::Edit ? QStringLiteral("I")
                                              : QStringLiteral("\u25B6");
        }
        return {};
    }
    const int col = m_grid->DataColumn(section);
    if (col < 0) {
        if (role == Qt::DisplayRole)
            return m_grid->RecordNoTitle();
        if (role == Qt::TextAlignmentRole)
            return int(Qt::AlignCenter);
        return {};
    }
    if (col >= m_grid->Columns().Count())
        return {};
    const Tk47Column *column = m_grid->Columns().Items(col);
    switch (role) {
    case Qt::DisplayRole: {
        // An empty caption falls back to the field's label, and without a field to the field name.
        // Separators become line breaks before the wrapping test, so a title that brings its own
        // break is not broken a second time.
        QString caption = column->Title()->Caption();
        if (caption.isEmpty()) {
            const Field *f = column->Field();
            caption = f ? f->displayLabel() : column->FieldName();
        }
        caption.replace(u';', u'\n');
        caption.replace(u'|', u'\n');
        if (column->TitleWrapped() && !caption.contains(u'\n'))
            caption = TwoLineTitle(caption, QFontMetrics(column->Title()->Font()));
        return caption;
    }
    case Qt::FontRole:
        return column->Title()->Font();
    case Qt::TextAlignmentRole:
        return int(column->Title()->Alignment());
    case Qt::BackgroundRole:
        return ToQColor(column->Title()->Color());
    case Qt::ForegroundRole:
        return ToQColor(column->Title()->FontColor());
    default:
        return {};
    }
}

Qt::ItemFlags Tk47GridModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags fl = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const int col = m_grid->DataColumn(index.column());
    if (col < 0)
        return fl;
    const Tk47Column *column = m_grid->Columns().Items(col);
    const Field *f = column->Field();
    // The field, the column and the grid can each forbid editing, and a calculated field is not
    // editable either.
    const bool editable = f && !f->isReadOnly() && !column->Readonly() && !m_grid->Readonly()
                          && (m_grid->Options() & dgEditing) && !f->isCalculated();
    if (editable) {
        // A Boolean cell is ticked in place and opens no editor; a Blob cell allows neither.
        if (f->dataType() == FieldType::Boolean)
            fl |= Qt::ItemIsUserCheckable;
        else if (f->dataType() != FieldType::Blob)
            fl |= Qt::ItemIsEditable;
    }
    return fl;
}

bool Tk47GridModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    const int col = m_grid->DataColumn(index.column());
    if (col < 0 || !m_grid->LinkActive())
        return false;
    Field *f = m_grid->Columns().Items(col)->Field();
    if (!f)
        return false;
    auto *ds = m_grid->DataSet();
    try {
        // An edit in another row first makes that row's record current, because the field writes
        // to the current record. DataRow cannot be -1 here: the row being inserted is itself the
        // current model row.
        if (index.row() != m_grid->CurrentModelRow())
            ds->setRecNo(m_grid->DataRow(index.row()) + 1);
        if (role == Qt::CheckStateRole) {
            if (ds->state() == DataSetState::Browse)
                ds->edit();
            f->setAsBoolean(value.toInt() == Qt::Checked);
        } else if (role == Qt::EditRole) {
            const QString text = value.toString();
            // An unchanged text counts as success and returns before edit(), so opening and
            // leaving an editor does not put the record into editing.
            if (text == f->text())
                return true;
            // The dataset must be in an editing state before the field is written. During an
            // insert or a running edit it already is, and edit() is not called again.
            if (ds->state() == DataSetState::Browse)
                ds->edit();
            f->setText(text);
        } else {
            return false;
        }
    } catch (const DataError &e) {
        // An error with an empty message is a silent refusal: nothing is shown, but false still
        // tells the caller that the value was not taken.
        if (!e.message().isEmpty())
            PromptError(e.message(), m_grid);
        return false;
    } catch (const std::exception &e) {
        // A rule's refusal (the silent abort shows nothing): the cell keeps the stored value.
        PromptError(QString::fromUtf8(e.what()), m_grid);
        return false;
    }
    return true;
}

void Tk47GridModel::reset()
{
    // A reset makes the view drop its current cell and may change the number of columns. The
    // widths and the current row are therefore put back afterwards, when the model already answers
    // with its new size.
    beginResetModel();
    endResetModel();
    m_grid->applyColumnWidths();
    m_grid->syncCurrentRow();
}

void Tk47GridModel::rowChanged(int row)
{
    // CurrentModelRow gives -1 when there is no current row; that and a row past the end are
    // ignored, so callers can pass it on unchecked.
    if (row >= 0 && row < rowCount())
        emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

// ---- grid

Tk47CustomDBGrid::Tk47CustomDBGrid(QWidget *parent)
    : QTableView(parent), m_model(new Tk47GridModel(this)), m_columns(this),
      m_options(dgEditing | dgTitles | dgIndicator | dgColumnResize | dgColLines | dgRowLines
                | dgTabs | dgConfirmDelete | dgCancelOnExit)
{
    // The font is set before the row height is derived from its metrics below.
    setFont(QFont(QStringLiteral("Tahoma"), 10));
    horizontalHeader()->setFont(QFont(QStringLiteral("Microsoft Sans Serif"), 8));
    QPalette pal = palette();
    pal.setColor(QPalette::Base, ToQColor(14739692));
    setPalette(pal);
    setModel(m_model);
    m_delegate = new GridDelegate(this);
    setItemDelegate(m_delegate);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                    | QAbstractItemView::AnyKeyPressed);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setFixedWidth(14);
    verticalHeader()->setDefaultAlignment(Qt::AlignCenter);
    // The title starts out as high as one data row, and this value serves as the header's minimum,
    // so a title of two lines can still make it higher.
    m_titleHeight = verticalHeader()->defaultSectionSize();
    horizontalHeader()->setMinimumHeight(m_titleHeight);
    horizontalHeader()->setHighlightSections(false);
    setAcceptDrops(true);
    connect(horizontalHeader(), &QHeaderView::sectionResized, this,
            &Tk47CustomDBGrid::sectionResized);
}

Tk47CustomDBGrid::~Tk47CustomDBGrid()
{
    // The layout is saved while the columns still exist, and just for an active link; a link
    // closed earlier has saved it in linkChanged.
    if (m_saveLayout && m_linkActive)
        SaveLayout();
    // Disconnecting here keeps a signal of the source from reaching the grid while its base
    // classes are being destroyed.
    for (const auto &c : std::as_const(m_sourceConnections))
        disconnect(c);
}

norvane::data::DataSet *Tk47CustomDBGrid::DataSet() const
{
    return m_source ? m_source->dataSet() : nullptr;
}

void Tk47CustomDBGrid::SetDataSource(norvane::data::DataSource *source)
{
    // The old connections go first, or the grid would keep reacting to the source it has left. A
    // null source is allowed: linkChanged then sees no dataset and empties the grid.
    for (const auto &c : std::as_const(m_sourceConnections))
        disconnect(c);
    m_sourceConnections.clear();
    m_source = source;
    if (source) {
        using norvane::data::DataSource;
        m_sourceConnections << connect(source, &DataSource::dataSetChanged, this,
                                       &Tk47CustomDBGrid::onDataSetChanged)
                            << connect(source, &DataSource::stateChanged, this,
                                       &Tk47CustomDBGrid::onStateChanged)
                            << connect(source, &DataSource::scrolled, this,
                                       &Tk47CustomDBGrid::onScrolled)
                            << connect(source, &DataSource::recordChanged, this,
                                       &Tk47CustomDBGrid::onRecordChanged);
    }
    linkChanged();
}

void Tk47CustomDBGrid::SetOptions(TDBGridOptions options)
{
    // The flags are stored and turned at once into view settings. Without dgMultiSelect just the
    // extended mode is taken back to single, so another mode set from outside stays.
    m_options = options;
    verticalHeader()->setVisible(options & dgIndicator);
    horizontalHeader()->setVisible(options & dgTitles);
    setShowGrid(options & (dgColLines | dgRowLines));
    setSelectionBehavior(options & dgRowSelect ? SelectRows : SelectItems);
    // Several rows are chosen with Ctrl and Shift where the grid allows it.
    if (options & dgMultiSelect)
        setSelectionMode(ExtendedSelection);
    else if (selectionMode() == ExtendedSelection)
        setSelectionMode(SingleSelection);
    horizontalHeader()->setSectionResizeMode(options & dgColumnResize ? QHeaderView::Interactive
                                                                      : QHeaderView::Fixed);
}

void Tk47CustomDBGrid::Set_ViewRecordNo(bool on)
{
    // The column count changes and the data columns shift by one place, so the model is reset.
    // Switching the numbers on also sets dgIndicator in the options; switching them off leaves
    // that flag set.
    m_viewRecordNo = on;
    if (on)
        m_options |= dgIndicator;
    m_model->reset();
}

void Tk47CustomDBGrid::Set_Footer(Tk47dbGridFooter *footer)
{
    // Grid and footer point at each other. The former footer loses its pointer first, and the new
    // one gets its own before it builds its columns and paints.
    if (m_footer && m_footer != footer)
        m_footer->m_grid = nullptr;
    m_footer = footer;
    if (footer) {
        footer->m_grid = this;
        footer->BuildColumns();
        footer->DoPaint();
    }
}

QString Tk47CustomDBGrid::RecordNoTitle() const
{
    return RightToLeft() ? QStringLiteral("\u0645") : QStringLiteral("No.");
}

QList<int> Tk47CustomDBGrid::SelectedDataRows() const
{
    // Without dgMultiSelect the list is empty. selectedRows reports rows selected in their full
    // width, so single selected cells do not count. A row being inserted has no data row and is
    // left out, and sorting makes the result independent of the order of clicking.
    QList<int> rows;
    if (!(m_options & dgMultiSelect) || !selectionModel())
        return rows;
    for (const QModelIndex &index : selectionModel()->selectedRows()) {
        const int row = DataRow(index.row());
        if (row >= 0)
            rows << row;
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

int Tk47CustomDBGrid::DataRow(int modelRow) const
{
    // With an insert row at 2, model row 1 stays 1, row 2 gives -1 and row 3 gives 2. Without an
    // insert both numberings agree. The range is not checked, so a row past the end comes back as
    // such.
    const auto *ds = DataSet();
    const int ins = ds ? ds->insertRow() : -1;
    if (ins < 0)
        return modelRow;
    if (modelRow == ins)
        return -1;
    return modelRow > ins ? modelRow - 1 : modelRow;
}

int Tk47CustomDBGrid::CurrentModelRow() const
{
    // The insert row wins over recNo while a record is being added. Otherwise the number from 1
    // becomes a row from 0: record 4 is row 3. The result is -1 without an active link.
    const auto *ds = DataSet();
    if (!m_linkActive || !ds)
        return -1;
    if (ds->insertRow() >= 0)
        return ds->insertRow();
    return ds->recNo() - 1;
}

int Tk47CustomDBGrid::RecordNoOf(int modelRow) const
{
    if (!m_linkActive)
        return 0;
    // A new record is numbered after the existing ones wherever its row stands: with 10 records it
    // shows 11.
    const int row = DataRow(modelRow);
    return row < 0 ? DataSet()->recordCount() + 1 : row + 1;
}

QString Tk47CustomDBGrid::CellText(int modelRow, int dataColumn) const
{
    // The text is empty for an inactive link, a column out of range and a column without a field.
    // Painting and WidenColumnsToContent both take their text from here, so the measured text is
    // the shown one.
    if (!m_linkActive || dataColumn < 0 || dataColumn >= m_columns.Count())
        return {};
    const Field *f = m_columns.Items(dataColumn)->Field();
    if (!f)
        return {};
    const auto *ds = DataSet();
    const int row = DataRow(modelRow);
    QString text;
    // An integer date without a text of its own shows as the program's dates do; no date is
    // blank.
    const bool integerDate = !f->onGetText && norvane::data::isIntegerDateField(*f);
    // The reading is a lambda because it has to run inside withRow for a stored record, but
    // directly for the one being inserted. A null date is read as 0, the value for no date.
    auto read = [&] {
        if (integerDate) {
            text = norvane::data::integerDateText(f->isNull() ? 0 : f->asLargeInt());
        } else {
            text = f->dataType() == FieldType::Memo ? f->asString() : f->displayText();
        }
    };
    if (row < 0)
        read(); // the record being inserted is the current one
    else
        ds->withRow(row, read);
    return text;
}

void Tk47CustomDBGrid::CellColors(int modelRow, int dataColumn, TColor &fontColor,
                                  TColor &cellColor) const
{
    // The caller presets fontColor, which stays as it is unless the handler changes it; cellColor
    // is overwritten here whatever came in.
    const Tk47Column *column = m_columns.Items(dataColumn);
    cellColor = column->Color();
    // Records 1, 3, 5... (by record number) are striped.
    if (m_rowBiColor && RecordNoOf(modelRow) % 2 == 1)
        cellColor = ChangeColor(ColorToRGB(cellColor), -16);
    // The handler runs last and gets the striped colour, so it has the final word. A disabled grid
    // does not call it. The cast is needed because the handler takes a grid it may change.
    if (isEnabled() && _OnCellColor)
        _OnCellColor(const_cast<Tk47CustomDBGrid *>(this), dataColumn, fontColor, cellColor);
}

QString Tk47CustomDBGrid::TruncatedText(const QString &text, const QFontMetrics &fm, int width,
                                        bool numeric, Qt::Alignment align)
{
    // align is expected as the visual side, already mirrored for a right-to-left grid; a
    // right-aligned text gets the wider margin.
    const int margin = (align & Qt::AlignRight) ? 4 : 2;
    if (fm.horizontalAdvance(text) + margin <= width)
        return text;
    // A number cut short would read as a smaller number, so "12345" becomes "#####". A text such
    // as "1,234" is not all digits and gets the dots instead.
    if (numeric && isAllDigits(text))
        return QString(text.size(), u'#');
    const QString dots = QStringLiteral("...");
    QString cut = text;
    // One letter is taken off at a time until text, margin and dots fit. At least one letter
    // stays, so in a very narrow cell the result can still be wider than the cell.
    while (cut.size() > 1
           && fm.horizontalAdvance(cut) + margin + fm.horizontalAdvance(dots) > width)
        cut.chop(1);
    return cut + dots;
}

void Tk47CustomDBGrid::ApplyLanguage()
{
    // Field and caption of each column are set for the language first, since the reset makes the
    // view ask for them again. The titles may then have other widths, so the column widths follow,
    // and the footer is painted after them.
    for (int i = 0; i < m_columns.Count(); ++i) {
        m_columns.Items(i)->_BiDiField()->SetBiDiField();
        m_columns.Items(i)->Title()->SetBiDiCaption();
    }
    m_model->reset();
    SetupColumnsWidths();
    if (m_footer)
        m_footer->DoPaint();
    emit languageApplied();
}

void Tk47CustomDBGrid::changeEvent(QEvent *e)
{
    QTableView::changeEvent(e);
    // A grid without columns has nothing to switch; linkChanged calls ApplyLanguage itself once
    // the columns are there.
    if (e->type() == QEvent::LayoutDirectionChange && m_columns.Count() > 0)
        ApplyLanguage();
}

void Tk47CustomDBGrid::resizeEvent(QResizeEvent *e)
{
    // The base class goes first, so that the viewport has its new width when the columns are
    // shared out over it.
    QTableView::resizeEvent(e);
    SetupColumnsWidths();
    if (m_footer)
        m_footer->DoPaint();
}

void Tk47CustomDBGrid::scrollContentsBy(int dx, int dy)
{
    QTableView::scrollContentsBy(dx, dy);
    // The footer follows sideways scrolling; a purely vertical scroll does not touch it.
    if (dx && m_footer)
        m_footer->DoPaint();
}

QWidget *Tk47CustomDBGrid::OpenEditor() const
{
    return m_delegate->editor();
}

// The result is true when no editor is open or its value was written, false when the value was
// refused and the caller should not go on. The editor is closed here just if it is still the open
// one, because writing may have rebuilt the rows and released it.
bool Tk47CustomDBGrid::CommitEditor()
{
    QWidget *editor = m_delegate->editor();
    if (!editor)
        return true;
    if (!m_delegate->commit(editor))
        return false;
    if (editor == m_delegate->editor())
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    return true;
}

void Tk47CustomDBGrid::CancelEditor()
{
    // The editor is closed without a commit, so its text is dropped and the record keeps its
    // value.
    if (QWidget *editor = m_delegate->editor())
        closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
}

bool Tk47CustomDBGrid::MovesOnEnter(const QKeyEvent *e) const
{
    // With whole-row selection there is no cell to move on from, and Enter goes the usual way of
    // the table view.
    return (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
           && e->modifiers() == Qt::NoModifier && !(m_options & dgRowSelect);
}

void Tk47CustomDBGrid::MoveOnEnter()
{
    // The next column, from the last one to the first of the next row.
    const QModelIndex cur = currentIndex();
    // Hidden columns and the record number column are passed over. On the last cell of the last
    // row neither branch applies, and the current cell stays.
    int col = cur.column() + 1;
    while (col < m_model->columnCount() && (isColumnHidden(col) || DataColumn(col) < 0))
        ++col;
    if (col < m_model->columnCount()) {
        setCurrentIndex(m_model->index(cur.row(), col));
    } else if (cur.row() + 1 < m_model->rowCount()) {
        // The search in the next row starts behind the record number column when that is shown.
        int first = m_viewRecordNo ? 1 : 0;
        while (first < m_model->columnCount() && isColumnHidden(first))
            ++first;
        setCurrentIndex(m_model->index(cur.row() + 1, first));
    }
}

void Tk47CustomDBGrid::keyPressEvent(QKeyEvent *e)
{
    // With a cell editor open the grid's delegate takes Enter.
    if (MovesOnEnter(e) && !isPersistentEditorOpen(currentIndex()) && state() != EditingState) {
        MoveOnEnter();
        e->accept();
        return;
    }
    QTableView::keyPressEvent(e);
}

void Tk47CustomDBGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous);
    // While syncCurrentRow moves the selection the dataset is already in place, so the change must
    // not be sent back to it.
    if (m_syncing || !m_linkActive || !current.isValid())
        return;
    const int want = current.row();
    if (want == CurrentModelRow())
        return;
    auto *ds = DataSet();
    const int row = DataRow(want);
    if (row < 0)
        return;
    try {
        // Moving away can fail when the record being left cannot be saved. The view has already
        // moved by then, so the catch below sets the selection back to the record that stayed
        // current.
        ds->setRecNo(row + 1);
    } catch (const DataError &e) {
        // The record being left could not be posted: it stays current, still in editing.
        if (!e.message().isEmpty())
            PromptError(e.message(), this);
        syncCurrentRow();
    }
}

void Tk47CustomDBGrid::syncCurrentRow()
{
    // Moves the selection to the dataset's current record. Without a current row, or when called
    // again from inside itself, it does nothing.
    const int row = CurrentModelRow();
    if (row < 0 || m_syncing)
        return;
    m_syncing = true;
    const QModelIndex cur = currentIndex();
    // The cell keeps its column when the row changes. Without a current cell it starts at the
    // first data column, and a column that no longer exists becomes 0.
    int col = cur.isValid() ? cur.column() : (m_viewRecordNo ? 1 : 0);
    if (col >= m_model->columnCount())
        col = 0;
    if (!cur.isValid() || cur.row() != row) {
        const QModelIndex idx = m_model->index(row, col);
        // With whole-row selection the row is selected, not only the cell.
        selectionModel()->setCurrentIndex(idx, QItemSelectionModel::ClearAndSelect
                                                   | (m_options & dgRowSelect
                                                          ? QItemSelectionModel::Rows
                                                          : QItemSelectionModel::NoUpdate));
        scrollTo(idx);
    }
    // The header is repainted even when the current cell was right already, since the mark depends
    // on the dataset's state as well as on the row.
    verticalHeader()->viewport()->update();
    m_syncing = false;
}

void Tk47CustomDBGrid::linkChanged()
{
    const auto *ds = DataSet();
    const bool active = ds && ds->isActive();
    // The link was open before and still is, or was closed and still is: columns and layout stay,
    // and an open one just shows its rows anew.
    if (active == m_linkActive) {
        if (active)
            m_model->reset();
        return;
    }
    // The widths are saved before the link is marked as closed, while the columns are still those
    // the user has sized.
    if (!active && m_saveLayout)
        SaveLayout();
    m_linkActive = active;
    m_lastState = ds ? int(ds->state()) : 0;
    if (active) {
        // Columns made from the fields are built again at each opening, because the dataset may
        // bring other fields; columns set up by the program are kept.
        if (m_columns.Count() == 0 || m_defaultColumns)
            buildDefaultColumns();
        ApplyLanguage();
        if (!m_busyCalc) {
            // m_busyCalc stops recalcFooter while the footer is being set up, so signals of the
            // dataset caused by the totals do not start another calculation. The stored layout is
            // read last, so its widths replace those that ApplyLanguage has worked out.
            const QScopedValueRollback<bool> busy(m_busyCalc, true);
            if (m_footer) {
                m_footer->BuildColumns();
                m_footer->CalcColumnsTotal();
            }
            if (m_saveLayout)
                ReadLayout();
        }
    } else {
        m_model->reset();
    }
}

void Tk47CustomDBGrid::buildDefaultColumns()
{
    // One column is made for each visible field. Both language variants get the same field and
    // caption, so switching the language changes neither.
    m_columns.Clear();
    m_defaultColumns = true;
    const auto *ds = DataSet();
    for (int i = 0; i < ds->fieldCount(); ++i) {
        const Field *f = ds->field(i);
        if (!f->isVisible())
            continue;
        Tk47Column *c = m_columns.Add();
        c->_BiDiField()->SetFieldName_a(f->fieldName());
        c->_BiDiField()->SetFieldName_e(f->fieldName());
        c->Title()->StoreCaption_a(f->displayLabel());
        c->Title()->StoreCaption_e(f->displayLabel());
        // The display width counts first, then the field size up to 30, then 10 characters. A size
        // of 50 with an average letter of 6 pixels gives 30 x 6 + 8 = 188.
        const int chars =
            f->displayWidth() > 0 ? f->displayWidth() : (f->size() > 0 ? qMin(f->size(), 30) : 10);
        c->SetWidth(chars * fontMetrics().averageCharWidth() + 8);
        if (norvane::data::isNumericType(f->dataType())) {
            c->_BiDiField()->SetAlign_a(Qt::AlignRight);
            c->_BiDiField()->SetAlign_e(Qt::AlignRight);
        }
    }
}

void Tk47CustomDBGrid::onDataSetChanged()
{
    // The link comes first: it sets m_linkActive and the columns, and recalcFooter does nothing
    // while the link is inactive.
    linkChanged();
    recalcFooter();
}

void Tk47CustomDBGrid::onStateChanged()
{
    const auto *ds = DataSet();
    const bool active = ds && ds->isActive();
    // Opening or closing also shows up as a change of state; linkChanged handles it fully, so the
    // rest is skipped.
    if (active != m_linkActive) {
        linkChanged();
        return;
    }
    const int st = ds ? int(ds->state()) : 0;
    // Starting or ending an insert adds or removes a row, which needs a full reset. Between
    // browsing and editing the rows stay the same, and repainting the current one is enough.
    const bool insertChanged =
        (st == int(DataSetState::Insert)) != (m_lastState == int(DataSetState::Insert));
    m_lastState = st;
    if (insertChanged)
        m_model->reset();
    else
        m_model->rowChanged(CurrentModelRow());
    verticalHeader()->viewport()->update();
    recalcFooter();
}

void Tk47CustomDBGrid::onScrolled()
{
    syncCurrentRow();
}

void Tk47CustomDBGrid::onRecordChanged()
{
    // The current row alone is repainted. The totals are not touched here; they follow when the
    // state or the dataset changes.
    m_model->rowChanged(CurrentModelRow());
}

void Tk47CustomDBGrid::recalcFooter()
{
    // The m_busyCalc test ends a circle: calculating the totals may make the dataset signal, which
    // leads back to this method. The rollback clears the flag even when the calculation throws.
    if (!m_footer || m_busyCalc || !m_linkActive)
        return;
    const QScopedValueRollback<bool> busy(m_busyCalc, true);
    m_footer->CalcColumnsTotal();
}

void Tk47CustomDBGrid::applyColumnWidths()
{
    // The flag tells sectionResized that the new sizes come from the program. Without it each size
    // set here, raised to the title's width, would be stored as if the user had chosen it.
    m_applyingWidths = true;
    if (m_viewRecordNo)
        setColumnWidth(0, m_recNoWidth);
    for (int i = 0; i < m_columns.Count(); ++i) {
        const Tk47Column *c = m_columns.Items(i);
        const int mc = ModelColumn(i);
        setColumnHidden(mc, !c->Showing());
        // A column shown at all is never narrower than its title.
        if (c->Showing())
            setColumnWidth(mc, shownWidth(i));
    }
    m_applyingWidths = false;
}

int Tk47CustomDBGrid::shownWidth(int index) const
{
    const Tk47Column *c = m_columns.Items(index);
    // A width of 0 or less stays 0 and is not raised to the title. With a wrapped title the least
    // width, if there is one, replaces the normal width: width 120, least width 60 and a broken
    // title of 72 give 72.
    if (c->Width() <= 0)
        return 0;
    const int width = c->m_titleWrapped && c->_LeastWidth() > 0 ? c->_LeastWidth() : c->Width();
    return std::max(width, titleWidth(ModelColumn(index)));
}

int Tk47CustomDBGrid::titleWidth(int modelColumn) const
{
    // The title is measured as headerData returns it, with its font and line breaks, so breaking a
    // title makes this value smaller. A widest line of 50 with a margin of 4 gives 50 + 8 + 2 =
    // 60; an empty title asks for no room.
    const QVariant font = m_model->headerData(modelColumn, Qt::Horizontal, Qt::FontRole);
    const QFontMetrics fm(font.canConvert<QFont>() ? font.value<QFont>()
                                                   : horizontalHeader()->font());
    int widest = 0;
    const QVariant title = m_model->headerData(modelColumn, Qt::Horizontal, Qt::DisplayRole);
    for (const QString &line : title.toString().split(u'\n'))
        widest = std::max(widest, fm.horizontalAdvance(line));
    if (widest == 0)
        return 0;
    const int margin = style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, horizontalHeader());
    return widest + 2 * margin + 2;
}

void Tk47CustomDBGrid::sectionResized(int logical, int, int newSize)
{
    if (m_applyingWidths)
        return;
    const int col = DataColumn(logical);
    // A size of 0 is not stored, so the column keeps its last width. The record number column has
    // no entry to store and is skipped.
    if (col >= 0 && col < m_columns.Count() && newSize > 0) {
        Tk47Column *c = m_columns.Items(col);
        c->m_width = newSize; // the user sized it; no model reset needed
    }
    if (m_footer)
        m_footer->DoPaint();
}

void Tk47CustomDBGrid::ReadLayout()
{
    if (m_columns.Count() == 0)
        return;
    const QWidget *form = window();
    // The section is named after window and grid, such as "Form1.Grid1", and kept so that
    // SaveLayout later writes to the same place. The keys count the columns by position, so widths
    // belong to places and not to fields.
    m_layoutSection = (form ? form->objectName() : QString()) + u'.' + objectName();
    const IniFile ini(ConfigFile());
    for (int i = m_columns.Count() - 1; i >= 0; --i) {
        Tk47Column *c = m_columns.Items(i);
        // A missing key gives back the present width. The -1 that SaveLayout writes for a column
        // not shown is passed over, so that column keeps its width.
        const int w = ini.readInteger(m_layoutSection,
                                      QStringLiteral("Column_") + QString::number(i), c->Width());
        if (w >= 0)
            c->m_width = w;
    }
    applyColumnWidths();
    if (m_footer)
        m_footer->DoPaint();
}

void Tk47CustomDBGrid::SaveLayout()
{
    if (m_columns.Count() == 0)
        return;
    // The name is worked out here just when ReadLayout has not run. On destruction the remembered
    // name is used, whatever the window reports by then.
    if (m_layoutSection.isEmpty()) {
        const QWidget *form = window();
        m_layoutSection = (form ? form->objectName() : QString()) + u'.' + objectName();
    }
    IniFile ini(ConfigFile());
    for (int i = 0; i < m_columns.Count(); ++i) {
        const Tk47Column *c = m_columns.Items(i);
        ini.writeInteger(m_layoutSection, QStringLiteral("Column_") + QString::number(i),
                         c->Showing() ? c->Width() : -1);
    }
    ini.save();
}

void Tk47CustomDBGrid::SetTitlesWrapToFit(bool on)
{
    m_titlesWrapToFit = on;
    SetupColumnsWidths();
}

int Tk47CustomDBGrid::sharedLeast(int index) const
{
    const Tk47Column *c = m_columns.Items(index);
    const Field *f = c->Field();
    // The weight of a column is its field's display width, else the field size, at least 1.
    // Without a least width of its own it gets room for at most 16 average letters: with 6 pixels
    // each, a field of 40 characters gets 96, or more if the title is wider.
    const int dw = !f ? 16 : f->displayWidth() > 0 ? f->displayWidth() : qMax(1, f->size());
    const int least =
        c->_LeastWidth() > 0 ? c->_LeastWidth() : fontMetrics().averageCharWidth() * qMin(dw, 16);
    return std::max(least, titleWidth(ModelColumn(index)));
}

void Tk47CustomDBGrid::wrapTitlesToFit()
{
    // Breaks as few titles as needed for the columns to fit the viewport. All titles start on one
    // line again, because widths measured with earlier breaks would make the need look too small;
    // the former state is kept to see at the end whether anything changed.
    QList<bool> was;
    for (int i = 0; i < m_columns.Count(); ++i) {
        Tk47Column *c = m_columns.Items(i);
        was << c->m_titleWrapped;
        c->m_titleWrapped = false;
    }
    if (m_titlesWrapToFit) {
        // What the shown columns need under one-line titles, and what a second line of each
        // title would give back.
        struct Saving {
            Tk47Column *column;
            int width;
        };
        QList<Saving> savings;
        int need = 0, showing = 0;
        for (int i = 0; i < m_columns.Count(); ++i) {
            Tk47Column *c = m_columns.Items(i);
            if (!c->Visible())
                continue;
            ++showing;
            // A column that shares the free width counts with its least room, and its title is
            // never broken here.
            if (c->_AutoSize() && c->Field()) {
                need += sharedLeast(i);
                continue;
            }
            if (c->Width() <= 0)
                continue;
            const int oneLine = shownWidth(i);
            need += oneLine;
            // The flag is set just long enough to measure the column with a broken title. A column
            // that gets no narrower that way is not a candidate.
            c->m_titleWrapped = true;
            const int twoLines = shownWidth(i);
            c->m_titleWrapped = false;
            if (twoLines < oneLine)
                savings.append({c, oneLine - twoLines});
        }
        int room = viewport()->width();
        if (m_options & dgColLines)
            room -= showing + 4;
        if (m_viewRecordNo)
            room -= m_recNoWidth;
        // The largest savings come first, so few titles are broken; the stable sort keeps equal
        // ones in column order. With a need of 700, room for 640 and savings of 50, 30 and 10, the
        // first two are used: 650, then 620, which fits.
        std::stable_sort(savings.begin(), savings.end(),
                         [](const Saving &a, const Saving &b) { return a.width > b.width; });
        for (const Saving &s : savings) {
            if (need <= room)
                break;
            s.column->m_titleWrapped = true;
            need -= s.width;
        }
    }
    // The header is told just about a real change, since this runs at each resize. Updating the
    // geometry lets the header take the height of a second title line.
    bool changed = false;
    for (int i = 0; i < m_columns.Count(); ++i)
        changed = changed || was.at(i) != m_columns.Items(i)->m_titleWrapped;
    if (changed) {
        emit m_model->headerDataChanged(Qt::Horizontal, 0, m_model->columnCount() - 1);
        updateGeometries();
    }
}

void Tk47CustomDBGrid::SetupColumnsWidths()
{
    if (m_columns.Count() == 0 || !m_source || (DataSet() && !DataSet()->isActive()))
        return;
    // The titles are settled first, because a broken title lowers what shownWidth gives for the
    // fixed columns summed up below.
    wrapTitlesToFit();
    int share = 0, fixed = 0, showing = 0;
    for (int i = 0; i < m_columns.Count(); ++i) {
        const Tk47Column *c = m_columns.Items(i);
        if (!c->Visible())
            continue;
        ++showing;
        const Field *f = c->Field();
        // share adds up the weights of the columns that divide the free width, fixed the pixels of
        // the others. A column set to share but without a field counts as fixed.
        if (c->_AutoSize() && f)
            share += f->displayWidth() > 0 ? f->displayWidth() : qMax(1, f->size());
        else if (c->Width() > 0) // as wide as applyColumnWidths makes it: never below its title
            fixed += shownWidth(i);
    }
    // Without a sharing column there is nothing to divide, and the widths stay as they are.
    if (share <= 0)
        return;
    int free = viewport()->width() - fixed;
    if (m_options & dgColLines)
        free -= showing + 4;
    if (m_viewRecordNo)
        free -= m_recNoWidth;
    if (free == 0)
        PromptError(objectName() + QStringLiteral(".SetupColumnsWidths: Illegal columns widths.0"),
                    this);
    // However little the free width, a shared column keeps room for a short text (and its
    // title): the grid then scrolls sideways rather than cut every name to a few letters. A column
    // whose share falls below that room takes the room, and the others share what is left, so that
    // the columns together fill the free width exactly whenever it holds every column's room.
    struct Shared {
        Tk47Column *column;
        int weight;
        int least;
        bool atLeast;
    };
    QList<Shared> shared;
    for (int i = 0; i < m_columns.Count(); ++i) {
        Tk47Column *c = m_columns.Items(i);
        const Field *f = c->Field();
        if (c->Visible() && c->_AutoSize() && f) {
            const int dw = f->displayWidth() > 0 ? f->displayWidth() : qMax(1, f->size());
            // Never below its title either, as every column.
            shared.append({c, dw, sharedLeast(i), false});
        }
    }
    // Suppose 300 pixels, weights 10, 30 and 60, and least widths 60, 50 and 90. The first column
    // would get 30, so it is fixed at 60; 240 pixels and weight 90 remain, which gives the others
    // 80 and 160.
    int left = free;
    int weights = share;
    // Fixing a column leaves less for those already checked, so the passes repeat until one fixes
    // nothing. Each other pass fixes at least one column, so the loop ends. Once all are fixed
    // weights is 0, and the loop stops before dividing by it.
    for (bool settled = true; settled && weights > 0;) {
        settled = false;
        for (Shared &s : shared) {
            // The product is taken in 64 bits so that it cannot overflow. A negative rest gives a
            // quotient below the least width, so the column is fixed at that width.
            if (s.atLeast || qint64(left) * s.weight / weights >= s.least)
                continue;
            s.atLeast = true;
            left -= s.least;
            weights -= s.weight;
            settled = true;
        }
    }
    for (const Shared &s : shared)
        s.column->m_width =
            s.atLeast ? s.least : qMax(s.least, int(qint64(left) * s.weight / weights));
    applyColumnWidths();
}

void Tk47CustomDBGrid::WidenColumnsToContent()
{
    // The widths before the first widening are remembered and put back at the start of each call;
    // otherwise a column once widened for a long text would never get narrower again. A changed
    // number of columns makes the remembered list useless, and it is taken anew.
    if (m_givenWidths.size() != m_columns.Count()) {
        m_givenWidths.clear();
        for (int i = 0; i < m_columns.Count(); ++i)
            m_givenWidths << m_columns.Items(i)->Width();
    }
    for (int i = 0; i < m_columns.Count(); ++i)
        m_columns.Items(i)->m_width = m_givenWidths.at(i);
    // Without records there is nothing to measure, and the columns go back to their given widths.
    if (!m_linkActive) {
        applyColumnWidths();
        return;
    }
    // A long list is measured by its first records: what the eye meets first.
    const int rows = std::min(m_model->rowCount(), 500);
    int used = m_viewRecordNo ? m_recNoWidth : 0;
    QList<int> needed;
    for (int i = 0; i < m_columns.Count(); ++i) {
        const Tk47Column *c = m_columns.Items(i);
        // The starting width is the one the view really shows, the title included; a column not
        // shown needs nothing.
        const int given = c->Showing() ? std::max(c->Width(), titleWidth(ModelColumn(i))) : 0;
        used += given;
        int need = given;
        if (c->Showing()) {
            const QFontMetrics fm(c->Font());
            for (int r = 0; r < rows; ++r)
                for (const QString &piece : textPieces(CellText(r, i)))
                    need = std::max(need, fm.horizontalAdvance(piece) + 8); // the cell's margins
        }
        needed << need;
    }
    // What is left of the viewport goes to the columns from the first on, with one pixel per
    // column set aside for the lines. With 100 to spare and wishes of 30 and 90, the first grows
    // by 30 and the second by 70.
    int spare = viewport()->width() - used - ((m_options & dgColLines) ? m_columns.Count() : 0);
    for (int i = 0; i < m_columns.Count() && spare > 0; ++i) {
        Tk47Column *c = m_columns.Items(i);
        const int given = std::max(c->Width(), titleWidth(ModelColumn(i)));
        const int grow = std::min(needed.at(i) - given, spare);
        if (!c->Showing() || grow <= 0)
            continue;
        c->m_width = given + grow;
        spare -= grow;
    }
    applyColumnWidths();
}

norvane::Currency Tk47CustomDBGrid::CalcColumnSum(int index) const
{
    // An inactive link, an index out of range or a field that cannot be totalled gives an empty
    // amount rather than an error. The sum itself comes from the dataset and not from the rows on
    // show.
    if (!m_linkActive || index < 0 || index >= m_columns.Count())
        return {};
    const Field *f = m_columns.Items(index)->Field();
    if (!IsTotalFieldType(f))
        return {};
    return DataSet()->total(f);
}

void Tk47CustomDBGrid::dragEnterEvent(QDragEnterEvent *e)
{
    if (e->mimeData()->hasUrls())
        e->acceptProposedAction();
    else
        QTableView::dragEnterEvent(e);
}

void Tk47CustomDBGrid::dragMoveEvent(QDragMoveEvent *e)
{
    // Qt asks again while the pointer moves, so files have to be accepted here as well as on
    // entering; other content is left to the table view.
    if (e->mimeData()->hasUrls())
        e->acceptProposedAction();
    else
        QTableView::dragMoveEvent(e);
}

void Tk47CustomDBGrid::dropEvent(QDropEvent *e)
{
    if (!e->mimeData()->hasUrls()) {
        QTableView::dropEvent(e);
        return;
    }
    // The drop is accepted even when no handler is set, and the files are then ignored.
    e->acceptProposedAction();
    if (!_OnDropFile)
        return;
    QStringList names;
    // The handler gets the number of names and one string: two files arrive as 2 and
    // "a.txt|b.txt", with their paths. A URL that is no local file adds an empty name and still
    // counts.
    for (const QUrl &u : e->mimeData()->urls())
        names << u.toLocalFile();
    _OnDropFile(this, int(names.size()), names.join(u'|'));
}

} // namespace n47

#include "moc_DbGrid.cpp"
