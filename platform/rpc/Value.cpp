/*
 * Converts a tagged value into the plain C++ type a caller asks for, and maps kinds to and from
 * their names. The tag decides which alternative of the variant is read: the three integer kinds
 * share a qint64, and Double and DateTime share a double. A conversion therefore tests the tag
 * before std::get and sends kinds it does not accept to wrongKind, which throws. Conversions leave
 * the Value unchanged, so a failed one can be followed by another.
 */
#include "platform/rpc/Value.h"

#include "platform/core/AmountText.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTimeZone>

#include <cmath>
#include <limits>

namespace norvane::rpc {

namespace {
// The position in this table is the number of the Kind, read in both directions, so the order must
// match the enum: index 2 is Int16. A kind inserted in one place alone would shift the names after
// it.
const char *const kindNames[] = {"Null",    "String",   "Int16",  "Int32",    "Int64",
                                 "Boolean", "Currency", "Double", "DateTime", "Stream",
                                 "Json",    "Callback", "Variant"};
constexpr qint64 msPerDay = 86400000;
const QDateTime &epoch()
{
    static const QDateTime e(QDate(1899, 12, 30), QTime(0, 0));
    return e;
}
} // namespace

QString kindName(Kind kind)
{
    return QString::fromLatin1(kindNameAscii(kind));
}

const char *kindNameAscii(Kind kind)
{
    const auto i = size_t(kind);
    // A Kind cast from a raw byte can lie outside the enum, so the index is checked: 13 and above
    // give "?" instead of reading past the table.
    return i < std::size(kindNames) ? kindNames[i] : "?";
}

// The match is exact and case-sensitive: "Int32" is found, "int32" gives no kind.
std::optional<Kind> kindFromName(QStringView name)
{
    for (size_t i = 0; i < std::size(kindNames); ++i) {
        if (name == QLatin1String(kindNames[i]))
            return Kind(i);
    }
    return std::nullopt;
}

// toStdString encodes as UTF-8 and message() decodes the same way, so text outside ASCII survives
// the trip through what().
Error::Error(const QString &message) : std::runtime_error(message.toStdString())
{}

DateTime DateTime::fromQDateTime(const QDateTime &value)
{
    const QDateTime local(value.date(), value.time());
    return {double(epoch().msecsTo(local)) / msPerDay};
}

QDateTime DateTime::toQDateTime() const
{
    // The product can land just below a whole millisecond, which truncation would turn into the
    // one before; llround takes the nearest.
    return epoch().addMSecs(qint64(std::llround(days * msPerDay)));
}

void Value::wrongKind(Kind wanted) const
{
    throw Error(QStringLiteral("expected %1, got %2").arg(kindName(wanted), kindName(m_kind)));
}

// The wanted kind serves the error text alone; the bounds do the narrowing. An Int64 of 123 passes
// as Int16, while 40000 throws as out of range.
qint64 Value::integer(Kind wanted, qint64 min, qint64 max) const
{
    qint64 v = 0;
    switch (m_kind) {
    case Kind::Int16:
    case Kind::Int32:
    case Kind::Int64:
        v = std::get<qint64>(m_data);
        break;
    case Kind::Double: {
        const double d = std::get<double>(m_data);
        // Written as a negated condition so that NaN, which fails each comparison, is refused too.
        // The limit of 9.2e18 stays below 2^63, which keeps the cast to qint64 defined; 3.0
        // passes, 3.5 and infinity throw.
        if (!(std::trunc(d) == d && d >= -9.2e18 && d <= 9.2e18))
            throw Error(QStringLiteral("%1 is not a whole number").arg(d));
        v = qint64(d);
        break;
    }
    default:
        wrongKind(wanted);
    }
    if (v < min || v > max)
        throw Error(QStringLiteral("%1 is out of range").arg(v));
    return v;
}

QString Value::toString() const
{
    if (m_kind == Kind::Null)
        return {};
    if (m_kind != Kind::String)
        wrongKind(Kind::String);
    return std::get<QString>(m_data);
}

qint16 Value::toInt16() const
{
    return qint16(integer(Kind::Int16, -32768, 32767));
}
qint32 Value::toInt32() const
{
    return qint32(integer(Kind::Int32, std::numeric_limits<qint32>::min(),
                          std::numeric_limits<qint32>::max()));
}
qint64 Value::toInt64() const
{
    return integer(Kind::Int64, std::numeric_limits<qint64>::min(),
                   std::numeric_limits<qint64>::max());
}

bool Value::toBool() const
{
    // Numbers do not stand in for truth values: an Int32 of 1 throws.
    if (m_kind != Kind::Boolean)
        wrongKind(Kind::Boolean);
    return std::get<bool>(m_data);
}

Currency Value::toCurrency() const
{
    switch (m_kind) {
    case Kind::Currency:
        return std::get<Currency>(m_data);
    case Kind::Int16:
    case Kind::Int32:
    case Kind::Int64: {
        const qint64 v = std::get<qint64>(m_data);
        // Whole units are tested against the range divided by Scale before fromUnits sees them, so
        // a count too large to be scaled throws.
        if (v > INT64_MAX / Currency::Scale || v < INT64_MIN / Currency::Scale)
            throw Error(QStringLiteral("%1 is out of range").arg(v));
        return Currency::fromUnits(v);
    }
    case Kind::Double: {
        const double v = std::get<double>(m_data);
        const auto c = Currency::tryFromDouble(v);
        if (!c)
            throw Error(
                QStringLiteral("%1 is not an amount: it is not finite or out of range").arg(v));
        return *c;
    }
    case Kind::String: {
        const auto c = plainAmount(std::get<QString>(m_data));
        if (!c)
            throw Error(QStringLiteral("\"%1\" is not an amount").arg(std::get<QString>(m_data)));
        return *c;
    }
    default:
        wrongKind(Kind::Currency);
    }
}

// A DateTime gives its day number, so noon on 1899-12-31 is 1.5. Text and null throw.
double Value::toDouble() const
{
    switch (m_kind) {
    case Kind::Double:
    case Kind::DateTime:
        return std::get<double>(m_data);
    case Kind::Int16:
    case Kind::Int32:
    case Kind::Int64:
        return double(std::get<qint64>(m_data));
    case Kind::Currency:
        return std::get<Currency>(m_data).toDouble();
    default:
        wrongKind(Kind::Double);
    }
}

DateTime Value::toDateTime() const
{
    // A Double is accepted because both kinds store the same double; the number is taken as days.
    if (m_kind != Kind::DateTime && m_kind != Kind::Double)
        wrongKind(Kind::DateTime);
    return {std::get<double>(m_data)};
}

Stream Value::toStream() const
{
    if (m_kind == Kind::Null)
        return {};
    if (m_kind != Kind::Stream)
        wrongKind(Kind::Stream);
    return std::get<Stream>(m_data);
}

// Currency becomes text, which keeps its decimal digits out of binary floating point. A stream or
// callback throws here; wire::toJson gives streams a form of their own.
QJsonValue Value::toJson() const
{
    switch (m_kind) {
    case Kind::Null:
        return QJsonValue();
    case Kind::Json:
        return std::get<QJsonValue>(m_data);
    case Kind::String:
        return std::get<QString>(m_data);
    case Kind::Boolean:
        return std::get<bool>(m_data);
    case Kind::Int16:
    case Kind::Int32:
    case Kind::Int64:
        return std::get<qint64>(m_data);
    case Kind::Double:
    case Kind::DateTime:
        return std::get<double>(m_data);
    case Kind::Currency:
        return std::get<Currency>(m_data).toString();
    default:
        wrongKind(Kind::Json);
    }
}

Callback Value::toCallback() const
{
    if (m_kind == Kind::Null)
        return {};
    if (m_kind != Kind::Callback)
        wrongKind(Kind::Callback);
    return std::get<Callback>(m_data);
}

QString Value::debugText() const
{
    switch (m_kind) {
    case Kind::Null:
        return QStringLiteral("null");
    case Kind::String:
        return u'"' + std::get<QString>(m_data) + u'"';
    case Kind::Int16:
    case Kind::Int32:
    case Kind::Int64:
        return kindName(m_kind) + u' ' + QString::number(std::get<qint64>(m_data));
    case Kind::Boolean:
        return std::get<bool>(m_data) ? QStringLiteral("true") : QStringLiteral("false");
    case Kind::Currency:
        return QStringLiteral("Currency ") + std::get<Currency>(m_data).toString();
    case Kind::Double:
    case Kind::DateTime:
        // Seventeen significant digits tell apart two doubles that differ in their last bit.
        return kindName(m_kind) + u' ' + QString::number(std::get<double>(m_data), 'g', 17);
    case Kind::Stream:
        return QStringLiteral("Stream of %1 bytes").arg(std::get<Stream>(m_data).size());
    case Kind::Json: {
        // QJsonDocument holds an array or an object, not a bare scalar, hence the wrapping array,
        // which stays visible: the number 5 prints as Json [5].
        const QJsonDocument d(QJsonArray{std::get<QJsonValue>(m_data)});
        return QStringLiteral("Json ") + QString::fromUtf8(d.toJson(QJsonDocument::Compact));
    }
    default:
        return kindName(m_kind);
    }
}

} // namespace norvane::rpc
