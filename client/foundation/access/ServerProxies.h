#pragma once
// The five proxies of the open server connection: one instance each, made anew by every
// successful connect (TDM::ServerConnect). Each accessor throws rpc::ConnectionError while no
// connection is open.
#include "client/foundation/access/Proxies.h"

namespace norvane::access {

// Replaces the proxies by new ones on the client (in the order user security, administration,
// stock, custody, cash ledger); the data path (client/foundation/dataaccess) follows them.
void CreateProxies(rpc::Client &client);
// Frees the proxies.
void ReleaseProxies();
bool HasProxies();
// Counts the makings and releases of the proxies: a change tells that the connection in use may
// be another one.
quint64 ProxiesGeneration();

TUserSecurityClient &UserSecurityClient();
TMethodAdminClient &MethodAdminClient();
TTStockClient &StockClient();
TTCustodyClient &CustodyClient();
TCashLedgerClient &CashLedgerClient();

} // namespace norvane::access
