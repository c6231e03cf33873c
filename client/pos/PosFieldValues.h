#pragma once
// A field's value in a till's data set, by name: the till's models read amounts and numbers of
// their header and lines all the time.
#include "platform/core/Currency.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"

#include <QStringView>

namespace norvane::pos {

inline Currency moneyOf(const data::DataSet &ds, QStringView name)
{
    return ds.fieldByName(name)->asCurrency();
}

inline int intOf(const data::DataSet &ds, QStringView name)
{
    return ds.fieldByName(name)->asInteger();
}

} // namespace norvane::pos
