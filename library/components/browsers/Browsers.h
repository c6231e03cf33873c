#pragma once
// Pick-a-record windows: a quick-search box over a grid of at most a few dozen rows of a table
// or a join, with sorting by a column and a filter window. The ADO browser reads through the
// library's ADO connection; the client browser sends its statement to the server browser
// provider of an application server module. Typed search and filter texts always reach the
// database as quoted literals (their LIKE wildcards escaped), never as SQL.
#include "platform/data/DataSet.h"
#include "platform/data/DataSource.h"
#include "platform/db/Dialect.h"

#include <QDialog>
#include <QList>
#include <QPointer>

class QLineEdit;

namespace n47 {

class Tk47AdoConnection;
class Tk47CustomDBGrid;
class Tk47dbTreeView;

enum TxDatabaseType { dtUnknown, dtSqlServer, dtOracle };
enum TxFieldClasses { fcStandard, fcDate, fcTime };

class Tk47BrowserItem {
public:
    const QString &FieldName_a() const { return m_fieldA; }
    const QString &FieldName_e() const { return m_fieldE; }
    // Also sets the caption of that language when it is empty (or the name is), and the width
    // to 10 when it is 0.
    void SetFieldName_a(const QString &name);
    void SetFieldName_e(const QString &name);
    QString Caption_a, Caption_e;
    int Width = 0;            // share of the window width; 0 hides the column
    QString SourceTable;      // put before the column name with a "."
    TxFieldClasses FieldClass = fcStandard;
    norvane::data::FieldType DataType = norvane::data::FieldType::String;
    QString InputText;
    QVariant Value;           // after OK: the column's value in the chosen row

    // The column name of a language, after the table when one is set.
    QString ColumnName(bool rightToLeft) const;
    QString FieldNameOf(bool rightToLeft) const;
    QString DisplayName(bool rightToLeft) const;

private:
    QString m_fieldA, m_fieldE;
};
using Tk47AdoBrowserItem = Tk47BrowserItem;
using Tk47ClientBrowserItem = Tk47BrowserItem;

// "(column LIKE 'text%' ESCAPE '\')": the typed text as a quoted literal whose wildcards match
// themselves. prefix/suffix are the wildcards around it.
QString LikeCondition(const norvane::db::Dialect &sql, const QString &column, const QString &typed,
                      bool anyBefore, bool anyAfter);
// The digits a typed date is searched by: yyyymmdd with a year, mmdd with a month, else dd.
QString DateSearchDigits(const QString &typed);

class Tk47AdoBrowser : public QObject {
    Q_OBJECT
public:
    explicit Tk47AdoBrowser(QObject *owner = nullptr) : QObject(owner) {}

    QList<Tk47BrowserItem> BrowserItems;
    Tk47AdoConnection *Connection = nullptr;
    QString SourceTables;
    QString Criteria;           // a fixed condition written by the programmer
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

// The pick-a-record window of a browser.
class TAdoBrowserForm : public QDialog {
    Q_OBJECT
public:
    TAdoBrowserForm(QWidget *parent, Tk47AdoBrowser *browser);
    QLineEdit *QuickSearch() const { return m_search; }
    Tk47CustomDBGrid *Grid() const { return m_grid; }
    norvane::data::DataSet &Data() { return m_data; }
    int SortIndex() const { return m_sort; }
    void SetSortIndex(int index);
    void SetFilterCondition(const QString &condition);
    // Reads the rows again (errors show in the box and leave the grid empty).
    void OpenData();
    // OK: only with at least one row.
    void Ok();
    QString LastStatement() const { return m_statement; }

private:
    Tk47AdoBrowser *m_browser;
    QLineEdit *m_search;
    Tk47CustomDBGrid *m_grid;
    norvane::data::DataSet m_data;
    norvane::data::DataSource m_source{&m_data};
    int m_sort = 0;
    QString m_filter;
    QString m_statement;
};

// The server side of the client browsers: answers the statement a client sends with its rows.
// Only one SELECT statement is run, read-only; anything else is refused.
class Tk47ServerBrowser : public QObject {
    Q_OBJECT
public:
    static QString ProviderName() { return QStringLiteral("SERVER_BROWSER_PROVIDER"); }
    explicit Tk47ServerBrowser(QObject *owner = nullptr) : QObject(owner) {}
    Tk47AdoConnection *Connection = nullptr;
    // Throws norvane::data::DataError for a refused or failing statement.
    norvane::data::DataPacket Query(const QString &sql);
};

// What a client browser reaches: the server browser provider of an application server module.
class BrowserRemote {
public:
    virtual ~BrowserRemote() = default;
    virtual norvane::data::DataPacket Query(const QString &sql) = 0;
};

class Tk47ClientBrowser : public QObject {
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
    // The statement of the window (algorithm of the client window).
    QString BuildStatement(const QString &quickSearch, int sortIndex, bool descending) const;
    // The first item with a width, or the first one.
    int DefaultSortIndex() const;

private:
    QString m_select;
};

} // namespace n47
