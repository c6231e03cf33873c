/*
 * Encodes and decodes values in two forms: binary frames with big-endian numbers, and JSON text.
 * On the binary path writeValues puts scalars into the frame but hands stream bytes and callbacks
 * to OutgoingParts, leaving numbers in their place; readValues resolves those through
 * IncomingStreams, which must already hold the chunks, and through makeCallback. On the JSON path
 * toJson and fromJson work on Qt's values, while appendJson and readPlainValues work on the text
 * directly. The direct writer has to agree with toJson, and the direct reader answers false for
 * text it does not take. Malformed frames throw ProtocolError.
 */
#include "platform/rpc/Wire.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QtEndian>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace norvane::rpc::wire {

namespace {
// Up to this size a double holds each integer exactly. One step further, 9007199254740993 would
// round to 9007199254740992, so larger Int64 values go as text.
constexpr qint64 maxSafeJsonInteger = qint64(1) << 53;

} // namespace

// A QJsonDocument cannot hold a bare scalar, so the value travels as the single element of an
// array: 5 becomes [5].
QByteArray jsonBytes(const QJsonValue &v)
{
    return QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact);
}

QJsonValue jsonFromBytes(const QByteArray &text)
{
    QJsonParseError err;
    const QJsonDocument d = QJsonDocument::fromJson(text, &err);
    // Exactly one element is required, the counterpart of jsonBytes: [] and [1,2] are both
    // refused.
    if (err.error != QJsonParseError::NoError || !d.isArray() || d.array().size() != 1)
        throw ProtocolError(QStringLiteral("Malformed JSON value"));
    return d.array().at(0);
}

Writer::Writer(FrameType type)
{
    m_buf.reserve(64);
    // Four bytes are held for the length, which is not known until frame() fills it in.
    m_buf.append(4, '\0');
    u8(quint8(type));
}

void Writer::u16(quint16 v)
{
    // The value is swapped in place first, so its bytes in memory are already in wire order:
    // 0x0102 is appended as 01 02 on either kind of machine.
    v = qToBigEndian(v);
    m_buf.append(reinterpret_cast<const char *>(&v), sizeof v);
}
void Writer::u32(quint32 v)
{
    v = qToBigEndian(v);
    m_buf.append(reinterpret_cast<const char *>(&v), sizeof v);
}
void Writer::u64(quint64 v)
{
    v = qToBigEndian(v);
    m_buf.append(reinterpret_cast<const char *>(&v), sizeof v);
}
void Writer::bytes(QByteArrayView v)
{
    // The prefix counts bytes, not characters, so a text of one "é" is announced as 2.
    // Reader::bytes and bytesView rely on this.
    u32(quint32(v.size()));
    m_buf.append(v.data(), v.size());
}
void Writer::string(const QString &v)
{
    bytes(v.toUtf8());
}

QByteArray Writer::frame() const
{
    // The length goes into a copy, so the writer keeps its placeholder and can be extended and
    // framed again. The length leaves out its own four bytes: a frame with nothing but a type says
    // 1.
    QByteArray f = m_buf;
    qToBigEndian(quint32(f.size() - 4), f.data());
    return f;
}

// The reads of this class end up here, so this is the one bounds check. Comparing the remaining
// size with n, instead of adding n to the position, cannot overflow. The pointer refers to the
// reader's buffer and is good only while that buffer lives unchanged.
const char *Reader::take(qsizetype n)
{
    if (n < 0 || m_buf.size() - m_pos < n)
        throw ProtocolError(QStringLiteral("Malformed frame: truncated"));
    const char *p = m_buf.constData() + m_pos;
    m_pos += n;
    return p;
}

