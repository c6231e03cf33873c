/*
 * Installs the custody prints, lists, criteria and reports browser, once per process. The flag is
 * set before the installs, so a repeated or nested call returns at once.
 */
#include "client/custody/reports/CustodyReports.h"

#include "client/custody/reports/CustodyCriteria.h"
#include "client/custody/reports/CustodyLists.h"
#include "client/custody/reports/CustodyPrints.h"
#include "client/custody/reports/CustodyRepGenric.h"

namespace norvane::custody {

void registerCustodyReports()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    installCustodyPrints();
    installCustodyLists();
    installCustodyCriteria();
    registerOpenCustodyReportsBrowser();
}

} // namespace norvane::custody
