/*
 * Labels a purchase voucher's money as a vendor's and passes it to the shared voucher postings;
 * posting and reversal use the same conversion.
 */
#include "client/purchasing/VendorPayPosting.h"

#include "client/frames/vouchers/VoucherMoney.h"

namespace norvane::purchasing {

namespace {

frames::vouchers::VoucherMoney onVendor(const VoucherMoney &money)
{
    // Filled by position, so the order here must follow the target struct's members.
    return {frames::vouchers::Party::Vendor,
            Currency::fromUnits(money.vendorId),
            money.date,
            money.cashDate,
            money.debits,
            money.credits,
            money.cashBox};
}

} // namespace

void postVoucherMoney(const VoucherMoney &money)
{
    frames::vouchers::postVoucherMoney(onVendor(money));
}

void reverseVoucherMoney(const VoucherMoney &money)
{
    frames::vouchers::reverseVoucherMoney(onVendor(money));
}

} // namespace norvane::purchasing
