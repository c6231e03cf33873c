#pragma once
// A delta as the server receives it: the binary form checked and indexed in one pass, its
// numbers read into one flat table and its texts and blobs left where they lie in the bytes.
// No QVariant is made for a value, and freeing the delta frees a few arrays. What
// Delta::fromBinary refuses, this refuses with the same error.
//
//   const PackedDelta d = PackedDelta::fromBinary(bytes);     // throws DataError
//   for (int row = 0; row < d.rowCount(); ++row)
//       if (d.kind(row) == UpdateKind::Modify && d.isChanged(row, price))
//           bindMoney(d.currency(row, PackedDelta::Current, price));
#include "platform/core/Currency.h"
#include "platform/data/DataPacket.h"

#include <QByteArrayView>

#include <cstring>
#include <vector>

namespace norvane::data {

class PackedDelta
{
public:
    // The values as loaded (Modify, Delete) or as to be written (Insert, Modify).
    enum Side { Original, Current };

    PackedDelta() = default;
    // Shares the bytes (implicitly shared), which hold the values.
    static PackedDelta fromBinary(const QByteArray &bytes);
    // A delta held as values (from JSON, or made in process) in the same form.
    static PackedDelta of(const Delta &delta) { return fromBinary(delta.toBinary()); }

    const QList<FieldDef> &fields() const { return m_fields; }
    int rowCount() const { return int(m_rows.size()); }
    bool isEmpty() const { return m_rows.empty(); }
    const QByteArray &bytes() const { return m_bytes; }

    UpdateKind kind(int row) const { return m_rows[size_t(row)].kind; }
    quint64 rowId(int row) const { return m_rows[size_t(row)].rowId; }
    // For Modify: whether the field's value changed.
    bool isChanged(int row, int field) const
    {
        const RowInfo &r = m_rows[size_t(row)];
        for (quint32 i = r.changedAt; i < r.changedAt + r.changedCount; ++i)
            if (m_changed[i] == quint32(field))
                return true;
        return false;
    }
    // NULL also on the side a row does not have (no original of an insert).
    bool isNull(int row, Side side, int field) const { return cell(row, side, field).at == 0; }

    // A value in the form of its field's type; call only for a value that is not NULL.
    // integer: the integer, date and time fields as Delta::fromBinary gives them, Boolean 0/1.
    qint64 integer(int row, Side side, int field) const { return cell(row, side, field).value; }
    Currency currency(int row, Side side, int field) const
    {
        return Currency::fromRaw(cell(row, side, field).value);
    }
    double real(int row, Side side, int field) const
    {
        double v;
        std::memcpy(&v, &cell(row, side, field).value, sizeof v);
        return v;
    }
    // A String or Memo value's UTF-16 code units, little-endian, as they lie in the bytes.
    QByteArrayView utf16(int row, Side side, int field) const { return span(row, side, field); }
    QByteArrayView blob(int row, Side side, int field) const { return span(row, side, field); }
    // Any value as Delta::fromBinary makes it; an invalid QVariant for NULL.
    QVariant value(int row, Side side, int field) const;

private:
    struct RowInfo {
        UpdateKind kind;
        quint32 changedCount;
        quint32 changedAt; // in m_changed
        qint64 originalAt; // in m_cells, -1 when the row has none
        qint64 currentAt;
        quint64 rowId;
    };
    // One value: a number as read (a double's bits), or a text's or blob's size in bytes; `at`
    // is where its bytes lie, 0 for NULL (the bytes start with the magic).
    struct Cell {
        qint64 value;
        quint32 at;
    };
    const Cell &cell(int row, Side side, int field) const
    {
        static const Cell null{0, 0};
        const RowInfo &r = m_rows[size_t(row)];
        const qint64 first = side == Original ? r.originalAt : r.currentAt;
        return first < 0 ? null : m_cells[size_t(first + field)];
    }
    QByteArrayView span(int row, Side side, int field) const
    {
        const Cell &c = cell(row, side, field);
        return QByteArrayView(m_bytes.constData() + c.at, qsizetype(c.value));
    }
    FieldType typeOf(int field) const { return m_fields[field].type; }

    QByteArray m_bytes;
    QList<FieldDef> m_fields;
    std::vector<RowInfo> m_rows;
    std::vector<quint32> m_changed;
    std::vector<Cell> m_cells; // per row and side, one per field
};

} // namespace norvane::data
