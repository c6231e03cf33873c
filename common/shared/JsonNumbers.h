#pragma once
// Whole numbers of the JSON lists the programs exchange: a JSON number without a fraction,
// else nothing.
#include <QJsonValue>

#include <optional>

namespace norvane::shared {

inline std::optional<qint64> JsonWholeNumber(const QJsonValue &v)
{
    if (!v.isDouble())
        return std::nullopt;
    const double d = v.toDouble();
    const qint64 n = v.toInteger();
    if (double(n) != d)
        return std::nullopt;
    return n;
}

} // namespace norvane::shared
