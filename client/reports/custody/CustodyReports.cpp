/*
 * Installs the asset register's prints, lists, criteria screens and report browser, guarded by a
 * static flag.
 */
#include "client/reports/custody/CustodyReports.h"

#include "client/reports/custody/CustodyCriteria.h"
#include "client/reports/custody/CustodyLists.h"
#include "client/reports/custody/CustodyPrints.h"
#include "client/reports/custody/CustodyRepGenric.h"

namespace norvane::custody {

void registerCustodyReports()
{
    static bool done = false;
    if (done)
        return;
    // Set before the installers, so that a nested call returns at once.
    done = true;
    installCustodyPrints();
    installCustodyLists();
    installCustodyCriteria();
    registerOpenCustodyReportsBrowser();
}

} // namespace norvane::custody
