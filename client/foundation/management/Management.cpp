/*
 * Runs the administration windows' registrations a single time; repeated calls stop at a static
 * flag.
 */
#include "Management.h"

#include "GeneralOptions.h"
#include "UserLog.h"

#include "client/foundation/access/Registries.h"

namespace norvane::management {

void registerManagement()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    access::RegisterScreen(QStringLiteral("User_Log"), QStringLiteral("User Log"),
                           QStringLiteral("سجل مستخدم"));
    // The current user is read when the command runs, so a login after registration counts.
    access::RegisterProc(QStringLiteral("ShowUserLog"),
                         [] { ShowUserLog(access::CurrentUser().User_ID); });
    registerGeneralOptions();
}

} // namespace norvane::management