FrameType Reader::type()
{
    // The byte is cast without a check, so a caller has to cope with a number that is no
    // FrameType.
    return FrameType(u8());
}
quint8 Reader::u8()
{
    return quint8(*take(1));
}
quint16 Reader::u16()
{
    return qFromBigEndian<quint16>(take(2));
}
quint32 Reader::u32()
{
    return qFromBigEndian<quint32>(take(4));
}
quint64 Reader::u64()
{
    return qFromBigEndian<quint64>(take(8));
}
QByteArray Reader::bytes()
{
    const quint32 n = u32();
    // This copies the bytes, so the result outlives the frame; bytesView below returns a view that
    // does not.
    return QByteArray(take(qsizetype(n)), qsizetype(n));
}
QByteArrayView Reader::bytesView()
{
    const quint32 n = u32();
    return QByteArrayView(take(qsizetype(n)), qsizetype(n));
}
QString Reader::string()
{
    const QByteArrayView utf8 = bytesView();
    // Checked before decoding because fromUtf8 would quietly put replacement characters in place
    // of bad bytes.
    if (!utf8.isValidUtf8())
        throw ProtocolError(QStringLiteral("Malformed frame: a text is not valid UTF-8"));
    return QString::fromUtf8(utf8);
}
QByteArray Reader::rest()
{
    const qsizetype n = m_buf.size() - m_pos;
    return QByteArray(take(n), n);
}
// Called after the last field, so that a frame longer than its contents is refused instead of
// partly ignored.
void Reader::expectEnd() const
{
    if (!atEnd())
        throw ProtocolError(QStringLiteral("Malformed frame: trailing bytes"));
}

void writeValues(Writer &w, const QList<Value> &values, OutgoingParts &parts)
{
    // The list starts with a 16-bit count; each value then follows as one kind byte and a body
    // whose shape depends on that kind. Null has no body. readValues must mirror this order.
    w.u16(quint16(values.size()));
    for (const Value &v : values) {
        w.u8(quint8(v.kind()));
        switch (v.kind()) {
        case Kind::Null:
            break;
        case Kind::String:
            w.string(v.toString());
            break;
        case Kind::Int16:
        case Kind::Int32:
        case Kind::Int64:
            // The three integer kinds take eight bytes alike, with the sign extended: an Int16 of
            // -1 is eight bytes of ff. The kind byte tells the reader which range to enforce.
            w.u64(quint64(v.toInt64()));
            break;
        case Kind::Boolean:
            w.u8(v.toBool() ? 1 : 0);
            break;
        case Kind::Currency:
            w.u64(quint64(v.toCurrency().raw()));
            break;
        case Kind::Double:
        case Kind::DateTime: {
            const double d = v.toDouble();
            quint64 bits;
            // The bit pattern is copied, not the number converted, so negative zero and NaN arrive
            // as they left. memcpy does this without breaking the aliasing rules.
            std::memcpy(&bits, &d, sizeof bits);
            w.u64(bits);
            break;
        }
        case Kind::Stream:
            // The number written is the index the stream is about to get, so it must be taken
            // before the append: the first stream is 0. Callbacks below follow the same scheme in
            // their own list.
            w.u32(quint32(parts.streams.size()));
            parts.streams.append(v.toStream().data());
            break;
        case Kind::Json:
            w.bytes(jsonBytes(v.toJson()));
            break;
        case Kind::Callback:
            w.u32(quint32(parts.callbacks.size()));
            parts.callbacks.append(v.toCallback());
            break;
        case Kind::Variant:
            // Variant describes a parameter, and readValues would refuse it as a kind byte.
            throw Error(QStringLiteral("Variant is not a value kind"));
        }
    }
}

// Fills 13 bytes at out: length in 0 to 3, type in 4, stream id in 5 to 8, chunk size in 9 to 12.
// The frame length covers the chunk as well, which the caller sends right after, so the bytes need
// not be copied behind the header.
void chunkHeader(char *out, quint32 id, qsizetype chunkSize)
{
    qToBigEndian(quint32(chunkHeaderBytes - 4 + chunkSize), out);
    out[4] = char(FrameType::StreamChunk);
    qToBigEndian(id, out + 5);
    qToBigEndian(quint32(chunkSize), out + 9);
}

// The reader must be reading this very payload, because the position of the chunk is worked out
// from the two addresses. The payload may be moved from, so the caller cannot count on its
// contents afterwards.
void IncomingStreams::add(Reader &r, QByteArray &payload, qint64 limit)
{
    const quint32 id = r.u32();
    const QByteArrayView chunk = r.bytesView();
    r.expectEnd();
    total += chunk.size();
    // The total runs over all streams together and is tested before the chunk is stored.
    if (total > limit)
        throw ProtocolError(QStringLiteral("Streams too large"));
    // The byte limit does not bound the number of entries, since an empty chunk adds nothing to
    // the total. With 1024 streams present, further chunks for known ids are still accepted.
    if (streams.size() >= 1024 && !streams.count(id))
        throw ProtocolError(QStringLiteral("Too many streams"));
    QByteArray &stream = streams[id];
    // Later chunks are appended in order of arrival. An empty first chunk also comes this way and
    // leaves an empty entry under its id.
    if (!stream.isEmpty() || chunk.isEmpty()) {
        stream.append(chunk);
        return;
    }
    // A stream's first chunk stays in the frame it came in: the frame's head is dropped, not
    // the chunk copied (a stream of one chunk is never copied at all).
    const qsizetype at = chunk.data() - payload.constData();
    // expectEnd above proved that the chunk is the tail of the payload, so cutting the head leaves
    // exactly the chunk. The offset has to be computed before this move, and the chunk view must
    // not be used after it.
    stream = std::move(payload);
    stream.remove(0, at);
}

