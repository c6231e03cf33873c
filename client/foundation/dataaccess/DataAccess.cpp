#include "client/foundation/dataaccess/DataAccess.h"

#include "client/foundation/access/ServerProxies.h"
#include "common/shared/SharedTypes.h"
#include "library/components/core/Prompt.h"
#include "library/components/core/WireText.h"
#include "platform/remotedata/RemoteDataProvider.h"

#include <QCoreApplication>

#include <algorithm>
#include <memory>
#include <vector>

namespace norvane::dataaccess {

namespace {

using access::MethodAdminClient;

struct ProviderState {
    // The provider of the connection in use, made on its first data set.
    rpc::Client *client = nullptr;
    std::unique_ptr<remotedata::RemoteDataProvider> provider;
    // Providers of earlier connections: data sets opened on them keep working while their
    // client lives.
    std::vector<std::unique_ptr<remotedata::RemoteDataProvider>> retired;
    // Owner of the data sets made for empty variables when there is no application object.
    std::unique_ptr<QObject> owner;
};

ProviderState &state()
{
    // Process-wide; the client's user-interface thread only.
    static ProviderState s;
    return s;
}

remotedata::RemoteDataProvider &providerOf(rpc::Client &client)
{
    ProviderState &s = state();
    if (s.provider && s.client != &client)
        s.retired.push_back(std::move(s.provider));
    if (!s.provider) {
        s.provider = std::make_unique<remotedata::RemoteDataProvider>(
            client, MethodAdminClient().className());
        s.client = &client;
    }
    return *s.provider;
}

QString messageOf(const std::exception &e)
{
    return QString::fromUtf8(e.what());
}

// Opens the data set on the provider; on failure the data set is closed and error holds the
// message.
template <class Point>
bool openOnGetError(data::DataSet &dataSet, const QString &providerName, const QString &sql,
                    Point point, QString &error)
{
    try {
        dataSet.close();
        access::TMethodAdminClient &admin = MethodAdminClient();
        dataSet.setProvider(&providerOf(admin.client()));
        dataSet.setProviderName(providerName);
        // The answer is not needed: a provider that could not be pointed fails to open.
        point(admin, n47::EncryptStr(providerName), n47::FullEncode(sql));
        dataSet.open();
        return true;
    } catch (const std::exception &e) {
        try {
            dataSet.close();
        } catch (const std::exception &) {
        }
        error = messageOf(e);
        return false;
    }
}

template <class Point>
bool openOn(data::DataSet &dataSet, const QString &providerName, const QString &sql, Point point)
{
    QString error;
    if (openOnGetError(dataSet, providerName, sql, point, error))
        return true;
    n47::PromptError(QStringLiteral("Error: ") + error);
    return false;
}

void pointQuery(access::TMethodAdminClient &a, const QString &name, const QString &text)
{
    a.SetProviderSQLEncr(name, text, QString());
}

void pointAccountQuery(access::TMethodAdminClient &a, const QString &name, const QString &text)
{
    a.SetAccountProviderSQLEncr(name, text, QString());
}

bool openQuery(data::DataSet &ds, const QString &providerName, const QString &sql)
{
    return openOn(ds, providerName, sql, pointQuery);
}

bool openAccountQuery(data::DataSet &ds, const QString &providerName, const QString &sql)
{
    return openOn(ds, providerName, sql, pointAccountQuery);
}

// The server's text of the refused apply; the apply's own text when it cannot be asked.
QString serverError(const QString &fallback)
{
    try {
        const QString text = MethodAdminClient().ErrorMessage();
        return text.isEmpty() ? fallback : text;
    } catch (const std::exception &) {
        return fallback;
    }
}

} // namespace

void SetProviderConnection(rpc::Client *client)
{
    if (client)
        access::CreateProxies(*client);
    else
        access::ReleaseProxies();
}

rpc::Client *ProviderConnection()
{
    return access::HasProxies() ? &MethodAdminClient().client() : nullptr;
}

QObject *OpenedDataSetOwner()
{
    if (QCoreApplication *app = QCoreApplication::instance())
        return app;
    if (!state().owner)
        state().owner = std::make_unique<QObject>();
    return state().owner.get();
}

bool OpenQuery(data::DataSet &dataSet, const QString &providerName, const QString &sql)
{
    return openQuery(dataSet, providerName, sql);
}

bool OpenQuery(data::DataSet *&dataSet, const QString &providerName, const QString &sql)
{
    if (!dataSet)
        dataSet = new data::DataSet(OpenedDataSetOwner());
    return openQuery(*dataSet, providerName, sql);
}

bool OpenAccountQuery(data::DataSet &dataSet, const QString &providerName, const QString &sql)
{
    return openAccountQuery(dataSet, providerName, sql);
}

bool OpenAccountQuery(data::DataSet *&dataSet, const QString &providerName, const QString &sql)
{
    if (!dataSet) {
        n47::PromptError(QStringLiteral("Error: No data set to open"));
        return false;
    }
    return openAccountQuery(*dataSet, providerName, sql);
}

bool OpenQueryGetError(data::DataSet &dataSet, const QString &providerName, const QString &sql,
                       QString &error)
{
    return openOnGetError(dataSet, providerName, sql, pointQuery, error);
}

bool OpenAccountQueryGetError(data::DataSet &dataSet, const QString &providerName,
                              const QString &sql, QString &error)
{
    return openOnGetError(dataSet, providerName, sql, pointAccountQuery, error);
}

bool PostDataSet(data::DataSet &dataSet, const QString &providerName, bool showErrors)
{
    QString failure;
    try {
        dataSet.checkBrowseMode();
        if (dataSet.applyUpdates(0) == 0) {
            MethodAdminClient().RefreshProvider(n47::EncryptStr(providerName));
            return true;
        }
        failure = serverError(dataSet.lastApplyErrors().value(0).message);
    } catch (const std::exception &e) {
        // A failure of the call or of the data set itself: the server's last error text would
        // belong to an earlier call.
        failure = messageOf(e);
    }
    const QString text = QStringLiteral("Error: ") + failure;
    if (showErrors)
        n47::PromptError(text);
    shared::WriteDailyLog(text);
    try {
        if (dataSet.state() == data::DataSetState::Edit
            || dataSet.state() == data::DataSetState::Insert)
            dataSet.cancel();
        dataSet.cancelUpdates();
    } catch (const std::exception &e) {
        shared::WriteDailyLog(QStringLiteral("PostDataSet: ") + messageOf(e));
    }
    return false;
}

int ApplyTogether(const QList<data::DataSet *> &sets, int maxErrors)
{
    if (sets.size() == 1)
        return sets.first()->applyUpdates(maxErrors);
    QList<data::DataSet *> changed;
    QStringList names;
    QList<data::Delta> deltas;
    remotedata::RemoteDataProvider *provider = nullptr;
    bool shared = true;
    for (data::DataSet *ds : sets) {
        ds->checkBrowseMode();
        data::Delta d = ds->delta();
        if (d.isEmpty())
            continue;
        auto *own = dynamic_cast<remotedata::RemoteDataProvider *>(ds->provider());
        shared = shared && own && (!provider || own == provider);
        provider = own;
        changed << ds;
        names << ds->providerName();
        deltas << std::move(d);
    }
    if (changed.size() < 2 || !shared) {
        for (data::DataSet *ds : changed)
            if (const int errors = ds->applyUpdates(maxErrors))
                return errors;
        return 0;
    }
    const QList<data::ApplyResult> results = provider->applyUpdates(names, deltas, maxErrors);
    int errors = 0;
    bool applied = true;
    for (const data::ApplyResult &r : results) {
        errors += int(r.errors.size());
        applied = applied && r.applied;
    }
    // Refused, the results say so one by one and each data set keeps its change log.
    for (qsizetype i = 0; i < changed.size(); ++i)
        changed.at(i)->reconcile(deltas.at(i), results.at(i));
    return applied ? 0 : std::max(1, errors);
}

QString RemoteDLookup(const QString &table, const QString &field, const QString &criteria)
{
    return MethodAdminClient().DLookup(n47::EncryptStr(table), n47::EncryptStr(field),
                                       n47::FullEncode(criteria));
}

QString RemoteDMax(const QString &table, const QString &field, const QString &criteria)
{
    return MethodAdminClient().DMax(n47::EncryptStr(table), n47::EncryptStr(field),
                                    n47::FullEncode(criteria));
}

QString RemoteDMin(const QString &table, const QString &field, const QString &criteria)
{
    return RemoteDLookup(
        table, QStringLiteral("Min (") + field + QStringLiteral(") As The_Min_Value"), criteria);
}

qint32 RemoteDCount(const QString &table, const QString &criteria)
{
    return MethodAdminClient().DCount(n47::EncryptStr(table), n47::FullEncode(criteria));
}

Currency RemoteDSum(const QString &table, const QString &field, const QString &criteria)
{
    return MethodAdminClient().DSum(n47::EncryptStr(table), n47::EncryptStr(field),
                                    n47::FullEncode(criteria));
}

bool RemoteExec(const QString &script)
{
    QString error;
    const bool ok = RemoteExecGetError(script, error);
    if (!ok)
        n47::PromptError(error);
    return ok;
}

bool RemoteExecGetError(const QString &script, QString &errorText)
{
    access::TMethodAdminClient &admin = MethodAdminClient();
    errorText.clear();
    const bool ok = admin.Exec(n47::FullEncode(script));
    if (!ok)
        errorText = admin.ErrorMessage();
    return ok;
}

qint32 RemoteNextID(const QString &table, const QString &field, const QString &criteria)
{
    return MethodAdminClient().Get_Next_ID(n47::EncryptStr(table), n47::EncryptStr(field),
                                           n47::EncryptStr(criteria));
}

} // namespace norvane::dataaccess
