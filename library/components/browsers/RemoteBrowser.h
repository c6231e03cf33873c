#pragma once
// What a client browser reaches: the server browser provider of an application server class.
//
//   auto client = rpc::Client::connectTcp(host, 2013);   // logged in
//   RpcBrowserRemote remote(*client, "TMethodAdmin");
//   clientBrowser.RemoteServer = &remote;
#include "platform/data/DataPacket.h"
#include "platform/remotedata/RemoteDataProvider.h"

namespace n47 {

class BrowserRemote
{
public:
    virtual ~BrowserRemote() = default;
    // The rows of one SELECT. Throws norvane::data::DataError with the server's message.
    virtual norvane::data::DataPacket Query(const QString &sql) = 0;
};

// The server browser provider of a server class over a remote-call client (TCP or HTTP): each
// statement first asks the provider to close its data set ("ShutDown"), then sends the
// statement as the command text of its records.
class RpcBrowserRemote : public BrowserRemote
{
public:
    RpcBrowserRemote(norvane::rpc::Client &client, const QString &className);
    norvane::data::DataPacket Query(const QString &sql) override;
    // Sends a data request to the provider and answers its reply.
    norvane::rpc::Value DataRequest(const norvane::rpc::Value &data);

private:
    norvane::remotedata::RemoteDataProvider m_provider;
};

} // namespace n47