// Streams are looked up, not waited for, so their chunks must have gone through
// IncomingStreams::add first. An empty makeCallback means that callbacks are not allowed in this
// frame.
QList<Value> readValues(Reader &r, IncomingStreams &streams,
                        const std::function<Callback(quint32)> &makeCallback)
{
    const quint16 n = r.u16();
    QList<Value> values;
    values.reserve(n);
    for (int i = 0; i < n; ++i) {
        const Kind kind = Kind(r.u8());
        switch (kind) {
        case Kind::Null:
            values.append(Value());
            break;
        case Kind::String:
            values.append(Value(r.string()));
            break;
        case Kind::Int16: {
            const qint64 v = qint64(r.u64());
            if (v < -32768 || v > 32767)
                throw ProtocolError(QStringLiteral("Malformed frame: Int16 out of range"));
            values.append(Value(qint16(v)));
            break;
        }
        case Kind::Int32: {
            const qint64 v = qint64(r.u64());
            // The round trip through qint32 changes a number that does not fit: 2147483648 comes
            // back as -2147483648 on the usual wrapping conversion, differs, and is refused.
            if (v != qint64(qint32(v)))
                throw ProtocolError(QStringLiteral("Malformed frame: Int32 out of range"));
            values.append(Value(qint32(v)));
            break;
        }
        case Kind::Int64:
            values.append(Value(qint64(r.u64())));
            break;
        case Kind::Boolean:
            // A nonzero byte counts as true, not just the 1 that writeValues sends.
            values.append(Value(r.u8() != 0));
            break;
        case Kind::Currency: {
            const qint64 raw = qint64(r.u64());
            // The lower bound is the one to test, as the raw amount is read as a signed 64-bit
            // number and may lie below MinRaw.
            if (raw < Currency::MinRaw)
                throw ProtocolError(QStringLiteral("Malformed frame: Currency out of range"));
            values.append(Value(Currency::fromRaw(raw)));
            break;
        }
        case Kind::Double:
        case Kind::DateTime: {
            const quint64 bits = r.u64();
            double d;
            std::memcpy(&d, &bits, sizeof d);
            values.append(kind == Kind::Double ? Value(d) : Value(DateTime{d}));
            break;
        }
        case Kind::Stream: {
            const auto it = streams.streams.find(r.u32());
            // An id for which no chunk arrived gives an empty stream, not a null one; a null
            // stream was already written as Kind::Null.
            values.append(Value::stream(it == streams.streams.end() ? QByteArray() : it->second));
            break;
        }
        case Kind::Json:
            values.append(Value(jsonFromBytes(r.bytes())));
            break;
        case Kind::Callback:
            if (!makeCallback)
                throw ProtocolError(QStringLiteral("Malformed frame: unexpected callback"));
            values.append(Value(makeCallback(r.u32())));
            break;
        // Variant lands here along with numbers outside the enum.
        default:
            throw ProtocolError(
                QStringLiteral("Malformed frame: unknown value kind %1").arg(int(kind)));
        }
    }
    return values;
}

// Differs from Value::toJson where JSON readers need care: large Int64 values become text,
// non-finite doubles become null, and streams become base64.
QJsonValue toJson(const Value &v)
{
    switch (v.kind()) {
    case Kind::Int64: {
        const qint64 i = v.toInt64();
        // Both ends of the range are inclusive: 9007199254740992 stays a number, 9007199254740993
        // becomes a string, which fromJson accepts for Int64.
        if (i > maxSafeJsonInteger || i < -maxSafeJsonInteger)
            return QString::number(i);
        return QJsonValue(i);
    }
    case Kind::Double:
    case Kind::DateTime: {
        const double d = v.toDouble();
        // JSON has no spelling for NaN or infinity, so null stands in; fromJson will not take that
        // null back as a Double.
        return std::isfinite(d) ? QJsonValue(d) : QJsonValue();
    }
    case Kind::Stream:
        return QString::fromLatin1(v.toStream().data().toBase64());
    case Kind::Callback:
        throw Error(QStringLiteral("A callback has no JSON form"));
    default:
        return v.toJson();
    }
}

