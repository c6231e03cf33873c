/*
 * Runs list statements on an ADO connection and turns the rows into combo entries or the rows of a
 * client data set. The combos build two parallel lists, the shown items and their key values,
 * taking the name column by the current direction, so a change of direction fills them again.
 * Their fill methods show errors in a box headed by the owner and control names, while Open and
 * OpenQuery let errors pass to the caller. The data set puts its refusals into its
 * before-handlers, where an abort stops the operation.
 */
#include "library/generations/controls/lookup/AdoLists.h"

#include "library/components/core/BiDi.h"
#include "library/components/core/Exceptions.h"
#include "library/components/core/Prompt.h"
#include "library/components/widgets/BiLang.h"
#include "library/components/widgets/Tk47Form.h"
#include "library/generations/data/adoconn/Tk47AdoConnection.h"
#include "platform/data/DataSource.h"
#include "platform/db/ResultPacket.h"

#include <QEvent>
#include <QSet>

namespace n47 {

using norvane::Currency;
using norvane::data::DataError;
using norvane::data::DataPacket;
using norvane::data::DataSet;
using norvane::data::FieldType;

namespace {

// Runs a statement on the connection; throws the engine's error.
norvane::db::Result runQuery(Tk47AdoConnection *conn, const QString &sql)
{
    // A connection object that was destroyed reads as null through the callers' QPointer and ends
    // in the same error as a closed one.
    if (!conn || !conn->Connected())
        throw norvane::db::Error(BiStr(QStringLiteral("الاتصال غير مفتوح."),
                                       QStringLiteral("The connection is not open.")));
    return conn->Connection()->guardedQuery(sql);
}

DataPacket localPacket(const norvane::db::Result &result)
{
    return norvane::db::packetOf(result, norvane::db::PacketFields::Local);
}

QString errorText(const std::exception &e)
{
    if (auto *d = dynamic_cast<const DataError *>(&e))
        return d->message();
    if (auto *x = dynamic_cast<const Exception *>(&e))
        return x->message();
    if (auto *b = dynamic_cast<const norvane::db::Error *>(&e))
        return b->message();
    return QString::fromUtf8(e.what());
}

QString ownerAndName(const QWidget *w)
{
    const QWidget *win = w->window();
    // A combo cbCity in the window fmMain gives "fmMain.cbCity"; a control that is its own window
    // gives ".cbCity".
    return (win && win != w ? win->objectName() : QString()) + u'.' + w->objectName();
}

} // namespace

// ---- query

void Tk52AdoQuery::BuildSQL()
{
    if (_SQLSelect.trimmed().isEmpty())
        return;
    // The assignment replaces the whole statement, so building again does not pile up where and
    // order parts.
    SQL = _SQLSelect.split(u'\n');
    if (!_SQLWhere.trimmed().isEmpty())
        SQL << QStringLiteral(" Where ") + _SQLWhere;
    if (!_SQLOrder.trimmed().isEmpty())
        SQL << QStringLiteral(" Order By ") + _SQLOrder;
}

void Tk52AdoQuery::Open()
{
    // Closed before the query runs, so a failing statement leaves the data set closed instead of
    // showing the old rows.
    m_data.close();
    m_data.loadPacket(localPacket(runQuery(m_connection, SQLText())));
}

Currency Tk52AdoQuery::CalcFieldSum(const QString &fieldName) const
{
    return m_data.total(fieldName);
}

// ---- N52 combo box

Tk52ADOComboBox::Tk52ADOComboBox(QWidget *parent)
    : n52::Tk52CustomLookupCombo(parent), m_param(this)
{
    m_bilingualItems = false;
    setLimitToList(true);
    // Each change the parameter source reports fills the list again, since the filter depends on
    // its current field value. While the link is inactive the list stays as it is.
    auto refill = [this] {
        if (m_param.Active())
            FillDataList();
    };
    connect(&m_param, &DataLink::dataSetChanged, this, refill);
    connect(&m_param, &DataLink::editingChanged, this, refill);
    connect(&m_param, &DataLink::recordChanged, this, refill);
}

bool Tk52ADOComboBox::paramFilter(QString &filter) const
{
    // Without a parameter source or field the answer is true with the filter untouched, which
    // means all rows; false below means the fill ends and the present list stays.
    if (!m_param.DataSource() || _ParamField.isEmpty())
        return true;
    const DataSet *ds = m_param.DataSet();
    if (!ds || !ds->isActive())
        return false;
    const auto *f = ds->findField(_ParamField);
    if (!f)
        return false;
    QString value = f->asString().trimmed();
    // An empty parameter is compared as 0 instead of dropping the condition, which would list
    // every row.
    if (value.isEmpty())
        value = QStringLiteral("0");
    // The value is a literal of the filter language, quoted unless it is a number.
    bool number = false;
    // A value 12 gives "Field = 12"; a value it's gives "Field = 'it''s'", with the inner quote
    // doubled so that it does not end the literal.
    value.toDouble(&number);
    if (!number)
        value = u'\'' + QString(value).replace(u'\'', QStringLiteral("''")) + u'\'';
    filter = _ParamField + QStringLiteral(" = ") + value;
    return true;
}

void Tk52ADOComboBox::FillDataList()
{
    if (m_query.SQL.join(QString()).trimmed().isEmpty() || !m_query.Connection()
        || _ListKey.isEmpty() || _ListField_a.isEmpty() || _ListField_e.isEmpty())
        return;
    DataSet &data = m_query.Data();
    try {
        QString filter;
        if (!paramFilter(filter))
            return;
        // The handler sees the parameter's filter and may change it before it is applied; if it
        // leaves a blank text, filtering is switched off.
        if (_OnFilter)
            _OnFilter(this, filter);
        m_query.Open();
        data.setFilter(filter);
        data.setFiltered(!filter.trimmed().isEmpty());
    } catch (const std::exception &e) {
        // Returning here, before Clear(), keeps the earlier entries after a failed query.
        PromptError(ownerAndName(this) + QStringLiteral(": ") + errorText(e), this);
        return;
    }
    QStringList items, values;
    try {
        const auto *key = data.fieldByName(_ListKey);
        const auto *name = data.fieldByName(IsRightToLeft(this) ? _ListField_a : _ListField_e);
        for (int r = 0; r < data.recordCount(); ++r) {
            items << data.displayTextAt(r, name);
            values << data.displayTextAt(r, key);
        }
    } catch (const std::exception &e) {
        // No return here: the query still has to be closed, and the combo takes what was read up
        // to the error.
        PromptError(ownerAndName(this) + QStringLiteral(": ") + errorText(e), this);
    }
    Clear();
    setItems(items);
    setValues(values);
    m_query.Close();
}

void Tk52ADOComboBox::changeEvent(QEvent *e)
{
    n52::Tk52CustomLookupCombo::changeEvent(e);
    // Filling without an open connection would put up an error box at each change of direction,
    // hence the test.
    if (e->type() == QEvent::LayoutDirectionChange && m_query.Connection()
        && m_query.Connection()->Connected()) {
        // The statement does not depend on the direction, so with unchanged rows the same index is
        // still the same key.
        const int index = currentIndex();
        FillDataList();
        setCurrentIndex(index);
    }
}

Tk52ADOLookupCombo::Tk52ADOLookupCombo(QWidget *parent)
    : Tk52ADOComboBox(parent), m_binder(this, QStringLiteral("True"), QStringLiteral("False"))
{
    m_binder.FillWhenEmpty = [this] { FillDataList(); };
}

// ---- drop lists

Tk47AdoDropList::Tk47AdoDropList(QWidget *parent) : Tk47CustomLookupCombo(parent)
{
    m_bilingualItems = false;
    setLimitToList(true);
}

QString Tk47AdoDropList::ListStatement() const
{
    // The column order is a contract with FillDataList, which reads the key at 0 and the names at
    // 1 and 2.
    QString sql = QStringLiteral("Select ") + _ListKey + QStringLiteral(", ") + _ListField_a
                  + QStringLiteral(", ") + _ListField_e + QStringLiteral(" From ") + _ListTable;
    const QString criteria = _Criteria.trimmed();
    if (!criteria.isEmpty())
        sql += QStringLiteral(" Where ") + criteria;
    // The key is the order both when m_orderByKeyOnly is set and when _OrderBy is blank, so the
    // statement always has an order.
    const QString order = m_orderByKeyOnly || _OrderBy.trimmed().isEmpty() ? _ListKey : _OrderBy;
    return sql + QStringLiteral(" Order By ") + order;
}

void Tk47AdoDropList::FillDataList()
{
    if (!m_connection || _ListKey.isEmpty() || _ListField_a.isEmpty() || _ListField_e.isEmpty()
        || _ListTable.isEmpty())
        return;
    _Criteria = _Criteria.trimmed();
    norvane::db::Result rows;
    try {
        rows = runQuery(m_connection, ListStatement());
    } catch (const std::exception &e) {
        PromptError(ownerAndName(this) + QStringLiteral(": ") + errorText(e), this);
        return;
    }
    QStringList items, values;
    QSet<QString> seen;
    const bool rtl = IsRightToLeft();
    for (qsizetype r = 0; r < rows.rowCount(); ++r) {
        const QVariant k = rows.value(r, 0);
        // This text is what is compared, shown and stored as the value, so two keys that print the
        // same count as one and the first row's name is kept.
        const QString key =
            norvane::data::isCurrency(k) ? k.value<Currency>().toString() : k.toString();
        if (seen.contains(key))
            continue; // a key already listed
        seen.insert(key);
        const QString name = rows.value(r, rtl ? 1 : 2).toString();
        // An item and its value are appended together; both lists must keep the same length and
        // order, as the position links them.
        items << (_ShowKey ? key + QStringLiteral(": ") + name : name);
        values << key;
    }
    Clear();
    setItems(items);
    setValues(values);
}

void Tk47AdoDropList::Requery()
{
    const int index = currentIndex();
    FillDataList();
    // A shorter list may no longer have the old index, and it is then not restored. An index of -1
    // passes the test and leaves nothing selected.
    if (index < count())
        setCurrentIndex(index);
}

void Tk47AdoDropList::changeEvent(QEvent *e)
{
    Tk47CustomLookupCombo::changeEvent(e);
    if (e->type() == QEvent::LayoutDirectionChange && m_connection && m_connection->Connected())
        Requery();
}

Tk47AdoLookupDropList::Tk47AdoLookupDropList(QWidget *parent)
    : Tk47AdoDropList(parent), m_binder(this, QStringLiteral("-1"), QStringLiteral("0"))
{
    // Makes ListStatement ignore _OrderBy.
    m_orderByKeyOnly = true;
    m_binder.FillWhenEmpty = [this] { FillDataList(); };
}

// ---- guarded data set

QString OwnerFormMessage(QObject *owner, int id)
{
    // Climbs over owners that are not widgets to the first widget and asks only that widget's
    // window; the fallback text is returned when no widget or no form is found.
    for (QObject *o = owner; o; o = o->parent()) {
        if (auto *w = qobject_cast<QWidget *>(o)) {
            if (const Tk47Form *form = Tk47Form::Find(w->window()))
                return form->GetBiMsg(id);
            break;
        }
    }
    return QStringLiteral("Can't find Tk47Form component in the form!.");
}

Tk47AdoDataSet::Tk47AdoDataSet(QObject *owner) : DataSet(owner)
{
    // The question comes last, so the user is not asked to confirm deleting a record that is
    // refused or locked. This order relies on abortOperation() not returning.
    beforeDelete = [this](DataSet &) {
        if (!_AllowDelete)
            norvane::data::abortOperation();
        checkLocked();
        if (_ConfirmDel && !PromptQuestion(OwnerFormMessage(parent(), _ConfirmMsgID), false))
            norvane::data::abortOperation();
    };
    beforeEdit = [this](DataSet &) { checkLocked(); };
    beforeInsert = [this](DataSet &) {
        if (!_AllowInsert)
            norvane::data::abortOperation();
    };
}

void Tk47AdoDataSet::checkLocked()
{
    if (_LockedField.trimmed().isEmpty())
        return;
    const auto *f = findField(_LockedField);
    // A field name the data set does not have counts as not locked.
    if (f && f->asBoolean()) {
        PromptError(OwnerFormMessage(parent(), _LockedMsgID));
        norvane::data::abortOperation();
    }
}

void Tk47AdoDataSet::OpenQuery()
{
    close();
    loadPacket(localPacket(runQuery(m_connection, CommandText)));
}

Currency Tk47AdoDataSet::Sum(const QString &fieldName) const
{
    return total(fieldName);
}

void Tk47AdoDataSet::ApplyValue(const QString &fieldName, const QVariant &value)
{
    if (!isActive() || isEmpty())
        return;
    const norvane::data::Bookmark mark = bookmark();
    disableControls();
    try {
        auto *f = fieldByName(fieldName);
        // Each row goes through edit() and post(), so the lock test in beforeEdit applies to this
        // walk as well.
        for (first(); !eof(); next()) {
            edit();
            f->setValue(value);
            post();
        }
    } catch (const DataError &e) {
        // The failing row may still be in edit; cancelling drops its change, while rows posted
        // before it keep the new value.
        if (state() != norvane::data::DataSetState::Browse)
            cancel();
        PromptError(objectName() + QStringLiteral(".ApplyValue('") + fieldName
                    + QStringLiteral("', '") + value.toString() + QStringLiteral("')\n")
                    + e.message());
    }
    // Reached after a full walk and after a DataError alike, so the position comes back and the
    // controls are enabled again.
    gotoBookmark(mark);
    enableControls();
}

} // namespace n47

#include "moc_AdoLists.cpp"
