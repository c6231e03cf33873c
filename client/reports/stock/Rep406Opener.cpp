/*
 * Registers the opener that checks the right to the current stock report, then builds its criteria
 * screen inside the browser's tab.
 */
#include "client/reports/stock/Rep406Opener.h"

#include "client/foundation/access/Registries.h"
#include "client/reports/browser/ReportOpeners.h"
#include "client/frames/criteria/CriteriaScreen.h"
#include "client/reports/stock/Rep406_ItemsStock.h"

#include <QLayout>

namespace norvane::reports {

using frames::criteria::CriteriaScreen;

void registerRep406()
{
    registerReportOpener(QStringLiteral("PrintRep406"), [](QWidget *tab) {
        // Without the right the tab stays empty, for the next report.
        if (!access::HasRight(QStringLiteral("Rep406_ItemsStock"), QStringLiteral("Open")))
            return;
        // The screen takes over the model, and the tab, as its parent, deletes the screen.
        auto *screen = new CriteriaScreen(std::make_unique<TRep406Model>(), tab);
        if (tab && tab->layout())
            tab->layout()->addWidget(screen);
        screen->show();
    });
}

} // namespace norvane::reports
