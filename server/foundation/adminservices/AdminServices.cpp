/*
 * Binds TMethodAdmin once in the registry and passes that one binding to the lookups, the document
 * store and the server facts, which add their methods.
 */
#include "server/foundation/adminservices/AdminServices.h"

#include "server/foundation/adminservices/AdminLookups.h"
#include "server/foundation/adminservices/DocumentStore.h"
#include "server/foundation/adminservices/ServerFacts.h"

namespace norvane::services {

void registerAdminServices(rpc::Registry &registry)
{
    auto cls = registry.bind<TMethodAdmin>(QStringLiteral("TMethodAdmin"));
    registerAdminLookups(cls);
    registerDocumentStore(cls);
    registerServerFacts(cls);
}

} // namespace norvane::services
