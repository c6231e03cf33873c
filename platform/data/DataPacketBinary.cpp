// The packets' compact binary codec, the TCP transport's form: the reader, the writers of
// packets, deltas and resolver answers, and the readers of each.
#include "platform/data/DataPacket.h"
#include "platform/data/PackedDelta.h"
#include "platform/data/PacketErrors.h"
#include "platform/data/PacketWriter.h"

#include <QStringDecoder>
#include <QSysInfo>
#include <QVarLengthArray>
#include <cstring>

namespace norvane::data {

namespace {

// ---- compact binary: varints (zigzag for signed), UTF-16LE text, little-endian doubles

// The text's UTF-16 code units, little-endian, at dst (2 bytes each).
void storeUtf16(char *dst, QStringView s)
{
    if constexpr (QSysInfo::ByteOrder == QSysInfo::LittleEndian) {
        std::memcpy(dst, s.utf16(), size_t(s.size()) * 2);
    } else {
        for (qsizetype i = 0; i < s.size(); ++i) {
            dst[2 * i] = char(s[i].unicode() & 0xff);
            dst[2 * i + 1] = char(s[i].unicode() >> 8);
        }
    }
}

class Reader
{
public:
    explicit Reader(const QByteArray &b) : m_p(b.constData()), m_end(b.constData() + b.size()) {}

