#include "client/foundation/dataaccess/DataAccess.h"

#include "client/foundation/access/ServerProxies.h"
#include "common/shared/SharedTypes.h"
#include "library/components/core/Prompt.h"
#include "library/components/core/WireText.h"
#include "platform/remotedata/RemoteDataProvider.h"

#include <QCoreApplication>
#include <QHash>

#include <algorithm>
#include <memory>

namespace norvane::dataaccess {

namespace {

using access::MethodAdminClient;

// Points a provider of the session: its letter-encoded name and fully encoded SQL.
using PointFn = void (*)(access::TMethodAdminClient &, const QString &, const QString &);

// The provider of the connection in use when it is asked: made for each call, it holds nothing
// that a change of connection could leave behind.
remotedata::RemoteDataProvider providerInUse()
{
    access::TMethodAdminClient &admin = MethodAdminClient();
    return remotedata::RemoteDataProvider(admin.client(), admin.className());
}

// The provider every data set opened here stands on. Each call goes to the connection in use
// when it is made, so a data set saves in the same session as the proxies that bracket its save
// (one transaction, one user's rights), whichever connection was in use when it opened. The
// server's providers belong to a session: one pointed on an earlier connection is pointed again,
// with the same text, before its first call on the connection in use.
class ConnectionInUse final : public data::DataProvider
{
public:
    // Called when a data set's provider was pointed on the connection in use.
    void pointed(const QString &providerName, PointFn point, const QString &name,
                 const QString &sql)
    {
        m_pointings.insert(providerName.toLower(),
                           {point, name, sql, access::ProxiesGeneration()});
    }

    data::DataPacket getRecords(const QString &providerName) override
    {
        pointHere(providerName);
        return providerInUse().getRecords(providerName);
    }
    data::ApplyResult applyUpdates(const QString &providerName, const data::Delta &delta,
                                   int maxErrors) override
    {
        pointHere(providerName);
        return providerInUse().applyUpdates(providerName, delta, maxErrors);
    }
    bool takesBinaryDelta() const override
    {
        return access::HasProxies() && providerInUse().takesBinaryDelta();
    }
    data::ApplyResult applyBinaryUpdates(const QString &providerName, const QByteArray &delta,
                                         int maxErrors) override
    {
        pointHere(providerName);
        return providerInUse().applyBinaryUpdates(providerName, delta, maxErrors);
    }
    QList<data::ApplyResult> applyUpdates(const QStringList &providerNames,
                                          const QList<data::Delta> &deltas, int maxErrors)
    {
        for (const QString &name : providerNames)
            pointHere(name);
        return providerInUse().applyUpdates(providerNames, deltas, maxErrors);
    }

private:
    struct Pointing {
        PointFn point;
        QString name;
        QString sql;
        quint64 generation; // of the proxies it was pointed through
    };

    void pointHere(const QString &providerName)
    {
        const auto it = m_pointings.find(providerName.toLower());
        const quint64 now = access::ProxiesGeneration();
        if (it == m_pointings.end() || it->generation == now)
            return;
        it->point(MethodAdminClient(), it->name, it->sql);
        it->generation = now;
    }

    QHash<QString, Pointing> m_pointings; // by provider name, lower case
};

struct ProviderState {
    ConnectionInUse provider;
    // Owner of the data sets made for empty variables when there is no application object.
    std::unique_ptr<QObject> owner;
};

ProviderState &state()
{
    // Process-wide; the client's user-interface thread only.
    static ProviderState s;
    return s;
}

QString messageOf(const std::exception &e)
{
    return QString::fromUtf8(e.what());
}

// Opens the data set on the provider; on failure the data set is closed and error holds the
// message.
bool openOnGetError(data::DataSet &dataSet, const QString &providerName, const QString &sql,
                    PointFn point, QString &error)
{
    try {
        dataSet.close();
        access::TMethodAdminClient &admin = MethodAdminClient();
        dataSet.setProvider(&state().provider);
        dataSet.setProviderName(providerName);
        // The answer is not needed: a provider that could not be pointed fails to open.
        const QString name = n47::EncryptStr(providerName);
        const QString text = n47::FullEncode(sql);
        point(admin, name, text);
        state().provider.pointed(providerName, point, name, text);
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

bool openOn(data::DataSet &dataSet, const QString &providerName, const QString &sql, PointFn point)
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

bool ReadQuery(data::DataSet &dataSet, const QString &providerName, const QString &sql)
{
    try {
        dataSet.close();
        dataSet.loadPacket(providerInUse().getRecords(providerName, sql));
        return true;
    } catch (const std::exception &e) {
        try {
            dataSet.close();
        } catch (const std::exception &) {
        }
        n47::PromptError(QStringLiteral("Error: ") + messageOf(e));
        return false;
    }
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
        if (dataSet.isEditing())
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
    bool shared = true;
    for (data::DataSet *ds : sets) {
        ds->checkBrowseMode();
        data::Delta d = ds->delta();
        if (d.isEmpty())
            continue;
        shared = shared && ds->provider() == &state().provider;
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
    const QList<data::ApplyResult> results =
        state().provider.applyUpdates(names, deltas, maxErrors);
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
