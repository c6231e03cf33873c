/*
 * Opens the vendor outlay screen either on a new voucher prefilled for an invoice or at an
 * existing voucher. Both ways ask for the Open right first and end quietly when it is refused.
 * Registration adds the command for an empty new outlay and hands both ways, with the bank picker,
 * to the treasury hooks, through which other screens reach them.
 */
#include "client/purchasing/VendorOutlay.h"

#include "client/foundation/access/TreasuryHooks.h"
#include "client/foundation/ui/RightRefusals.h"
#include "client/foundation/ui/ScreenOpener.h"
#include "client/stock/pickers/ListPickers.h"
#include "library/components/core/Exceptions.h"

#include <QPointer>

namespace norvane::purchasing {

namespace {

const frames::vouchers::MoneyVoucherType &vendorOutlayType()
{
    return vendorVoucherType(VendorVoucher::Outlay);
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
    // The right is checked before the screen is made, so a refusal leaves nothing to clean up.
    try {
        clientui::RequireOpenRight(vendorOutlayType().screenKey);
    } catch (const n47::EAbort &) {
        return nullptr; // refused: the box was shown
    }
    // The guarded pointer turns null if the screen is destroyed while being shown; the test below
    // then returns null instead of touching it.
    QPointer<TVendorOutlay> screen = TVendorOutlay::CreateForm(nullptr, 0);
    screen->setObjectName(vendorOutlayType().commandName);
    screen->show();
    // Only a voucher still being inserted is prefilled; in another state the screen is returned as
    // it stands, so no stored voucher is overwritten.
    if (!screen || screen->voucher().db().state() != data::DataSetState::Insert)
        return screen;
    VendorPayModel &outlay = screen->model();
    outlay.setVendor(VendorId);
    outlay.field(QStringLiteral("Source_id"))->setAsInteger(InvoiceId);
    // The same source type as in the vendor voucher types, written whatever invoice type the
    // caller passes.
    outlay.field(QStringLiteral("Source_type"))->setAsInteger(5);
    outlay.field(QStringLiteral("Source_Store_id"))->setAsInteger(StoreId);
    outlay.field(QStringLiteral("Debits"))->setAsCurrency(Amount);
    return screen;
}

void OpenVendorOutlay(int VoucherId)
{
    const auto &type = vendorOutlayType();
    // Looked up before OpenScreen, so it is null when the screen is made below: that one already
    // starts at VoucherId, and only a screen that was open before has to move.
    QPointer<TVendorOutlay> open =
        qobject_cast<TVendorOutlay *>(clientui::FindOpenForm(type.commandName));
    try {
        clientui::OpenScreen(
            type.commandName, type.screenKey, clientui::OpenRight::Refusal,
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
        vendorOutlayType(), [] { return TVendorOutlay::CreateForm(nullptr, 0); });
    access::registerTreasuryHooks(
        {[](bool activeOnly) { return short(stock::PickBank(activeOnly)); },
         [](int vendorId, int invoiceId, int invoiceType, Currency amount, short storeId) {
             NewVendorOutlayForInvoice(vendorId, invoiceId, invoiceType, amount, storeId);
         },
         [](int voucherId) { OpenVendorOutlay(voucherId); }});
}

} // namespace norvane::purchasing

#include "moc_VendorOutlay.cpp"
