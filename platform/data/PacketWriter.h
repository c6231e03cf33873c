#pragma once
// Writes the compact binary form of a data packet row by row, so that a packet can be made
// straight from another row store (a database result) without building QVariant rows first.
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

#include <vector>

namespace norvane::data {

class PacketWriter
{
public:
    PacketWriter(const QList<FieldDef> &fields, qsizetype rowCount);
    // Rows first; headerRoom bytes are kept free in front for the header (a longer header
    // costs one move of the rows).
    PacketWriter(int fieldCount, qsizetype headerRoom);

    // Room for this many more bytes, so that a writer told the size grows its buffer once.
    void reserve(qsizetype bytes);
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
    // Room for n more bytes at the end of what was written; the caller moves m_size on.
    char *room(qsizetype n)
    {
        if (m_out.size() - m_size < n)
            grow(n);
        return m_buf + m_size;
    }
    void grow(qsizetype n);
    void putVaruint(quint64 v);
    void putVarint(qint64 v) { putVaruint((quint64(v) << 1) ^ quint64(v >> 63)); }
    void putText(QStringView s);
    // The bytes are written straight through m_buf; m_out is longer than what was written
    // (m_size) until finish, so that a value costs no call into the byte array. Writing through
    // the byte array's own routines first cuts it to m_size.
    template <class F>
    void through(F &&write);

    QByteArray m_out;
    char *m_buf = nullptr;
    qsizetype m_size = 0;
    QList<FieldDef> m_fields;
    int m_fieldCount = 0;
    qsizetype m_headerRoom = -1;   // -1: the header was written first
    std::vector<char16_t> m_units; // addUtf8's decoded text
    qsizetype m_rowCount = 0;
    qsizetype m_rows = 0;
    qsizetype m_nulls = 0;
    int m_field = -1;
};

} // namespace norvane::data
