#pragma once
// The one data grid of the system: a table view over a model of a client data set. Every
// generation's grid (Tk47dbGrid, Tk52DBGrid, TsDBGridMod) is this grid with its own defaults.
//
// The grid keeps the data set's current record and its own current row together, shows the
// record being edited or inserted with its pending values, and adds bilingual columns, a
// record-number column, striped rows, per-cell colours, check-box and memo columns, multi-line
// titles and cells, column widths kept in the program's ini file, auto-size columns and a
// footer with column totals (Tk47dbGridFooter).
#include "library/components/grid/GridColumns.h"
#include "library/components/grid/GridFooter.h"
#include "platform/data/DataSource.h"

#include <QAbstractTableModel>
#include <QPointer>
#include <QTableView>
#include <functional>

namespace norvane::data {
class DataSet;
class DataSource;
} // namespace norvane::data

namespace n47 {

class Tk47CustomDBGrid;
class GridDelegate;

enum TDBGridOption {
    dgEditing = 0x1,
    dgTitles = 0x2,
    dgIndicator = 0x4,
    dgColumnResize = 0x8,
    dgColLines = 0x10,
    dgRowLines = 0x20,
    dgTabs = 0x40,
    dgRowSelect = 0x80,
    dgAlwaysShowSelection = 0x100,
    dgConfirmDelete = 0x200,
    dgCancelOnExit = 0x400,
    dgMultiSelect = 0x800,
};
using TDBGridOptions = int;

// (grid, data column, font colour, cell colour): the handler may change both colours.
using Tk47GridCellColorEvent =
    std::function<void(Tk47CustomDBGrid *, int column, TColor &fontColor, TColor &cellColor)>;
// (grid, number of files, the names joined by "|").
using Tk47DropFileEvent = std::function<void(Tk47CustomDBGrid *, int count, const QString &)>;

// The table model over the grid's data set: one row per shown record (the record being
// inserted included), the record-number column first when the grid shows it.
class Tk47GridModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit Tk47GridModel(Tk47CustomDBGrid *grid);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;

    // Re-reads everything (rows, columns and titles).
    void reset();
    void rowChanged(int row);

private:
    Tk47CustomDBGrid *m_grid;
};

class Tk47CustomDBGrid : public QTableView
{
    Q_OBJECT
public:
    explicit Tk47CustomDBGrid(QWidget *parent = nullptr);
    ~Tk47CustomDBGrid() override;

    norvane::data::DataSource *DataSource() const { return m_source; }
    void SetDataSource(norvane::data::DataSource *source);
    norvane::data::DataSet *DataSet() const;
    // The data source has an open data set.
    bool LinkActive() const { return m_linkActive; }

    Tk47DBGridColumns &Columns() { return m_columns; }
    const Tk47DBGridColumns &Columns() const { return m_columns; }

    TDBGridOptions Options() const { return m_options; }
    void SetOptions(TDBGridOptions options);
    bool Readonly() const { return m_readOnly; }
    void SetReadonly(bool on) { m_readOnly = on; }
    bool RightToLeft() const { return layoutDirection() == Qt::RightToLeft; }

    bool _RowBiColor() const { return m_rowBiColor; }
    void Set_RowBiColor(bool on)
    {
        m_rowBiColor = on;
        viewport()->update();
    }
    bool _SaveLayout() const { return m_saveLayout; }
    void Set_SaveLayout(bool on) { m_saveLayout = on; }
    int _TitleHeight() const { return m_titleHeight; }
    bool _ViewRecordNo() const { return m_viewRecordNo; }
    void Set_ViewRecordNo(bool on);
    int _ViewRecNoWidth() const { return m_recNoWidth; }
    Tk47dbGridFooter *_Footer() const { return m_footer; }
    void Set_Footer(Tk47dbGridFooter *footer);
    // Texts that do not fit end with "..." (all-digit numbers show one "#" per digit) instead of
    // being clipped: the skinned grid's rule.
    bool _TruncationMarks() const { return m_truncationMarks; }
    void Set_TruncationMarks(bool on)
    {
        m_truncationMarks = on;
        viewport()->update();
    }

    Tk47GridCellColorEvent _OnCellColor;
    Tk47DropFileEvent _OnDropFile;

    // Column widths in the program's ini file: section form name + "." + grid name, keys
    // "Column_" + index.
    QString LayoutSectionName() const { return m_layoutSection; }
    void ReadLayout();
    void SaveLayout();
    // Shares the free width among the auto-size columns by their fields' display widths.
    void SetupColumnsWidths();
    // Titles may take two lines: while the shown columns need more width than the viewport
    // has, titles wider than their columns' own width break at a blank, those that give back
    // the most width first; with width enough every title keeps one line. Off by default.
    bool TitlesWrapToFit() const { return m_titlesWrapToFit; }
    void SetTitlesWrapToFit(bool on);
    // Widens, from the widths the columns were given, each column whose records' texts it cuts
    // to the width they need, in column order, as far as the viewport has width to spare; with
    // no spare width the columns keep the widths they were given.
    void WidenColumnsToContent();
    // Sum of a column's field over the shown records, the data set's exact total; 0 for a field
    // that cannot be totalled.
    norvane::Currency CalcColumnSum(int index) const;
    // Applies the language of the grid's direction to every column and title.
    void ApplyLanguage();