    quint8 u8()
    {
        need(1);
        return quint8(*m_p++);
    }
    quint64 varuint()
    {
        // Most numbers (counts, lengths, small integers) take one byte.
        if (m_p != m_end && !(quint8(*m_p) & 0x80))
            return quint8(*m_p++);
        quint64 v = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            const quint8 b = u8();
            v |= quint64(b & 0x7f) << shift;
            if (!(b & 0x80))
                return v;
        }
        throw DataError(malformed());
    }
    qint64 varint()
    {
        const quint64 z = varuint();
        return qint64(z >> 1) ^ -qint64(z & 1);
    }
    double f64()
    {
        need(8);
        quint64 bits = 0;
        for (int i = 0; i < 8; ++i)
            bits |= quint64(quint8(m_p[i])) << (8 * i);
        m_p += 8;
        double d;
        std::memcpy(&d, &bits, 8);
        return d;
    }
    QByteArray bytes()
    {
        const quint64 n = varuint();
        need(n);
        QByteArray b(m_p, qsizetype(n));
        m_p += n;
        return b;
    }
    QString text()
    {
        const quint64 n = varuint();
        if (n > quint64(m_end - m_p) / 2)
            throw DataError(malformed());
        QString s(qsizetype(n), Qt::Uninitialized);
        if constexpr (QSysInfo::ByteOrder == QSysInfo::LittleEndian) {
            std::memcpy(s.data(), m_p, size_t(n) * 2);
        } else {
            for (quint64 i = 0; i < n; ++i)
                s[qsizetype(i)] =
                    QChar(char16_t(quint8(m_p[2 * i]) | (quint8(m_p[2 * i + 1]) << 8)));
        }
        m_p += n * 2;
        return s;
    }
    int count()
    {
        const quint64 n = varuint();
        if (n > quint64(m_end - m_p) + 1)
            throw DataError(malformed());
        return int(n);
    }
    void magic(const char *m)
    {
        need(4);
        if (std::memcmp(m_p, m, 4) != 0)
            throw DataError(malformed());
        m_p += 4;
    }
    bool atEnd() const { return m_p == m_end; }
    const char *pos() const { return m_p; }
    qsizetype remaining() const { return m_end - m_p; }
    void skipBytes(qsizetype n)
    {
        need(quint64(n));
        m_p += n;
    }
    // Steps over the next n bytes when they equal `bytes`.
    bool skipIfEqual(const char *bytes, qsizetype n)
    {
        if (m_end - m_p < n || std::memcmp(m_p, bytes, size_t(n)) != 0)
            return false;
        m_p += n;
        return true;
    }

private:
    void need(quint64 n) const
    {
        if (quint64(m_end - m_p) < n)
            throw DataError(malformed());
    }
    const char *m_p;
    const char *m_end;
};

// The value a QVariant holds, of the type its typeId says.
template <class T>
const T &held(const QVariant &v)
{
    return *static_cast<const T *>(v.constData());
}

// The field types written as an integer: a bit per FieldType.
constexpr quint32 integerTypes = 1u << int(FieldType::Int16) | 1u << int(FieldType::Int32)
                                 | 1u << int(FieldType::Int64) | 1u << int(FieldType::Date)
                                 | 1u << int(FieldType::Time);

// One value (not null) as a field of the type stores it. typeId is the value's (v.typeId()):
// the kinds rows hold are read in place, the others converted. Inlined into the loops over a
// row's values, where a call per value would cost as much as the writing; tests in a chain
// rather than a switch, whose jump per value a row of mixed types keeps mispredicting.
Q_ALWAYS_INLINE void writeValue(WireWriter &w, FieldType type, const QVariant &v, int typeId)
{
    const int money = QMetaType::fromType<Currency>().id();
    if (integerTypes >> int(type) & 1) {
        w.varint(typeId == QMetaType::Int        ? held<int>(v)
                 : typeId == QMetaType::LongLong ? held<qlonglong>(v)
                                                 : v.toLongLong());
    } else if (type == FieldType::Currency) {
        w.varint(typeId == money ? held<Currency>(v).raw()
                                 : Currency::fromString(v.toString()).raw());
    } else if (type == FieldType::Float) {
        w.f64(typeId == QMetaType::Double ? held<double>(v)
              : typeId == money           ? held<Currency>(v).toDouble()
                                          : v.toDouble());
    } else if (type == FieldType::Boolean) {
        w.u8((typeId == QMetaType::Bool ? held<bool>(v) : v.toBool()) ? 1 : 0);
    } else if (type == FieldType::Blob) {
        if (typeId == QMetaType::QByteArray)
            w.bytes(held<QByteArray>(v));
        else
            w.bytes(v.toByteArray());
    } else if (typeId == QMetaType::QString) { // String, Memo
        w.text(held<QString>(v));
    } else {
        w.text(typeId == money ? held<Currency>(v).toString() : v.toString());
    }
}

void writeValue(WireWriter &w, FieldType type, const QVariant &v)
{
    writeValue(w, type, v, v.typeId());
}

QVariant readValue(Reader &r, FieldType type)
{
    switch (type) {
    case FieldType::Int16:
    case FieldType::Int32:
    case FieldType::Date:
    case FieldType::Time:
        return int(r.varint());
    case FieldType::Int64:
        return QVariant::fromValue<qlonglong>(r.varint());
    case FieldType::Currency:
        return currencyValue(Currency::fromRaw(r.varint()));
    case FieldType::Float:
        return r.f64();
    case FieldType::Boolean:
        return r.u8() != 0;
    case FieldType::Blob:
        return r.bytes();
    default:
        return r.text();
    }
}

Row readRow(Reader &r, const QList<FieldDef> &fields)
{
    const int n = int(fields.size());
    QVarLengthArray<quint8, 16> nulls((n + 7) / 8);
    for (auto &flags : nulls)
        flags = r.u8();
    if (n == 0)
        return Row();
    // Each value made in its place in storage of exactly the row's size: no empty values
    // first, no move of a made value, no growth or detach check per value. The count grows
    // with each value made, so a malformed value frees just those before it.
    QArrayDataPointer<QVariant> values(QTypedArrayData<QVariant>::allocate(n));
    QVariant *at = values.data();
    for (int i = 0; i < n; ++i, ++values.size) {
        if (nulls[i / 8] & (1 << (i % 8)))
            new (at + i) QVariant();
        else
            new (at + i) QVariant(readValue(r, fields[i].type));
    }
    return Row(std::move(values));
}

// Where each value of a row read from a delta lies in the bytes (empty for NULL).
struct ValueSpans {
    QVarLengthArray<const char *, 16> begin;
    QVarLengthArray<qsizetype, 16> size;
};

// A delta row: values whose bytes equal those of the same field in `like` (the row's original
// values, read just before) are shared with it instead of decoded again. Every value's coding
// is self-delimiting for its type, so equal bytes mean an equal value of the same length.
Row readDeltaRow(Reader &r, const QList<FieldDef> &fields, ValueSpans *spans, const Row *like,
                 const ValueSpans *likeSpans)
{
    const int n = int(fields.size());
    QVarLengthArray<quint8, 16> nulls((n + 7) / 8);
    for (auto &flags : nulls)
        flags = r.u8();
    if (spans) {
        spans->begin.resize(n);
        spans->size.resize(n);
    }
    Row row;
    row.reserve(n);
    for (int i = 0; i < n; ++i) {
        const char *at = r.pos();
        if (nulls[i / 8] & (1 << (i % 8)))
            row.emplace_back();
        else if (like && likeSpans->size[i] > 0
                 && r.skipIfEqual(likeSpans->begin[i], likeSpans->size[i]))
            row.emplace_back(like->at(i));
        else
            row.emplace_back(readValue(r, fields[i].type));
        if (spans) {
            spans->begin[i] = at;
            spans->size[i] = r.pos() - at;
        }
    }
    return row;
}

void writeFields(WireWriter &w, const QList<FieldDef> &fields)
{
    w.varuint(quint64(fields.size()));
    for (const FieldDef &f : fields) {
        w.text(f.name);
        w.u8(quint8(f.type));
        w.varuint(quint64(std::max(f.size, 0)));
        w.u8(quint8((f.required ? 1 : 0) | (f.key ? 2 : 0) | (f.readOnly ? 4 : 0)));
        w.text(f.table);
        w.text(f.column);
    }
}

QList<FieldDef> readFields(Reader &r)
{
    QList<FieldDef> fields;
    const int n = r.count();
    fields.reserve(n);
    for (int i = 0; i < n; ++i) {
        FieldDef f;
        f.name = r.text();
        const quint8 t = r.u8();
        if (t == 0 || t > quint8(FieldType::Time))
            throw DataError(malformed());
        f.type = FieldType(t);
        f.size = int(r.varuint());
        const quint8 flags = r.u8();
        f.required = flags & 1;
        f.key = flags & 2;
        f.readOnly = flags & 4;
        f.table = r.text();
        f.column = r.text();
        fields << f;
    }
    return fields;
}

// Values without field definitions (the server's answered values) carry a type tag.
void writeTagged(WireWriter &w, const QVariant &v)
{
    if (!v.isValid()) {
        w.u8(0);
        return;
    }
    if (isCurrency(v)) {
        w.u8(quint8(FieldType::Currency));
        writeValue(w, FieldType::Currency, v);
        return;
    }
    FieldType t;
    switch (v.typeId()) {
    case QMetaType::Bool:
        t = FieldType::Boolean;
        break;
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::Long:
        t = FieldType::Int64;
        break;
    case QMetaType::Double:
        t = FieldType::Float;
        break;
    case QMetaType::QByteArray:
        t = FieldType::Blob;
        break;
    default:
        t = FieldType::String;
        break;
    }
    w.u8(quint8(t));
    writeValue(w, t, v);
}

QVariant readTagged(Reader &r)
{
    const quint8 t = r.u8();
    if (t == 0)
        return QVariant();
    if (t > quint8(FieldType::Time))
        throw DataError(malformed());
    return readValue(r, FieldType(t));
}

} // namespace

