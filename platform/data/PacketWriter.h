#pragma once
// Writes the compact binary form of a data packet row by row, so that a packet can be made
// straight from another row store (a database result) without building QVariant rows first.
//
//   PacketWriter w(fields, rowCount);
//   for (each row) { w.beginRow(); one add... per field, in field order }
//   QByteArray bytes = w.finish();
//
// The typed adds write the value as the field's type stores it on the wire: addInteger for the
// integer, date and time fields, addCurrency for Currency, addText for String and Memo.
#include "platform/core/Currency.h"
#include "platform/data/DataPacket.h"

namespace norvane::data {

class PacketWriter
{
public:
    PacketWriter(const QList<FieldDef> &fields, qsizetype rowCount);

    // Room for this many more bytes, so that a writer told the size grows its buffer once.
    void reserve(qsizetype bytes);
    void beginRow();
    void addNull();
    void addInteger(qint64 v);
    void addCurrency(Currency v);
    void addText(QStringView s);
    // Any value, converted to the next field's type; an invalid QVariant is NULL.
    void addValue(const QVariant &v);
    // A whole row of values in field order (missing trailing values are NULL).
    void addRow(const Row &row);

    // The packet; throws DataError when fewer or more rows were written than announced.
    QByteArray finish();

private:
    FieldType next();

    QByteArray m_out;
    QList<FieldDef> m_fields;
    qsizetype m_rowCount = 0;
    qsizetype m_rows = 0;
    qsizetype m_nulls = 0;
    int m_field = -1;
};

} // namespace norvane::data
