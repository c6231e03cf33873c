/*
 * Fetches rows by the provider's query and writes changes to them back to the query's base table.
 * A fetch leaves its field definitions in m_fields, from which an apply takes the base table and
 * the column each delta field writes. An apply passes the delta through whichever guards are set,
 * in a fixed order, and the first to object ends it before applyDelta is reached. Such a refusal
 * comes back as a result holding one error, while a failed fetch throws.
 */
#include "server/foundation/providers/SqlProvider.h"

#include "platform/db/ResultPacket.h"

#include <QHash>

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

// Entry i answers for the delta's field i, so callers can use one index for both lists. The
// pointers lead into m_fieldsNamed and last until the fields change and the cache is made again;
// being const does not keep this method from rewriting that cache.
QList<const data::FieldDef *> SqlProvider::writtenFields(const data::PackedDelta &delta) const
{
    const QString base = baseTableOf(m_fields);
    // Made again only when the fields change (a fetch brings the same ones again): each field
    // by its case-folded name, and by its name as spelt, which a delta of the same fields
    // sends, for the same field.
    if (m_fieldsNamed != m_fields) {
        m_fieldsNamed = m_fields;
        m_fieldsByName.clear();
        for (const data::FieldDef &f : std::as_const(m_fieldsNamed))
            m_fieldsByName.insert(f.name.toCaseFolded(), &f);
        // A second pass, since the last field of a folded name is known only after the first: with
        // fields "Id" and "ID", "id" ends at the second, and so both spellings must lead there
        // too.
        for (const data::FieldDef &f : std::as_const(m_fieldsNamed))
            m_fieldsByName.insert(f.name, m_fieldsByName.value(f.name.toCaseFolded()));
    }
    QList<const data::FieldDef *> written;
    for (const data::FieldDef &field : delta.fields()) {
        const auto spelt = m_fieldsByName.constFind(field.name);
        const data::FieldDef *f = spelt != m_fieldsByName.cend()
                                      ? *spelt
                                      : m_fieldsByName.value(field.name.toCaseFolded());
        const bool writes =
            f && !f->column.isEmpty() && f->table.compare(base, Qt::CaseInsensitive) == 0;
        // The null keeps the positions in step with the delta's fields; leaving the entry out
        // would shift those after it.
        written << (writes ? f : nullptr);
    }
    return written;
}

bool SqlProvider::valuesAllowed(const data::PackedDelta &delta) const
{
    // The column must find the rows it changes and deletes.
    const QList<const data::FieldDef *> written = writtenFields(delta);
    QList<int> columns;
    bool keyed = false;
    bool columnKeyed = true;
    for (int i = 0; i < written.size(); ++i) {
        const data::FieldDef *f = written.at(i);
        if (!f)
            continue;
        keyed = keyed || f->key;
        if (f->column.compare(m_valueColumn, Qt::CaseInsensitive) == 0) {
            columns << i;
            columnKeyed = columnKeyed && f->key;
        }
    }
    // Nothing to write needs no column, so this comes before the refusal for a missing one.
    if (delta.isEmpty())
        return true;
    // When the delta carries key fields, the column must be one of them, in each field that writes
    // it; without any key field its presence is enough.
    if (columns.isEmpty() || (keyed && !columnKeyed))
        return false;
    // A whole number among the values, as the client sent it.
    const auto allowed = [&](int row, data::PackedDelta::Side side, int field) {
        const QVariant v = delta.value(row, side, field);
        bool ok = false;
        const qint64 n = v.toLongLong(&ok);
        // The text must match as well, because the conversion alone is lenient: 5.4 converts to 5
        // with ok set, but "5.4" is not "5", and "007" fails the same way.
        return ok && v.toString() == QString::number(n) && m_values.contains(n);
    };
    for (int row = 0; row < delta.rowCount(); ++row) {
        for (const int field : std::as_const(columns)) {
            const data::UpdateKind kind = delta.kind(row);
            if (kind != data::UpdateKind::Insert
                && !allowed(row, data::PackedDelta::Original, field))
                return false;
            // A modified row whose column is unchanged keeps the original value, which has just
            // passed.
            if ((kind == data::UpdateKind::Insert
                 || (kind == data::UpdateKind::Modify && delta.isChanged(row, field)))
                && !allowed(row, data::PackedDelta::Current, field))
                return false;
        }
    }
    return true;
}

bool SqlProvider::columnsAllowed(const data::PackedDelta &delta) const
{
    const QList<const data::FieldDef *> written = writtenFields(delta);
    for (int row = 0; row < delta.rowCount(); ++row) {
        // One inserted or deleted row refuses the whole delta, whichever columns it touches.
        if (delta.kind(row) != data::UpdateKind::Modify)
            return false;
        for (int i = 0; i < written.size(); ++i) {
            // A field with no column of the base table writes nothing.
            const data::FieldDef *f = written.at(i);
            if (f && delta.isChanged(row, i) && !m_writable->contains(f->column.toLower()))
                return false;
        }
    }
    return true;
}

void SqlProvider::setCommandText(const QString &sql)
{
    // Setting the same text again keeps the definitions, sparing the next apply a query.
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
    // The definitions go to a local list first, so a read that throws leaves those of the earlier
    // fetch in place.
    QByteArray bytes = db::readPacketBinary(*m_conn, m_commandText, fields);
    m_fields = std::move(fields);
    return bytes;
}

data::ApplyResult SqlProvider::applyUpdates(const data::PackedDelta &delta,
                                            const ResolveOptions &options)
{
    // The guards below judge by these definitions, so they must be there first. A failure of this
    // query is returned as a refusal, not thrown as in getRecords.
    if (m_fields.isEmpty()) {
        try {
            m_fields = db::fieldDefsOf(m_conn->query(m_commandText));
        } catch (const db::Error &e) {
            return refused(e.message());
        }
    }
    if (!m_baseTables.isEmpty() && !m_baseTables.contains(baseTableOf(m_fields).toLower()))
        return refused(m_baseTableRefusal);
    if (!m_valueColumn.isEmpty() && !valuesAllowed(delta))
        return refused(m_valuesRefusal);
    if (m_writable && !columnsAllowed(delta))
        return refused(m_writableRefusal);
    if (!m_deltaCheck)
        return applyDelta(*m_conn, m_fields, delta, options);
    // The check reads and fills values: it gets the delta as values.
    data::Delta checked = data::Delta::fromBinary(delta.bytes());
    try {
        m_deltaCheck(baseTableOf(m_fields), checked);
    } catch (const db::Error &e) {
        return refused(e.message());
    }
    // Taken only after the check has passed, and held until the return so that it covers
    // applyDelta.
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
    // Going through the packed overload puts both forms of delta under the same guards.
    return applyUpdates(packed, options);
}

} // namespace norvane::providers
