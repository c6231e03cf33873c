#pragma once
// The report browser: a tree of report titles by group beside the open reports' tabs.
// Double-clicking a report runs its key through the dispatch table: a report that opens in a
// tab gets the last empty tab (or a new one); a key whose row keeps a Hint marks its tab, so a
// second request brings that tab forward instead of opening another. The tree and the table
// are data given to the constructor, so another browser (the custody reports) is a second
// instance with its own.
#include "client/reports/templates/ListLayout.h"

#include <QList>
#include <QWidget>

class QLineEdit;
class QTabWidget;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace norvane::reports {

struct BrowserReport {
    BiText title;
    QString key;
};

struct BrowserGroup {
    BiText title;
    QList<BrowserReport> reports;
};

// One row of the dispatch table: whether the report takes a tab, whether the tab keeps its key
// (Hint) and whether the tab is emptied again after the opener ran (a report printed at once
// from a tab).
struct DispatchRow {
    QString key;
    bool tab = true;
    bool hint = false;
    bool emptiedAfter = false;
};

struct BrowserData {
    BiText caption;     // the caption bar
    BiText treeCaption; // the frame around the tree
    QList<BrowserGroup> groups;
    QList<DispatchRow> dispatch;
};

// The tree and dispatch table of the reports browser.
const BrowserData &reportsBrowserData();

class TRepGenric : public QWidget
{
    Q_OBJECT
public:
    explicit TRepGenric(const BrowserData &data, const QString &reportName = QString(),
                        QWidget *parent = nullptr);
    ~TRepGenric() override;

    QTreeWidget *tree() const { return m_tree; }
    QTabWidget *pages() const { return m_pages; }
    const QString &selectedKey() const { return m_selectedKey; }
    // The key a tab keeps; empty when none.
    static QString tabHint(QWidget *tab);
    // True when the tab holds a report screen.
    static bool holdsScreen(QWidget *tab);

    // The tree node of a title (the first with that key when key is given); null when none.
    QTreeWidgetItem *findNode(const QString &key) const;
    // Double-click on a node, as the tree runs it.
    void runNode(QTreeWidgetItem *node);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    // A key the browser runs itself instead of through the dispatch table (after an open tab
    // of it was not found); true when it was one.
    virtual bool runOwnReport(const QString &key)
    {
        Q_UNUSED(key);
        return false;
    }

private:
    void buildTree();
    QWidget *tabForReport();

    BrowserData m_data;
    QString m_selectedKey;
    QLineEdit *m_edit = nullptr;
    QToolButton *m_close = nullptr;
    QTreeWidget *m_tree = nullptr;
    QTabWidget *m_pages = nullptr;
};

// Shows a browser as a child window of the main window (on its own where there is none).
void ShowBrowser(TRepGenric *browser);

// Registers the browser as the main window's OpenReportsBrowser.
void registerOpenReportsBrowser();

} // namespace norvane::reports
