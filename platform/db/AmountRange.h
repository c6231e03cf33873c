#pragma once
// A stored amount (a money column's value or a sum) that Currency cannot hold: the read fails
// rather than answer 0 or the nearest bound. The error carries SQLSTATE 22003 (numeric value
// out of range), as PostgreSQL's own numeric overflow does, so that callers tell it apart.
#include "platform/db/Connection.h"

#include <QString>

namespace norvane::db {

// Throws the error; `stored` is the value as the engine gave it.
[[noreturn]] void amountOutOfRange(const QString &stored);
// Whether the error is an amount that left its range (ours or the engine's).
bool isAmountOutOfRange(const Error &e);

} // namespace norvane::db
