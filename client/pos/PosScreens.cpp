/*
 * Registers the point-of-sale commands and screens and opens the two tills. Both tills go through
 * openTill, which differs only in the till class, screen key and form name, so their checks stay
 * the same. registerPosScreens ties command names to the open functions and screen keys to their
 * bilingual titles, then calls the other screens' own registrations.
 */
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
#include "client/pos/ReceiptOptions.h"
#include "client/pos/SelectPOS.h"
#include "library/components/widgets/N47Boxes.h"

namespace norvane::pos {

namespace {

// The Open right on the till's key, then this machine as a station (the picker may ask), then
// the open till (form formName) to the front or a new one.
template <class Till>
void openTill(const QString &screenKey, const QString &formName)
{
    n47::ShowingErrors([&] {
        if (!clientui::RequireOpenRight(screenKey))
            return;
        // Stops before a till exists when this machine has no station, because a ticket is
        // numbered and filtered by its station.
        if (!access::EnsurePOSStation())
            return;
        // OpenRight::None, since the right was already required above; CreateForm(0) starts
        // without a given ticket number.
        clientui::OpenScreen(formName, screenKey, clientui::OpenRight::None,
                             [] { return Till::CreateForm(0); });
    });
}

void openPosInvoice()
{
    openTill<TPosInvoice>(QStringLiteral("Pos_Invoice"), QStringLiteral("PosInvoice"));
}

void openPosInvoiceTouch()
{
    openTill<TPosInvoiceTouch>(QStringLiteral("Pos_Invoice_Touch"),
                               QStringLiteral("PosInvoiceTouch"));
}

} // namespace

void registerPosScreens()
{
    registerPickPOSStation();
    access::RegisterProc(QStringLiteral("PosInvoice"), openPosInvoice);
    access::RegisterScreen(QStringLiteral("Pos_Invoice"), QStringLiteral("Pos invoices"),
                           QStringLiteral("فواتير نقاط بيع"));
    // The touch till's command is PosInvoiceList, the same name PosTicketType gives its document
    // type.
    access::RegisterProc(QStringLiteral("PosInvoiceList"), openPosInvoiceTouch);
    access::RegisterScreen(QStringLiteral("Pos_Invoice_Touch"), QStringLiteral("Pos  invoices"),
                           QStringLiteral("فواتير نقاط بيع"));
    registerPosCashVouchers();
    registerPosBoxCheckOut();
    registerPosReject();
    registerReceiptOptions();
}

} // namespace norvane::pos
