#pragma once
// A field's value by name, for code that reads an amount or a number of the current row in
// passing. Both throw as DataSet::fieldByName when the data set has no field of this name; a
// null field reads as zero.
//
//   const Currency net = data::moneyOf(h, fld::Net_cost);
#include "platform/core/Currency.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"

#include <QStringView>

namespace norvane::data {

inline Currency moneyOf(const DataSet &ds, QStringView name)
{
    return ds.fieldByName(name)->asCurrency();
}

inline int intOf(const DataSet &ds, QStringView name)
{
    return ds.fieldByName(name)->asInteger();
}

} // namespace norvane::data
