/*
 * Maps the columns of a database result to packet fields and writes its rows as a DataPacket or
 * straight to binary. Field definitions come first, since they decide how each cell is
 * represented: packetOf() passes every value through packetValue(), while packetBinaryOf() does so
 * just for columns without a direct write path. readPacketBinary() hands SQLite and PostgreSQL
 * connections to their own routines and reads a full result for other connections.
 */
#include "platform/db/ResultPacket.h"

#include "platform/data/PacketWriter.h"
#include "platform/db/PgPacket.h"
#include "platform/db/SqlitePacket.h"

namespace norvane::db {

using data::FieldType;

FieldType fieldTypeOf(const Column &c)
{
    switch (c.type) {
    case Type::Integer:
        // A size of 0, a width that is not known, also lands on Int32; the fieldDefsOf() overload
        // for a read result may widen it after seeing the values.
        return c.size == 8                    ? FieldType::Int64
               : (c.size == 2 || c.size == 1) ? FieldType::Int16
                                              : FieldType::Int32;
    case Type::Money:
        return FieldType::Currency;
    case Type::Real:
        return FieldType::Float;
    case Type::Blob:
        return FieldType::Blob;
    case Type::Text:
    // A column whose type is not known becomes String, and packetValue() then turns its values
    // into text.
    case Type::Null:
        break;
    }
    return FieldType::String;
}

QList<data::FieldDef> fieldDefsOf(const QList<Column> &columns, PacketFields marks)
{
    QList<data::FieldDef> defs;
    defs.reserve(columns.size());
    for (const Column &c : columns) {
        data::FieldDef d;
        d.name = c.name;
        d.type = fieldTypeOf(c);
        if (d.type == FieldType::String)
            d.size = c.size;
        d.key = c.key;
        d.table = c.baseTable;
        d.column = c.baseColumn;
        if (marks == PacketFields::Resolved) {
            d.required = !c.nullable && !c.key;
            d.readOnly = c.baseTable.isEmpty() || c.baseColumn.isEmpty();
        }
        defs << d;
    }
    return defs;
}

QList<data::FieldDef> fieldDefsOf(const Result &result, PacketFields marks)
{
    QList<data::FieldDef> defs = fieldDefsOf(result.columns(), marks);
    for (int c = 0; c < result.columnCount(); ++c) {
        // Just the columns of unknown width are scanned; one declared with 4 bytes keeps Int32. A
        // single 2147483648, one above INT32_MAX, is enough to switch the field and end the scan.
        if (defs[c].type != FieldType::Int32 || result.column(c).size != 0)
            continue;
        for (qsizetype r = 0; r < result.rowCount(); ++r) {
            const qint64 v = result.integer(r, c);
            if (v < INT32_MIN || v > INT32_MAX) {
                defs[c].type = FieldType::Int64;
                break;
            }
        }
    }
    return defs;
}

QVariant packetValue(FieldType type, const QVariant &v)
{
    // An invalid QVariant is a null and passes unchanged; converting it would give 0 or an empty
    // text.
    if (!v.isValid())
        return v;
    switch (type) {
    case FieldType::Int16:
    case FieldType::Int32:
        return v.typeId() == QMetaType::Int ? v : QVariant(int(v.toLongLong()));
    case FieldType::Int64:
        return QVariant::fromValue<qlonglong>(v.toLongLong());
    case FieldType::Currency:
        return data::isCurrency(v) ? v : data::currencyValue(currencyFromVariant(v));
    case FieldType::Float:
        return data::isCurrency(v) ? QVariant(v.value<Currency>().toDouble())
                                   : QVariant(v.toDouble());
    case FieldType::Blob:
        return v.typeId() == QMetaType::QByteArray ? v : QVariant(v.toString().toUtf8());
    default:
        return v.typeId() == QMetaType::QString
                   ? v
                   : QVariant(data::isCurrency(v) ? v.value<Currency>().toString() : v.toString());
    }
}

data::DataPacket packetOf(const Result &result, PacketFields marks)
{
    data::DataPacket p;
    p.fields = fieldDefsOf(result, marks);
    const int n = result.columnCount();
    p.rows.reserve(result.rowCount());
    for (qsizetype r = 0; r < result.rowCount(); ++r) {
        data::Row row;
        row.reserve(n);
        for (int c = 0; c < n; ++c)
            row << packetValue(p.fields[c].type, result.value(r, c));
        p.rows << std::move(row);
    }
    return p;
}

// Picks a write path per column once, then applies it to each cell that is not null. fields needs
// one entry per result column in the same order, because the same index c is used for both.
QByteArray packetBinaryOf(const Result &result, const QList<data::FieldDef> &fields)
{
    using Kind = CellColumn::Kind;
    const int n = result.columnCount();
    data::PacketWriter w(fields, result.rowCount());
    // Columns whose cells are stored as the field wants them are written without a QVariant.
    enum class Fast { No, Int, Int32, Money, Text };
    std::vector<Fast> fast(size_t(n), Fast::No);
    for (int c = 0; c < n; ++c) {
        // The stored kind may differ from the field type: text cells under an Int32 field keep
        // Fast::No and are converted one by one.
        const Kind kind = result.cellColumn(c).kind();
        switch (fields[c].type) {
        case FieldType::Int16:
        case FieldType::Int32:
            fast[size_t(c)] = kind == Kind::Integer ? Fast::Int32 : Fast::No;
            break;
        case FieldType::Int64:
            fast[size_t(c)] = kind == Kind::Integer ? Fast::Int : Fast::No;
            break;
        case FieldType::Currency:
            fast[size_t(c)] = kind == Kind::Money ? Fast::Money : Fast::No;
            break;
        case FieldType::String:
            fast[size_t(c)] = kind == Kind::Text ? Fast::Text : Fast::No;
            break;
        // Float and Blob have no direct path and stay at Fast::No.
        default:
            break;
        }
    }
    // The packet's size, close enough to make the buffer once: the null flags and a short
    // number per cell, and the texts' UTF-16 bytes with their lengths.
    qsizetype bytes = result.rowCount() * ((n + 7) / 8 + 3 * qsizetype(n));
    // For 10 rows of 3 columns the estimate so far is 10 * (1 + 9) = 100 bytes; a text column with
    // 40 UTF-16 units in all adds 80.
    for (int c = 0; c < n; ++c) {
        if (fast[size_t(c)] == Fast::Text)
            bytes += 2 * qsizetype(result.cellColumn(c).textUnits());
    }
    w.reserve(bytes);
    for (qsizetype r = 0; r < result.rowCount(); ++r) {
        w.beginRow();
        for (int c = 0; c < n; ++c) {
            const CellColumn &cells = result.cellColumn(c);
            // Nulls are handled before the typed accessors, so the paths below need not tell a
            // null from a zero or an empty text.
            if (cells.isNull(size_t(r))) {
                w.addNull();
                continue;
            }
            switch (fast[size_t(c)]) {
            case Fast::Int:
                w.addInteger(cells.integerAt(size_t(r)));
                break;
            case Fast::Int32:
                w.addInteger(int(cells.integerAt(size_t(r))));
                break;
            case Fast::Money:
                w.addCurrency(cells.moneyAt(size_t(r)));
                break;
            case Fast::Text:
                w.addText(cells.textView(size_t(r)));
                break;
            case Fast::No:
                w.addValue(packetValue(fields[c].type, cells.value(size_t(r))));
                break;
            }
        }
    }
    return w.finish();
}

QByteArray readPacketBinary(Connection &conn, const QString &sql, QList<data::FieldDef> &fields)
{
    if (auto *sqlite = dynamic_cast<SqliteConnection *>(&conn))
        return sqlitePacketBinary(*sqlite, sql, fields);
    if (auto *pg = dynamic_cast<PgConnection *>(&conn))
        return pgPacketBinary(*pg, sql, fields);
    // Here the whole result is held in memory before the first row is written, as fieldDefsOf()
    // looks through the values to choose between Int32 and Int64.
    const Result result = conn.query(sql);
    QList<data::FieldDef> defs = fieldDefsOf(result);
    QByteArray bytes = packetBinaryOf(result, defs);
    // Moved out last: packetBinaryOf() still reads defs, and an error thrown earlier on this path
    // leaves the caller's fields as they were.
    fields = std::move(defs);
    return bytes;
}

} // namespace norvane::db