// The declared kind steers the reading, since one JSON type can stand for several kinds: text may
// be a String, a Currency, an Int64 or a base64 Stream. Input that does not suit the kind throws
// Error.
Value fromJson(const QJsonValue &json, Kind kind)
{
    // Declared as returning Value, though it throws, so that it can be one arm of the conditional
    // expressions below. The names follow the order of QJsonValue's type numbers; Undefined lies
    // outside that run and is reported as null.
    auto wrong = [&]() -> Value {
        static const char *const names[] = {"null", "Boolean", "number",
                                            "text", "array",   "object"};
        const int t = json.type() == QJsonValue::Undefined ? 0 : int(json.type());
        throw Error(QStringLiteral("expected %1, got %2")
                        .arg(kindName(kind), QString::fromLatin1(names[qBound(0, t, 5)])));
    };
    auto integer = [&]() -> qint64 {
        // Text is accepted for the integer kinds because toJson writes large Int64 values that
        // way. Numbers go through Value::toInt64, which refuses fractions such as 2.5.
        if (json.isString()) {
            bool ok = false;
            const qint64 v = json.toString().toLongLong(&ok);
            if (!ok)
                wrong();
            return v;
        }
        if (!json.isDouble())
            wrong();
        return Value(json.toDouble()).toInt64();
    };
    switch (kind) {
    case Kind::Null:
        return Value();
    case Kind::String:
        // Null becomes an empty text of kind String, so the result still matches the declared
        // kind.
        if (json.isNull())
            return Value(QString());
        if (!json.isString())
            return wrong();
        if (const QString text = json.toString(); text.isValidUtf16())
            return Value(text);
        throw Error(QStringLiteral("A text is not valid UTF-16 (a lone surrogate)"));
    case Kind::Int16: {
        const qint64 v = integer();
        if (v < -32768 || v > 32767)
            throw Error(QStringLiteral("%1 is out of range").arg(v));
        return Value(qint16(v));
    }
    case Kind::Int32: {
        const qint64 v = integer();
        if (v != qint64(qint32(v)))
            throw Error(QStringLiteral("%1 is out of range").arg(v));
        return Value(qint32(v));
    }
    case Kind::Int64:
        return Value(integer());
    case Kind::Boolean:
        return json.isBool() ? Value(json.toBool()) : wrong();
    case Kind::Currency:
        // The inner Value lends its conversion, which parses the amount or throws; the outer one
        // gives the result the kind Currency.
        if (json.isString())
            return Value(Value(json.toString()).toCurrency());
        return json.isDouble() ? Value(Value(json.toDouble()).toCurrency()) : wrong();
    case Kind::Double:
        return json.isDouble() ? Value(json.toDouble()) : wrong();
    case Kind::DateTime:
        return json.isDouble() ? Value(DateTime{json.toDouble()}) : wrong();
    case Kind::Stream: {
        // Null stays a null value, while "" decodes to an empty stream, so the two remain
        // distinct.
        if (json.isNull())
            return Value();
        if (!json.isString())
            wrong();
        // Decoding is strict. A character outside Latin-1 turns into "?" in toLatin1, which is not
        // in the base64 alphabet and so fails here too.
        auto decoded = QByteArray::fromBase64Encoding(json.toString().toLatin1(),
                                                      QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            throw Error(QStringLiteral("a stream must be base64 text"));
        return Value::stream(*decoded);
    }
    case Kind::Json:
        return Value(json);
    case Kind::Callback:
        return Value(); // the HTTP service supplies the callback itself
    // With no declared kind the JSON type decides. Text stays a String even if it is base64 or a
    // large integer that toJson wrote as text, so those need their real kind declared.
    case Kind::Variant:
        switch (json.type()) {
        case QJsonValue::Bool:
            return Value(json.toBool());
        case QJsonValue::Double: {
            const double d = json.toDouble();
            if (std::trunc(d) == d && std::abs(d) <= double(maxSafeJsonInteger))
                return d == double(qint32(d)) ? Value(qint32(d)) : Value(qint64(d));
            return Value(d);
        }
        case QJsonValue::String:
            return Value(json.toString());
        case QJsonValue::Array:
        case QJsonValue::Object:
            return Value(json);
        default:
            return Value();
        }
    }
    // Reached for a kind number outside the enum; the error then names it "?".
    return wrong();
}

// Writes the quoted string straight as UTF-8, escaping what JSON demands and leaving other
// characters as they are.
void appendJsonString(std::string &out, QStringView text)
{
    static constexpr char hex[] = "0123456789abcdef";
    // This is the least the string can need: a UTF-16 unit yields one byte or more, plus the two
    // quotes.
    out.reserve(out.size() + size_t(text.size()) + 2);
    out += '"';
    const char16_t *p = text.utf16();
    const char16_t *const end = p + text.size();
    while (p != end) {
        const char16_t u = *p++;
        if (u < 0x80) {
            if (u >= 0x20 && u != '"' && u != '\\') {
                out += char(u);
                continue;
            }
            out += '\\';
            switch (u) {
            case '"':
                out += '"';
                break;
            case '\\':
                out += '\\';
                break;
            case '\b':
                out += 'b';
                break;
            case '\f':
                out += 'f';
                break;
            case '\n':
                out += 'n';
                break;
            case '\r':
                out += 'r';
                break;
            case '\t':
                out += 't';
                break;
            default:
                out += "u00";
                out += hex[u >> 4];
                out += hex[u & 0xf];
            }
        } else if (u < 0x800) {
            // Two bytes, with five and six payload bits: U+00E9 becomes c3 a9. The three-byte
            // branch below turns U+20AC into e2 82 ac in the same way.
            out += char(0xc0 | (u >> 6));
            out += char(0x80 | (u & 0x3f));
        } else if (!QChar::isSurrogate(u)) {
            out += char(0xe0 | (u >> 12));
            out += char(0x80 | ((u >> 6) & 0x3f));
            out += char(0x80 | (u & 0x3f));
        } else if (QChar::isHighSurrogate(u) && p != end && QChar::isLowSurrogate(*p)) {
            // The second half is consumed here as well, so the loop does not meet it alone. The
            // pair d83d de00 joins to U+1F600 and is written f0 9f 98 80.
            const char32_t c = QChar::surrogateToUcs4(u, *p++);
            out += char(0xf0 | (c >> 18));
            out += char(0x80 | ((c >> 12) & 0x3f));
            out += char(0x80 | ((c >> 6) & 0x3f));
            out += char(0x80 | (c & 0x3f));
        } else {
            // A surrogate without its other half has no UTF-8 form: escaped as it is.
            out += "\\u";
            out += hex[u >> 12];
            out += hex[(u >> 8) & 0xf];
            out += hex[(u >> 4) & 0xf];
            out += hex[u & 0xf];
        }
    }
    out += '"';
}

namespace {

void appendInteger(std::string &out, qint64 v)
{
    // The longest qint64 takes 20 characters with its sign, so the buffer suffices. to_chars adds
    // no terminator, hence the length from the end pointer, and ignores the locale.
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, v).ptr;
    out.append(digits, size_t(end - digits));
}

void appendDouble(std::string &out, double d)
{
    if (!std::isfinite(d)) {
        out += "null";
        return;
    }
    // A whole number within a double's 53 bits is an integer in Qt's JSON values.
    if (std::trunc(d) == d && d >= -0x1p52 && d < 0x1p52) {
        // So 1e15 is written 1000000000000000, without an exponent, and negative zero is written
        // 0.
        appendInteger(out, qint64(d));
        return;
    }
    // The shortest digits that read back as the same double: 0.1 stays 0.1.
    const QByteArray text = QByteArray::number(d, 'g', QLocale::FloatingPointShortest);
    out.append(text.constData(), size_t(text.size()));
}

} // namespace

