#pragma once
// The client's data path: every data set of the program opens on a named provider of the
// server's TMethodAdmin, and every call of it goes through the administration proxy of the open
// connection (access::MethodAdminClient()), its texts encoded as the server decodes them.
//
//   dataaccess::OpenQuery(ds, "UCustomersQCust", "Select * From Customers");
//   ds.edit(); ...; ds.post();
//   dataaccess::PostDataSet(ds, "UCustomersQCust", true);
//
// Failures are shown through the prompt service as error boxes (n47::PromptError).
#include "platform/core/Currency.h"
#include "platform/data/DataSet.h"
#include "platform/rpc/Client.h"

namespace norvane::dataaccess {

// Makes the proxies of the five server classes on the client, so that the data path uses it;
// null releases them (the same as access::CreateProxies / access::ReleaseProxies). Data sets
// opened earlier read and save through it from then on.
void SetProviderConnection(rpc::Client *client);
// The client of the open connection's proxies; null when there is none.
rpc::Client *ProviderConnection();

// Closes the data set, points the provider (letter-encoded name, fully encoded SQL, no
// criteria) and opens the data set on it. Answers whether it opened; a failure shows
// "Error: " and the message, and leaves the data set closed.
bool OpenQuery(data::DataSet &dataSet, const QString &providerName, const QString &sql);
// The same for a data set variable: an empty one (null) first gets a new data set, kept by the
// process-wide owner of such data sets until the program ends.
bool OpenQuery(data::DataSet *&dataSet, const QString &providerName, const QString &sql);
// The same on the accounting database's providers. A null variable is not filled: it gives the
// error box.
bool OpenAccountQuery(data::DataSet &dataSet, const QString &providerName, const QString &sql);
bool OpenAccountQuery(data::DataSet *&dataSet, const QString &providerName, const QString &sql);

// The same without the error box: on failure error holds the message (pickers show it under
// their own window name).
bool OpenQueryGetError(data::DataSet &dataSet, const QString &providerName, const QString &sql,
                       QString &error);
bool OpenAccountQueryGetError(data::DataSet &dataSet, const QString &providerName,
                              const QString &sql, QString &error);

// The rows of a statement in one call, for a data set that only reads them: the provider is
// pointed at the statement and read at once, and the data set is loaded, not opened on it (it
// saves nothing). A failure shows "Error: " and the message and leaves the data set closed.
bool ReadQuery(data::DataSet &dataSet, const QString &providerName, const QString &sql);

// The data sets that OpenQuery made for empty variables.
QObject *OpenedDataSetOwner();

// Posts a pending edit, applies the changes to the provider with no error allowed and lets the
// server re-read the provider (RefreshProvider). On failure: an error box "Error: " and the
// server's ErrorMessage when showErrors, the same text in the daily log always, and the data
// set's pending changes cancelled. Answers whether the changes were saved.
bool PostDataSet(data::DataSet &dataSet, const QString &providerName, bool showErrors);

// Applies the changes of several data sets in one call, in the order given and all or none (data
// sets without changes are left out). Answers 0 when all were applied and taken, else the number
// of errors: the refused data set holds them (lastApplyErrors()), no data set took anything and
// every change log stays. Data sets opened here share one provider; others apply one by one.
int ApplyTogether(const QList<data::DataSet *> &sets, int maxErrors = 0);

// The generic services of the server: table and field names letter-encoded, criteria and
// scripts fully encoded. Errors of the call itself (rpc::Error) reach the caller.
// The text of the first column of the first row; "0" when there is none or it is NULL.
QString RemoteDLookup(const QString &table, const QString &field, const QString &criteria);
QString RemoteDMax(const QString &table, const QString &field, const QString &criteria);
// "Min (field) As The_Min_Value" through RemoteDLookup; "0" over no rows.
QString RemoteDMin(const QString &table, const QString &field, const QString &criteria);
qint32 RemoteDCount(const QString &table, const QString &criteria);
Currency RemoteDSum(const QString &table, const QString &field, const QString &criteria);
// Runs a statement script (statements separated by ';'); on false the server's ErrorMessage is
// shown in an error box.
bool RemoteExec(const QString &script);
// The same, the server's ErrorMessage put into errorText instead of shown (empty on success).
bool RemoteExecGetError(const QString &script, QString &errorText);
// The next free key of the field (every text letter-encoded).
qint32 RemoteNextID(const QString &table, const QString &field, const QString &criteria);

} // namespace norvane::dataaccess
