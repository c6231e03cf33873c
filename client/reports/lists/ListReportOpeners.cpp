/*
 * Ties four list reports to the names the browser runs them by. Two names open a criteria screen
 * inside the browser's tab, and the screen is built only when its opener runs, so each opening
 * starts with a fresh model. The other two are print commands that take no tab and go straight to
 * their print functions.
 */
#include "client/reports/lists/ListReportOpeners.h"

#include "client/foundation/access/Registries.h"
#include "client/foundation/printing/PrintHooks.h"
#include "client/reports/browser/ReportOpeners.h"
#include "client/frames/criteria/CriteriaScreen.h"
#include "client/reports/lists/Rep400_AreaTree.h"
#include "client/reports/lists/Rep402_Purchases_Rejections.h"
#include "client/reports/lists/Rep403_Items.h"
#include "client/reports/lists/Rep405_CommList.h"

#include <QLayout>

namespace norvane::reports {

using frames::criteria::CriteriaScreen;

namespace {

// Puts a criteria screen into the browser's tab; without the right the tab stays empty.
void openIn(QWidget *tab, const QString &screenKey, const std::function<QWidget *()> &make)
{
    if (!access::HasRight(screenKey, QStringLiteral("Open")))
        return;
    // The right is tested before this call, so a refused user never has a screen built. Both
    // factories pass the tab as parent; without a tab the screen becomes a window of its own.
    QWidget *screen = make();
    if (tab && tab->layout())
        tab->layout()->addWidget(screen);
    screen->show();
}

} // namespace

void registerListReports()
{
    registerReportOpener(QStringLiteral("PrintRep402"), [](QWidget *tab) {
        openIn(tab, QStringLiteral("Rep402_Purchases_Rejections"),
               [tab] { return new TRep402(tab); });
    });
    registerReportOpener(QStringLiteral("PrintRep403"), [](QWidget *tab) {
        openIn(tab, QStringLiteral("Rep403_Items"),
               [tab] { return new CriteriaScreen(std::make_unique<TRep403Model>(), tab); });
    });
    printing::registerPrintRep405([] { PrintRep405(); });
    // No tab is passed, so the form takes its default null parent.
    printing::registerPrintRep400_([] { PrintRep400_(); });
}

} // namespace norvane::reports
