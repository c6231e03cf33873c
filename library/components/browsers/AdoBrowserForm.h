#pragma once
// The windows of the ADO browser: TAdoBrowserForm, the pick-a-record window, with Filter [F7]
// and Clear filter [Alt+F7] on its toolbar; TFormAdoBrowserFilter, one entry field per column,
// whose OK leaves the condition of the filled fields in Criteria.
#include "library/components/browsers/AdoBrowser.h"
#include "library/components/browsers/BrowserWindow.h"

#include <QPointer>

namespace n47 {

class Tk47Edit;
class TFormAdoBrowserFilter;

class TAdoBrowserForm : public TBrowserWindow
{
    Q_OBJECT
public:
    TAdoBrowserForm(QWidget *parent, Tk47AdoBrowser *browser);

    // Makes the item's column the sort column and reads the rows again.
    void SetSortIndex(int index);
    void TitleClicked(int itemIndex) override { SetSortIndex(itemIndex); }
    const QString &FilterCondition() const { return m_filter; }
    void SetFilterCondition(const QString &condition);
    // Filter: the filter window; on its OK its condition is kept and the rows read again.
    void Filter();
    // Clear filter: forgets the condition (and the filter window's entries).
    void ClearFilter();
    // The filter window, once Filter has made it.
    TFormAdoBrowserFilter *FilterWindow() const { return m_filterWindow; }

protected:
    QString Statement() const override;
    norvane::data::DataPacket Fetch(const QString &statement) override;
    void DataFailed(const QString &message) override;

private:
    Tk47AdoBrowser *m_browser;
    QString m_filter;
    QPointer<TFormAdoBrowserFilter> m_filterWindow;
};

class TFormAdoBrowserFilter : public QDialog
{
    Q_OBJECT
public:
    TFormAdoBrowserFilter(QWidget *parent, Tk47AdoBrowser *browser);

    // A label L<n> with the item's titles and an entry field D<n> per item (n from 1), one line
    // of 24 pixels each; the window's height follows the last line.
    void BuildControls();
    // The entry field of item n (from 1); null when it is missing.
    Tk47Edit *Entry(int n) const;
    void ClearEntries();
    // OK: the condition of the filled fields into Criteria, then closes with OK.
    void Ok();
    QString Criteria;

private:
    Tk47AdoBrowser *m_browser;
    Tk47Form *m_fx;
    QWidget *m_bar;
};

} // namespace n47
