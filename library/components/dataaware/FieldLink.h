#pragma once
// The link of one control to a data source (and, for field controls, one field of it): it
// follows the data set's notifications and tells the control what to re-read.
#include "platform/data/DataSource.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

namespace norvane::data {
class DataSet;
class DataSource;
class Field;
} // namespace norvane::data

namespace n47 {

class DataLink : public QObject
{
    Q_OBJECT
public:
    explicit DataLink(QObject *owner = nullptr) : QObject(owner) {}

    norvane::data::DataSource *DataSource() const { return m_source; }
    void SetDataSource(norvane::data::DataSource *source);
    norvane::data::DataSet *DataSet() const;
    // The data set is open.
    bool Active() const;
    // The data set is in edit or insert state.
    bool Editing() const;
    bool CanModify() const;
    // Puts the data set into edit state when it browses; true when it is editing afterwards.
    bool Edit();

signals:
    void activeChanged();
    void dataSetChanged(); // rows, position or values
    void editingChanged();
    void recordChanged(norvane::data::Field *field);
    void updateData(); // a post is about to run: write pending text now

private:
    void stateChanged();
    QPointer<norvane::data::DataSource> m_source;
    QList<QMetaObject::Connection> m_connections;
    bool m_active = false;
    bool m_editing = false;
};

// A data link to one field, found by name (ignoring case) in the linked data set.
class FieldDataLink : public DataLink
{
    Q_OBJECT
public:
    explicit FieldDataLink(QObject *owner = nullptr);
    const QString &FieldName() const { return m_fieldName; }
    void SetFieldName(const QString &name);
    norvane::data::Field *Field() const;
    // The user's change of the field through control: puts the record into edit and runs write
    // (none: only the edit). A refusal of either, the data set's error or a rule's (shown by
    // the rule already), is shown here and answers false: nothing was written, and the control
    // shows the stored value again. Every data-aware control writes this way.
    bool WriteByUser(QObject *control,
                     const std::function<void(norvane::data::Field &)> &write = {});

signals:
    // The field's value on the current record may have changed: show it again.
    void dataChange();

private:
    QString m_fieldName;
};

} // namespace n47
