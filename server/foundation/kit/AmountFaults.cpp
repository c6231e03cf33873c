/*
 * Turns a database error for an out-of-range amount into a failed call; other errors return to the
 * caller.
 */
#include "server/foundation/kit/AmountFaults.h"

#include "platform/db/AmountRange.h"
#include "platform/rpc/Value.h"

namespace norvane::services {

void raiseAmountOutOfRange(const db::Error &e)
{
    if (db::isAmountOutOfRange(e))
        throw rpc::Error(e.message());
}

} // namespace norvane::services
