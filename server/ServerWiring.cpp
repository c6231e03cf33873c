#include "ServerWiring.h"

#include "server/foundation/startup/ServerProgram.h"
#include "server/foundation/tray/ServerMainForm.h"

namespace norvane::server {

void WireServerParts()
{
    StartupHooks &hooks = Hooks();
    (void)hooks;
    TrayHooks &windows = TrayWindows();
    (void)windows;
}

} // namespace norvane::server