    // The title of the record-number column in the grid's language.
    QString RecordNoTitle() const;
    // Model column of a grid column, and back (-1: the record-number column).
    int ModelColumn(int dataColumn) const { return dataColumn + (m_viewRecordNo ? 1 : 0); }
    int DataColumn(int modelColumn) const { return modelColumn - (m_viewRecordNo ? 1 : 0); }
    // The data set's position of a model row: -1 for the record being inserted.
    int DataRow(int modelRow) const;
    // With dgMultiSelect: the data set's positions of the rows the user selected, in order
    // (several rows are selected with Ctrl or Shift); empty otherwise.
    QList<int> SelectedDataRows() const;
    // The model row that shows the data set's current record.
    int CurrentModelRow() const;
    // The record number shown for a model row.
    int RecordNoOf(int modelRow) const;
    // Text of a cell as the grid shows it (before any truncation mark).
    QString CellText(int modelRow, int dataColumn) const;
    // Colours of a data cell that is not selected: column colour, stripes, the colour event.
    void CellColors(int modelRow, int dataColumn, TColor &fontColor, TColor &cellColor) const;
    // The text that fits a width by the truncation rule.
    static QString TruncatedText(const QString &text, const QFontMetrics &fm, int width,
                                 bool numeric, Qt::Alignment align);

    Tk47GridModel *GridModel() const { return m_model; }

    // The cell editor now open, or null.
    QWidget *OpenEditor() const;
    // Writes the open cell editor's value to its record and closes the editor; a value the
    // record refuses leaves the editor open showing the stored value, and answers false.
    bool CommitEditor();
    // Closes the open cell editor without writing its value.
    void CancelEditor();

    // Enter with no shift key moves to the next column unless whole rows are selected, in a
    // cell editor too (which commits its value first).
    bool MovesOnEnter(const QKeyEvent *e) const;
    // The move of Enter: the next shown data column, from the last one to the first column of
    // the next row.
    void MoveOnEnter();

signals:
    void languageApplied();

protected:
    void changeEvent(QEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void dragEnterEvent(QDragEnterEvent *e) override;
    void dragMoveEvent(QDragMoveEvent *e) override;
    void dropEvent(QDropEvent *e) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    friend class Tk47GridModel;
    friend class Tk47dbGridFooter;
    void linkChanged();
    void onDataSetChanged();
    void onStateChanged();
    void onScrolled();
    void onRecordChanged();
    void syncCurrentRow();
    void applyColumnWidths();
    // The width a column's title takes in the header: its widest line and the margins.
    int titleWidth(int modelColumn) const;
    // The least width of the auto-size column at that index: its least width or room for a
    // short text, and its title.
    int sharedLeast(int index) const;
    // Breaks titles onto two lines as TitlesWrapToFit says, for the viewport's width.
    void wrapTitlesToFit();
    // The width a fixed column shows at: its width, or with its title on two lines its least
    // width; never below its title.
    int shownWidth(int index) const;
    void buildDefaultColumns();
    void recalcFooter();
    void sectionResized(int logical, int oldSize, int newSize);

    Tk47GridModel *m_model;
    GridDelegate *m_delegate = nullptr;
    QPointer<norvane::data::DataSource> m_source;
    QList<QMetaObject::Connection> m_sourceConnections;
    Tk47DBGridColumns m_columns;
    bool m_defaultColumns = false;
    bool m_linkActive = false;
    TDBGridOptions m_options;
    bool m_readOnly = false;
    bool m_rowBiColor = false;
    bool m_saveLayout = false;
    int m_titleHeight;
    bool m_viewRecordNo = false;
    int m_recNoWidth = 48;
    bool m_truncationMarks = false;
    QPointer<Tk47dbGridFooter> m_footer;
    QString m_layoutSection;
    bool m_busyCalc = false;
    bool m_syncing = false;
    bool m_applyingWidths = false;
    bool m_titlesWrapToFit = false;
    QList<int> m_givenWidths; // the columns' widths before WidenColumnsToContent
    int m_lastState = 0;
};

// The library's data grid with its published defaults.
class Tk47dbGrid : public Tk47CustomDBGrid
{
    Q_OBJECT
public:
    explicit Tk47dbGrid(QWidget *parent = nullptr) : Tk47CustomDBGrid(parent) {}
};

} // namespace n47
