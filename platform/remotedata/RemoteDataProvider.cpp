/*
 * Forwards a data set's opening and saving to methods of one server class, called by name through
 * the client. Deltas are packed in the form that suits the connection's transport, and the result
 * is taken from the last value of the answer, because out parameters come before it. Single saves,
 * from a Delta or from its binary form, meet in apply(). Except in dataRequest(), an empty answer
 * is an error.
 */
#include "platform/remotedata/RemoteDataProvider.h"

#include "platform/remotedata/ProviderWire.h"

namespace norvane::remotedata {

// The transport is settled here once: a client that is not an HttpClient counts as TCP. The client
// is held by reference and must outlive this object.
RemoteDataProvider::RemoteDataProvider(rpc::Client &client, QString className)
    : m_client(client), m_className(std::move(className)),
      m_transport(dynamic_cast<rpc::HttpClient *>(&client) ? rpc::Transport::Http
                                                           : rpc::Transport::Tcp)
{}

data::DataPacket RemoteDataProvider::getRecords(const QString &providerName)
{
    const QList<rpc::Value> answer =
        m_client.call(m_className, QStringLiteral("AS_GetRecords"), {providerName});
    // Checked first because last() must not be called on an empty list.
    if (answer.isEmpty())
        throw data::DataError(QStringLiteral("Malformed data packet"));
    return packetFromValue(answer.last());
}

data::DataPacket RemoteDataProvider::getRecords(const QString &providerName,
                                                const QString &commandText)
{
    const QList<rpc::Value> answer = m_client.call(
        m_className, QStringLiteral("AS_GetCommandRecords"), {providerName, commandText});
    if (answer.isEmpty())
        throw data::DataError(QStringLiteral("Malformed data packet"));
    return packetFromValue(answer.last());
}

rpc::Value RemoteDataProvider::dataRequest(const QString &providerName, const rpc::Value &data)
{
    const QList<rpc::Value> answer =
        m_client.call(m_className, QStringLiteral("AS_DataRequest"), {providerName, data});
    // An empty answer is no error here: the caller gets a default-constructed Value.
    return answer.isEmpty() ? rpc::Value() : answer.last();
}

data::ApplyResult RemoteDataProvider::applyUpdates(const QString &providerName,
                                                   const data::Delta &delta, int maxErrors)
{
    return apply(providerName, deltaValue(delta, m_transport), maxErrors);
}

data::ApplyResult RemoteDataProvider::applyBinaryUpdates(const QString &providerName,
                                                         const QByteArray &delta, int maxErrors)
{
    // HTTP carries JSON, so the bytes are parsed into a Delta again and take the other path; on
    // TCP they go out as they are, with no decoding.
    if (m_transport != rpc::Transport::Tcp)
        return applyUpdates(providerName, data::Delta::fromBinary(delta), maxErrors);
    return apply(providerName, rpc::Value::stream(delta), maxErrors);
}

data::ApplyResult RemoteDataProvider::apply(const QString &providerName, const rpc::Value &delta,
                                            int maxErrors)
{
    // Answers the error count (out), then the result.
    const QList<rpc::Value> answer = m_client.call(m_className, QStringLiteral("AS_ApplyUpdates"),
                                                   {providerName, delta, qint32(maxErrors)});
    if (answer.isEmpty())
        throw data::DataError(QStringLiteral("Malformed data packet"));
    return applyResultFromValue(answer.last());
}

QList<data::ApplyResult> RemoteDataProvider::applyUpdates(const QStringList &providerNames,
                                                          const QList<data::Delta> &deltas,
                                                          int maxErrors)
{
    // The names travel as one comma-joined string, such as "Cust,Orders", in the same order as the
    // deltas.
    const QList<rpc::Value> answer = m_client.call(
        m_className, QStringLiteral("AS_ApplyUpdatesList"),
        {providerNames.join(u','), deltaListValue(deltas, m_transport), qint32(maxErrors)});
    if (answer.isEmpty())
        throw data::DataError(QStringLiteral("Malformed data packet"));
    QList<data::ApplyResult> results = applyResultListFromValue(answer.last());
    // Results belong to deltas by position, so a list of another length could not be matched to
    // them.
    if (results.size() != deltas.size())
        throw data::DataError(QStringLiteral("Malformed data packet"));
    return results;
}

} // namespace norvane::remotedata
