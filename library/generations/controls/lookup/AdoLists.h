#pragma once
// Key/value lists and data sets read through the library's ADO connection: the N52 query that
// assembles its statement from a select, a where and an order part; the N52 combo boxes that
// fill themselves from a list statement (optionally filtered by a field of another data
// source); the library's drop lists over a table; and the guarded data set.
#include "library/components/dataaware/DbControls.h"
#include "library/components/widgets/Tk47Edits.h"
#include "library/generations/data/adoconn/Tk47AdoConnection.h"
#include "library/generations/controls/ui/N52Ctrls.h"
#include "platform/data/DataSet.h"
#include "platform/db/Connection.h"

#include <QPointer>
#include <functional>

namespace n47 {

// An ADO query whose text can be put together from three parts.
class Tk52AdoQuery : public QObject
{
    Q_OBJECT
public:
    explicit Tk52AdoQuery(QObject *owner = nullptr) : QObject(owner) {}
    static QString About() { return QStringLiteral("v7.XE.2013-10-21"); }

    Tk47AdoConnection *Connection() const { return m_connection; }
    void SetConnection(Tk47AdoConnection *c) { m_connection = c; }
    // The statement, one line per element.
    QStringList SQL;
    QString _SQLSelect, _SQLWhere, _SQLOrder;
    // SQL becomes the select part, then " Where " and the where part, then " Order By " and the
    // order part, each on its own line; nothing changes without a select part.
    void BuildSQL();
    QString SQLText() const { return SQL.join(u'\n'); }

    // Reads the rows of the statement into the query's data set (errors propagate).
    void Open();
    void Close() { m_data.close(); }
    bool Active() const { return m_data.isActive(); }
    norvane::data::DataSet &Data() { return m_data; }
    // The exact sum of a field over the rows; 0 for a field the query does not have.
    norvane::Currency CalcFieldSum(const QString &fieldName) const;

private:
    QPointer<Tk47AdoConnection> m_connection;
    norvane::data::DataSet m_data;
};

using Tk52OnFilterEvent = std::function<void(QObject *sender, QString &filter)>;

// The N52 key/value combo filled from a list statement. With a parameter source it shows only
// the rows whose parameter field equals that source's field value.
class Tk52ADOComboBox : public n52::Tk52CustomLookupCombo
{
    Q_OBJECT
public:
    explicit Tk52ADOComboBox(QWidget *parent = nullptr);

    void Set_Connection(Tk47AdoConnection *c) { m_query.SetConnection(c); }
    void Set_ListSQL(const QStringList &sql) { m_query.SQL = sql; }
    QString _ListKey, _ListField_a, _ListField_e, _ParamField;
    void Set_ParamSource(norvane::data::DataSource *s) { m_param.SetDataSource(s); }
    Tk52OnFilterEvent _OnFilter;

    // Fills items and values; failures show owner name + "." + name + ": " + message.
    void FillDataList();

protected:
    void changeEvent(QEvent *e) override;
    // The filter text of the parameter field; false to end the fill quietly.
    bool paramFilter(QString &filter) const;
    Tk52AdoQuery m_query;
    DataLink m_param;
};

// The N52 lookup combo: the same list, bound to a field whose key it shows and writes.
class Tk52ADOLookupCombo : public Tk52ADOComboBox
{
    Q_OBJECT
public:
    explicit Tk52ADOLookupCombo(QWidget *parent = nullptr);
    void Set_DataSource(norvane::data::DataSource *s) { m_binder.Link()->SetDataSource(s); }
    void Set_DataField(const QString &name) { m_binder.Link()->SetFieldName(name); }

private:
    ComboFieldBinder m_binder;
};

// The library's drop list over a table: the key column gives the values, the Arabic or the
// English name column the items ("5: Riyadh" with _ShowKey).
class Tk47AdoDropList : public Tk47CustomLookupCombo
{
    Q_OBJECT
public:
    explicit Tk47AdoDropList(QWidget *parent = nullptr);
    void Set_Connection(Tk47AdoConnection *c) { m_connection = c; }
    QString _ListTable, _ListKey, _ListField_a, _ListField_e, _Criteria, _OrderBy;
    bool _ShowKey = true;
    void FillDataList();
    // Clears and fills again, keeping the selected index.
    void Requery();
    // The statement FillDataList runs.
    QString ListStatement() const;

protected:
    void changeEvent(QEvent *e) override;
    bool m_orderByKeyOnly = false; // the data-aware list orders by the key alone
    QPointer<Tk47AdoConnection> m_connection;
};

class Tk47AdoLookupDropList : public Tk47AdoDropList
{
    Q_OBJECT
public:
    explicit Tk47AdoLookupDropList(QWidget *parent = nullptr);
    void Set_DataSource(norvane::data::DataSource *s) { m_binder.Link()->SetDataSource(s); }
    void Set_DataField(const QString &name) { m_binder.Link()->SetFieldName(name); }

private:
    ComboFieldBinder m_binder;
};

// A client data set read through the ADO connection, with refusals of deletes and inserts,
// locked records, a question before deleting, exact sums and one value written to every row.
class Tk47AdoDataSet : public norvane::data::DataSet
{
    Q_OBJECT
public:
    explicit Tk47AdoDataSet(QObject *owner = nullptr);

    Tk47AdoConnection *Connection() const { return m_connection; }
    void SetConnection(Tk47AdoConnection *c) { m_connection = c; }
    QString CommandText;
    // Reads the rows of CommandText (errors propagate).
    void OpenQuery();

    bool _AllowDelete = true;
    bool _AllowInsert = true;
    bool _ConfirmDel = false;
    int _ConfirmMsgID = 0;
    QString _LockedField;
    int _LockedMsgID = 0;

    // The sum of a field over every shown row without moving the cursor; 0 for no such field.
    norvane::Currency Sum(const QString &fieldName) const;
    // Writes the value into the field of every row; an error stops the walk and shows the box.
    void ApplyValue(const QString &fieldName, const QVariant &value);

private:
    void checkLocked();
    QPointer<Tk47AdoConnection> m_connection;
};
using Tk47AdoTable = Tk47AdoDataSet;

// The message of that number from the Tk47Form of the owner's window.
QString OwnerFormMessage(QObject *owner, int id);

} // namespace n47
