#pragma once
// Reading the integer parts of typed dates and times.
#include <QStringView>

#include <optional>

namespace n47::dates {

// A decimal integer with an optional sign, blanks around allowed; nothing for any other text
// (unlike AsInteger, a refused text is told apart from "0").
std::optional<int> toInteger(QStringView text);

} // namespace n47::dates