// Gives the JSON form that toJson defines, but as text and without building a QJsonValue for the
// common kinds. A change to one function's choice of form has to be made in the other.
void appendJson(std::string &out, const Value &v)
{
    switch (v.kind()) {
    case Kind::Null:
        out += "null";
        return;
    case Kind::String:
        appendJsonString(out, v.toString());
        return;
    case Kind::Int16:
    case Kind::Int32:
        appendInteger(out, v.toInt64());
        return;
    case Kind::Int64: {
        const qint64 i = v.toInt64();
        // The same inclusive bounds as in toJson. Outside them the digits are put in quotes, and
        // digits need no escaping.
        const bool exact = i <= maxSafeJsonInteger && i >= -maxSafeJsonInteger;
        if (!exact)
            out += '"';
        appendInteger(out, i);
        if (!exact)
            out += '"';
        return;
    }
    case Kind::Boolean:
        out += v.toBool() ? "true" : "false";
        return;
    case Kind::Currency:
        appendJsonString(out, v.toCurrency().toString());
        return;
    case Kind::Double:
    case Kind::DateTime:
        appendDouble(out, v.toDouble());
        return;
    case Kind::Stream: {
        // The base64 alphabet has no quote, backslash or control character, so the text goes
        // between the quotes unescaped.
        const QByteArray base64 = v.toStream().data().toBase64();
        out += '"';
        out.append(base64.constData(), size_t(base64.size()));
        out += '"';
        return;
    }
    case Kind::Json: {
        // Qt's own writer for any JSON: the value as the one element of an array.
        const QByteArray text = jsonBytes(v.toJson());
        // Drops the brackets that jsonBytes added: [5] is three bytes, and the one after the first
        // is kept.
        out.append(text.constData() + 1, size_t(text.size() - 2));
        return;
    }
    case Kind::Callback:
    case Kind::Variant:
        break;
    }
    toJson(v); // throws the error of a value without a JSON form
}

