/*
 * Adds fields to a client data set by field class name, and flips its sort direction when the same
 * field is asked for again. Adding first picks the class name for the database engine, then looks
 * it up in a fixed table of field types. Sorting keeps no state of its own: the data set's current
 * index name tells which direction comes next.
 */
#include "client/foundation/dataaccess/DataSetRoutines.h"

#include "client/foundation/access/DatabaseType.h"
#include "platform/data/DataSet.h"

#include <optional>

namespace norvane::dataaccess {

namespace {

using data::FieldType;

std::optional<FieldType> typeOfClass(const QString &className)
{
    struct Entry {
        const char *name;
        FieldType type;
    };
    static const Entry classes[] = {
        {"TWideStringField", FieldType::String}, {"TStringField", FieldType::String},
        {"TMemoField", FieldType::Memo},         {"TWideMemoField", FieldType::Memo},
        {"TWordField", FieldType::Int32},        {"TSmallintField", FieldType::Int16},
        {"TBooleanField", FieldType::Boolean},   {"TIntegerField", FieldType::Int32},
        {"TBCDField", FieldType::Currency},
    };
    for (const Entry &e : classes) {
        if (className.compare(QLatin1String(e.name), Qt::CaseInsensitive) == 0)
            return e.type;
    }
    return std::nullopt;
}

} // namespace

bool AddDataSetField(data::DataSet &dataSet, const QString & /*prefix*/, const QString &fieldName,
                     int size, const QString &typeName, const QString &accessTypeName)
{
    const std::optional<FieldType> type =
        typeOfClass(DataSetFieldClass(typeName, accessTypeName, access::IsAccess()));
    if (!type)
        return true;
    // Only String carries a length; the other types pass 0 whatever size the caller gave.
    dataSet.addField(*type, fieldName, *type == FieldType::String ? size : 0);
    return true;
}

QString DataSetFieldClass(const QString &typeName, const QString &accessTypeName, bool isAccess)
{
    // An empty typeName with any other accessTypeName gives an empty name when isAccess is false,
    // which matches no table entry.
    if (accessTypeName == u"TWideStringField" && typeName.isEmpty())
        return isAccess ? QStringLiteral("TWideStringField") : QStringLiteral("TStringField");
    return isAccess ? accessTypeName : typeName;
}

bool SortDataSetByField(data::DataSet &dataSet, const QString &fieldName)
{
    const data::Field *field = dataSet.findField(fieldName);
    if (!field || field->dataType() == FieldType::Blob || field->dataType() == FieldType::Memo
        || field->dataType() == FieldType::Unknown)
        return false;
    const QString ascending = fieldName + QStringLiteral("__IdxA");
    const QString descending = fieldName + QStringLiteral("__IdxD");
    // For "Name", successive calls select Name__IdxA, Name__IdxD, then Name__IdxA again; any other
    // current index starts at ascending.
    const bool toDescending = dataSet.indexName() == ascending;
    const QString name = toDescending ? descending : ascending;
    bool exists = false;
    for (const data::IndexDef &def : dataSet.indexDefs())
        exists = exists || def.name == name;
    // Definitions stay on the data set, so a later call in the same direction reuses the one
    // already there.
    if (!exists) {
        data::IndexDef def;
        def.name = name;
        def.fields = fieldName;
        def.descending = toDescending;
        dataSet.addIndexDef(def);
    }
    dataSet.setIndexName(name);
    return true;
}

} // namespace norvane::dataaccess
