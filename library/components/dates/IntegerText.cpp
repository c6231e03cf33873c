/*
 * Accepts plain decimal digits with an optional sign and refuses the rest.
 */
#include "IntegerText.h"

namespace n47::dates {

std::optional<int> toInteger(QStringView text)
{
    text = text.trimmed();
    const qsizetype digits = (text.startsWith(u'+') || text.startsWith(u'-')) ? 1 : 0;
    if (text.size() == digits)
        return std::nullopt;
    for (QChar ch : text.mid(digits)) {
        if (ch < u'0' || ch > u'9')
            return std::nullopt;
    }
    bool ok = false;
    // The text holds digits alone by now, so the conversion fails just on overflow, such as
    // 2147483648.
    const int value = text.toInt(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

} // namespace n47::dates
