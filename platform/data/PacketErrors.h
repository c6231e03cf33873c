#pragma once
// The error text both packet codecs raise on bytes they cannot read.
#include "platform/data/DataTypes.h"

namespace norvane::data {

inline QString malformed()
{
    return biText(QStringLiteral("حزمة البيانات تالفة"), QStringLiteral("Malformed data packet"));
}

} // namespace norvane::data
