#pragma once
// Values that travel in remote calls: typed scalars, text, money, date-times, byte streams,
// JSON values and callbacks.
#include "platform/core/Currency.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonValue>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <variant>

namespace norvane::rpc {

// Kinds on the wire. Variant is only a declared parameter kind: it accepts any value, null
// included.
enum class Kind : quint8 {
    Null = 0,
    String,
    Int16,
    Int32,
    Int64,
    Boolean,
    Currency,
    Double,
    DateTime,
    Stream,
    Json,
    Callback,
    Variant,
};

QString kindName(Kind kind);
// The same name as ASCII text.
const char *kindNameAscii(Kind kind);
std::optional<Kind> kindFromName(QStringView name);

// A failure carried back to the caller with its message (the server's text on the client).
class Error : public std::runtime_error
{
public:
    explicit Error(const QString &message);
    QString message() const { return QString::fromUtf8(what()); }
};

// The server answered the call with an error.
class RemoteError : public Error
{
public:
    using Error::Error;
};

// The connection failed or the peer broke the protocol.
class ConnectionError : public Error
{
public:
    using Error::Error;
};

// A date and time as days since 1899-12-30, the fraction being the time of day.
struct DateTime {
    double days = 0;

    static DateTime fromQDateTime(const QDateTime &value);
    QDateTime toQDateTime() const;
    bool operator==(const DateTime &) const = default;
};

// A byte stream: documents, pictures, zipped packages. Null ("nil") differs from empty.
class Stream
{
public:
    Stream() = default;
    explicit Stream(QByteArray data) : m_data(std::move(data)), m_null(false) {}

    bool isNull() const { return m_null; }
    const QByteArray &data() const { return m_data; }
    qint64 size() const { return m_data.size(); }
    bool operator==(const Stream &) const = default;

private:
    QByteArray m_data;
    bool m_null = true;
};

// A callback from the server to the client during a call: one JSON value out, one back.
// Null when the caller passed none.
using CallbackFunction = std::function<QJsonValue(const QJsonValue &)>;

class Callback
{
public:
    Callback() = default;
    explicit Callback(CallbackFunction function)
        : m_function(std::make_shared<CallbackFunction>(std::move(function)))
    {}

    bool isNull() const { return !m_function; }
    // Calls the other side and answers its reply; a null callback answers null.
    QJsonValue operator()(const QJsonValue &argument) const
    {
        return m_function ? (*m_function)(argument) : QJsonValue();
    }
    bool operator==(const Callback &o) const { return m_function == o.m_function; }

private:
    std::shared_ptr<CallbackFunction> m_function;
};

class Value
{
public:
    Value() = default;
    Value(const QString &text) : m_kind(Kind::String), m_data(text) {}
    Value(const char *utf8) : Value(QString::fromUtf8(utf8)) {}
    Value(qint16 v) : m_kind(Kind::Int16), m_data(qint64(v)) {}
    Value(qint32 v) : m_kind(Kind::Int32), m_data(qint64(v)) {}
    Value(qint64 v) : m_kind(Kind::Int64), m_data(v) {}
    Value(bool v) : m_kind(Kind::Boolean), m_data(v) {}
    Value(Currency v) : m_kind(Kind::Currency), m_data(v) {}
    Value(double v) : m_kind(Kind::Double), m_data(v) {}
    Value(DateTime v) : m_kind(Kind::DateTime), m_data(v.days) {}
    Value(const Stream &v) : m_kind(v.isNull() ? Kind::Null : Kind::Stream), m_data(v) {}
    Value(const QJsonValue &v) : m_kind(Kind::Json), m_data(v) {}
    Value(const Callback &v) : m_kind(v.isNull() ? Kind::Null : Kind::Callback), m_data(v) {}

    static Value stream(const QByteArray &bytes) { return Value(Stream(bytes)); }
    static Value callback(CallbackFunction f) { return Value(Callback(std::move(f))); }

    Kind kind() const { return m_kind; }
    bool isNull() const { return m_kind == Kind::Null; }

    // Conversions; each throws Error when the value cannot be taken as asked (wrong kind, out
    // of range). Null gives the empty text, a nil stream, a null JSON value and a null callback.
    QString toString() const;
    qint16 toInt16() const;
    qint32 toInt32() const;
    qint64 toInt64() const;
    bool toBool() const;
    Currency toCurrency() const;
    double toDouble() const;
    DateTime toDateTime() const;
    Stream toStream() const;
    QJsonValue toJson() const;
    Callback toCallback() const;

    // Readable form for messages and test output.
    QString debugText() const;

    bool operator==(const Value &o) const { return m_kind == o.m_kind && m_data == o.m_data; }

private:
    qint64 integer(Kind wanted, qint64 min, qint64 max) const;
    [[noreturn]] void wrongKind(Kind wanted) const;

    Kind m_kind = Kind::Null;
    std::variant<std::monostate, QString, qint64, bool, Currency, double, Stream, QJsonValue,
                 Callback>
        m_data;
};

// An out parameter of a server method: the method assigns it, the caller receives it.
template <class T>
struct Out {
    T value{};
    Out &operator=(const T &v)
    {
        value = v;
        return *this;
    }
};

} // namespace norvane::rpc
