/*
 * Stores the backup settings row by row and feeds the shared settings record into backup runs, on
 * a connection opened here or on the caller's. BackupDatabase leaves the decision to
 * BackupDataSource and does not look at DoBackup itself; StartupBackup hands DoBackup on to
 * BackupIfDue. Both pass the record's own BackupLastDate.
 */
#include "BackupSettings.h"

#include "ScheduledBackup.h"

#include "server/foundation/datasource/DataSource.h"
#include "server/foundation/utils/ServerUtils.h"

namespace norvane::server {

bool SaveBackupSettings(n47::Tk47AdoConnection &conn, const shared::TAppSetupDataRec &setupData)
{
    const QList<std::pair<QString, QVariant>> values = {
        {QStringLiteral("DoBackup"), setupData.DoBackup},
        {QStringLiteral("BackupPath"), setupData.BackupPath},
        {QStringLiteral("BackupCount"), setupData.BackupCount},
    };
    bool ok = true;
    // Each row has its own try block: when BackupPath cannot be written, BackupCount is still
    // attempted and the result is false.
    for (const auto &[name, value] : values) {
        try {
            WriteSettingRow(conn, name, value);
        } catch (const std::exception &e) {
            WriteLogLine(QStringLiteral("SaveBackupSettings(%1): %2")
                             .arg(name, QString::fromUtf8(e.what())));
            ok = false;
        }
    }
    return ok;
}

bool BackupDatabase()
{
    std::unique_ptr<n47::Tk47AdoConnection> conn;
    // The pointer is tested as well because the backup call dereferences it.
    if (!OpenDataSource(conn, false) || !conn) {
        WriteLogLine(QStringLiteral("Backup skipped: the data source cannot be opened"));
        return false;
    }
    shared::TAppSetupDataRec &setup = shared::SetupData();
    const BackupRunResult run =
        BackupDataSource(*conn, setup.BackupPath, setup.BackupCount, setup.BackupLastDate);
    conn->Close();
    return run.ok;
}

bool StartupBackup(n47::Tk47AdoConnection &conn)
{
    shared::TAppSetupDataRec &setup = shared::SetupData();
    return BackupIfDue(conn, setup.DoBackup, setup.BackupPath, setup.BackupCount,
                       setup.BackupLastDate)
        .ok;
}

} // namespace norvane::server
