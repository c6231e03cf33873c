#pragma once
// Registers the methods of the cash-ledger service on the TCashLedger class of the server.
#include "platform/rpc/Registry.h"

namespace norvane::services {

void registerLedgerServices(rpc::Registry &registry);

} // namespace norvane::services
