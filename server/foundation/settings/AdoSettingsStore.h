#pragma once
// The server's Settings store on its database connection, and the server's load of the
// settings record at start-up (every key under user 0).
#include "common/settings/AppSettings.h"
#include "library/generations/data/adoconn/Tk47AdoConnection.h"

#include <QHash>

#include <utility>

namespace norvane::server {

// The rows of Dept_ID 0 are read once, at the first Locate; each Write goes to the database at
// once (in the caller's transaction, under a savepoint, when one is open). Values are bound as
// parameters. One store per connection and thread.
class TAdoSettingsStore : public shared::TSettingsStore
{
public:
    explicit TAdoSettingsStore(n47::Tk47AdoConnection &conn);

    // Reads the rows now; throws norvane::db::Error when the table cannot be read.
    void ReadRows();
    std::optional<QString> Locate(int scope, const QString &name) override;
    void Write(int scope, const QString &name, const QString &value) override;

private:
    db::Connection &connection();
    QString table() const;

    n47::Tk47AdoConnection &m_conn;
    bool m_read = false;
    QHash<std::pair<int, QString>, QString> m_rows; // (User_ID, lower-case name) -> value
};

// Loads the settings record from the connection's Settings table as user 0, in one
// transaction, writing the missing rows. Throws norvane::db::Error when the connection is
// closed or the table cannot be read.
void LoadSettings(n47::Tk47AdoConnection &conn, shared::TAppSetupDataRec &setupData);

// Writes one setting's value in its text form into row (userId, 0, name), found ignoring case
// or appended. Errors propagate (norvane::db::Error).
void WriteSettingRow(n47::Tk47AdoConnection &conn, const QString &name, const QVariant &value,
                     int userId = 0);

} // namespace norvane::server
