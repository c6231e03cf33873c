#pragma once
// Tk47ClientTreeBrowser: a pick-a-node window over a parent-child table read through the server
// browser provider. The statement must give the key, parent-key and two node-text columns;
// after OK, Selected holds the chosen node's key.
#include "platform/data/DataSet.h"
#include "platform/data/DataSource.h"

#include <QDialog>

class QLineEdit;

namespace n47 {

class BrowserRemote;
class Tk47dbTreeView;
class Tk47Form;

class Tk47ClientTreeBrowser : public QObject
{
    Q_OBJECT
public:
    explicit Tk47ClientTreeBrowser(QObject *owner = nullptr) : QObject(owner) {}
    BrowserRemote *RemoteServer = nullptr;
    QString Caption_a, Caption_e;
    QString SQL;
    // The names of the key, parent-key and node-text columns.
    QString Node_id, Parent_id, NodeText_a, NodeText_e;
    bool ShowKey = false; // the tree shows "key: text"
    int Selected = 0;     // after OK: the Node_id of the chosen node

    // Whether the statement runs on the server and gives the four named columns; otherwise the
    // error box with the component's name, the message and the statement.
    bool DataOk();
    // Shows TTreeBrowserForm modally when DataOk; true when the user chose a node.
    bool ShowBrowser();
    // "<name>: <message>": how the component reports a failure.
    QString FailureText(const QString &message) const;
};

// The tree window: a caption panel, the quick search (it moves to the first node whose text
// starts with the typed text, ignoring case), the data-aware tree view over the browser's rows,
// and OK [Enter] / Cancel [Esc].
class TTreeBrowserForm : public QDialog
{
    Q_OBJECT
public:
    TTreeBrowserForm(QWidget *parent, Tk47ClientTreeBrowser *browser);

    QLineEdit *QuickSearch() const { return m_search; }
    Tk47dbTreeView *Tree() const { return m_tree; }
    norvane::data::DataSet &Data() { return m_data; }
    // Reads the rows through the browser's provider; a failure shows in the error box and leaves
    // the tree empty.
    void OpenData();
    // Moves to the first node whose text starts with the text.
    void Search(const QString &text);
    // With rows: the current node's key into the browser's Selected, then closes with OK;
    // without: closes with Cancel.
    void Ok();

private:
    Tk47ClientTreeBrowser *m_browser;
    Tk47Form *m_fx;
    QLineEdit *m_search;
    Tk47dbTreeView *m_tree;
    norvane::data::DataSet m_data;
    norvane::data::DataSource m_source{&m_data};
};

} // namespace n47
