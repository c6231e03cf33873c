/*
 * Fallback steps for a type that overrides nothing: the check is the model's own, and each picker
 * here shows a notice and returns its cancel value.
 */
#include "client/frames/vouchers/VoucherRules.h"

#include "client/foundation/access/Hooks.h"
#include "client/frames/vouchers/MoneyVoucherModel.h"

namespace norvane::frames::vouchers {

VoucherRules::~VoucherRules() = default;

void VoucherRules::check()
{
    v.checkVoucher();
}

Currency VoucherRules::pickParty()
{
    access::ShowNotAvailableYet();
    return Currency::fromUnits(-1);
}

int VoucherRules::pickInvoice(const QString &)
{
    access::ShowNotAvailableYet();
    return 0;
}

short VoucherRules::pickBank()
{
    access::ShowNotAvailableYet();
    return 0;
}

const VoucherColumns &VoucherRules::columns() const
{
    // Static, so the returned reference outlives the call.
    static const VoucherColumns vouchers;
    return vouchers;
}

} // namespace norvane::frames::vouchers