// ---- DataPacket

static int indexOfName(const QList<FieldDef> &fields, QStringView name)
{
    for (int i = 0; i < fields.size(); ++i)
        if (fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int DataPacket::indexOf(QStringView name) const
{
    return indexOfName(fields, name);
}

QByteArray DataPacket::toBinary() const
{
    PacketWriter w(fields, rows.size());
    for (const Row &row : rows)
        w.addRow(row);
    return w.finish();
}

// ---- WireWriter

void WireWriter::grow(qsizetype n)
{
    m_out.resize(std::max({m_size + n, 2 * m_out.size(), qsizetype(4096)}));
    m_buf = m_out.data();
}

void WireWriter::reserve(qsizetype bytes)
{
    if (m_out.size() - m_size < bytes) {
        m_out.resize(m_size + bytes);
        m_buf = m_out.data();
    }
}

void WireWriter::raw(const char *bytes, qsizetype n)
{
    std::memcpy(room(n), bytes, size_t(n));
    m_size += n;
}

void WireWriter::f64(double v)
{
    quint64 bits;
    std::memcpy(&bits, &v, 8);
    char *p = room(8);
    for (int i = 0; i < 8; ++i)
        p[i] = char(quint8(bits >> (8 * i)));
    m_size += 8;
}

void WireWriter::bytes(QByteArrayView b)
{
    varuint(quint64(b.size()));
    raw(b.data(), b.size());
}

void WireWriter::text(QStringView s)
{
    varuint(quint64(s.size()));
    storeUtf16(room(s.size() * 2), s);
    m_size += s.size() * 2;
}

void WireWriter::value(FieldType type, const QVariant &v)
{
    writeValue(*this, type, v);
}

QByteArray WireWriter::take()
{
    m_out.resize(m_size);
    m_buf = nullptr;
    m_size = 0;
    return std::move(m_out);
}

// ---- PacketWriter

PacketWriter::PacketWriter(const QList<FieldDef> &fields, qsizetype rowCount)
    : m_fields(fields), m_fieldCount(int(fields.size())), m_rowCount(rowCount)
{
    raw("NVP1", 4);
    writeFields(*this, fields);
    varuint(quint64(rowCount));
}

PacketWriter::PacketWriter(int fieldCount, qsizetype headerRoom)
    : m_fieldCount(fieldCount), m_headerRoom(std::max<qsizetype>(headerRoom, 0))
{
    m_out.resize(m_headerRoom);
    m_size = m_out.size();
    m_buf = m_out.data();
}

void PacketWriter::beginRow()
{
    if (m_field >= 0 && m_field < m_fieldCount)
        throw DataError(malformed());
    m_field = 0;
    ++m_rows;
    m_nulls = nullFlags(m_fieldCount);
}

FieldType PacketWriter::next()
{
    if (m_field < 0 || m_field >= m_fieldCount)
        throw DataError(malformed());
    const int i = m_field++;
    return i < m_fields.size() ? m_fields[i].type : FieldType::Unknown;
}

void PacketWriter::addNull()
{
    next();
    setNull(m_nulls, m_field - 1);
}

void PacketWriter::addInteger(qint64 v)
{
    next();
    varint(v);
}

void PacketWriter::addCurrency(Currency v)
{
    next();
    varint(v.raw());
}

void PacketWriter::addText(QStringView s)
{
    next();
    text(s);
}

namespace {

// The bytes a varuint of v takes.
Q_ALWAYS_INLINE int varuintSize(quint64 v)
{
    int n = 1;
    while (v >= 0x80) {
        v >>= 7;
        ++n;
    }
    return n;
}

// Decodes UTF-8 of one- to three-byte sequences into UTF-16LE at out (room for 2 bytes per
// input byte): the number of units, or -1 for anything else (a four-byte sequence, an invalid
// or overlong one, a surrogate or U+FFFE/U+FFFF), which the caller decodes with Qt's decoder.
// For the texts it takes the units are those of that decoder, an initial BOM kept.
qsizetype plainUtf8ToUtf16(QByteArrayView utf8, char *out)
{
    const auto *p = reinterpret_cast<const uchar *>(utf8.data());
    const uchar *const end = p + utf8.size();
    char *o = out;
    const auto put = [&o](uint u) {
        o[0] = char(u & 0xff);
        o[1] = char(u >> 8);
        o += 2;
    };
    while (p != end) {
        const uint b = *p;
        if (b < 0x80) {
            put(b);
            ++p;
        } else if (b >= 0xc2 && b <= 0xdf) {
            if (end - p < 2 || (p[1] & 0xc0) != 0x80)
                return -1;
            put((b & 0x1f) << 6 | (p[1] & 0x3f));
            p += 2;
        } else if (b >= 0xe0 && b <= 0xef) {
            if (end - p < 3 || (p[1] & 0xc0) != 0x80 || (p[2] & 0xc0) != 0x80)
                return -1;
            const uint u = (b & 0x0f) << 12 | (p[1] & 0x3f) << 6 | (p[2] & 0x3f);
            if (u < 0x800 || (u >= 0xd800 && u <= 0xdfff) || u >= 0xfffe)
                return -1;
            put(u);
            p += 3;
        } else {
            return -1;
        }
    }
    return (o - out) / 2;
}

} // namespace

void PacketWriter::addUtf8(QByteArrayView utf8)
{
    next();
    // Decoded straight into the packet behind room for its length: UTF-8 never decodes to
    // more UTF-16 units than it has bytes, so the length takes at most the bytes' varuint.
    const qsizetype bytes = utf8.size();
    const int widest = varuintSize(quint64(bytes));
    char *at = room(std::max<qsizetype>(10, widest + 2 * bytes));
    const qsizetype units = plainUtf8ToUtf16(utf8, at + widest);
    if (units >= 0) {
        const int length = varuintSize(quint64(units));
        if (length != widest)
            std::memmove(at + length, at + widest, size_t(units) * 2);
        varuint(quint64(units));
        m_size += 2 * units;
        return;
    }
    m_units.resize(size_t(bytes));
    QStringDecoder decode(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless
                                                    | QStringDecoder::Flag::ConvertInitialBom);
    const QChar *begin = reinterpret_cast<const QChar *>(m_units.data());
    const QChar *end = decode.appendToBuffer(const_cast<QChar *>(begin), utf8);
    text(QStringView(begin, end - begin));
}

void PacketWriter::addReal(double v)
{
    next();
    f64(v);
}

void PacketWriter::addBytes(QByteArrayView b)
{
    next();
    bytes(b);
}

void PacketWriter::addValue(const QVariant &v)
{
    if (m_headerRoom >= 0) // the fields' types come at the end
        throw DataError(malformed());
    if (!v.isValid()) {
        addNull();
        return;
    }
    value(next(), v);
}

void PacketWriter::addValue(FieldType type, const QVariant &v)
{
    if (!v.isValid()) {
        addNull();
        return;
    }
    next();
    value(type, v);
}

void PacketWriter::addRow(const Row &row)
{
    beginRow();
    for (qsizetype i = 0; i < m_fieldCount; ++i)
        addValue(i < row.size() ? row[i] : QVariant());
}

QByteArray PacketWriter::finish()
{
    if (m_headerRoom >= 0 || m_rows != m_rowCount || (m_field >= 0 && m_field < m_fieldCount))
        throw DataError(malformed());
    return take();
}

QByteArray PacketWriter::finish(const QList<FieldDef> &fields)
{
    if (m_headerRoom < 0 || fields.size() != m_fieldCount
        || (m_field >= 0 && m_field < m_fieldCount))
        throw DataError(malformed());
    QByteArray out = take();
    WireWriter w;
    w.raw("NVP1", 4);
    writeFields(w, fields);
    w.varuint(quint64(m_rows));
    const QByteArray header = w.take();
    if (header.size() > m_headerRoom) {
        out.replace(0, m_headerRoom, header);
        return out;
    }
    // The header ends where the rows begin; the room left in front is dropped without a copy.
    const qsizetype unused = m_headerRoom - header.size();
    std::memcpy(out.data() + unused, header.constData(), size_t(header.size()));
    out.remove(0, unused);
    return out;
}

// ---- DeltaWriter

DeltaWriter::DeltaWriter(const QList<FieldDef> &fields, qsizetype rowCount) : m_rowCount(rowCount)
{
    raw("NVD1", 4);
    writeFields(static_cast<WireWriter &>(*this), fields);
    varuint(quint64(rowCount));
    m_header = m_size;
    m_types.reserve(size_t(fields.size()));
    for (const FieldDef &f : fields)
        m_types.push_back(f.type);
    m_typeIds.resize(2 * m_types.size());
    m_starts.resize(m_types.size() + 1);
    m_alike.resize(m_types.size());
    m_changed.reserve(m_types.size());
}

void DeltaWriter::setColumns(std::span<const int> columns)
{
    if (columns.size() != m_types.size())
        throw DataError(malformed());
    m_columns.assign(columns.begin(), columns.end());
}

namespace {

const QVariant noValue; // what a row holds past its end

// A value's typeId() (0: NULL) read in place: QVariant::typeId() is a call into Qt, and a row
// costs one per value.
Q_ALWAYS_INLINE int typeIdOf(const QVariant &v)
{
    return v.data_ptr().typeId();
}

// Whether two values of this kind that are the same (sameValue) are one value, written to the
// same bytes; not so for a double (0.0 and -0.0) or values compared across kinds.
bool writtenAlike(int typeId)
{
    return typeId == QMetaType::UnknownType || typeId == QMetaType::Int
           || typeId == QMetaType::QString || typeId == QMetaType::LongLong
           || typeId == QMetaType::fromType<Currency>().id();
}

} // namespace

Q_ALWAYS_INLINE const QVariant &DeltaWriter::valueOf(const Row &row, int i) const
{
    const qsizetype at = m_columns.empty() ? i : m_columns[size_t(i)];
    return at < row.size() ? row.constData()[at] : noValue;
}

void DeltaWriter::readTypes(const Row &row, int *typeIds) const
{
    for (int i = 0; i < int(m_types.size()); ++i)
        typeIds[i] = typeIdOf(valueOf(row, i));
}

void DeltaWriter::addValues(const Row &row, const int *typeIds)
{
    const int n = int(m_types.size());
    const qsizetype flags = nullFlags(n);
    WireWriter &out = *this;
    qsizetype *starts = m_starts.data();
    for (int i = 0; i < n; ++i) {
        starts[i] = m_size;
        if (typeIds[i])
            writeValue(out, m_types[size_t(i)], valueOf(row, i), typeIds[i]);
        else
            setNull(flags, i);
    }
    starts[n] = m_size;
}

void DeltaWriter::beginRow(UpdateKind kind, quint64 rowId)
{
    if (m_rows == m_rowCount)
        throw DataError(malformed());
    u8(quint8(kind));
    varuint(rowId);
}

void DeltaWriter::endRow()
{
    // Room for all rows at the size of the first, so that the buffer rarely grows again.
    if (++m_rows == 1 && m_rowCount > 1)
        reserve((m_size - m_header) * (m_rowCount - 1) * 5 / 4);
}

void DeltaWriter::addRow(UpdateKind kind, quint64 rowId, std::span<const int> changed,
                         const Row &original, const Row &current)
{
    beginRow(kind, rowId);
    if (kind == UpdateKind::Modify) {
        varuint(quint64(changed.size()));
        for (int i : changed)
            varuint(quint64(i));
    }
    int *types = m_typeIds.data();
    if (kind != UpdateKind::Insert) {
        readTypes(original, types);
        addValues(original, types);
    }
    if (kind != UpdateKind::Delete) {
        readTypes(current, types);
        addValues(current, types);
    }
    endRow();
}

void DeltaWriter::addModify(quint64 rowId, const Row &original, const Row &current)
{
    beginRow(UpdateKind::Modify, rowId);
    const int n = int(m_types.size());
    int *before = m_typeIds.data();
    int *after = before + n;
    char *alike = m_alike.data();
    m_changed.clear();
    for (int i = 0; i < n; ++i) {
        const QVariant &a = valueOf(original, i);
        const QVariant &b = valueOf(current, i);
        before[i] = typeIdOf(a);
        after[i] = typeIdOf(b);
        const bool same = sameValue(a, before[i], b, after[i]);
        if (!same)
            m_changed.push_back(i);
        alike[i] = same && before[i] == after[i] && writtenAlike(before[i]);
    }
    varuint(quint64(m_changed.size()));
    for (int i : m_changed)
        varuint(quint64(i));
    addValues(original, before);
    // The current values; a run of fields written alike is the original's bytes again.
    const qsizetype flags = nullFlags(n);
    WireWriter &out = *this;
    for (int i = 0; i < n;) {
        if (!alike[i]) {
            if (after[i])
                writeValue(out, m_types[size_t(i)], valueOf(current, i), after[i]);
            else
                setNull(flags, i);
            ++i;
            continue;
        }
        int end = i;
        for (; end < n && alike[end]; ++end)
            if (!after[end])
                setNull(flags, end);
        const qsizetype from = m_starts[size_t(i)];
        const qsizetype length = m_starts[size_t(end)] - from;
        char *to = room(length); // may move the buffer: the bytes are read after
        std::memcpy(to, m_buf + from, size_t(length));
        m_size += length;
        i = end;
    }
    endRow();
}

QByteArray DeltaWriter::finish()
{
    if (m_rows != m_rowCount)
        throw DataError(malformed());
    return take();
}

DataPacket DataPacket::fromBinary(const QByteArray &bytes)
{
    Reader r(bytes);
    r.magic("NVP1");
    DataPacket p;
    p.fields = readFields(r);
    const int n = r.count();
    p.rows.reserve(n);
    for (int i = 0; i < n; ++i)
        p.rows << readRow(r, p.fields);
    if (!r.atEnd())
        throw DataError(malformed());
    return p;
}

// ---- Delta

int Delta::indexOf(QStringView name) const
{
    return indexOfName(fields, name);
}

QByteArray Delta::toBinary() const
{
    DeltaWriter w(fields, rows.size());
    for (const DeltaRow &row : rows)
        w.addRow(row.kind, row.rowId, row.changed, row.original, row.current);
    return w.finish();
}

Delta Delta::fromBinary(const QByteArray &bytes)
{
    Reader r(bytes);
    r.magic("NVD1");
    Delta d;
    d.fields = readFields(r);
    const int n = r.count();
    d.rows.reserve(n);
    ValueSpans spans;
    for (int i = 0; i < n; ++i) {
        DeltaRow row;
        const quint8 kind = r.u8();
        if (kind < 1 || kind > 3)
            throw DataError(malformed());
        row.kind = UpdateKind(kind);
        row.rowId = r.varuint();
        if (row.kind == UpdateKind::Modify) {
            const int c = r.count();
            row.changed.reserve(c);
            for (int j = 0; j < c; ++j) {
                const quint64 idx = r.varuint();
                if (idx >= quint64(d.fields.size()))
                    throw DataError(malformed());
                row.changed << int(idx);
            }
        }
        const bool both = row.kind == UpdateKind::Modify;
        if (row.kind != UpdateKind::Insert)
            row.original = readDeltaRow(r, d.fields, both ? &spans : nullptr, nullptr, nullptr);
        if (row.kind != UpdateKind::Delete)
            row.current =
                readDeltaRow(r, d.fields, nullptr, both ? &row.original : nullptr, &spans);
        d.rows << std::move(row);
    }
    if (!r.atEnd())
        throw DataError(malformed());
    return d;
}

// ---- PackedDelta

PackedDelta PackedDelta::fromBinary(const QByteArray &bytes)
{
    // Offsets are 32-bit; no frame comes near that.
    if (quint64(bytes.size()) > 0xffffffffu)
        throw DataError(malformed());
    Reader r(bytes);
    r.magic("NVD1");
    PackedDelta d;
    d.m_bytes = bytes;
    d.m_fields = readFields(r);
    const int fieldCount = int(d.m_fields.size());
    const int n = r.count();
    d.m_rows.reserve(size_t(n));
    // Every value takes a byte or a NULL bit, so the bytes bound what is worth reserving.
    d.m_cells.reserve(std::min(size_t(n) * size_t(fieldCount) * 2, size_t(bytes.size()) * 2));
    const char *base = bytes.constData();
    QVarLengthArray<FieldType, 16> types;
    for (const FieldDef &f : d.m_fields)
        types.append(f.type);
    QVarLengthArray<quint8, 16> nulls((fieldCount + 7) / 8);
    // One side of a row: each value read as readValue reads it, kept as a number or as where
    // its bytes lie.
    const auto readValues = [&]() -> qint64 {
        const size_t first = d.m_cells.size();
        for (auto &flags : nulls)
            flags = r.u8();
        for (int i = 0; i < fieldCount; ++i) {
            Cell &c = d.m_cells.emplace_back(Cell{0, 0});
            if (nulls[i / 8] & (1 << (i % 8)))
                continue;
            c.at = quint32(r.pos() - base);
            switch (types[i]) {
            case FieldType::Int16:
            case FieldType::Int32:
            case FieldType::Date:
            case FieldType::Time:
                c.value = int(r.varint());
                break;
            case FieldType::Int64:
            case FieldType::Currency:
                c.value = r.varint();
                break;
            case FieldType::Float: {
                const double v = r.f64();
                std::memcpy(&c.value, &v, sizeof v);
                break;
            }
            case FieldType::Boolean:
                c.value = r.u8() != 0 ? 1 : 0;
                break;
            default: {
                // Text and blobs: where the bytes start, and how many there are.
                const quint64 units = r.varuint();
                const quint64 size = types[i] == FieldType::Blob ? units : units * 2;
                if (units > size || size > quint64(r.remaining()))
                    throw DataError(malformed());
                c.at = quint32(r.pos() - base);
                c.value = qint64(size);
                r.skipBytes(qsizetype(size));
                break;
            }
            }
        }
        return qint64(first);
    };
    for (int i = 0; i < n; ++i) {
        RowInfo row{};
        const quint8 kind = r.u8();
        if (kind < 1 || kind > 3)
            throw DataError(malformed());
        row.kind = UpdateKind(kind);
        row.rowId = r.varuint();
        row.changedAt = quint32(d.m_changed.size());
        if (row.kind == UpdateKind::Modify) {
            const int c = r.count();
            for (int j = 0; j < c; ++j) {
                const quint64 idx = r.varuint();
                if (idx >= quint64(fieldCount))
                    throw DataError(malformed());
                d.m_changed.push_back(quint32(idx));
            }
            row.changedCount = quint32(c);
        }
        row.originalAt = row.kind != UpdateKind::Insert ? readValues() : -1;
        row.currentAt = row.kind != UpdateKind::Delete ? readValues() : -1;
        d.m_rows.push_back(row);
    }
    if (!r.atEnd())
        throw DataError(malformed());
    return d;
}

QVariant PackedDelta::value(int row, Side side, int field) const
{
    if (isNull(row, side, field))
        return QVariant();
    switch (typeOf(field)) {
    case FieldType::Int16:
    case FieldType::Int32:
    case FieldType::Date:
    case FieldType::Time:
        return int(integer(row, side, field));
    case FieldType::Int64:
        return QVariant::fromValue<qlonglong>(integer(row, side, field));
    case FieldType::Currency:
        return currencyValue(currency(row, side, field));
    case FieldType::Float:
        return real(row, side, field);
    case FieldType::Boolean:
        return integer(row, side, field) != 0;
    case FieldType::Blob:
        return blob(row, side, field).toByteArray();
    default: {
        const QByteArrayView units = utf16(row, side, field);
        QString s(units.size() / 2, Qt::Uninitialized);
        if constexpr (QSysInfo::ByteOrder == QSysInfo::LittleEndian) {
            std::memcpy(s.data(), units.data(), size_t(units.size()));
        } else {
            for (qsizetype i = 0; i < s.size(); ++i)
                s[i] = QChar(char16_t(quint8(units[2 * i]) | (quint8(units[2 * i + 1]) << 8)));
        }
        return s;
    }
    }
}

// ---- ApplyResult

QByteArray ApplyResult::toBinary() const
{
    WireWriter w;
    w.raw("NVA1", 4);
    w.u8(applied ? 1 : 0);
    w.varuint(quint64(errors.size()));
    for (const RowError &e : errors) {
        w.varint(e.deltaRow);
        w.varint(e.code);
        w.text(e.message);
    }
    w.varuint(quint64(updatedValues.size()));
    for (const RowValues &rv : updatedValues) {
        w.varint(rv.deltaRow);
        w.varuint(quint64(rv.fields.size()));
        for (int i = 0; i < rv.fields.size(); ++i) {
            w.text(rv.fields[i]);
            writeTagged(w, rv.values.value(i));
        }
    }
    return w.take();
}

ApplyResult ApplyResult::fromBinary(const QByteArray &bytes)
{
    Reader r(bytes);
    r.magic("NVA1");
    ApplyResult a;
    a.applied = r.u8() != 0;
    const int ne = r.count();
    for (int i = 0; i < ne; ++i) {
        RowError e;
        e.deltaRow = int(r.varint());
        e.code = int(r.varint());
        e.message = r.text();
        a.errors << e;
    }
    const int nv = r.count();
    for (int i = 0; i < nv; ++i) {
        RowValues rv;
        rv.deltaRow = int(r.varint());
        const int nf = r.count();
        for (int j = 0; j < nf; ++j) {
            rv.fields << r.text();
            rv.values << readTagged(r);
        }
        a.updatedValues << rv;
    }
    if (!r.atEnd())
        throw DataError(malformed());
    return a;
}

} // namespace norvane::data
