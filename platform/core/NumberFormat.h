#pragma once
// Number texts by a display format of the "#,##0.00" kind: '0' a digit always shown, '#' a digit
// shown when needed, ',' thousands separators, '.' the decimal point. Other characters before
// and after the number are copied as they stand; between the digit places of the whole part
// they stand where they are written ("####-##-##" shows 20240310 as 2024-03-10). Exact for
// Currency values.
#include "platform/core/Currency.h"

#include <QString>

namespace n47 {

QString FormatNumber(norvane::Currency value, const QString &format);

} // namespace n47
