#include "client/reports/pos/PosReportOpeners.h"

#include "client/foundation/printing/PrintHooks.h"
#include "client/reports/browser/ReportOpeners.h"
#include "client/frames/criteria/CriteriaScreen.h"
#include "client/reports/pos/PosCashBook.h"
#include "client/reports/pos/PosTicketReports.h"
#include "client/reports/pos/SalesDocReports.h"

namespace norvane::reports {

namespace {

template <typename Model>
void registerScreen(const char *key, const char *screenKey)
{
    registerReportOpener(QString::fromLatin1(key), [screenKey](QWidget *tab) {
        openReportScreen(tab, QString::fromLatin1(screenKey), std::make_unique<Model>(), true);
    });
}

} // namespace

void registerPosReports()
{
    registerScreen<TRep429Model>("PrintRep429", "Rep429_SalesOffers");
    registerScreen<TRep432Model>("PrintRep432", "Rep432_Sales_Rejections");
    registerScreen<TRep444Model>("PrintRep444", "Rep444_POS_shift");
    registerScreen<TRep453Model>("PrintRep453", "Rep453_POS_Rejections");
    // The cash book's criteria in their own tab, as the command's window has them: the browser
    // may run where no station was opened, so it chooses the stations and dates itself.
    registerScreen<TRep470Model>("PrintRep470", "Rep470_POS_CashBook");
    printing::registerPrintPOSCashDeposit(PrintPOSCashDepositDoc);
    printing::registerPrintPOSCashDraw(PrintPOSCashDrawDoc);
    printing::registerPrintPOSCashBook(PrintPOSCashBookDoc);
}

} // namespace norvane::reports
