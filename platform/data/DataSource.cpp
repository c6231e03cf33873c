/*
 * Keeps the source registered with one data set at a time, leaving the old set before joining the
 * new one and unregistering on destruction.
 */
#include "platform/data/DataSource.h"

#include "platform/data/DataSet.h"

namespace norvane::data {

DataSource::DataSource(QObject *parent) : QObject(parent)
{}

DataSource::DataSource(DataSet *dataSet, QObject *parent) : QObject(parent)
{
    setDataSet(dataSet);
}

DataSource::~DataSource()
{
    if (m_dataSet)
        m_dataSet->removeDataSource(this);
}

void DataSource::setDataSet(DataSet *dataSet)
{
    // Setting the same data set again emits nothing.
    if (m_dataSet == dataSet)
        return;
    if (m_dataSet)
        m_dataSet->removeDataSource(this);
    m_dataSet = dataSet;
    if (m_dataSet)
        m_dataSet->addDataSource(this);
    emit dataSetChanged();
    emit stateChanged();
}

void DataSource::setEnabled(bool on)
{
    if (m_enabled == on)
        return;
    m_enabled = on;
    // Controls re-read everything in both directions, on and off.
    emit dataSetChanged();
}

} // namespace norvane::data

#include "moc_DataSource.cpp"
