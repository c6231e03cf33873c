/*
 * Connects the general browser window to a Tk47ClientBrowser: the statement is built by the
 * browser from the form's search text, sort column and direction, and its rows come from the
 * browser's RemoteServer. The form keeps only a plain pointer to the browser, which therefore has
 * to outlive it.
 */
#include "library/components/browsers/ClientBrowserForm.h"

#include "library/components/browsers/RemoteBrowser.h"
#include "library/components/grid/DbGrid.h"

#include <QHeaderView>
#include <QLineEdit>

namespace n47 {

TClientBrowserForm::TClientBrowserForm(QWidget *parent, Tk47ClientBrowser *browser)
    : TBrowserWindow(parent, browser->BrowserItems, browser->Caption_a, browser->Caption_e),
      m_browser(browser)
{
    setObjectName(QStringLiteral("ClientBrowserForm"));
    setSizeGripEnabled(true);
    // The titles are drawn as a gradient from white to pale sand (TColor $C8E1F0).
    Grid()->horizontalHeader()->setStyleSheet(QStringLiteral(
        "QHeaderView::section { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, "
        "stop:0 #ffffff, stop:1 #f0e1c8); border: 0px; border-right: 1px solid #b8c4cc; "
        "border-bottom: 1px solid #b8c4cc; padding: 2px; }"));
    // Called here and not left to the base constructor, because the overrides of this class take
    // effect only once its own construction has begun, and they need m_browser.
    Start(browser->DefaultSortIndex());
}

void TClientBrowserForm::TitleClicked(int itemIndex)
{
    // Worked out before SetSortColumn changes the index it compares with. With column 0 sorted,
    // clicks on column 2 give ascending, descending, ascending.
    m_descending = itemIndex == SortIndex() && !m_descending;
    SetSortColumn(itemIndex, m_descending);
    OpenData();
}

QString TClientBrowserForm::Statement() const
{
    return m_browser->BuildStatement(QuickSearch()->text(), SortIndex(), m_descending);
}

norvane::data::DataPacket TClientBrowserForm::Fetch(const QString &statement)
{
    if (!m_browser->RemoteServer)
        throw norvane::data::DataError(NoRemoteServerMessage());
    return m_browser->RemoteServer->Query(statement);
}

void TClientBrowserForm::FitColumns()
{
    if (m_browser->CompressedView)
        Grid()->resizeColumnsToContents();
}

} // namespace n47

#include "moc_ClientBrowserForm.cpp"
