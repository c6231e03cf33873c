/*
 * Registers, under the print names the browser uses, the functions that open the sales report
 * screens. Registration builds nothing; each call of an opener makes a new model, puts it behind a
 * criteria screen in the given tab and then adjusts that screen. The adjustments find their
 * widgets by the keys the models gave to their criteria and options.
 */
#include "client/reports/sales/SalesReportOpeners.h"

#include "client/foundation/theme/FormRestyle.h"
#include "client/foundation/ui/RightRefusals.h"
#include "client/reports/browser/ReportOpeners.h"
#include "client/frames/criteria/CriteriaScreen.h"
#include "client/reports/sales/AgentReports.h"
#include "client/reports/sales/ItemReports.h"
#include "client/reports/sales/Rep454_UserDaily.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLayout>
#include <QLineEdit>

namespace norvane::reports {

using frames::criteria::CriteriaScreen;

namespace {

// The screen of a new model in the browser's tab after the open right.
template <typename Model>
CriteriaScreen *openScreen(QWidget *tab, const QString &screenKey, bool maskedDates)
{
    // The new model is handed over as a unique_ptr, so the caller keeps only the screen and never
    // deletes the model.
    return openReportScreen(tab, screenKey, std::make_unique<Model>(), maskedDates);
}

} // namespace

void registerSalesReports()
{
    // The agent reports take the installation's look as they open.
    registerReportOpener(QStringLiteral("PrintRep446"), [](QWidget *tab) {
        theme::RestyleForm(
            openScreen<TRep446Model>(tab, QStringLiteral("Rep446_CommCollections"), true), false);
    });
    registerReportOpener(QStringLiteral("PrintRep457"), [](QWidget *tab) {
        theme::RestyleForm(
            openScreen<TRep457Model>(tab, QStringLiteral("Rep457_Comm_Sales"), true), false);
    });
    // An item code takes at most ten characters.
    registerReportOpener(QStringLiteral("PrintRep447"), [](QWidget *tab) {
        CriteriaScreen *screen =
            openScreen<TRep447Model>(tab, QStringLiteral("Rep447_BonusItems"), true);
        // The box is looked up by its key, and the limit is skipped when the screen has no such
        // edit.
        if (QLineEdit *item = screen->edit(QStringLiteral("F2")))
            item->setMaxLength(10);
    });
    registerReportOpener(QStringLiteral("PrintRep459"), [](QWidget *tab) {
        CriteriaScreen *screen =
            openScreen<TRep459Model>(tab, QStringLiteral("Rep459_ExpiredItems"), true);
        if (QLineEdit *items = screen->edit(QStringLiteral("F2")))
            items->setMaxLength(10);
    });
    registerReportOpener(QStringLiteral("PrintRep454"), [](QWidget *tab) {
        CriteriaScreen *screen =
            openScreen<TRep454Model>(tab, QStringLiteral("User_Daily_Rep"), true);
        // The users' list is used only while "Specific User" is ticked.
        QComboBox *users = screen->dropList(QStringLiteral("UserIdlist"));
        QCheckBox *oneUser = screen->check(QStringLiteral("cbSpecificUser"));
        if (users && oneUser) {
            // toggled fires only when the tick changes, so the first state has to be set by hand;
            // otherwise the list would keep its own state until the first click. As the connection
            // runs between the two widgets, Qt drops it when either is destroyed.
            users->setEnabled(oneUser->isChecked());
            QObject::connect(oneUser, &QCheckBox::toggled, users, &QComboBox::setEnabled);
        }
    });
}

} // namespace norvane::reports
