#pragma once
// Rows into provider packet bytes as a driver reads them (readSqliteRows, readPgRows): the
// packet is written straight from the statement's cells, with no column store between.
#include "platform/data/PacketWriter.h"
#include "platform/db/CellColumn.h"
#include "platform/db/ResultPacket.h"

#include <vector>

namespace norvane::db {

// Rows into packet bytes, each value converted as packetBinaryOf converts the column store's:
// a value of its field's own kind is written as it is, any other through packetValue. An
// expression's field type is known from its first value; whether an integer expression of
// unknown width is Int64 only at the end, so its values are written whole (a 32-bit field
// holds only values that fit, which write the same bytes).
class PacketRows
{
public:
    PacketRows(data::PacketWriter &w, const QList<Column> &columns)
        : m_w(w), m_columns(columns), m_states(size_t(columns.size()))
    {}

    void beginRow() { m_w.beginRow(); }
    void endRow() {}
    void addNull(int) { m_w.addNull(); }
    void addInteger(int i, qint64 v)
    {
        const State &s = state(i);
        if (s.wide)
            m_w.addInteger(whole(i, v));
        else if (s.type == data::FieldType::Int32 || s.type == data::FieldType::Int16)
            m_w.addInteger(int(v));
        else if (s.type == data::FieldType::Int64)
            m_w.addInteger(v);
        else
            converted(i, CellColumn::integerVariant(v));
    }
    void addMoney(int i, Currency v)
    {
        if (state(i).type == data::FieldType::Currency)
            m_w.addCurrency(v);
        else
            converted(i, QVariant::fromValue(v));
    }
    void addReal(int i, double v)
    {
        if (state(i).type == data::FieldType::Float)
            m_w.addReal(v);
        else
            converted(i, QVariant(v));
    }
    void addText(int i, QByteArrayView utf8)
    {
        if (state(i).type == data::FieldType::String)
            m_w.addUtf8(utf8);
        else
            converted(i, QVariant(CellColumn::decodeText(utf8)));
    }
    void addBlob(int i, QByteArrayView v)
    {
        if (state(i).type == data::FieldType::Blob)
            m_w.addBytes(v);
        else
            converted(i, QVariant(v.toByteArray()));
    }

    // The fields: an integer expression with a value beyond 32 bits is Int64.
    QList<data::FieldDef> fields() const
    {
        QList<data::FieldDef> defs = fieldDefsOf(m_columns);
        for (qsizetype c = 0; c < defs.size(); ++c) {
            if (m_states[size_t(c)].beyond32)
                defs[c].type = data::FieldType::Int64;
        }
        return defs;
    }

private:
    struct State {
        bool known = false;
        data::FieldType type = data::FieldType::Unknown;
        bool wide = false; // an integer expression of unknown width
        bool beyond32 = false;
    };

    // The column's state, its field type taken at its first value.
    State &state(int i)
    {
        State &s = m_states[size_t(i)];
        if (!s.known) {
            const Column &c = m_columns.at(i);
            s.known = true;
            s.type = fieldTypeOf(c);
            s.wide = s.type == data::FieldType::Int32 && c.size == 0;
        }
        return s;
    }
    qint64 whole(int i, qint64 v)
    {
        if (v < INT32_MIN || v > INT32_MAX)
            m_states[size_t(i)].beyond32 = true;
        return v;
    }
    // A value of another kind than its field's, as the column store would hold it.
    void converted(int i, const QVariant &v)
    {
        const State &s = state(i);
        if (s.wide)
            m_w.addInteger(whole(i, v.toLongLong()));
        else
            m_w.addValue(s.type, packetValue(s.type, v));
    }

    data::PacketWriter &m_w;
    const QList<Column> &m_columns;
    std::vector<State> m_states;
};

// Room for the header in front of the rows: every field's texts and numbers at their widest.
inline qsizetype headerRoom(const QList<Column> &columns)
{
    qsizetype bytes = 4 + 10 + 10;
    for (const Column &c : columns)
        bytes += 2 * (c.name.size() + c.baseTable.size() + c.baseColumn.size()) + 3 * 10 + 2;
    return bytes;
}

} // namespace norvane::db
