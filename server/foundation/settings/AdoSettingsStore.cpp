/*
 * Keeps the settings rows of department 0 in a hash in front of the database table. Lookups are
 * answered from the hash once it is filled, while a write changes the table first and reaches the
 * hash only after its commit. Both free functions work through a short-lived store.
 */
#include "AdoSettingsStore.h"

#include "common/settings/SettingKeys.h"

namespace norvane::server {

namespace {

// Every access to m_rows builds its key here, so "Lang" and "LANG" under scope 0 meet in one
// entry.
std::pair<int, QString> rowKey(int scope, const QString &name)
{
    return {scope, name.toLower()};
}

} // namespace

TAdoSettingsStore::TAdoSettingsStore(n47::Tk47AdoConnection &conn) : m_conn(conn)
{}

db::Connection &TAdoSettingsStore::connection()
{
    if (!m_conn.Connection())
        throw db::Error(QStringLiteral("Connection is closed"));
    return *m_conn.Connection();
}

QString TAdoSettingsStore::table() const
{
    return m_conn.Sql().quoteIdentifier(m_conn.SettingsTableName());
}

void TAdoSettingsStore::ReadRows()
{
    // A null User_ID or Dept_ID counts as 0. The order by Setting_id makes the lowest id win among
    // duplicate names.
    const db::Result rows = connection().guardedQuery(
        QStringLiteral("SELECT COALESCE(User_ID, 0), Setting_name, Setting_value FROM ") + table()
        + QStringLiteral(" WHERE COALESCE(Dept_ID, 0) = 0 ORDER BY Setting_id"));
    // Cleared only after the query has succeeded, so a throw leaves the earlier rows usable.
    m_rows.clear();
    for (qsizetype i = 0; i < rows.rowCount(); ++i) {
        // Of two rows whose names differ only in case the first is the one read and written.
        const auto key = rowKey(rows.value(i, 0).toInt(), rows.value(i, 1).toString());
        if (!m_rows.contains(key))
            m_rows.insert(key, rows.value(i, 2).toString());
    }
    m_read = true;
}

std::optional<QString> TAdoSettingsStore::Locate(int scope, const QString &name)
{
    if (!m_read)
        ReadRows();
    const auto it = m_rows.constFind(rowKey(scope, name));
    if (it == m_rows.constEnd())
        return std::nullopt;
    return *it;
}

void TAdoSettingsStore::Write(int scope, const QString &name, const QString &value)
{
    db::Connection &c = connection();
    const QString t = table();
    db::Transaction transaction(c);
    // The update reaches all case variants of the name: with ids 3 "Lang" and 8 "LANG" both rows
    // change, including the one that is read. Zero changed rows means the setting has no row yet.
    const qint64 changed =
        c.exec(QStringLiteral("UPDATE ") + t
                   + QStringLiteral(" SET Setting_value = ? WHERE COALESCE(User_ID, 0) = ? AND "
                                    "COALESCE(Dept_ID, 0) = 0 AND "
                                    "LOWER(Setting_name) = LOWER(?)"),
               {value, scope, name});
    if (changed == 0) {
        // MAX over an empty table is null, which toInt turns into 0.
        const int highest =
            c.query(QStringLiteral("SELECT MAX(Setting_id) FROM ") + t).value(0, 0).toInt();
        // The callback answers whether a candidate id is already taken, by a row of whatever user
        // or department.
        const int id = shared::NewSettingId(name, scope, highest, [&c, &t](int candidate) {
            return !c.query(QStringLiteral("SELECT 1 FROM ") + t
                                + QStringLiteral(" WHERE Setting_id = ?"),
                            {candidate})
                        .isEmpty();
        });
        c.exec(QStringLiteral("INSERT INTO ") + t
                   + QStringLiteral(" (Setting_id, Setting_name, Setting_value, Dept_ID, "
                                    "User_ID) VALUES (?, ?, ?, 0, ?)"),
               {id, name.toUpper(), value, scope});
    }
    transaction.commit();
    // Before the first read the hash stays empty, since the later ReadRows picks this row up from
    // the table.
    if (m_read) {
        const auto key = rowKey(scope, name);
        m_rows.insert(key, value);
    }
}

void LoadSettings(n47::Tk47AdoConnection &conn, shared::TAppSetupDataRec &setupData)
{
    TAdoSettingsStore store(conn);
    // Must come first: it throws on a closed connection, before the next line dereferences the
    // pointer.
    store.ReadRows();
    db::Transaction transaction(*conn.Connection());
    shared::LoadSettings(store, 0, setupData);
    transaction.commit();
}

void WriteSettingRow(n47::Tk47AdoConnection &conn, const QString &name, const QVariant &value,
                     int userId)
{
    TAdoSettingsStore(conn).Write(userId, name, shared::SettingText(value));
}

} // namespace norvane::server