// Writes two parallel arrays, kinds first, so that a reader can tell what each value was: an Int32
// of 5 and the text a give {"_kinds":["Int32","String"],"_parameters":[5,"a"]}.
void appendCallBody(std::string &out, const QList<Value> &args)
{
    out += "{\"_kinds\":[";
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (i > 0)
            out += ',';
        out += '"';
        out += kindNameAscii(args.at(i).kind());
        out += '"';
    }
    out += "],\"_parameters\":[";
    qint64 callbacks = 0;
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (i > 0)
            out += ',';
        // A callback has no JSON form, so its place among the callbacks is written: 7 and two
        // callbacks give [7,0,1]. A null callback has kind Null, is written as null and uses up no
        // number.
        if (args.at(i).kind() == Kind::Callback)
            appendInteger(out, callbacks++);
        else
            appendJson(out, args.at(i));
    }
    out += "]}";
}

namespace {

// A reader of compact JSON text that takes only what it reads exactly as QJsonDocument does and
// gives up on anything else.
class PlainJsonReader
{
public:
    // Keeps pointers into the text, which must outlive the reader.
    explicit PlainJsonReader(std::string_view text) : m_p(text.data()), m_end(m_p + text.size()) {}

    bool atEnd() const { return m_p == m_end; }
    // Moves forward only on a match, so alternatives can be tried one after another from the same
    // place. takeWord keeps the same promise for a whole word.
    bool take(char c)
    {
        if (m_p == m_end || *m_p != c)
            return false;
        ++m_p;
        return true;
    }
    bool takeWord(std::string_view word)
    {
        if (size_t(m_end - m_p) < word.size() || std::string_view(m_p, word.size()) != word)
            return false;
        m_p += word.size();
        return true;
    }

