#pragma once
// Typed search text as the pattern of an SQL LIKE.
#include <QString>

namespace norvane::clientui {

// The typed text as a LIKE pattern under ESCAPE '\': "%", "_" and "\" match themselves, every
// "*" matches any run of characters, and any text may follow.
QString escapedLikePattern(QString typed);

} // namespace norvane::clientui
