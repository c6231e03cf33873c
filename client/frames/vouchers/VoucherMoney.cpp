/*
 * Moves a voucher's debits and credits on the party's ledger and then, when it passes through the
 * cash box, on the cash ledger. Posting and taking back share one routine and differ only in the
 * sign and in how a refusal ends.
 */
#include "client/frames/vouchers/VoucherMoney.h"

#include "client/foundation/access/ServerProxies.h"
#include "library/components/core/BiDi.h"
#include "library/components/core/Exceptions.h"

namespace norvane::frames::vouchers {

namespace {

// One posting of the amounts (signed) on the party's ledger and the box; false when refused.
bool post(const VoucherMoney &money, int sign)
{
    auto &ledger = access::CashLedgerClient();
    const Currency debits = sign < 0 ? -money.debits : money.debits;
    const Currency credits = sign < 0 ? -money.credits : money.credits;
    switch (money.party) {
    case Party::Vendor: {
        // The vendor ledger takes a whole number, so the scaled units are divided back: party 3 is
        // held as 3 x Scale and gives 3.
        const int vendor = int(money.partyId.raw() / Currency::Scale);
        if (!ledger.UpdateVendorLedger(vendor, vendor, money.date, money.date, debits, credits,
                                       false))
            return false;
        break;
    }
    case Party::Customer:
        if (!ledger.UpdateCustLedger(money.partyId, money.partyId, money.date, money.date, debits,
                                     credits, false))
            return false;
        break;
    case Party::None:
    case Party::Own:
        break;
    }
    // A refusal here comes after the party's ledger has moved, so undoing that is left to the
    // caller's transaction.
    return !money.cashBox
           || ledger.UpdateCashLedger(money.cashDate, money.cashDate, credits, debits,
                                      n47::IsRightToLeft(), false);
}

} // namespace

void postVoucherMoney(const VoucherMoney &money)
{
    if (!post(money, 1))
        throw n47::Exception(access::CashLedgerClient().ErrorMessage());
}

void reverseVoucherMoney(const VoucherMoney &money)
{
    if (!post(money, -1))
        n47::Abort();
}

} // namespace norvane::frames::vouchers
