#pragma once
// The one syntax of an amount sent as text to the server, for scalar parameters and typed lists
// alike: an optional leading minus, digits, then optionally a point and one to four decimals
// ("12", "-0.5", "3.1416"). Blanks, group separators, a plus, a lone point, an exponent or five
// decimals are no amount.
#include "platform/core/Currency.h"

#include <QStringView>

#include <optional>

namespace norvane {

// The amount of such a text; nullopt for any other text and for values out of range.
std::optional<Currency> plainAmount(QStringView text);

} // namespace norvane
