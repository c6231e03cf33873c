#include "server/ServerServices.h"

#include "server/foundation/adminservices/AdminServices.h"
#include "server/foundation/usersecurity/UserSecurity.h"

namespace norvane::server {

void registerServerServices(rpc::Registry &registry)
{
    services::registerAdminServices(registry);
    services::registerUserSecurity(registry);
}

} // namespace norvane::server