    // A string, as QJsonDocument reads it.
    bool string(QString &out)
    {
        if (!take('"'))
            return false;
        // The first pass looks for the closing quote and notes whether the bytes are ASCII. A
        // string without escapes is then converted in one go; a backslash sends control back to
        // this position for the slower pass.
        const char *start = m_p;
        bool ascii = true;
        while (m_p != m_end && *m_p != '"' && *m_p != '\\') {
            const uchar c = uchar(*m_p);
            if (c < 0x20)
                return false;
            ascii = ascii && c < 0x80;
            ++m_p;
        }
        if (m_p == m_end)
            return false;
        if (*m_p == '"') {
            if (!ascii && !validUtf8(start, m_p))
                return false;
            // For pure ASCII the Latin-1 conversion gives the same text as UTF-8 and needs no
            // decoding.
            out = ascii ? QString::fromLatin1(start, m_p - start)
                        : QString::fromUtf8(start, m_p - start);
            ++m_p;
            return true;
        }
        // With escapes: the plain runs as UTF-8, each escape as its character.
        m_p = start;
        // Built in a local, so out stays untouched if a later part of the string is refused.
        QString text;
        while (m_p != m_end && *m_p != '"') {
            const char *run = m_p;
            while (m_p != m_end && *m_p != '"' && *m_p != '\\') {
                if (uchar(*m_p) < 0x20)
                    return false;
                ++m_p;
            }
            // Each run between escapes must be valid on its own, so a character's bytes cannot be
            // split by an escape.
            if (!validUtf8(run, m_p))
                return false;
            text += QString::fromUtf8(run, m_p - run);
            if (m_p == m_end || *m_p == '"')
                break;
            if (++m_p == m_end)
                return false;
            switch (*m_p++) {
            case '"':
                text += u'"';
                break;
            case '\\':
                text += u'\\';
                break;
            case '/':
                text += u'/';
                break;
            case 'b':
                text += u'\b';
                break;
            case 'f':
                text += u'\f';
                break;
            case 'n':
                text += u'\n';
                break;
            case 'r':
                text += u'\r';
                break;
            case 't':
                text += u'\t';
                break;
            case 'u': {
                if (m_end - m_p < 4)
                    return false;
                char16_t u = 0;
                for (int i = 0; i < 4; ++i) {
                    const int digit = hexDigit(*m_p++);
                    if (digit < 0)
                        return false;
                    u = char16_t(u * 16 + digit);
                }
                if (QChar::isSurrogate(u))
                    return false; // halves of a pair are left to Qt's reader
                text += QChar(u);
                break;
            }
            default:
                return false;
            }
        }
        // The loop also ends when the text runs out, so the closing quote still has to be
        // confirmed.
        if (!take('"'))
            return false;
        out = text;
        return true;
    }

    // A scalar: text, number, true, false or null.
    bool scalar(QJsonValue &out)
    {
        if (m_p == m_end)
            return false;
        switch (*m_p) {
        case '"': {
            QString text;
            if (!string(text))
                return false;
            out = QJsonValue(text);
            return true;
        }
        case 't':
            // The result is set before the word is verified, so out means nothing when this method
            // answers false.
            out = QJsonValue(true);
            return takeWord("true");
        case 'f':
            out = QJsonValue(false);
            return takeWord("false");
        case 'n':
            out = QJsonValue();
            return takeWord("null");
        default:
            // An opening bracket or brace ends up here too and fails for want of a digit, which is
            // how nested values are refused.
            return number(out);
        }
    }

private:
    static int hexDigit(char c)
    {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    }

    bool digits()
    {
        const char *start = m_p;
        while (m_p != m_end && *m_p >= '0' && *m_p <= '9')
            ++m_p;
        return m_p != start;
    }

    bool number(QJsonValue &out)
    {
        const char *start = m_p;
        take('-');
        if (take('0')) {
            // JSON allows no digit after a leading zero: 0 and 0.5 pass, 01 does not.
            if (m_p != m_end && *m_p >= '0' && *m_p <= '9')
                return false;
        } else if (!digits()) {
            return false;
        }
        bool whole = true;
        if (take('.')) {
            whole = false;
            if (!digits())
                return false;
        }
        if (take('e') || take('E')) {
            whole = false;
            if (!take('+'))
                take('-');
            if (!digits())
                return false;
        }
        // Wraps the characters without copying them, so the array must not outlive the text.
        const QByteArray text = QByteArray::fromRawData(start, m_p - start);
        bool ok = false;
        // Integers keep their full 64 bits this way. One too long for qint64 leaves ok false and
        // goes on to be read as a double.
        if (whole) {
            const qint64 n = text.toLongLong(&ok);
            if (ok) {
                out = QJsonValue(n);
                return true;
            }
        }
        const double d = text.toDouble(&ok);
        // A whole double Qt's values would hold as an integer is left to Qt's reader.
        if (!ok || !std::isfinite(d) || (std::trunc(d) == d && std::abs(d) <= 0x1p53))
            return false;
        // Thus 0.5 is taken here, while 1.0 and 1e2 are given up, being whole numbers not spelled
        // as integers.
        out = QJsonValue(d);
        return true;
    }

