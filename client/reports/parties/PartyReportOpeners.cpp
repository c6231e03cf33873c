#include "client/reports/parties/PartyReportOpeners.h"

#include "client/foundation/access/Registries.h"
#include "client/reports/browser/ReportOpeners.h"
#include "client/frames/criteria/CriteriaScreen.h"
#include "client/reports/parties/PartyLedgers.h"
#include "client/reports/parties/PartyStatement.h"

#include <QLayout>

namespace norvane::reports {

using frames::criteria::CriteriaScreen;

namespace {

// Opens the report's criteria screen in the tab under the screen key's Open right; without it
// the tab stays empty, for the next report.
template <class Model>
void installOpener(const char *browserKey, const char *screenKey)
{
    const QString key = QString::fromLatin1(screenKey);
    registerReportOpener(QString::fromLatin1(browserKey), [key](QWidget *tab) {
        if (!access::HasRight(key, QStringLiteral("Open")))
            return;
        auto *screen = new CriteriaScreen(std::make_unique<Model>(), tab);
        if (tab && tab->layout())
            tab->layout()->addWidget(screen);
        screen->show();
    });
}

} // namespace

void registerPartyReports()
{
    installOpener<TRep423Model>("PrintRep423", "Rep423_VendorsTrans");
    // The customer statement shares the sales offers' right.
    installOpener<TRep430Model>("PrintRep430", "Rep429_SalesOffers");
    installOpener<TRep424Model>("PrintRep424", "Rep424_VendorsLedger");
    installOpener<TRep431Model>("PrintRep431", "Rep431_CustomersLedger");
    installOpener<TRep425Model>("PrintRep425", "Rep425_VendorsBalance");
    installOpener<TRep433Model>("PrintRep433", "Rep433_CustomersBalance");
}

} // namespace norvane::reports
