#include "client/foundation/dataaccess/DataAccess.h"

#include "library/components/core/WireText.h"
#include "platform/remotedata/RemoteDataProvider.h"

#include <memory>
#include <vector>

namespace norvane::dataaccess {

namespace {

const QString adminClass = QStringLiteral("TMethodAdmin");

struct ProviderConnectionState {
    rpc::Client *client = nullptr;
    std::unique_ptr<remotedata::RemoteDataProvider> provider;
    // Providers of earlier connections: data sets opened on them keep working while their
    // client lives.
    std::vector<std::unique_ptr<remotedata::RemoteDataProvider>> retired;
    std::function<void(const QString &)> showError;
};

ProviderConnectionState &state()
{
    // Process-wide; the client's user-interface thread only.
    static ProviderConnectionState s;
    return s;
}

rpc::Client &client()
{
    if (!state().client)
        throw rpc::Error(QStringLiteral("No connection to the server"));
    return *state().client;
}

void show(const QString &text)
{
    if (state().showError)
        state().showError(text);
    else
        qWarning("%s", qPrintable(text));
}

QList<rpc::Value> callAdmin(const QString &method, const QList<rpc::Value> &args)
{
    return client().call(adminClass, method, args);
}

bool openOn(const QString &pointMethod, data::DataSet &dataSet, const QString &providerName,
            const QString &sql)
{
    try {
        dataSet.close();
        rpc::Client &c = client();
        if (!state().provider)
            state().provider = std::make_unique<remotedata::RemoteDataProvider>(c, adminClass);
        dataSet.setProvider(state().provider.get());
        dataSet.setProviderName(providerName);
        // The answer is not needed: a provider that could not be pointed fails to open.
        c.call(adminClass, pointMethod,
               {n47::EncryptStr(providerName), n47::FullEncode(sql), QString()});
        dataSet.open();
        return true;
    } catch (const std::exception &e) {
        show(QStringLiteral("Error: ") + QString::fromUtf8(e.what()));
        return false;
    }
}

} // namespace

void SetProviderConnection(rpc::Client *client)
{
    if (client == state().client)
        return;
    if (state().provider)
        state().retired.push_back(std::move(state().provider));
    state().client = client;
}

rpc::Client *ProviderConnection() { return state().client; }

void SetErrorHandler(std::function<void(const QString &)> handler)
{
    state().showError = std::move(handler);
}

bool OpenQuery(data::DataSet &dataSet, const QString &providerName, const QString &sql)
{
    return openOn(QStringLiteral("SetProviderSQLEncr"), dataSet, providerName, sql);
}

bool OpenAccountQuery(data::DataSet &dataSet, const QString &providerName, const QString &sql)
{
    return openOn(QStringLiteral("SetAccountProviderSQLEncr"), dataSet, providerName, sql);
}

QString RemoteDLookup(const QString &table, const QString &field, const QString &criteria)
{
    return callAdmin(QStringLiteral("DLookup"), {n47::EncryptStr(table), n47::EncryptStr(field),
                                                 n47::FullEncode(criteria)})
        .value(0)
        .toString();
}

QString RemoteDMax(const QString &table, const QString &field, const QString &criteria)
{
    return callAdmin(QStringLiteral("DMax"), {n47::EncryptStr(table), n47::EncryptStr(field),
                                              n47::FullEncode(criteria)})
        .value(0)
        .toString();
}

qint32 RemoteDCount(const QString &table, const QString &criteria)
{
    return callAdmin(QStringLiteral("DCount"), {n47::EncryptStr(table), n47::FullEncode(criteria)})
        .value(0)
        .toInt32();
}

Currency RemoteDSum(const QString &table, const QString &field, const QString &criteria)
{
    return callAdmin(QStringLiteral("DSum"), {n47::EncryptStr(table), n47::EncryptStr(field),
                                              n47::FullEncode(criteria)})
        .value(0)
        .toCurrency();
}

bool RemoteExec(const QString &script)
{
    const bool ok = callAdmin(QStringLiteral("Exec"), {n47::FullEncode(script)}).value(0).toBool();
    if (!ok)
        show(callAdmin(QStringLiteral("ErrorMessage"), {}).value(0).toString());
    return ok;
}

qint32 RemoteNextID(const QString &table, const QString &field, const QString &criteria)
{
    return callAdmin(QStringLiteral("Get_Next_ID"),
                     {n47::EncryptStr(table), n47::EncryptStr(field), n47::EncryptStr(criteria)})
        .value(0)
        .toInt32();
}

} // namespace norvane::dataaccess