    static bool validUtf8(const char *p, const char *end)
    {
        while (p != end) {
            const uchar c = uchar(*p++);
            if (c < 0x80)
                continue;
            int more;
            char32_t code;
            // Starting at c2 shuts out c0 and c1, which could only begin overlong forms of ASCII
            // characters.
            if (c >= 0xc2 && c <= 0xdf) {
                more = 1;
                code = c & 0x1f;
            } else if (c >= 0xe0 && c <= 0xef) {
                more = 2;
                code = c & 0x0f;
            } else if (c >= 0xf0 && c <= 0xf4) {
                more = 3;
                code = c & 0x07;
            } else {
                return false;
            }
            if (end - p < more)
                return false;
            for (int i = 0; i < more; ++i) {
                const uchar next = uchar(*p++);
                if ((next & 0xc0) != 0x80)
                    return false;
                code = (code << 6) | (next & 0x3f);
            }
            // Indexed by the number of continuation bytes, this is the smallest code that needs
            // that length. e0 80 80 decodes to 0, below 0x800, and is refused as overlong;
            // surrogate codes and those above 0x10ffff are refused as well.
            const char32_t least[] = {0, 0x80, 0x800, 0x10000};
            if (code < least[more] || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff))
                return false;
        }
        return true;
    }

    const char *m_p;
    const char *m_end;
};

} // namespace

// Takes an object with exactly two members, the kinds and the values, in either order and with no
// white space. The lists are appended to and may be partly filled when the answer is false, so
// pass empty ones and discard them on failure. Their lengths are not compared here.
bool readPlainValues(std::string_view text, std::string_view valuesKey, QList<QJsonValue> &values,
                     QList<Kind> &kinds)
{
    PlainJsonReader r(text);
    bool haveKinds = false, haveValues = false;
    if (!r.take('{'))
        return false;
    do {
        // takeWord consumes nothing on a mismatch, so the other branch can still try the same
        // quote. The flags make a repeated member fail.
        if (!haveKinds && r.takeWord("\"_kinds\":[")) {
            haveKinds = true;
            // In a do loop, continue goes to the condition, so after an empty array the comma
            // before the next member is still looked for.
            if (r.take(']'))
                continue;
            do {
                QString name;
                if (!r.string(name))
                    return false;
                // An unknown name is no error: it becomes Variant, for which fromJson lets the
                // JSON type decide.
                kinds.append(kindFromName(name).value_or(Kind::Variant));
            } while (r.take(','));
            if (!r.take(']'))
                return false;
        } else if (!haveValues && r.take('"') && r.takeWord(valuesKey) && r.takeWord("\":[")) {
            haveValues = true;
            if (r.take(']'))
                continue;
            do {
                QJsonValue v;
                if (!r.scalar(v))
                    return false;
                values.append(v);
            } while (r.take(','));
            if (!r.take(']'))
                return false;
        } else {
            return false;
        }
    } while (r.take(','));
    // Text after the closing brace or a missing member makes the whole reading fail.
    return r.take('}') && r.atEnd() && haveKinds && haveValues;
}

// ---- header texts

namespace {
// Touches A to Z alone, so the result does not depend on the locale and bytes above 0x7f stay as
// they are.
char asciiLower(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}
} // namespace

bool sameText(std::string_view a, std::string_view b)
{
    // The sizes are compared first because std::equal is given no end for b and would read past a
    // shorter one.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return asciiLower(x) == asciiLower(y);
           });
}

// The result is a view into the same characters, so it lives no longer than they do.
std::string_view trimmed(std::string_view s)
{
    constexpr std::string_view space = " \t\r\n\v\f";
    const size_t first = s.find_first_not_of(space);
    // Nothing but white space, or an empty input, gives an empty view. Past this point a last
    // character is sure to be found: for " ab " the bounds are 1 and 2, a length of 2.
    if (first == std::string_view::npos)
        return {};
    return s.substr(first, s.find_last_not_of(space) - first + 1);
}

// Walks the comma-separated parts and answers the first that starts with the key, in upper or
// lower case: "no-cache, dssession=AB12" gives AB12. An empty id is still an answer, distinct from
// no id. The view points into the header text.
std::optional<std::string_view> sessionIdOfPragma(std::string_view pragma)
{
    // The equals sign belongs to the key, so a longer name that merely begins with dssession does
    // not match.
    constexpr std::string_view key = "dssession=";
    for (;;) {
        const size_t comma = pragma.find(',');
        // Without a comma the position is npos, and substr then takes the rest of the text as the
        // last part.
        const std::string_view part = trimmed(pragma.substr(0, comma));
        if (part.size() >= key.size() && sameText(part.substr(0, key.size()), key))
            return trimmed(part.substr(key.size()));
        if (comma == std::string_view::npos)
            return std::nullopt;
        pragma.remove_prefix(comma + 1);
    }
}

} // namespace norvane::rpc::wire
