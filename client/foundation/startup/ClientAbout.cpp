/*
 * Asks the server for its version, builds the about box around it and hooks the restyling before
 * exec, which blocks until the box closes.
 */
#include "client/foundation/startup/ClientAbout.h"

#include "client/foundation/access/ServerProxies.h"
#include "client/foundation/theme/FormRestyle.h"
#include "library/components/appforms/AppAbout.h"
#include "library/components/widgets/Tk47Form.h"

namespace norvane::startup {

void ShowClientAbout(QWidget *parent)
{
    n47::TAppAbout about(access::MethodAdminClient().GetVersion(), parent);
    theme::RestyleOnOpen(about.Fx, true);
    about.exec();
}

} // namespace norvane::startup
