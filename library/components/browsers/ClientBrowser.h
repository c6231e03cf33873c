#pragma once
// Tk47ClientBrowser: the pick-a-record window for a client that reaches its database through an
// application server: its statement goes to the server browser provider (RemoteServer) and
// ShowBrowser shows TClientBrowserForm; after OK every item holds its column's value.
#include "library/components/browsers/BrowserItems.h"

#include <QList>
#include <QObject>

namespace n47 {

class BrowserRemote;

class Tk47ClientBrowser : public QObject
{
    Q_OBJECT
public:
    explicit Tk47ClientBrowser(QObject *owner = nullptr) : QObject(owner) {}
    QList<Tk47BrowserItem> BrowserItems;
    BrowserRemote *RemoteServer = nullptr;
    QString Criteria;
    bool CompressedView = false;
    QString Caption_a, Caption_e;
    TxDatabaseType DatabaseType = dtUnknown;
    int MaxRecords = 30;
    norvane::db::Engine Engine = norvane::db::Engine::SQLite;

    const QString &SqlSelect() const { return m_select; }
    // Stores the statement when the server accepts it (tested with " WHERE 1=2"); otherwise the
    // error box, and the old statement stays.
    bool SetSqlSelect(const QString &sql);
    // The statement of the window: the quick search on the sort column, the fixed criteria, the
    // order in the given direction and the row limit.
    QString BuildStatement(const QString &quickSearch, int sortIndex, bool descending) const;
    // The first item with a width, or the first one.
    int DefaultSortIndex() const;
    // Takes the data types of the standard items from the columns of the same names that the
    // server reports for the statement. Throws norvane::data::DataError.
    void ReadDataTypes();
    // Shows the window modally; true when the user chose a row (the items hold its values).
    bool ShowBrowser();

private:
    QString m_select;
};

} // namespace n47
