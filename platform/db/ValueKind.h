#pragma once
// How a parameter value is sent to an engine; shared by the drivers and the literal helper.
#include "platform/core/Currency.h"

#include <QVariant>

namespace norvane::db {

enum class ValueKind { Null, Bool, Integer, Real, Money, Bytes, Text };

inline ValueKind valueKind(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return ValueKind::Null;
    if (v.metaType() == QMetaType::fromType<Currency>())
        return ValueKind::Money;
    switch (v.metaType().id()) {
    case QMetaType::Bool:
        return ValueKind::Bool;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return ValueKind::Integer;
    case QMetaType::Double:
    case QMetaType::Float:
        return ValueKind::Real;
    case QMetaType::QByteArray:
        return ValueKind::Bytes;
    default:
        return ValueKind::Text;
    }
}

} // namespace norvane::db
