#pragma once
// The link between a data set and the controls bound to it. Controls connect to the signals;
// the data set sends nothing while its controls are disabled and one dataSetChanged() when they
// are enabled again.
#include "platform/data/Field.h"

#include <QObject>

namespace norvane::data {

class DataSet;

class DataSource : public QObject
{
    Q_OBJECT
public:
    explicit DataSource(QObject *parent = nullptr);
    explicit DataSource(DataSet *dataSet, QObject *parent = nullptr);
    ~DataSource() override;

    DataSet *dataSet() const { return m_dataSet; }
    void setDataSet(DataSet *dataSet);
    // A disabled source passes nothing on.
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool on);

signals:
    // The rows, their order or the field layout changed: re-read everything.
    void dataSetChanged();
    // The current record's values changed; field is the one that changed, or nullptr for all.
    void recordChanged(norvane::data::Field *field);
    // Browse, edit, insert or inactive.
    void stateChanged();
    // The cursor moved to another record.
    void scrolled();
    // Post is about to run: write pending edits into the fields now.
    void updateRecord();

private:
    friend class DataSet;
    DataSet *m_dataSet = nullptr;
    bool m_enabled = true;
};

} // namespace norvane::data
