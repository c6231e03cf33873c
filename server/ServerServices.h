#pragma once
// The remote methods of every service of the server, registered on the server classes.
#include "platform/rpc/Registry.h"

namespace norvane::server {

// Adds the methods of every service to the registry's classes (registered before).
void registerServerServices(rpc::Registry &registry);

} // namespace norvane::server
