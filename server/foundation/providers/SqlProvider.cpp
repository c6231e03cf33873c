#include "server/foundation/providers/SqlProvider.h"

#include "platform/db/ResultPacket.h"

namespace norvane::providers {

namespace {

// An apply refused as a whole, before any row.
data::ApplyResult refused(const QString &message)
{
    data::ApplyResult r;
    r.errors << data::ApplyResult::RowError{-1, 2, message};
    return r;
}

} // namespace

void SqlProvider::setCommandText(const QString &sql)
{
    if (sql != m_commandText)
        m_fields.clear();
    m_commandText = sql;
}

data::DataPacket SqlProvider::getRecords()
{
    data::DataPacket p = db::packetOf(m_conn->query(m_commandText));
    m_fields = p.fields;
    return p;
}

QByteArray SqlProvider::getRecordsBinary()
{
    QList<data::FieldDef> fields;
    QByteArray bytes = db::readPacketBinary(*m_conn, m_commandText, fields);
    m_fields = std::move(fields);
    return bytes;
}

data::ApplyResult SqlProvider::applyUpdates(const data::PackedDelta &delta,
                                            const ResolveOptions &options)
{
    if (m_fields.isEmpty()) {
        try {
            m_fields = db::fieldDefsOf(m_conn->query(m_commandText));
        } catch (const db::Error &e) {
            return refused(e.message());
        }
    }
    if (!m_baseTables.isEmpty() && !m_baseTables.contains(baseTableOf(m_fields).toLower()))
        return refused(m_baseTableRefusal);
    if (!m_deltaCheck)
        return applyDelta(*m_conn, m_fields, delta, options);
    // The check reads and fills values: it gets the delta as values.
    data::Delta checked = data::Delta::fromBinary(delta.bytes());
    try {
        m_deltaCheck(baseTableOf(m_fields), checked);
    } catch (const db::Error &e) {
        return refused(e.message());
    }
    db::ServerAuthorityScope own(*m_conn);
    return applyDelta(*m_conn, m_fields, checked, options);
}

data::ApplyResult SqlProvider::applyUpdates(const data::Delta &delta,
                                            const ResolveOptions &options)
{
    data::PackedDelta packed;
    try {
        packed = data::PackedDelta::of(delta);
    } catch (const data::DataError &e) {
        return refused(e.message()); // changed-field numbers past its fields
    }
    return applyUpdates(packed, options);
}

} // namespace norvane::providers
