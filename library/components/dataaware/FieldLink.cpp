/*
 * Passes the notices of a data source on to one control and carries the control's changes back.
 * DataLink turns the source's signals into its own, remembering the last active and editing state
 * so that it can tell a change from a repeat. FieldDataLink folds these into dataChange for one
 * named field, and its WriteByUser is the way back: it enters edit mode, runs the write and turns
 * a refusal into false.
 */
#include "library/components/dataaware/FieldLink.h"

#include "library/components/core/Prompt.h"
#include "platform/data/DataSet.h"
#include "platform/data/DataSource.h"
#include "platform/ui/Prompt.h"

namespace n47 {

using norvane::data::DataSetState;

void DataLink::SetDataSource(norvane::data::DataSource *source)
{
    for (const auto &c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
    m_source = source;
    if (source) {
        using norvane::data::DataSource;
        m_connections << connect(source, &DataSource::dataSetChanged, this,
                                 [this] {
                                     // The state goes first so that activeChanged reaches the
                                     // control before the dataSetChanged below. Controls must bear
                                     // a repeated dataSetChanged, as stateChanged may emit it too.
                                     stateChanged();
                                     emit dataSetChanged();
                                 })
                      << connect(source, &DataSource::scrolled, this, &DataLink::dataSetChanged)
                      << connect(source, &DataSource::stateChanged, this, &DataLink::stateChanged)
                      << connect(source, &DataSource::recordChanged, this,
                                 &DataLink::recordChanged)
                      << connect(source, &DataSource::updateRecord, this, &DataLink::updateData)
                      << connect(source, &QObject::destroyed, this,
                                 [this] { SetDataSource(nullptr); });
    }
    stateChanged();
    emit dataSetChanged();
}

norvane::data::DataSet *DataLink::DataSet() const
{
    return m_source ? m_source->dataSet() : nullptr;
}

bool DataLink::Active() const
{
    const auto *ds = DataSet();
    // A disabled source counts as inactive even when its data set is open.
    return ds && ds->isActive() && m_source->isEnabled();
}

bool DataLink::Editing() const
{
    const auto *ds = DataSet();
    return ds && ds->isEditing();
}

bool DataLink::CanModify() const
{
    return Active();
}

bool DataLink::Edit()
{
    auto *ds = DataSet();
    if (!ds || !ds->isActive())
        return false;
    // A record being inserted is left in its state, which counts as editing already.
    if (ds->state() == DataSetState::Browse)
        ds->edit();
    return Editing();
}

void DataLink::stateChanged()
{
    // On opening a data set to browse, activeChanged is followed by dataSetChanged, since the
    // editing state is the same; going from browse to edit emits editingChanged alone.
    const bool active = Active();
    const bool editing = Editing();
    if (active != m_active) {
        m_active = active;
        emit activeChanged();
    }
    if (editing != m_editing) {
        m_editing = editing;
        emit editingChanged();
    } else if (active) {
        emit dataSetChanged(); // browse after post or cancel: the values may differ
    }
}

FieldDataLink::FieldDataLink(QObject *owner) : DataLink(owner)
{
    connect(this, &DataLink::activeChanged, this, &FieldDataLink::dataChange);
    connect(this, &DataLink::dataSetChanged, this, &FieldDataLink::dataChange);
    connect(this, &DataLink::editingChanged, this, &FieldDataLink::dataChange);
    connect(this, &DataLink::recordChanged, this, [this](norvane::data::Field *f) {
        // A notice without a field counts for this one too.
        if (!f || f == Field())
            emit dataChange();
    });
}

void FieldDataLink::SetFieldName(const QString &name)
{
    m_fieldName = name;
    emit dataChange();
}

norvane::data::Field *FieldDataLink::Field() const
{
    const auto *ds = DataSet();
    if (!ds || m_fieldName.isEmpty())
        return nullptr;
    // Looked up at each call, so no field pointer is kept here when the data set or the name
    // changes.
    return ds->findField(m_fieldName);
}

bool FieldDataLink::WriteByUser(QObject *control,
                                const std::function<void(norvane::data::Field &)> &write)
{
    norvane::data::Field *f = Field();
    try {
        // A missing field or a closed data set gives false without a box.
        if (!f || !Edit())
            return false;
        if (write)
            write(*f);
        return true;
    } catch (const std::exception &e) {
        // The data set's own error, or a rule's refusal that showed its box already (the
        // silent abort).
        if (const auto *data = dynamic_cast<const norvane::data::DataError *>(&e)) {
            if (!data->message().isEmpty())
                PromptError(data->message(), control);
        } else if (!norvane::ui::isSilentAbort(e)) {
            PromptError(QString::fromUtf8(e.what()), control);
        }
        return false;
    }
}

} // namespace n47

#include "moc_FieldLink.cpp"
