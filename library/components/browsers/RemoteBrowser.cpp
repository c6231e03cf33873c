/*
 * Carries a client browser's statements and data requests to the server's browser provider by
 * remote calls. Both go through asDataError, so callers have one error type to catch for a failed
 * call.
 */
#include "library/components/browsers/RemoteBrowser.h"

#include "library/components/browsers/ServerBrowser.h"

namespace n47 {

namespace {

// A failed call (the server's message or a broken connection) as the browsers' data error.
template <class F>
auto asDataError(F &&call)
{
    // Only rpc::Error is translated; other exceptions pass through unchanged.
    try {
        return call();
    } catch (const norvane::rpc::Error &e) {
        throw norvane::data::DataError(e.message());
    }
}

} // namespace

RpcBrowserRemote::RpcBrowserRemote(norvane::rpc::Client &client, const QString &className)
    : m_provider(client, className)
{}

norvane::data::DataPacket RpcBrowserRemote::Query(const QString &sql)
{
    return asDataError([&] {
        // Sent first and inside the same wrapper: if this request fails, the statement is not
        // sent.
        m_provider.dataRequest(Tk47ServerBrowser::ProviderName(), QStringLiteral("ShutDown"));
        return m_provider.getRecords(Tk47ServerBrowser::ProviderName(), sql);
    });
}

norvane::rpc::Value RpcBrowserRemote::DataRequest(const norvane::rpc::Value &data)
{
    return asDataError(
        [&] { return m_provider.dataRequest(Tk47ServerBrowser::ProviderName(), data); });
}

} // namespace n47
