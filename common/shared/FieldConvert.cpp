/*
 * Converts data-set fields and variants to plain values and texts, with a neutral result in place
 * of an error. The field readers pass a small lambda to guarded, directly or through another
 * reader, and it handles the null pointer and exceptions in one place. The variant readers do not
 * use guarded; they rely on the conversions they call and on checked number parsing. Old values
 * are mostly read through valueText, so they take a text route while current values use the
 * field's own typed getters.
 */
#include "FieldConvert.h"

#include "library/components/core/Convert.h"
#include "platform/data/Field.h"
#include "platform/db/CellColumn.h"

#include <exception>

namespace norvane::shared {

namespace {

// Runs the reader; any exception gives the fallback.
template <typename T, typename F>
T guarded(const Field *field, T fallback, F read)
{
    // Tested before the reader runs, so the lambdas may use their reference without a check of
    // their own.
    if (!field)
        return fallback;
    try {
        return read(*field);
    } catch (...) {
        return fallback;
    }
}

// The variant's text as the library writes it (Booleans "TRUE"/"FALSE").
QString valueText(const QVariant &v)
{
    // Currency is the program's own type, so it is picked out by its meta type and written by its
    // own toString before the general conversion.
    if (v.metaType() == QMetaType::fromType<Currency>())
        return v.value<Currency>().toString();
    return n47::AsString(v);
}

int intFromText(const QString &text)
{
    // The whole trimmed text must be an integer: " 12 " gives 12, but "12.5" gives 0 and not 12.
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok ? n : 0;
}

} // namespace

int FieldAsInt(const Field *field, bool useOldValue)
{
    return guarded(field, 0, [&](const Field &f) {
        // The old value is read before the null test, because that test concerns the current
        // value: a field just set to null still gives its old number.
        if (useOldValue)
            return intFromText(valueText(f.oldValue()));
        return f.isNull() ? 0 : f.asInteger();
    });
}

QString FieldIntText(const Field *field)
{
    return guarded(field, QStringLiteral("0"), [](const Field &f) {
        return f.isNull() ? QStringLiteral("0") : QString::number(f.asInteger());
    });
}

QString FieldText(const Field *field)
{
    return guarded(field, QString(), [](const Field &f) { return f.asString(); });
}

QString FieldTextOrZero(const Field *field)
{
    // An error reaches this point as the empty text, so it also ends as "0".
    const QString text = FieldText(field);
    return n47::IsEmpty(text) ? QStringLiteral("0") : text;
}

QString FieldTextOrEmpty(const Field *field)
{
    return guarded(field, QString(),
                   [](const Field &f) { return f.isNull() ? QString() : f.asString(); });
}

bool FieldAsBool(const Field *field)
{
    return guarded(field, false, [](const Field &f) { return !f.isNull() && f.asBoolean(); });
}

QString FieldBoolText(const Field *field)
{
    return FieldAsBool(field) ? QStringLiteral("1") : QStringLiteral("0");
}

Currency FieldAsCurr(const Field *field, bool useOldValue)
{
    return guarded(field, Currency(), [&](const Field &f) {
        if (useOldValue)
            return Currency::fromString(valueText(f.oldValue()).trimmed());
        return f.isNull() ? Currency() : f.asCurrency();
    });
}

QString FieldCurrText(const Field *field)
{
    return guarded(field, QStringLiteral("0"), [](const Field &f) {
        return f.isNull() ? QStringLiteral("0") : f.asCurrency().toString();
    });
}

double FieldAsBcdFloat(const Field *field, bool old)
{
    return guarded(field, 0.0, [&](const Field &f) {
        if (f.isNull())
            return 0.0;
        const QVariant v = old ? f.oldValue() : f.value();
        return currencyFromVariant(v).toDouble();
    });
}

int FieldDateYear(const Field *field, bool useOldValue)
{
    return FieldAsInt(field, useOldValue) / 10000;
}

// An old or current 20240305 leaves 305, then 3; an unreadable field gives month 0.
int FieldDateMonth(const Field *field, bool useOldValue)
{
    return FieldAsInt(field, useOldValue) % 10000 / 100;
}

QString FieldSqlBool(const Field *field)
{
    return FieldAsBool(field) ? QStringLiteral("1") : QStringLiteral("0");
}

Currency VarAsCurr(const QVariant &value)
{
    return currencyFromVariant(value);
}

QString VarCurrText(const QVariant &value)
{
    return VarAsCurr(value).toString();
}

int VarAsInt(const QVariant &value)
{
    return n47::AsInteger(valueText(value));
}

QString VarInt64Text(const QVariant &value)
{
    // Doubles are rounded as numbers, since text such as "2.5" would fail the integer parse below
    // and give "0"; here 2.5 gives "3".
    if (value.typeId() == QMetaType::Double)
        return QString::number(qRound64(value.toDouble()));
    bool ok = false;
    const qlonglong n = valueText(value).trimmed().toLongLong(&ok);
    return ok ? QString::number(n) : QStringLiteral("0");
}

QString VarTextOrZero(const QVariant &value)
{
    const QString text = valueText(value);
    return n47::IsEmpty(text) ? QStringLiteral("0") : text;
}

QString ServerVarTextOrZero(const QVariant &value)
{
    QString text;
    // Booleans are written here because valueText would give them in capitals.
    if (value.typeId() == QMetaType::Bool)
        text = value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    else
        text = valueText(value);
    return text.isEmpty() ? QStringLiteral("0") : text;
}

} // namespace norvane::shared
