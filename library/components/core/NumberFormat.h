#pragma once
// Number texts by a display format of the "#,##0.00" kind: '0' a digit always shown, '#' a digit
// shown when needed, ',' thousands separators, '.' the decimal point; other characters are
// copied as they stand before and after the number. Exact for Currency values.
#include "platform/core/Currency.h"

#include <QString>

namespace n47 {

QString FormatNumber(norvane::Currency value, const QString &format);

} // namespace n47
