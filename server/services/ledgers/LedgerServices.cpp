/*
 * Publishes the cash-ledger service on the TCashLedger class of the rpc registry, covering vendor,
 * customer, shop cash and station cash work. Each remote name leads through a Posting or Call
 * wrapper to a free function declared in one of the included ledger headers. Methods that change
 * data are flagged rpc::Writes, and the balance and amount queries are not. The till stations are
 * set up before the binding starts.
 */
#include "server/services/ledgers/LedgerServices.h"

#include "server/foundation/kit/ServiceKit.h"
#include "server/foundation/kit/TillStation.h"
#include "server/services/ledgers/AccountLedgers.h"
#include "server/services/ledgers/Balances.h"
#include "server/services/ledgers/StationCash.h"
#include "server/services/ledgers/TillPayment.h"
#include "server/services/ledgers/TillReturnRefund.h"
#include "server/services/ledgers/VoucherDeletion.h"

namespace norvane::services {

// The names are what remote callers use, so they must stay stable even if a C++ function is
// renamed. UpdateVendorLedgerRep and UpdateCustLedgerRep write but are bound with Call, so
// Posting's rule on a false answer is not applied to them.
void registerLedgerServices(rpc::Registry &registry)
{
    // Stands ahead of the bindings, so its work is done before the first TCashLedger method is
    // registered.
    holdTillsToTheirStations();
    // A posting that answers false undoes everything the call wrote. UpdatePurchaseOrder and
    // POSUpdateCashLedgerByDate take data-set fields and are called in-process only.
    registry.bind<TCashLedger>(QStringLiteral("TCashLedger"))
        .method("ErrorMessage", Call<&ErrorMessage>{})
        .method("ErrorMessageCode", Call<&ErrorMessageCode>{})
        .method("UpdateAccLedger", Posting<&UpdateAccLedger>{}, rpc::Writes)
        .method("UpdateVendorLedger", Posting<&UpdateVendorLedger>{}, rpc::Writes)
        .method("UpdateCustLedger", Posting<&UpdateCustLedger>{}, rpc::Writes)
        .method("UpdateCashLedger", Posting<&UpdateCashLedger>{}, rpc::Writes)
        .method("UpdateVendorLedgerRep", Call<&UpdateVendorLedgerRep>{}, rpc::Writes)
        .method("UpdateCustLedgerRep", Call<&UpdateCustLedgerRep>{}, rpc::Writes)
        .method("VendorBalance", Call<&VendorBalance>{})
        .method("CustBalance", Call<&CustBalance>{})
        .method("CashBalance", Call<&CashBalance>{})
        .method("VendorBalanceBefore", Call<&VendorBalanceBefore>{})
        .method("CustBalanceBefore", Call<&CustBalanceBefore>{})
        .method("CashAmount", Call<&CashAmount>{})
        .method("ValidateCashLedger", Call<&ValidateCashLedger>{})
        .method("CreditsAvail", Call<&CreditsAvail>{})
        .method("DeleteVoucher", Posting<&DeleteVoucher>{}, rpc::Writes)
        .method("POSCashAmount", Call<&POSCashAmount>{})
        .method("POSValidateCashLedger", Call<&POSValidateCashLedger>{})
        .method("POSDoUpdateCashLedger", Posting<&POSDoUpdateCashLedger>{}, rpc::Writes)
        .method("POSDeleteVoucher", Posting<&POSDeleteVoucher>{}, rpc::Writes)
        .method("PayPOSTicket", Posting<&PayPOSTicket>{}, rpc::Writes)
        .method("SettlePOSReturn", Posting<&SettlePOSReturn>{}, rpc::Writes);
}

} // namespace norvane::services
