#pragma once
// Registers the generic data services of TMethodAdmin: lookups, aggregates, next ids and
// statements, the document store and the server facts.
//   registerAdminServices(container.registry());
#include "platform/rpc/Registry.h"

namespace norvane::services {

void registerAdminServices(rpc::Registry &registry);

} // namespace norvane::services
