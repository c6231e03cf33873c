#pragma once
// The client's provider: a data set opens and saves through the remote methods AS_GetRecords and
// AS_ApplyUpdates of the server class that holds its providers (AS_ApplyUpdatesList saves
// several data sets in one call). Providers that take the
// client's command text open through AS_GetCommandRecords, and AS_DataRequest carries a
// client's request to a provider.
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

class RemoteDataProvider : public data::DataProvider
{
public:
    explicit RemoteDataProvider(rpc::Client &client,
                                QString className = QStringLiteral("TMethodAdmin"));

    // Throw rpc::Error (the server's message) or data::DataError (a malformed answer).
    data::DataPacket getRecords(const QString &providerName) override;
    data::ApplyResult applyUpdates(const QString &providerName, const data::Delta &delta,
                                   int maxErrors) override;
    // On TCP the delta's binary form goes out as the data set wrote it.
    bool takesBinaryDelta() const override { return m_transport == rpc::Transport::Tcp; }
    data::ApplyResult applyBinaryUpdates(const QString &providerName, const QByteArray &delta,
                                         int maxErrors) override;
    // The deltas of several providers in one call (AS_ApplyUpdatesList), applied in order and
    // all or none: one result each, none of them applied when one is refused.
    QList<data::ApplyResult> applyUpdates(const QStringList &providerNames,
                                          const QList<data::Delta> &deltas, int maxErrors);
    // The rows of the client's command text (only providers that take one accept it).
    data::DataPacket getRecords(const QString &providerName, const QString &commandText);
    // The provider's answer to a data request.
    rpc::Value dataRequest(const QString &providerName, const rpc::Value &data);

private:
    data::ApplyResult apply(const QString &providerName, const rpc::Value &delta, int maxErrors);

    rpc::Client &m_client;
    QString m_className;
    rpc::Transport m_transport;
};

} // namespace norvane::remotedata
