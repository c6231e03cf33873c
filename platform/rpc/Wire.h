#pragma once
// The wire forms of values (internal to the remote-call layer).
//
// TCP: each frame is a 32-bit big-endian length, then that many bytes: a frame type byte and its
// body. A call's streams go first as StreamChunk frames (stream id, bytes) and the call or result
// frame refers to them by id; a callback during a call is a Callback frame (callback id, JSON)
// that the client answers with one CallbackReply frame (JSON). A call that begins the session's
// transaction is a BeginAndCall frame; one that ends it with a commit is a CallAndCommit frame,
// or BeginCallAndCommit when it begins it too.
//
// HTTP: values are JSON; text, numbers, Booleans and null as themselves, Currency as exact decimal
// text, Int64 beyond 2^53 as decimal text, streams as base64 text, date-times as days. A call
// that begins the session's transaction carries the header beginTransactionHeader, one that
// commits it after the call commitTransactionHeader.
#include "platform/rpc/Value.h"

#include <QByteArray>
#include <QJsonValue>
#include <QList>

#include <functional>
#include <map>
#include <string>
#include <optional>
#include <string_view>

namespace norvane::rpc::wire {

enum class FrameType : quint8 {
    Call = 1,               // class, method, values
    Result = 2,             // values
    Error = 3,              // message
    Callback = 4,           // callback id, JSON
    CallbackReply = 5,      // JSON
    StreamChunk = 6,        // stream id, bytes
    BeginAndCall = 7,       // as Call; the session's transaction is begun first
    CallAndCommit = 8,      // as Call; the session's transaction is committed after it
    BeginCallAndCommit = 9, // as Call, in a transaction of its own
};

constexpr qint64 chunkBytes = 64 * 1024;

// The HTTP request header (value "1") of a call that begins the session's transaction.
inline constexpr char beginTransactionHeader[] = "Begin-Transaction";
// The HTTP request header (value "1") of a call that commits the session's transaction after it.
inline constexpr char commitTransactionHeader[] = "Commit-Transaction";

// A frame that cannot be read.
class ProtocolError : public Error
{
public:
    using Error::Error;
};

class Writer
{
public:
    explicit Writer(FrameType type);
    void u8(quint8 v) { m_buf.append(char(v)); }
    void u16(quint16 v);
    void u32(quint32 v);
    void u64(quint64 v);
    void bytes(QByteArrayView v);
    void string(const QString &v);
    // The frame with its length in front.
    QByteArray frame() const;

private:
    QByteArray m_buf;
};

class Reader
{
public:
    explicit Reader(const QByteArray &payload) : m_buf(payload) {}
    FrameType type();
    quint8 u8();
    quint16 u16();
    quint32 u32();
    quint64 u64();
    QByteArray bytes();
    // The same bytes where they are in the payload.
    QByteArrayView bytesView();
    QString string();
    QByteArray rest();
    bool atEnd() const { return m_pos == m_buf.size(); }
    void expectEnd() const;

private:
    const char *take(qsizetype n);
    const QByteArray &m_buf;
    qsizetype m_pos = 0;
};

// Streams and callbacks of values being written: streams are numbered and sent before the frame,
// callbacks are numbered for the peer to call back.
struct OutgoingParts {
    QList<QByteArray> streams;
    QList<Callback> callbacks;
};
void writeValues(Writer &w, const QList<Value> &values, OutgoingParts &parts);
// What goes in front of a chunk's bytes in its frame: the frame's length and type, the stream
// id and the chunk's length.
constexpr int chunkHeaderBytes = 13;
void chunkHeader(char *out, quint32 id, qsizetype chunkSize);

// Incoming streams by id, filled by StreamChunk frames.
struct IncomingStreams {
    std::map<quint32, QByteArray> streams;
    qint64 total = 0;
    // Adds the body of a chunk frame, `r` reading `payload` past the type byte; a stream's
    // first chunk takes the payload over (left empty). Throws ProtocolError beyond the limit.
    void add(Reader &r, QByteArray &payload, qint64 limit);
};
// Reads values; a callback id becomes a Callback through makeCallback.
QList<Value> readValues(Reader &r, IncomingStreams &streams,
                        const std::function<Callback(quint32)> &makeCallback);

// One JSON value as compact text and back (callbacks and JSON values on TCP).
QByteArray jsonBytes(const QJsonValue &v);
QJsonValue jsonFromBytes(const QByteArray &text);

// JSON forms (HTTP).
QJsonValue toJson(const Value &v);
// Reads a JSON value as the declared kind; Variant infers the kind. Throws Error when the value
// does not fit.
Value fromJson(const QJsonValue &json, Kind kind);

// The compact JSON text of toJson(v) appended to `out` without building JSON values: the bytes
// QJsonDocument writes for it, in a fraction of the time.
void appendJson(std::string &out, const Value &v);
// A text as a JSON string, quotes included, escaped as QJsonDocument escapes it.
void appendJsonString(std::string &out, QStringView text);
// Reads a call's body or an answer written compactly with plain values only,
// {"_kinds":[...],"<valuesKey>":[...]} ("_parameters" or "result"), straight from its text: the
// values and kinds QJsonDocument would read from it. False for any other text (errors,
// callbacks, nested values, spaces), which the caller reads through QJsonDocument.
bool readPlainValues(std::string_view text, std::string_view valuesKey, QList<QJsonValue> &values,
                     QList<Kind> &kinds);
// The body of a call: {"_kinds":[...],"_parameters":[...]} (the keys in QJsonObject's order),
// a callback being its number among the call's callbacks.
void appendCallBody(std::string &out, const QList<Value> &args);

// ASCII texts equal without regard to case (header names and tokens).
bool sameText(std::string_view a, std::string_view b);
// The text without the white space around it.
std::string_view trimmed(std::string_view s);
// The session id a Pragma header names ("dssession=<id>" among its comma-separated parts);
// nothing when it names none.
std::optional<std::string_view> sessionIdOfPragma(std::string_view pragma);

} // namespace norvane::rpc::wire
