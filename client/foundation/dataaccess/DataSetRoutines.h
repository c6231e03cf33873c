#pragma once
// Routines on client data sets that screens call before opening them or when a column title is
// clicked.
#include <QString>

namespace norvane::data {
class DataSet;
}

namespace norvane::dataaccess {

// Adds one persistent data field named fieldName to the data set, of the field class named by
// accessTypeName on SQLite and typeName on PostgreSQL ("TWideStringField" with no typeName gives
// "TStringField" there): the string classes take size; "TMemoField", "TWideMemoField",
// "TWordField", "TSmallintField", "TBooleanField", "TIntegerField" and "TBCDField" their types.
// Another class name adds nothing. The prefix named the platform's component and has no use
// here. Answers true.
bool AddDataSetField(data::DataSet &dataSet, const QString &prefix, const QString &fieldName,
                     int size, const QString &typeName, const QString &accessTypeName);
// The field class AddDataSetField uses for the engine.
QString DataSetFieldClass(const QString &typeName, const QString &accessTypeName, bool isAccess);

// Sorts the data set by the field, ascending, or descending when it is already sorted ascending
// by it (index names fieldName + "__IdxA" and "__IdxD"). False for no such field or one that
// cannot be sorted (memo, blob).
bool SortDataSetByField(data::DataSet &dataSet, const QString &fieldName);

} // namespace norvane::dataaccess
