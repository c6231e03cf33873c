#pragma once
// Captions of the list reports' criteria and options, written as UTF-8 literals.
#include "client/reports/templates/ListLayout.h"

namespace norvane::reports {

inline BiText listText(const char *arabic, const char *english)
{
    return {QString::fromUtf8(arabic), QString::fromUtf8(english)};
}

} // namespace norvane::reports
