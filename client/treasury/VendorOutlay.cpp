/*
 * Opens the vendor outlay voucher for the purchase screens, either new and filled from an invoice
 * or on a stored voucher. The type returned by outlayType supplies the screen key and command name
 * throughout, so the right check, the window's name and the search for an open window agree. A
 * refused right surfaces as EAbort and is caught here, so callers see no exception for it.
 */
#include "client/treasury/VendorOutlay.h"

#include "client/foundation/ui/RightRefusals.h"
#include "client/foundation/ui/ScreenOpener.h"
#include "library/components/core/Exceptions.h"

#include <QPointer>

namespace norvane::treasury {

using purchasing::VendorPayModel;
using purchasing::VendorVoucher;

namespace {

const frames::vouchers::MoneyVoucherType &outlayType()
{
    return purchasing::vendorVoucherType(VendorVoucher::Outlay);
}

} // namespace

TVendorOutlay::TVendorOutlay(int transId, QWidget *parent)
    : TVendorPay(VendorVoucher::Outlay, transId, parent)
{}

TVendorOutlay *TVendorOutlay::CreateForm(QWidget *owner, int pTrans_id)
{
    return new TVendorOutlay(pTrans_id, owner);
}

TVendorOutlay *NewVendorOutlayForInvoice(int VendorId, int InvoiceId, int, Currency Amount,
                                         int StoreId)
{
    try {
        clientui::RequireOpenRight(outlayType().screenKey);
    } catch (const n47::EAbort &) {
        return nullptr; // refused: the box was shown
    }
    // QPointer turns null if the window is destroyed during show(), which the test after it relies
    // on.
    QPointer<TVendorOutlay> screen = TVendorOutlay::CreateForm(nullptr, 0);
    screen->setObjectName(outlayType().commandName);
    screen->show();
    // Only a voucher in Insert state takes the invoice's values; in another state the window is
    // returned as it stands.
    if (!screen || screen->voucher().db().state() != data::DataSetState::Insert)
        return screen;
    VendorPayModel &outlay = screen->model();
    outlay.setVendor(VendorId);
    outlay.field(QStringLiteral("Source_id"))->setAsInteger(InvoiceId);
    outlay.field(QStringLiteral("Source_type"))->setAsInteger(5);
    outlay.field(QStringLiteral("Source_Store_id"))->setAsInteger(StoreId);
    outlay.field(QStringLiteral("Debits"))->setAsCurrency(Amount);
    return screen;
}

void OpenVendorOutlay(int VoucherId)
{
    const auto &type = outlayType();
    // Looked up before OpenScreen, so it is null when no outlay was open. A window created below
    // starts on VoucherId and needs no second search.
    QPointer<TVendorOutlay> open =
        qobject_cast<TVendorOutlay *>(clientui::FindOpenForm(type.commandName));
    try {
        clientui::OpenScreen(type.commandName, type.screenKey, clientui::OpenRight::Refusal,
                             [VoucherId] { return TVendorOutlay::CreateForm(nullptr, VoucherId); });
    } catch (const n47::EAbort &) {
        return; // refused: the box was shown
    }
    // A voucher being typed stays; a browsing screen moves to the invoice's voucher.
    if (open && open->voucher().db().state() == data::DataSetState::Browse)
        open->voucher().findById(VoucherId);
}

void registerVendorOutlay()
{
    frames::vouchers::registerMoneyVoucherScreen(
        outlayType(), [] { return TVendorOutlay::CreateForm(nullptr, 0); });
}

} // namespace norvane::treasury

#include "moc_VendorOutlay.cpp"
