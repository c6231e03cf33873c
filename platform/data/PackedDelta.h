#pragma once
// A delta as the server receives it: the binary form, checked once and indexed, with its values
// left in the bytes. Each value is read where it is used (bound to a statement, answered), in
// its own type, so that no QVariant is made for a value and freeing the delta frees a few
// arrays. What Delta::fromBinary refuses, this refuses with the same error.
//
//   const PackedDelta d = PackedDelta::fromBinary(bytes);     // throws DataError
//   for (int row = 0; row < d.rowCount(); ++row)
//       if (d.kind(row) == UpdateKind::Modify && d.isChanged(row, price))
//           bindMoney(d.currency(row, PackedDelta::Current, price));
#include "platform/core/Currency.h"
#include "platform/data/DataPacket.h"

#include <QByteArrayView>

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
    bool isNull(int row, Side side, int field) const { return at(row, side, field) == 0; }

    // A value in the form of its field's type; call only for a value that is not NULL.
    // integer: the integer, date and time fields as Delta::fromBinary gives them, Boolean 0/1.
    qint64 integer(int row, Side side, int field) const;
    Currency currency(int row, Side side, int field) const;
    double real(int row, Side side, int field) const;
    // A String or Memo value's UTF-16 code units, little-endian, as they lie in the bytes.
    QByteArrayView utf16(int row, Side side, int field) const;
    QByteArrayView blob(int row, Side side, int field) const;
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
    // Where the value starts in the bytes; 0 for NULL (the bytes start with the magic).
    quint32 at(int row, Side side, int field) const
    {
        const RowInfo &r = m_rows[size_t(row)];
        const qint64 first = side == Original ? r.originalAt : r.currentAt;
        return first < 0 ? 0 : m_cells[size_t(first + field)];
    }
    FieldType typeOf(int field) const { return m_fields[field].type; }

    QByteArray m_bytes;
    QList<FieldDef> m_fields;
    std::vector<RowInfo> m_rows;
    std::vector<quint32> m_changed;
    std::vector<quint32> m_cells; // per row and side, one offset per field
};

} // namespace norvane::data
