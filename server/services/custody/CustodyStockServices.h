#pragma once
// Registers the custody stock service TTCustody.
#include "platform/rpc/Registry.h"

namespace norvane::services {

void registerCustodyServices(rpc::Registry &registry);

} // namespace norvane::services
