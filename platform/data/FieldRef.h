#pragma once
// A field of a data set named once, for code that reads or writes the same fields on every
// change of a row (calculated fields, pricing rules). It is found by name on first use and
// again only after the data set's fields changed (an open that made fields of its own, a close
// that dropped them).
//
//   const data::FieldRef price{lines, QStringLiteral("Price")};
//   const Currency p = price->asCurrency();
#include "platform/data/DataSet.h"

namespace norvane::data {

class FieldRef
{
public:
    FieldRef(const DataSet &dataSet, QString name) : m_dataSet(&dataSet), m_name(std::move(name))
    {}

    // The field; throws as DataSet::fieldByName when the data set has none of this name.
    Field *get() const
    {
        Field *f = find();
        return f ? f : m_dataSet->fieldByName(m_name);
    }
    Field *operator->() const { return get(); }
    // The field, or nullptr when the data set has none of this name.
    Field *find() const
    {
        if (m_version != m_dataSet->fieldsVersion()) {
            m_field = m_dataSet->findField(m_name);
            m_version = m_dataSet->fieldsVersion();
        }
        return m_field;
    }
    const QString &name() const { return m_name; }

private:
    const DataSet *m_dataSet;
    QString m_name;
    mutable Field *m_field = nullptr;
    mutable quint64 m_version = 0;
};

} // namespace norvane::data
