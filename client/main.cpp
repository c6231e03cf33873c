// norvane-client: the desktop client. The main window connects to the server, logs the user in
// and opens every screen from its side menu.
#include "client/custody/CustodyScreens.h"
#include "client/exchange/einvoice/EInvoiceHooks.h"
#include "client/customers/CustomerScreens.h"
#include "client/foundation/access/Registries.h"
#include "client/foundation/mainwindow/ClientMainForm.h"
#include "client/foundation/management/Management.h"
#include "client/pos/PosScreens.h"
#include "client/purchasing/PurchasingScreens.h"
#include "client/reports/ReportRegistrations.h"
#include "client/sales/SalesScreens.h"
#include "client/reports/templates/TemplateInstall.h"
#include "client/foundation/startup/ClientVersion.h"
#include "client/foundation/startup/TDM.h"
#include "client/foundation/theme/FormData.h"
#include "client/stock/StockScreens.h"
#include "client/treasury/TreasuryScreens.h"
#include "common/shared/AppTermination.h"
#include "library/components/core/ProgramPaths.h"
#include "library/components/widgets/N47Boxes.h"
#include "platform/core/HeapReuse.h"
#include "platform/ui/Application.h"

#include <QCommandLineParser>

#include <memory>

int main(int argc, char *argv[])
{
    norvane::core::keepFreedHeap();
    norvane::ui::Application app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("norvane-client"));
    QApplication::setApplicationVersion(norvane::startup::ClientVersion);

    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOption(
        {QStringLiteral("home"), QStringLiteral("Program home folder."), QStringLiteral("dir")});
    parser.process(app);
    // Ini files, logs and data live in the program home (--home, NORVANE_HOME or beside the
    // program).
    n47::InitProgramPaths(app.arguments());
    // The shipped report templates the home lacks; a file there is never replaced.
    norvane::reports::installTemplates(n47::ProgPath() + QStringLiteral("Reports/"));
    QApplication::setApplicationDisplayName(QStringLiteral("Norvane  System"));
    norvane::ui::installDialogPresenter();
    n47::InstallWidgetPrompts();
    norvane::access::registerClientFoundation();
    // Screens and commands of the client's subsystems.
    norvane::management::registerManagement();
    norvane::stock::registerStockScreens();
    norvane::customers::registerCustomerScreens();
    norvane::purchasing::registerPurchasingScreens();
    norvane::pos::registerPosScreens();
    norvane::sales::registerSalesScreens();
    norvane::reports::registerReports();
    norvane::custody::registerCustodyScreens();
    norvane::treasury::registerTreasuryScreens();
    norvane::einvoice::registerEInvoiceHooks();

    // The connection data module, the skin module, then the main window, whose timer starts
    // the connection and the login. A failure while making them is shown and ends the program.
    std::unique_ptr<norvane::theme::TFormData> formData;
    std::unique_ptr<norvane::mainwindow::TClientMainForm> mainForm;
    try {
        norvane::startup::DM();
        formData = std::make_unique<norvane::theme::TFormData>();
        mainForm = std::make_unique<norvane::mainwindow::TClientMainForm>();
    } catch (const std::exception &e) {
        n47::ShowError(QString::fromUtf8(e.what()));
        return 1;
    }
    // Ending the program at once ("Exit ", "Quit", a cancelled login) closes the connection
    // first.
    norvane::shared::SetBeforeTerminate([] { norvane::startup::DM().CloseConnection(); });
    mainForm->ShowMaximizedWindow();
    const int status = app.exec();
    mainForm.reset();
    return status;
}
