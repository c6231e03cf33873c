#pragma once
// Basic types of the client data set: field types, states, errors and bilingual messages.
#include "platform/core/Currency.h"

#include <QString>
#include <QVariant>
#include <exception>
#include <functional>

namespace norvane::data {

enum class FieldType : quint8 {
    Unknown = 0,
    Int16,
    Int32,
    Int64,
    Currency,
    Float,
    String,
    Memo,
    Boolean,
    Blob,
    Date, // integer yyyymmdd, stored as Int32
    Time, // integer hhmm, stored as Int16
};

// Stable lower-case names used by the JSON packet: "int16", "currency", "date", ...
QString fieldTypeName(FieldType type);
FieldType fieldTypeFromName(QStringView name);
bool isIntegerType(FieldType type);
bool isNumericType(FieldType type);

enum class DataSetState { Inactive, Browse, Edit, Insert, CalcFields };

enum class FieldKind { Data, Calculated };

// Thrown by data set and field operations. The message is ready to show to the user.
class DataError : public std::exception
{
public:
    explicit DataError(QString message) : m_message(std::move(message)), m_utf8(m_message.toUtf8())
    {}
    const QString &message() const { return m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};

// A silent abort: event handlers throw it to stop the operation without a message
// (a BeforePost or BeforeDelete handler that refuses).
class AbortError : public DataError
{
public:
    AbortError() : DataError(QString()) {}
};
[[noreturn]] void abortOperation();

// The language of the data layer's messages: the thread's language where one is set
// (core::ThreadLanguageScope: a server session's), else the application's direction through the
// probe the component library installs; without one the messages are English.
void setRightToLeftProbe(std::function<bool()> probe);
QString biText(const QString &arabic, const QString &english);

// Three-way comparison of two values of the data layer (null sorts first). Integers, Currency
// and Float compare by value across types; text compares by code points, or without regard to
// case when asked.
int compareValues(const QVariant &a, const QVariant &b, bool caseInsensitive = false);
bool isCurrency(const QVariant &v);

// Whether two values count as the same for the change log (an edit back to the value a field
// had is no change): NULL only as NULL, values of the common kinds compared directly, the rest
// as compareValues orders them. The typed form takes the values' typeId()s already read.
bool sameValue(const QVariant &a, int aType, const QVariant &b, int bType);
inline bool sameValue(const QVariant &a, const QVariant &b)
{
    return sameValue(a, a.typeId(), b, b.typeId());
}
inline QVariant currencyValue(Currency c)
{
    return QVariant::fromValue(c);
}

} // namespace norvane::data
