#pragma once
// Tk47AdoBrowser: a pick-a-record window over a table or a join read through an open database
// connection (the ADO connection's Connection()). The programmer lists the columns, the FROM text
// and an optional fixed condition; ShowBrowser shows TAdoBrowserForm and after OK every item holds
// its column's value in the chosen row.
#include "library/components/browsers/BrowserItems.h"

#include <QList>
#include <QObject>

namespace n47 {

class Tk47AdoBrowser : public QObject
{
    Q_OBJECT
public:
    explicit Tk47AdoBrowser(QObject *owner = nullptr) : QObject(owner) {}

    QList<Tk47BrowserItem> BrowserItems;
    norvane::db::Connection *Connection = nullptr; // open while the browser is used
    QString SourceTables;
    QString Criteria; // a fixed condition written by the programmer
    bool CompressedView = false;
    QString Caption_a, Caption_e;
    TxDatabaseType DatabaseType = dtUnknown;
    int MaxRows = 30;

    QString SqlSelect() const;
    // The statement of the window: the quick search on the sort column, the fixed criteria and
    // the filter window's condition, the order and the row limit.
    QString BuildStatement(const QString &quickSearch, int sortIndex,
                           const QString &filterCondition) const;
    // The filter window's condition from one entry text per item; a text that does not read as
    // the column's type leaves that column out.
    QString FilterCondition(const QStringList &texts, bool rightToLeft) const;
    // Takes the data types of the standard items from the statement's result.
    void ReadDataTypes();
    // Shows the window modally; true when the user chose a row (the items hold its values).
    bool ShowBrowser();

private:
    norvane::db::Dialect dialect() const;
};

} // namespace n47
