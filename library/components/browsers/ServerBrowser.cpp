/*
 * Answers client statements with rows from the server class's connection and tracks whether a data
 * set counts as open. A statement passes singleSelect before it reaches the connection, and
 * database errors leave as DataError. The open state is just a flag beside the last command text;
 * Query resets it by itself, so a "ShutDown" beforehand is not required.
 */
#include "library/components/browsers/ServerBrowser.h"

#include "library/components/browsers/BrowserItems.h"
#include "library/components/core/BiDi.h"
#include "platform/db/ResultPacket.h"
#include "platform/db/SqlScript.h"

namespace n47 {

using norvane::data::DataError;

namespace {

// The statement when it is one SELECT; otherwise the refusal.
QString singleSelect(const QString &sql)
{
    // "SELECT 1; DELETE FROM t" splits into two statements and is refused, and so is an empty
    // text, for which value(0) gives an empty string. A query that begins with WITH is refused
    // too.
    const QStringList statements = norvane::db::splitSqlScript(sql);
    const QString first = statements.value(0).trimmed();
    if (statements.size() != 1 || !first.startsWith(QStringLiteral("select"), Qt::CaseInsensitive))
        throw DataError(BiStr(QStringLiteral("يقبل المستعرض جملة استعلام واحدة فقط."),
                              QStringLiteral("The browser accepts one SELECT statement only.")));
    return first;
}

} // namespace

norvane::data::DataPacket Tk47ServerBrowser::Query(const QString &sql)
{
    // The statement comes from a client: one SELECT, nothing else.
    const QString statement = singleSelect(sql);
    if (!Connection)
        throw DataError(ConnectionNotOpenMessage());
    // Cleared before the query runs, so a failing one leaves the data set inactive while
    // m_commandText still holds the last statement that succeeded.
    m_active = false;
    try {
        norvane::data::DataPacket packet = norvane::db::packetOf(
            Connection->readOnlyQuery(statement), norvane::db::PacketFields::Local);
        m_commandText = statement;
        m_active = true;
        return packet;
    } catch (const norvane::db::Error &e) {
        throw DataError(e.message());
    }
}

int Tk47ServerBrowser::DataRequest(const QString &input)
{
    if (input.compare(QStringLiteral("ShutDown"), Qt::CaseInsensitive) == 0)
        m_active = false;
    return 0;
}

} // namespace n47

#include "moc_ServerBrowser.cpp"
