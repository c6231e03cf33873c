#pragma once
// The item code set: "(", ")", "-", "/", "0"-"9", ":", "A"-"Z", "_" and U+00C1..U+00ED, tested
// on UTF-16 code units. Codes are raised to upper case before they are reduced to the set.
#include <QString>

namespace norvane::stock::items {

bool isItemCodeChar(QChar c);
// The code in upper case with every character outside the set removed ("ab-12 x" -> "AB-12X").
QString reduceItemCode(const QString &code);

} // namespace norvane::stock::items
