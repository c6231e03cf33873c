#pragma once
// A provider on the server: a named query on a connection that clients open (getRecords) and
// save through (applyUpdates). It keeps the field definitions of its last fetch, so that the
// resolver writes only what the query really reads.
#include "server/foundation/providers/Resolver.h"

#include <QSet>

#include <functional>
#include <optional>

namespace norvane::providers {

class SqlProvider
{
public:
    SqlProvider(db::Connection &conn, QString commandText = {})
        : m_conn(&conn), m_commandText(std::move(commandText))
    {}

    const QString &commandText() const { return m_commandText; }
    // A new text forgets the definitions of the old one.
    void setCommandText(const QString &sql);
    db::Connection &connection() const { return *m_conn; }
    void setConnection(db::Connection &conn) { m_conn = &conn; }

    // Runs the query: every row with its field definitions. Throws db::Error.
    data::DataPacket getRecords();
    // The same, as the packet's compact binary form (what TCP clients receive).
    QByteArray getRecordsBinary();
    // Writes a delta of this provider's rows in one transaction (see applyDelta). Without an
    // earlier fetch the query runs first to learn its columns.
    data::ApplyResult applyUpdates(const data::PackedDelta &delta,
                                   const ResolveOptions &options = {});
    data::ApplyResult applyUpdates(const data::Delta &delta, const ResolveOptions &options = {});
    // The field definitions of the last fetch; empty before one.
    const QList<data::FieldDef> &fieldDefs() const { return m_fields; }

    // A provider whose deltas the server checks row by row itself: the check sees the base
    // table and the delta (and may fill values the caller left empty); it throws db::Error to
    // refuse the whole delta. A delta it passes is written with the server's own authority.
    using DeltaCheck = std::function<void(const QString &table, data::Delta &delta)>;
    void setDeltaCheck(DeltaCheck check) { m_deltaCheck = std::move(check); }

    // The only tables (lower case) an apply may write, whatever statement the provider was
    // pointed at: the base table the engine reports for its fields must be one of them, or the
    // whole delta is refused with `refusal`. Empty: any table.
    void setBaseTables(QStringList tables, QString refusal)
    {
        m_baseTables = std::move(tables);
        m_baseTableRefusal = std::move(refusal);
    }

    // The values one column of the base table may hold (a document's type under a screen's
    // rights): every inserted row's, and every modified or deleted row's original and new
    // value, must be among them, and the delta must carry the column among those that find its
    // rows; otherwise the whole delta is refused with `refusal`. No column: any values.
    void setColumnValues(QString column, QList<qint64> values, QString refusal)
    {
        m_valueColumn = std::move(column);
        m_values = std::move(values);
        m_valuesRefusal = std::move(refusal);
    }

    // The only columns of the base table an apply may change (lower case), judged by the
    // column each changed field writes as the resolver finds it, never by the field's name:
    // rows may only be modified, in these columns (none: nothing is written). Otherwise the
    // whole delta is refused with `refusal`. No set: any column.
    void setWritableColumns(std::optional<QSet<QString>> columns, QString refusal)
    {
        m_writable = std::move(columns);
        m_writableRefusal = std::move(refusal);
    }

private:
    // For each of the delta's fields, the field of the provider's query whose base-table column
    // it writes, found as the resolver finds it (by name, the last field of a name counting);
    // null for one that writes nothing.
    QList<const data::FieldDef *> writtenFields(const data::PackedDelta &delta) const;
    bool valuesAllowed(const data::PackedDelta &delta) const;
    bool columnsAllowed(const data::PackedDelta &delta) const;

    DeltaCheck m_deltaCheck;
    QString m_valueColumn;
    QList<qint64> m_values;
    QString m_valuesRefusal;
    std::optional<QSet<QString>> m_writable;
    QString m_writableRefusal;
    QStringList m_baseTables;
    QString m_baseTableRefusal;
    db::Connection *m_conn;
    QString m_commandText;
    QList<data::FieldDef> m_fields;
    // The fields by name (see writtenFields), pointing into `m_fieldsNamed`, a copy of the
    // fields they were made for.
    mutable QList<data::FieldDef> m_fieldsNamed;
    mutable QHash<QString, const data::FieldDef *> m_fieldsByName;
};

} // namespace norvane::providers
