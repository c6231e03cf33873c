#include "ServerWiring.h"

#include "server/ServerServices.h"

#include "library/components/core/IniFile.h"
#include "server/foundation/adminservices/AdminServices.h"
#include "server/foundation/backup/BackupSettings.h"
#include "server/foundation/backup/DatabaseRepair.h"
#include "server/foundation/backupui/BackupOptions.h"
#include "server/foundation/backupui/RestoreDataBase.h"
#include "server/foundation/dbcreate/DatabaseAdmin.h"
#include "server/foundation/startup/ServerProgram.h"
#include "server/foundation/tray/ServerMainForm.h"
#include "server/foundation/upgrade/DbUpgrade.h"
#include "server/foundation/usersecurity/LoginThrottle.h"
#include "server/foundation/usersecurity/UserSecurity.h"
#include "server/foundation/utils/ServerUtils.h"
#include "server/services/accounting/AccountingLink.h"
#include "server/services/accounting/ui/AccSelect.h"
#include "server/services/exchange/ui/ImportProgressWindow.h"
#include "server/services/exchange/ui/OperationLog.h"

#include <QFile>

namespace norvane::server {

namespace {

// The embedded database of a first start: key DatabaseName of section FirstStart (default
// "Norvane") in the home's Data folder, with the first group and administrator of the settings
// of section FirstAdmin. An existing file of that name is taken as it is.
std::optional<TRvConnectionSettings> createDefaultDatabase()
{
    dbcreate::DatabaseTarget target;
    target.engine = db::Engine::SQLite;
    target.name = n47::ReadSetting(QStringLiteral("FirstStart"), QStringLiteral("DatabaseName"),
                                   QStringLiteral("Norvane"))
                      .toString();
    target.description = QStringLiteral("Norvane");
    target.initUserData = true;
    if (QFile::exists(target.sqliteFile())) {
        WriteLogLine(QStringLiteral("First start: taking the existing database ")
                     + target.sqliteFile());
        return target.toSettings();
    }
    const dbcreate::AdminResult result = dbcreate::CreateAccessDatabase(target);
    if (!result) {
        WriteLogLine(QStringLiteral("First start: the database could not be created: ")
                     + result.message + QStringLiteral(" ") + result.detail);
        return std::nullopt;
    }
    WriteLogLine(QStringLiteral("First start: created ") + target.sqliteFile()
                 + QStringLiteral(" with administrator ") + target.admin.user);
    return target.toSettings();
}

// A database named as the data source but without any table (an empty PostgreSQL database
// made by its administrator) gets the whole schema and the first administrator, as the
// embedded database of a first start does. A database with tables is left to the upgrade.
bool buildEmptyDatabase(n47::Tk47AdoConnection &ado, QString &reason)
{
    db::Connection *conn = ado.Connection();
    if (!conn) {
        reason = QStringLiteral("no connection");
        return false;
    }
    try {
        if (!dbcreate::GetTableList(*conn).isEmpty())
            return true;
        dbcreate::buildSchema(*conn);
        const dbcreate::AdminAccount admin = dbcreate::firstAdminAccount();
        dbcreate::InsertInitialRows(*conn, admin.group, admin.user, admin.password);
    } catch (const std::exception &e) {
        reason = QString::fromUtf8(e.what());
        return false;
    }
    WriteLogLine(QStringLiteral("Empty database: created the schema with administrator ")
                 + dbcreate::firstAdminAccount().user);
    return true;
}

void runUpgrade(n47::Tk47AdoConnection &conn)
{
    const upgrade::UpgradeReport report = upgrade::RunDBUpgrade(conn);
    QString line = QStringLiteral("Schema upgrade from %1: %2 statements, %3 failed")
                       .arg(report.fromVersion)
                       .arg(report.statements)
                       .arg(report.failures);
    if (!report.error.isEmpty())
        line += QStringLiteral(": ") + report.error;
    WriteLogLine(line);
}

// The services on the container's classes, the login check of HTTP Basic credentials, and the
// container's own start-up on a legacy configuration (it upgrades that database).
void setUpContainer(TServerContainer &container)
{
    registerServerServices(container.registry());
    container.server().setCredentialCheck(services::UserCredentialCheck());
    // The wait after failed logins (section "Limits", milliseconds per failure beyond five).
    services::LoginThrottleSettings throttle = services::LoginThrottle::instance().settings();
    const qint64 step =
        n47::ReadSetting(QStringLiteral("Limits"), QStringLiteral("LoginDelayStep"),
                         qint64(throttle.step.count()))
            .toLongLong();
    if (step >= 0)
        throttle.step = std::chrono::milliseconds(step);
    services::LoginThrottle::instance().setSettings(throttle);
    TServerContainer::LegacyStartup legacy;
    legacy.upgrade = [&container](const QString &) { runUpgrade(container.dmConn()); };
    try {
        container.DataModuleCreate(legacy);
    } catch (const std::exception &e) {
        WriteLogLine(QStringLiteral("Legacy start-up: ") + QString::fromUtf8(e.what()));
    }
}

} // namespace

void WireServerParts()
{
    StartupHooks &hooks = Hooks();
    hooks.setUpContainer = setUpContainer;
    hooks.createDefaultDatabase = createDefaultDatabase;
    hooks.buildEmptyDatabase = buildEmptyDatabase;
    hooks.upgrade = runUpgrade;
    hooks.startupBackup = [](n47::Tk47AdoConnection &conn) { return StartupBackup(conn); };
    hooks.scheduledBackup = [] { return BackupDatabase(); };
    hooks.repair = [](n47::Tk47AdoConnection &conn) { return RepairDatabase(conn); };
    hooks.accountingLink = [](TDM &dm) {
        try {
            accounting::ConnectTOBrisoltDB(dm, shared::SetupData());
        } catch (const std::exception &e) {
            WriteLogLine(QStringLiteral("ConnectTOBrisoltDB: ") + QString::fromUtf8(e.what()));
        }
        TBackupOptions::SetAccountingConnection(&dm.ConnAccount);
        accounting::TAccSelect::SetConnection(&dm.ConnAccount);
    };
    TrayHooks &windows = TrayWindows();
    windows.showBackupOptions = [](QWidget *parent) { ShowBackupOptions(parent); };
    windows.showRestore = [](QWidget *parent) { ShowRestoreDataBase(parent); };
    windows.showOperationLog = [](QWidget *parent) { exchange::ShowOperationLog(parent); };
    TBackupOptions::SetAccountPickers(accounting::SelectAccount, accounting::PickMainAccount);
}

void WireDesktopParts()
{
    exchange::registerImportProgressWindow();
}

} // namespace norvane::server
