/*
 * Holds the one set of proxies that the accessors hand out by reference. Making or releasing the
 * set destroys the previous proxies, so a reference from an accessor must not be kept across
 * either call; a changed ProxiesGeneration tells that this has happened. The client is not owned
 * and has to outlive the set.
 */
#include "client/foundation/access/ServerProxies.h"

#include <memory>

namespace norvane::access {

namespace {

struct Proxies {
    std::unique_ptr<TUserSecurityClient> userSecurity;
    std::unique_ptr<TMethodAdminClient> methodAdmin;
    std::unique_ptr<TTStockClient> stock;
    std::unique_ptr<TTCustodyClient> custody;
    std::unique_ptr<TCashLedgerClient> cashLedger;
};

Proxies &proxies()
{
    static Proxies p;
    return p;
}

quint64 &generation()
{
    static quint64 g = 0;
    return g;
}

template <class T>
T &existing(const std::unique_ptr<T> &proxy)
{
    if (!proxy)
        throw rpc::ConnectionError(QStringLiteral("No connection to the server"));
    return *proxy;
}

} // namespace

void CreateProxies(rpc::Client &client)
{
    // The new set is built aside and moved in whole: if a step throws, the old proxies and the
    // count stay as they were.
    Proxies fresh;
    fresh.userSecurity = std::make_unique<TUserSecurityClient>(client);
    fresh.methodAdmin = std::make_unique<TMethodAdminClient>(client);
    fresh.stock = std::make_unique<TTStockClient>(client);
    fresh.custody = std::make_unique<TTCustodyClient>(client);
    fresh.cashLedger = std::make_unique<TCashLedgerClient>(client);
    proxies() = std::move(fresh);
    ++generation();
}

void ReleaseProxies()
{
    proxies() = Proxies();
    ++generation();
}

quint64 ProxiesGeneration()
{
    return generation();
}

bool HasProxies()
{
    // One member can stand for all five, because they are only set and cleared together.
    return proxies().methodAdmin != nullptr;
}

TUserSecurityClient &UserSecurityClient()
{
    return existing(proxies().userSecurity);
}
TMethodAdminClient &MethodAdminClient()
{
    return existing(proxies().methodAdmin);
}
TTStockClient &StockClient()
{
    return existing(proxies().stock);
}
TTCustodyClient &CustodyClient()
{
    return existing(proxies().custody);
}
TCashLedgerClient &CashLedgerClient()
{
    return existing(proxies().cashLedger);
}

} // namespace norvane::access
