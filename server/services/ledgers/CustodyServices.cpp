/*
 * Binds the employee custody ledger functions to the TMethodAdmin class of the rpc registry, under
 * the names by which remote callers reach them. A call passes from the registry through a wrapper,
 * Posting or Call, to the function of the custody namespace. Functions that change data also carry
 * rpc::Writes; the amounts and the validation are bound without it. No state is kept here.
 */
#include "server/services/ledgers/CustodyServices.h"

#include "server/foundation/kit/ServiceKit.h"
#include "server/services/ledgers/CustodyAmounts.h"
#include "server/services/ledgers/CustodyLedgers.h"
#include "server/services/ledgers/CustodyRebuild.h"

namespace norvane::services {

// The strings are the remote interface, so changing one breaks its callers even though the C++
// side still compiles. UpdateCashLedger, CashAmount, DeleteVoucher and others are bound under the
// same names on TCashLedger too; the class name and the custody namespace keep the two sets apart.
// The rebuilds and the repair return nothing, so they go through Call: Posting's rule needs a
// false answer, and their failures are reported in ErrorMsg instead.
void registerCustodyLedgers(rpc::Registry &registry)
{
    // A posting or deletion that answers false undoes everything the call wrote; so does a
    // failed rebuild or repair.
    registry.bind<TMethodAdmin>(QStringLiteral("TMethodAdmin"))
        .method("UpdateCashLedger", Posting<&custody::UpdateCashLedger>{}, rpc::Writes)
        .method("UpdateCustLedger", Posting<&custody::UpdateCustLedger>{}, rpc::Writes)
        .method("ValidateCashLedger", Call<&custody::ValidateCashLedger>{})
        .method("DeleteVoucher", Posting<&custody::DeleteVoucher>{}, rpc::Writes)
        .method("CashAmount", Call<&custody::CashAmount>{})
        .method("UntilDayCashAmount", Call<&custody::UntilDayCashAmount>{})
        .method("UntilDayCashInsuranceAmount", Call<&custody::UntilDayCashInsuranceAmount>{})
        .method("DayCashAmountForOthers", Call<&custody::DayCashAmountForOthers>{})
        .method("PreviousCashAmount", Call<&custody::PreviousCashAmount>{})
        .method("PreviousCashAmountUser", Call<&custody::PreviousCashAmountUser>{})
        .method("CurrentCashAmount", Call<&custody::CurrentCashAmount>{})
        .method("CurrentCashAmountUser", Call<&custody::CurrentCashAmountUser>{})
        .method("PreviousCheckAmount", Call<&custody::PreviousCheckAmount>{})
        .method("PreviousCheckAmountUser", Call<&custody::PreviousCheckAmountUser>{})
        .method("CheckAmount", Call<&custody::CheckAmount>{})
        .method("CurrentCheckAmount", Call<&custody::CurrentCheckAmount>{})
        .method("CurrentCheckAmountUser", Call<&custody::CurrentCheckAmountUser>{})
        .method("PreviousCreditCardAmount", Call<&custody::PreviousCreditCardAmount>{})
        .method("PreviousCreditCardAmountUser", Call<&custody::PreviousCreditCardAmountUser>{})
        .method("CreditCardAmount", Call<&custody::CreditCardAmount>{})
        .method("CurrentCreditCardAmount", Call<&custody::CurrentCreditCardAmount>{})
        .method("CurrentCreditCardAmountUser", Call<&custody::CurrentCreditCardAmountUser>{})
        .method("CashAmountAll", Call<&custody::CashAmountAll>{})
        .method("RecalcCashLedger", Call<&custody::RecalcCashLedger>{}, rpc::Writes)
        .method("RecalcCustLedger", Call<&custody::RecalcCustLedger>{}, rpc::Writes)
        .method("RecalcCustLedgerSp", Call<&custody::RecalcCustLedgerSp>{}, rpc::Writes)
        .method("Fix_LedgerMissingVouchers", Call<&custody::Fix_LedgerMissingVouchers>{},
                rpc::Writes);
}

} // namespace norvane::services
