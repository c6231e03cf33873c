#pragma once
// The window both record browsers show: the quick-search panel on top, a read-only grid with
// one column per browser item (a field of the item's type, columns coloured by their index, the
// sort column marked) and a toolbar at the bottom with OK and Cancel on the leading side.
// Typing in the search box reads the rows again; Down moves to the grid; Enter or a double
// click is OK, Esc is Cancel; every button first puts the focus back in the search box.
#include "library/components/browsers/BrowserItems.h"
#include "platform/data/DataPacket.h"
#include "platform/data/DataSet.h"
#include "platform/data/DataSource.h"

#include <QDialog>
#include <QKeySequence>

class QBoxLayout;
class QHBoxLayout;
class QLineEdit;

namespace n47 {

class Tk47CustomDBGrid;
class Tk47Form;
class Tk47SpeedButton;

// A toolbar button of the browser windows: the bilingual caption, the key as hot key and as
// hint ("[Enter]", "[Esc]", "[F7]").
Tk47SpeedButton *BrowserButton(QWidget *parent, const QString &name, const QString &captionA,
                               const QString &captionE, const QKeySequence &key);
// OK [Enter] and Cancel [Esc], named "BOk" and "BCancel", added to a toolbar.
struct OkCancelButtons {
    Tk47SpeedButton *ok;
    Tk47SpeedButton *cancel;
};
OkCancelButtons AddOkCancel(QWidget *parent, QBoxLayout *toolbar);

// The quick-search panel of the browser windows: its title and the search box ("EQuickSearch");
// Down in the box moves the focus to the view below it.
class QuickSearchPanel : public QWidget
{
    Q_OBJECT
public:
    QuickSearchPanel(QWidget *parent, QWidget *view = nullptr);
    QLineEdit *Edit() const { return m_edit; }
    void SetView(QWidget *view) { m_view = view; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLineEdit *m_edit;
    QWidget *m_view;
};

class TBrowserWindow : public QDialog
{
    Q_OBJECT
public:
    QLineEdit *QuickSearch() const { return m_search; }
    Tk47CustomDBGrid *Grid() const { return m_grid; }
    norvane::data::DataSet &Data() { return m_data; }
    Tk47Form *Fx() const { return m_fx; }
    int SortIndex() const { return m_sort; }
    // The last statement the window read its rows with.
    const QString &LastStatement() const { return m_statement; }
    // The toolbar button of that object name: "BOk", "BCancel", ...
    Tk47SpeedButton *Button(const QString &name) const;

    // Reads the rows again with the current search, sort and conditions.
    void OpenData();
    // Closes with OK when the data set holds a row.
    void Ok();
    void Cancel();
    // A click on the title of an item's column.
    virtual void TitleClicked(int itemIndex) = 0;
    // The value of an item's column in the current row (invalid when the result has none).
    QVariant ItemValue(int itemIndex) const;
    // Puts ItemValue into every item's Value.
    void CopyValues();

protected:
    TBrowserWindow(QWidget *parent, QList<Tk47BrowserItem> &items, const QString &captionA,
                   const QString &captionE);
    // Builds the fields and columns, applies the language and reads the first rows; the
    // subclass calls it at the end of its constructor.
    void Start(int sortIndex);
    // The statement for the current search and sort, and how it is read.
    virtual QString Statement() const = 0;
    virtual norvane::data::DataPacket Fetch(const QString &statement) = 0;
    // A failure of OpenData; the grid stays empty.
    virtual void DataFailed(const QString &message) {}
    // Sizes the columns after the rows are read and at every resize.
    virtual void FitColumns() {}
    // What OK does without rows: stay open (false) or close with Cancel (true).
    virtual bool CancelWhenEmpty() const { return false; }
    // Makes the item's column the sort column: colours and the title's sort mark.
    void SetSortColumn(int index, bool descending = false);
    // A toolbar button: leading ones after OK and Cancel, trailing ones at the far side.
    Tk47SpeedButton *AddButton(const QString &name, const QString &captionA,
                               const QString &captionE, const QKeySequence &key, bool trailing);
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildFields();
    void buildColumns();
    void searchFirst(Tk47SpeedButton *button);

    QList<Tk47BrowserItem> &m_items;
    const bool m_rtl; // the window's language: right to left shows the Arabic columns
    Tk47Form *m_fx;
    QLineEdit *m_search;
    Tk47CustomDBGrid *m_grid;
    QHBoxLayout *m_toolbar;
    int m_leading = 0; // buttons before the toolbar's stretch
    norvane::data::DataSet m_data;
    norvane::data::DataSource m_source{&m_data};
    int m_sort = 0;
    QString m_statement;
};

} // namespace n47
