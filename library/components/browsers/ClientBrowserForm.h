#pragma once
// The window of the client browser: the rows come from the server browser provider; clicking
// the sort column's title turns the order between ascending and descending, another title makes
// that column the sort column (ascending). Errors of the data leave the grid empty. OK without
// rows closes with Cancel.
#include "library/components/browsers/BrowserWindow.h"
#include "library/components/browsers/ClientBrowser.h"

namespace n47 {

class TClientBrowserForm : public TBrowserWindow
{
    Q_OBJECT
public:
    TClientBrowserForm(QWidget *parent, Tk47ClientBrowser *browser);

    bool Descending() const { return m_descending; }
    // "ASC" or "DESC".
    QString SortDirection() const
    {
        return m_descending ? QStringLiteral("DESC") : QStringLiteral("ASC");
    }
    void TitleClicked(int itemIndex) override;

protected:
    QString Statement() const override;
    norvane::data::DataPacket Fetch(const QString &statement) override;
    void FitColumns() override;
    bool CancelWhenEmpty() const override { return true; }

private:
    Tk47ClientBrowser *m_browser;
    bool m_descending = false;
};

} // namespace n47
