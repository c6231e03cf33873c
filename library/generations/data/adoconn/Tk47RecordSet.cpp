#include "Tk47RecordSet.h"

#include "Tk47AdoConnection.h"

#include "library/components/core/Exceptions.h"

namespace n47 {

Tk47RecordSet::Tk47RecordSet(Tk47AdoConnection *connection, QString commandText, bool readOnly,
                             norvane::db::Result rows)
    : m_connection(connection), m_commandText(std::move(commandText)), m_readOnly(readOnly),
      m_rows(std::move(rows))
{
    if (m_connection)
        m_connection->registerRecordSet(this);
}

Tk47RecordSet::~Tk47RecordSet()
{
    if (m_connection)
        m_connection->unregisterRecordSet(this);
}

void Tk47RecordSet::First()
{
    m_row = 0;
    m_bof = true;
}

void Tk47RecordSet::Next()
{
    if (m_row < m_rows.rowCount())
        ++m_row;
    m_bof = false;
}

void Tk47RecordSet::Prior()
{
    if (m_row > 0)
        --m_row;
    else
        m_bof = true;
}

void Tk47RecordSet::Last()
{
    m_row = m_rows.rowCount() > 0 ? m_rows.rowCount() - 1 : 0;
    m_bof = m_rows.rowCount() == 0;
}

bool Tk47RecordSet::Locate(QStringView field, const QVariant &value)
{
    const int column = m_rows.indexOf(field);
    if (column < 0)
        return false;
    const bool text = value.metaType().id() == QMetaType::QString;
    for (qsizetype row = 0; row < m_rows.rowCount(); ++row) {
        const QVariant v = m_rows.value(row, column);
        const bool same = text ? v.toString().compare(value.toString(), Qt::CaseInsensitive) == 0
                               : QVariant::compare(v, value) == QPartialOrdering::Equivalent;
        if (same) {
            m_row = row;
            m_bof = false;
            return true;
        }
    }
    return false;
}

QVariant Tk47RecordSet::FieldByName(QStringView name) const
{
    const int column = m_rows.indexOf(name);
    if (column < 0)
        throw Exception(QStringLiteral("Field '%1' not found").arg(name));
    return Fields(column);
}

void Tk47RecordSet::Requery()
{
    if (!m_connection || !m_connection->Connection())
        throw norvane::db::Error(QStringLiteral("Connection is closed"));
    m_rows = m_connection->Connection()->query(m_connection->FixMySQLStatement(m_commandText));
    First();
}

} // namespace n47
