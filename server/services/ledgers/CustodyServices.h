#pragma once
// Registers the employee custody ledger methods on the TMethodAdmin class of the server.
#include "platform/rpc/Registry.h"

namespace norvane::services {

void registerCustodyLedgers(rpc::Registry &registry);

} // namespace norvane::services
