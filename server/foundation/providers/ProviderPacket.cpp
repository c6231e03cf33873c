/*
 * Builds the packet a client data set opens with from a database result. The columns become field
 * definitions first, and the rows are then converted value by value to the types those definitions
 * chose, so each row has one value per field, in column order. The table, column and key flag
 * copied into a definition are also what the resolver plans its writes from, so a change here
 * affects saving as well as reading.
 */
#include "server/foundation/providers/ProviderPacket.h"

namespace norvane::providers {

using data::FieldType;

QList<data::FieldDef> fieldDefsOf(const QList<db::Column> &columns)
{
    QList<data::FieldDef> defs;
    defs.reserve(columns.size());
    for (const db::Column &c : columns) {
        data::FieldDef d;
        d.name = c.name;
        switch (c.type) {
        case db::Type::Integer:
            // The size is in bytes: 8 gives Int64, 2 or 1 gives Int16, and anything else, such as
            // 4, gives Int32.
            d.type = c.size == 8 ? FieldType::Int64
                     : (c.size == 2 || c.size == 1) ? FieldType::Int16
                                                    : FieldType::Int32;
            break;
        case db::Type::Money:
            d.type = FieldType::Currency;
            break;
        case db::Type::Real:
            d.type = FieldType::Float;
            break;
        case db::Type::Blob:
            d.type = FieldType::Blob;
            break;
        case db::Type::Text:
        case db::Type::Null:
            d.type = FieldType::String;
            d.size = c.size;
            break;
        }
        d.key = c.key;
        d.required = !c.nullable && !c.key;
        d.table = c.baseTable;
        d.column = c.baseColumn;
        // A column without a base table or base column, such as a computed expression, has nowhere
        // to be written back to.
        d.readOnly = c.baseTable.isEmpty() || c.baseColumn.isEmpty();
        defs << d;
    }
    return defs;
}

data::DataPacket packetOf(const db::Result &result)
{
    data::DataPacket p;
    p.fields = fieldDefsOf(result.columns());
    const int n = result.columnCount();
    QList<FieldType> types;
    for (const data::FieldDef &d : p.fields)
        types << d.type;
    p.rows.reserve(result.rowCount());
    for (qsizetype r = 0; r < result.rowCount(); ++r) {
        data::Row row;
        row.reserve(n);
        for (int c = 0; c < n; ++c) {
            const QVariant &v = result.value(r, c);
            // The engine may hand back another representation than the column declares
            // (SQLite keeps what was stored); the packet carries the declared one.
            if (!v.isValid()) {
                // NULL is kept as an invalid QVariant. This has to come before the conversions,
                // which would turn it into 0 or an empty string.
                row << QVariant();
                continue;
            }
            switch (types[c]) {
            case FieldType::Int16:
            case FieldType::Int32:
                // Int16 and Int32 values are both held as int; only the field definition tells
                // them apart.
                row << (v.typeId() == QMetaType::Int ? v : QVariant(int(v.toLongLong())));
                break;
            case FieldType::Int64:
                row << QVariant::fromValue<qlonglong>(v.toLongLong());
                break;
            case FieldType::Currency:
                row << (data::isCurrency(v) ? v
                                            : data::currencyValue(Currency::fromDouble(v.toDouble())));
                break;
            case FieldType::Float:
                row << (data::isCurrency(v) ? QVariant(v.value<Currency>().toDouble())
                                            : QVariant(v.toDouble()));
                break;
            case FieldType::Blob:
                // Text found in a blob column is sent as its UTF-8 bytes.
                row << (v.typeId() == QMetaType::QByteArray ? v : QVariant(v.toString().toUtf8()));
                break;
            default:
                row << (v.typeId() == QMetaType::QString
                            ? v
                            : QVariant(data::isCurrency(v) ? v.value<Currency>().toString()
                                                           : v.toString()));
                break;
            }
        }
        p.rows << std::move(row);
    }
    return p;
}

} // namespace norvane::providers
