#include "client/pos/PosScreens.h"

#include "client/foundation/access/Registries.h"
#include "client/foundation/stations/POSStation.h"
#include "client/foundation/ui/RightRefusals.h"
#include "client/foundation/ui/ScreenOpener.h"
#include "client/pos/PosCashVouchers.h"
#include "client/pos/PosBoxCheckOut.h"
#include "client/pos/PosInvoice.h"
#include "client/pos/PosInvoiceTouch.h"
#include "client/pos/PosReject.h"
#include "client/pos/SelectPOS.h"
#include "library/components/widgets/N47Boxes.h"

namespace norvane::pos {

namespace {

// The Open right, then this machine as a station (the picker may ask), then the open till to
// the front or a new one.
void openPosInvoice()
{
    n47::ShowingErrors([] {
        if (!clientui::RequireOpenRight(QStringLiteral("Pos_Invoice")))
            return;
        if (!access::EnsurePOSStation())
            return;
        clientui::OpenScreen(QStringLiteral("PosInvoice"), QStringLiteral("Pos_Invoice"),
                             clientui::OpenRight::None, [] { return TPosInvoice::CreateForm(0); });
    });
}

// The touch till: the same steps on its own key, form and opener.
void openPosInvoiceTouch()
{
    n47::ShowingErrors([] {
        if (!clientui::RequireOpenRight(QStringLiteral("Pos_Invoice_Touch")))
            return;
        if (!access::EnsurePOSStation())
            return;
        clientui::OpenScreen(QStringLiteral("PosInvoiceTouch"), QStringLiteral("Pos_Invoice_Touch"),
                             clientui::OpenRight::None,
                             [] { return TPosInvoiceTouch::CreateForm(0); });
    });
}

} // namespace

void registerPosScreens()
{
    registerPickPOSStation();
    access::RegisterProc(QStringLiteral("PosInvoice"), openPosInvoice);
    access::RegisterScreen(QStringLiteral("Pos_Invoice"), QStringLiteral("Pos invoices"),
                           QStringLiteral("فواتير نقاط بيع"));
    access::RegisterProc(QStringLiteral("PosInvoiceList"), openPosInvoiceTouch);
    access::RegisterScreen(QStringLiteral("Pos_Invoice_Touch"), QStringLiteral("Pos  invoices"),
                           QStringLiteral("فواتير نقاط بيع"));
    registerPosCashVouchers();
    registerPosBoxCheckOut();
    registerPosReject();
}

} // namespace norvane::pos
