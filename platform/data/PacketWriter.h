#pragma once
// Writers of the compact binary forms. PacketWriter writes a data packet row by row, so that a
// packet can be made straight from another row store (a database result) without building
// QVariant rows first.
//
//   PacketWriter w(fields, rowCount);
//   for (each row) { w.beginRow(); one add... per field, in field order }
//   QByteArray bytes = w.finish();
//
// The typed adds write the value as the field's type stores it on the wire: addInteger for the
// integer, date and time fields, addCurrency for Currency, addReal for Float, addText and
// addUtf8 for String and Memo, addBytes for Blob.
//
// A reader that learns the field definitions only while it reads (an expression's type from
// its first value) writes the rows first and gives the fields to finish(), which puts the
// header in front:
//
//   PacketWriter w(fieldCount, headerRoom);
//   for (each row) { w.beginRow(); one add... per field, addValue(type, v) for a converted one }
//   QByteArray bytes = w.finish(fields);
#include "platform/core/Currency.h"
#include "platform/data/DataPacket.h"

#include <span>
#include <vector>

namespace norvane::data {

// The pieces of the compact binary form (varints, zigzag for signed, UTF-16LE text,
// little-endian doubles), written straight into one buffer: the buffer is longer than what was
// written until take(), so that a piece costs no call into the byte array. The small pieces are
// always inlined: a row of values is a few bytes each.
class WireWriter
{
public:
    // Room for this many more bytes, so that a writer told the size grows its buffer once.
    void reserve(qsizetype bytes);

    void raw(const char *bytes, qsizetype n);
    Q_ALWAYS_INLINE void u8(quint8 v)
    {
        *room(1) = char(v);
        ++m_size;
    }
    Q_ALWAYS_INLINE void varuint(quint64 v)
    {
        char *p = room(10);
        int n = 0;
        while (v >= 0x80) {
            p[n++] = char(quint8(v) | 0x80);
            v >>= 7;
        }
        p[n++] = char(v);
        m_size += n;
    }
    Q_ALWAYS_INLINE void varint(qint64 v) { varuint((quint64(v) << 1) ^ quint64(v >> 63)); }
    void f64(double v);
    void bytes(QByteArrayView b);
    void text(QStringView s);
    // A value (not null) as a field of the type stores it.
    void value(FieldType type, const QVariant &v);
    // What was written; the writer is empty after.
    QByteArray take();

protected:
    // Room for n more bytes at the end of what was written; the caller moves m_size on.
    Q_ALWAYS_INLINE char *room(qsizetype n)
    {
        if (m_out.size() - m_size < n)
            grow(n);
        return m_buf + m_size;
    }
    void grow(qsizetype n);
    // Null flags for n values, all clear, at the end: their offset.
    Q_ALWAYS_INLINE qsizetype nullFlags(int n)
    {
        const qsizetype at = m_size;
        const qsizetype flags = (n + 7) / 8;
        char *p = room(flags);
        for (qsizetype i = 0; i < flags; ++i)
            p[i] = 0;
        m_size += flags;
        return at;
    }
    Q_ALWAYS_INLINE void setNull(qsizetype flagsAt, int i)
    {
        char &flags = m_buf[flagsAt + i / 8];
        flags = char(quint8(flags) | (1 << (i % 8)));
    }
    QByteArray m_out;
    char *m_buf = nullptr;
    qsizetype m_size = 0;
};

class PacketWriter : private WireWriter
{
public:
    PacketWriter(const QList<FieldDef> &fields, qsizetype rowCount);
    // Rows first; headerRoom bytes are kept free in front for the header (a longer header
    // costs one move of the rows).
    PacketWriter(int fieldCount, qsizetype headerRoom);

    using WireWriter::reserve;
    void beginRow();
    void addNull();
    void addInteger(qint64 v);
    void addCurrency(Currency v);
    void addText(QStringView s);
    // A text given as UTF-8, decoded with an initial BOM kept.
    void addUtf8(QByteArrayView utf8);
    void addReal(double v);
    void addBytes(QByteArrayView b);
    // Any value, converted to the next field's type; an invalid QVariant is NULL.
    void addValue(const QVariant &v);
    // The same, converted to the type given (a writer of the rows first).
    void addValue(FieldType type, const QVariant &v);
    // A whole row of values in field order (missing trailing values are NULL).
    void addRow(const Row &row);

    // The packet; throws DataError when fewer or more rows were written than announced.
    QByteArray finish();
    // The packet of a writer of the rows first, with these fields (one per field written).
    QByteArray finish(const QList<FieldDef> &fields);

private:
    FieldType next();

    QList<FieldDef> m_fields;
    int m_fieldCount = 0;
    qsizetype m_headerRoom = -1;   // -1: the header was written first
    std::vector<char16_t> m_units; // addUtf8's decoded text
    qsizetype m_rowCount = 0;
    qsizetype m_rows = 0;
    qsizetype m_nulls = 0;
    int m_field = -1;
};

// Writes the compact binary form of a delta row by row, so that a data set's change log goes
// out straight from its records, with no Delta of value lists built first. The bytes are those
// of Delta::toBinary for the same rows.
//
//   DeltaWriter w(fields, rowCount);
//   w.setColumns(columns);   // optional: field i's value is at columns[i] of the rows given
//   for (each row) w.addRow(kind, rowId, changed, original, current);
//   QByteArray bytes = w.finish();
//
// addModify writes a Modify row and finds its changed fields itself, reading each value's type
// once for both the comparison and the writing; a current value that is its original again is
// copied from the original's bytes.
class DeltaWriter : private WireWriter
{
public:
    DeltaWriter(const QList<FieldDef> &fields, qsizetype rowCount);

    void setColumns(std::span<const int> columns);
    // Insert writes only current, Delete only original; changed (Modify only) lists the
    // fields whose value changed.
    void addRow(UpdateKind kind, quint64 rowId, std::span<const int> changed, const Row &original,
                const Row &current);
    // A Modify row whose changed fields are those whose values are not the same (sameValue).
    void addModify(quint64 rowId, const Row &original, const Row &current);
    // The delta; throws DataError when fewer or more rows were written than announced.
    QByteArray finish();

private:
    void beginRow(UpdateKind kind, quint64 rowId);
    void endRow();
    // Field i's value in a row (NULL past its end) and its type id (0: NULL).
    const QVariant &valueOf(const Row &row, int i) const;
    void readTypes(const Row &row, int *typeIds) const;
    void addValues(const Row &row, const int *typeIds);

    std::vector<FieldType> m_types; // per field
    std::vector<int> m_columns;     // empty: field order
    std::vector<int> m_typeIds;     // a row's values' types: the original's, then the current's
    // addModify's changed fields, and those whose current value is written as the original's
    std::vector<int> m_changed;
    std::vector<char> m_alike;
    std::vector<qsizetype> m_starts; // where each value of the last row written begins; its end
    qsizetype m_rowCount = 0;
    qsizetype m_rows = 0;
    qsizetype m_header = 0; // where the rows begin
};

} // namespace norvane::data
