#pragma once
// The client's provider: a data set opens and saves through the remote methods AS_GetRecords and
// AS_ApplyUpdates of the server class that holds its providers.
//
//   rpc::Client &client = ...;                       // TCP or HTTP
//   remotedata::RemoteDataProvider remote(client);   // class "TMethodAdmin"
//   ds.setProvider(&remote);
//   ds.setProviderName("Cust");
//   ds.open();  ...  ds.applyUpdates(0);
#include "platform/data/DataSet.h"
#include "platform/rpc/Client.h"
#include "platform/rpc/Session.h"

namespace norvane::remotedata {

class RemoteDataProvider : public data::DataProvider {
public:
    explicit RemoteDataProvider(rpc::Client &client,
                                QString className = QStringLiteral("TMethodAdmin"));

    // Throw rpc::Error (the server's message) or data::DataError (a malformed answer).
    data::DataPacket getRecords(const QString &providerName) override;
    data::ApplyResult applyUpdates(const QString &providerName, const data::Delta &delta,
                                   int maxErrors) override;

private:
    rpc::Client &m_client;
    QString m_className;
    rpc::Transport m_transport;
};

} // namespace norvane::remotedata
