#pragma once
// The client's data path: every data set of the program opens on a named provider of the
// server's TMethodAdmin through the one remote-call client of the program, and the single-value
// services are called with their texts encoded as the server decodes them.
//
//   dataaccess::SetProviderConnection(client.get());
//   dataaccess::OpenQuery(ds, "UCustomersQCust", "Select * From Customers");
//   ds.edit(); ...; ds.applyUpdates(0);
#include "platform/core/Currency.h"
#include "platform/data/DataSet.h"
#include "platform/rpc/Client.h"

#include <functional>

namespace norvane::dataaccess {

// The remote-call client that data sets and the services below use (not owned; null to
// release it). Data sets opened on an earlier client stay on it.
void SetProviderConnection(rpc::Client *client);
rpc::Client *ProviderConnection();

// Where failures are shown: the text is "Error: " and the message for OpenQuery, the server's
// ErrorMessage for RemoteExec. By default they are written as warnings.
void SetErrorHandler(std::function<void(const QString &)> handler);

// Closes the data set, points the provider (letter-encoded name, fully encoded SQL, no
// criteria) and opens the data set on it. Answers whether it opened; a failure is shown.
bool OpenQuery(data::DataSet &dataSet, const QString &providerName, const QString &sql);
// The same on the accounting database's providers.
bool OpenAccountQuery(data::DataSet &dataSet, const QString &providerName, const QString &sql);

// The generic services of the server: table and field names letter-encoded, criteria and
// scripts fully encoded. Errors of the call itself throw rpc::RemoteError.
QString RemoteDLookup(const QString &table, const QString &field, const QString &criteria);
QString RemoteDMax(const QString &table, const QString &field, const QString &criteria);
qint32 RemoteDCount(const QString &table, const QString &criteria);
Currency RemoteDSum(const QString &table, const QString &field, const QString &criteria);
// Runs a statement script; on false the server's ErrorMessage is shown.
bool RemoteExec(const QString &script);
// The next free key of the field (every text letter-encoded).
qint32 RemoteNextID(const QString &table, const QString &field, const QString &criteria);

} // namespace norvane::dataaccess
