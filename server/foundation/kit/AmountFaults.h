#pragma once
// A method that answers a neutral value for a failed statement does not for an amount out of
// its range (a stored value or a result past Currency's range): that fails the call with
// rpc::Error, so that no one reads 0 or a bound for it.
#include "platform/db/Connection.h"

namespace norvane::services {

// Throws rpc::Error with the error's text for an amount out of range; returns for any other.
void raiseAmountOutOfRange(const db::Error &e);

} // namespace norvane::services
