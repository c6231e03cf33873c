#pragma once
// Registers the methods of the stock service on the TTStock class of the server.
#include "platform/rpc/Registry.h"

namespace norvane::services {

void registerStockServices(rpc::Registry &registry);

} // namespace norvane::services
