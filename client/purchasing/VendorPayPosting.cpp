#include "client/purchasing/VendorPayPosting.h"

#include "client/foundation/access/ServerProxies.h"
#include "library/components/core/BiDi.h"
#include "library/components/core/Exceptions.h"

namespace norvane::purchasing {

void postVoucherMoney(const VoucherMoney &money)
{
    auto &ledger = access::CashLedgerClient();
    if (!ledger.UpdateVendorLedger(money.vendorId, money.vendorId, money.date, money.date,
                                   money.debits, money.credits, false))
        throw n47::Exception(ledger.ErrorMessage());
    if (money.cashBox
        && !ledger.UpdateCashLedger(money.cashDate, money.cashDate, money.credits, money.debits,
                                    n47::IsRightToLeft(), false))
        throw n47::Exception(ledger.ErrorMessage());
}

void reverseVoucherMoney(const VoucherMoney &money)
{
    auto &ledger = access::CashLedgerClient();
    if (!ledger.UpdateVendorLedger(money.vendorId, money.vendorId, money.date, money.date,
                                   -money.debits, -money.credits, false))
        n47::Abort();
    if (money.cashBox
        && !ledger.UpdateCashLedger(money.cashDate, money.cashDate, -money.credits, -money.debits,
                                    n47::IsRightToLeft(), false))
        n47::Abort();
}

} // namespace norvane::purchasing
