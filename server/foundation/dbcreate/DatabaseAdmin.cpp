/*
 * Creates, drops and migrates databases on both engines, turning a db::Error into a failed
 * AdminResult. Creation checks the name, refuses an existing database, builds the schema with
 * optional first rows, and writes the data source entry last. A migration snapshots and upgrades
 * the source, creates the target through the same creation functions, then copies the tables in
 * one transaction. The clean-up deletes a database only after this run has created it, so the
 * existence checks must stay ahead of the steps that can fail.
 */
#include "DatabaseAdmin.h"

#include "common/settings/FixedSettings.h"
#include "common/shared/SharedTypes.h"
#include "platform/db/Dialect.h"
#include "library/components/core/BiDi.h"
#include "library/components/core/ProgramPaths.h"
#include "server/foundation/dbcreate/DataSourceEntry.h"
#include "server/foundation/dbcreate/DatabaseName.h"
#include "server/foundation/dbcreate/TableCopy.h"
#include "server/foundation/passwords/PasswordHash.h"
#include "server/foundation/schema/CreateSchema.h"
#include "server/foundation/upgrade/DbUpgrade.h"
#include "server/foundation/upgrade/SchemaVersion.h"
#include "server/foundation/upgrade/UpgradeLog.h"

#include <QDir>
#include <QFile>

namespace norvane::dbcreate {

using db::Connection;
using db::Engine;
using n47::BiStr;
using shared::WriteDailyLog;

namespace {

QString createError()
{
    return BiStr(QStringLiteral("خطأ عند إنشاء قاعدة البيانات."),
                 QStringLiteral("Error While Creating Database."));
}

QString convertError()
{
    return BiStr(
        QStringLiteral("خطأ عند تحويل قاعدة البيانات، سيتم حذف البيانات المرحلة."),
        QStringLiteral("Error While Converting Database, Migrated Data will be deleted."));
}

QString dropError()
{
    return BiStr(QStringLiteral("لا توجد صلاحية لحذف قاعدة بيانات بوستجري إس كيو إل.برجاء "
                                "إخبار مدير النظام لحذفها."),
                 QStringLiteral("No Authority to Delete the PostgreSQL Database,Please tell "
                                "Administrator to delete it Manualy."));
}

QString existsError()
{
    return BiStr(QStringLiteral("قاعدة البيانات موجودة بالفعل."),
                 QStringLiteral("The database already exists."));
}

AdminResult failure(const QString &message, const QString &detail = QString())
{
    return AdminResult{false, message, detail};
}

// A database name as an identifier of the server, its case kept. Names are checked before
// (checkDatabaseName), so the doubling of quotes is only a second line of defence.
QString quoteDatabaseName(const QString &name)
{
    return db::Dialect(Engine::PostgreSQL).quoteName(name);
}

// PostgreSQL cannot drop the database a session is connected to, and a new one does not exist yet,
// so CREATE and DROP DATABASE go through "postgres". Server, port and user stay those of the
// target.
std::unique_ptr<Connection> openMaintenance(const DatabaseTarget &target)
{
    db::ConnectParams p = target.server;
    p.engine = Engine::PostgreSQL;
    p.database = QStringLiteral("postgres");
    return Connection::open(p);
}

// The comparison keeps case, which matches the quoted name used for creation: "Orders" and
// "orders" are two different databases on the server.
bool postgresDatabaseExists(Connection &master, const QString &name)
{
    return !master.query(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = ?"), {name})
                .isEmpty();
}

// Writes one of the settings the server reads by number: found by Setting_id and changed, or
// added with its name.
void writeSetting(Connection &conn, shared::TFixedSetting setting, const QString &value)
{
    const int id = shared::SettingId(setting);
    // The row may exist already, for instance in a copied Settings table. The count of changed
    // rows decides: 0 means that no row has this Setting_id, and only then is one inserted.
    if (conn.exec(QStringLiteral("UPDATE Settings SET Setting_value = ? WHERE Setting_id = ?"),
                  {value, id})
        == 0)
        conn.exec(QStringLiteral("INSERT INTO Settings (Setting_id, Setting_name, Setting_value, "
                                 "Dept_ID, User_ID) VALUES (?, ?, ?, 0, 0)"),
                  {id, shared::FixedSettingName(setting), value});
}

// The backup settings of a new database, and of a copy (whose old folder belongs to the old
// database): no backup, the default count.
void writeInitialBackupSettings(Connection &conn, const QString &folder)
{
    using shared::TFixedSetting;
    writeSetting(conn, TFixedSetting::DoBackup,
                 shared::FixedSettingDefault(TFixedSetting::DoBackup));
    writeSetting(conn, TFixedSetting::BackupPath, folder);
    writeSetting(conn, TFixedSetting::BackupCount,
                 shared::FixedSettingDefault(TFixedSetting::BackupCount));
}

// In WAL mode SQLite keeps "-wal" and "-shm" files beside the database, and they have to go with
// it. A file that does not exist is no error, since the results of the removals are not looked at.
void removeSqliteFiles(const QString &file)
{
    QFile::remove(file);
    QFile::remove(file + QStringLiteral("-wal"));
    QFile::remove(file + QStringLiteral("-shm"));
}

// Drops a database this module has just created; the failure is only logged.
void dropCreatedPostgres(const DatabaseTarget &target)
{
    // This runs while another error is being handled, so a second db::Error is caught here and the
    // caller can still report the first. FORCE ends sessions still connected to the database,
    // which would otherwise make PostgreSQL refuse the drop.
    try {
        auto master = openMaintenance(target);
        master->exec(QStringLiteral("DROP DATABASE IF EXISTS ") + quoteDatabaseName(target.name)
                     + QStringLiteral(" WITH (FORCE)"));
    } catch (const db::Error &e) {
        WriteDailyLog(e.message());
    }
}

// The schema, the first rows when asked for, and the Database.ini entry of a new database.
void fillNewDatabase(const DatabaseTarget &target)
{
    {
        // The inner block closes the connection before the entry is written. A db::Error from the
        // schema or the first rows skips the entry, and the calling function then removes the
        // database.
        auto conn = Connection::open(target.connectParams());
        buildSchema(*conn);
        if (target.initUserData) {
            const AdminAccount &a = target.admin;
            InsertInitialRows(*conn, a.group, a.user, a.password);
        }
    }
    saveDataSourceEntry(target);
}

// The name is fixed, so a file left by an interrupted migration is found and removed by
// snapshotSqliteFile at the next run.
QString temporaryCopyFile()
{
    return n47::ProgPath() + QStringLiteral("$$Orvik$$Temp$$Orvik$$.db");
}

} // namespace

// The path comes from the settings object, so this module and the data source entry built by
// toSettings agree on where the file lies.
QString DatabaseTarget::sqliteFile() const
{
    return toSettings().databaseFile();
}

db::ConnectParams DatabaseTarget::connectParams() const
{
    // Starts from the server parameters and overrides the engine; then SQLite gets a path and
    // PostgreSQL a database name. The database field of `server` therefore has no effect for
    // PostgreSQL.
    db::ConnectParams p = server;
    p.engine = engine;
    if (engine == Engine::SQLite)
        p.path = sqliteFile();
    else
        p.database = name;
    return p;
}

DatabaseTarget DatabaseTarget::fromSettings(const server::TRvConnectionSettings &settings)
{
    DatabaseTarget t;
    // etSQLServer selects PostgreSQL; every other engine type ends as SQLite.
    t.engine = settings.EngineType == server::etSQLServer ? Engine::PostgreSQL : Engine::SQLite;
    t.name = settings.DatabaseName;
    t.description = settings.Description;
    t.dataPath = settings.DataPath;
    t.server = settings.connectParams();
    // Database and path are cleared because connectParams derives them from the name and the
    // engine; a value left here could disagree with `name`.
    t.server.database.clear();
    t.server.path.clear();
    // An SQLite database gets its first rows whatever the settings say; for PostgreSQL the
    // settings decide.
    t.initUserData = t.engine == Engine::SQLite || settings.InitUSerData;
    // The account already holds the values of firstAdminAccount from the member's initializer, so
    // an empty field simply leaves that value in place. Each field is decided separately.
    if (!settings.AdminGroupName.isEmpty())
        t.admin.group = settings.AdminGroupName;
    if (!settings.AdminUserName.isEmpty())
        t.admin.user = settings.AdminUserName;
    if (!settings.AdminUserPass.isEmpty())
        t.admin.password = settings.AdminUserPass;
    return t;
}

server::TRvConnectionSettings DatabaseTarget::toSettings() const
{
    // The reverse of fromSettings for what is needed to open the database. The first administrator
    // and initUserData are not carried over, since they matter only while the database is being
    // created.
    server::TRvConnectionSettings s;
    s.InitConn();
    s.DatabaseName = name;
    s.Description = description;
    if (engine == Engine::SQLite) {
        s.EngineType = server::etAccess;
        s.DataPath = dataPath;
    } else {
        s.EngineType = server::etSQLServer;
        s.ConnectionType = server::dbctServer;
        s.ServerName = server.host;
        s.Port = server.port;
        s.SQLUsr = server.user;
        s.SQlpasswrd = server.password;
        s.PasswordFile = server.passFile;
    }
    return s;
}

void InsertInitialRows(Connection &conn, const QString &groupName, const QString &userName,
                       const QString &password)
{
    // One transaction around the users and the settings: without the commit at the end none of
    // these rows stay, so a database never keeps a group without its administrator.
    db::Transaction tr(conn);
    // The group takes id 1 with parent 0, and the administrator id 2 with parent 1, which makes it
    // a member of that group. The ids are fixed, so secUsers must not hold 1 or 2 yet.
    conn.exec(QStringLiteral("INSERT INTO secUsers (User_id, Parent_id, User_name, Features) "
                             "VALUES (1, 0, ?, 4095)"),
              {groupName});
    conn.exec(QStringLiteral("INSERT INTO secUsers (User_id, Parent_id, User_name, User_pass, "
                             "Features) VALUES (2, 1, ?, ?, 4095)"),
              {userName, passwords::hashPassword(password)});
    writeSetting(conn, shared::TFixedSetting::Version, upgrade::CurrentSchemaVersion);
    writeInitialBackupSettings(conn,
                               shared::FixedSettingDefault(shared::TFixedSetting::BackupPath));
    writeSetting(conn, shared::TFixedSetting::BackupLastDate,
                 shared::FixedSettingDefault(shared::TFixedSetting::BackupLastDate));
    tr.commit();
}

void buildSchema(Connection &conn)
{
    schema::createSchema(conn);
    // The upgrade reports a failure in its result, and this turns it into a db::Error. The
    // creation functions rely on that: their catch blocks are what remove a half-built database.
    const upgrade::UpgradeReport report = upgrade::RunDBUpgrade(conn);
    if (!report.error.isEmpty())
        throw db::Error(report.error);
}

QStringList GetTableList(Connection &conn)
{
    return conn.tables();
}

AdminResult CreateAccessDatabase(const DatabaseTarget &target)
{
    const QString nameProblem = checkDatabaseName(target.name);
    if (!nameProblem.isEmpty())
        return failure(nameProblem);
    // The existence check comes before the try block on purpose. The catch block deletes the file,
    // and must be reached only when the file was not there beforehand.
    const QString file = target.sqliteFile();
    if (QFile::exists(file))
        return failure(existsError(), file);
    // Opening an SQLite database creates the file but not its folder, so a missing data folder is
    // made first.
    QDir().mkpath(QFileInfo(file).absolutePath());
    try {
        fillNewDatabase(target);
        return AdminResult{true, {}, {}};
    } catch (const db::Error &e) {
        WriteDailyLog(e.message());
        removeSqliteFiles(file);
        return failure(createError(), e.message());
    }
}

AdminResult CreateSQLServerDatabase(const DatabaseTarget &target)
{
    const QString nameProblem = checkDatabaseName(target.name);
    if (!nameProblem.isEmpty())
        return failure(nameProblem);
    // Tells the catch block whether the database is ours to drop. It stays false when the
    // connection or CREATE DATABASE itself fails, for example because another session has just
    // taken the name.
    bool created = false;
    try {
        {
            auto master = openMaintenance(target);
            if (postgresDatabaseExists(*master, target.name))
                return failure(existsError(), target.name);
            // template0 is the template PostgreSQL accepts for any encoding; with template1 the
            // server refuses UTF8 when that template uses another one. CREATE DATABASE cannot run
            // inside a transaction block, so none is opened here.
            master->exec(QStringLiteral("CREATE DATABASE ") + quoteDatabaseName(target.name)
                         + QStringLiteral(" ENCODING 'UTF8' TEMPLATE template0"));
            created = true;
        }
        // The maintenance connection is closed by now, and fillNewDatabase opens its own
        // connection to the new database.
        fillNewDatabase(target);
        return AdminResult{true, {}, {}};
    } catch (const db::Error &e) {
        WriteDailyLog(e.message());
        if (created)
            dropCreatedPostgres(target);
        return failure(createError(), e.message());
    }
}

AdminResult DropSQLServerDatabase(const DatabaseTarget &target)
{
    const QString nameProblem = checkDatabaseName(target.name);
    if (!nameProblem.isEmpty())
        return failure(nameProblem);
    try {
        auto master = openMaintenance(target);
        // Without IF EXISTS or FORCE, unlike dropCreatedPostgres: a missing database or one in use
        // is reported as a failure instead of being passed over or cut off.
        master->exec(QStringLiteral("DROP DATABASE ") + quoteDatabaseName(target.name));
        return AdminResult{true, {}, {}};
    } catch (const db::Error &e) {
        WriteDailyLog(QStringLiteral("No Authority to Delete the PostgreSQL Database,Please tell "
                                     "Administrator to delete it Manualy."));
        WriteDailyLog(e.message());
        // The message is the same for every db::Error caught here; the engine's own reason is in
        // the detail and in the log.
        return failure(dropError(), e.message());
    }
}

AdminResult CreateDatabase(const DatabaseTarget &target)
{
    return target.engine == Engine::SQLite ? CreateAccessDatabase(target)
                                           : CreateSQLServerDatabase(target);
}

namespace {

// The work both migrations share: snapshot and upgrade of the source, the new database, the
// copy of every table in one transaction, and the clean-up on failure.
AdminResult migrate(const QString &sourceFile, const DatabaseTarget &target, bool rebuildUsers)
{
    const QString nameProblem = checkDatabaseName(target.name);
    if (!nameProblem.isEmpty())
        return failure(nameProblem);
    // Refuses to migrate a file into itself. Canonical paths resolve links and "..", so two
    // spellings of one file compare equal; a target that does not exist yet has an empty canonical
    // path and differs from an existing source.
    if (target.engine == Engine::SQLite
        && QFileInfo(target.sqliteFile()).canonicalFilePath()
               == QFileInfo(sourceFile).canonicalFilePath())
        return failure(existsError(), target.sqliteFile());

    const QString temp = temporaryCopyFile();
    const auto deleteTemp = [&] {
        WriteDailyLog(QStringLiteral("Deleting Temp SQLite file started"));
        removeSqliteFiles(temp);
        WriteDailyLog(QStringLiteral("Deleting Temp SQLite file Completed"));
    };

    std::unique_ptr<Connection> source;
    try {
        // The upgrade changes tables, so it runs on the snapshot and the user's file keeps its old
        // form.
        snapshotSqliteFile(sourceFile, temp);
        db::ConnectParams sp;
        sp.engine = Engine::SQLite;
        sp.path = temp;
        source = Connection::open(sp);
        // The copy brings the old database to the current tables and columns first.
        upgrade::RunDBUpgrade(*source);
    } catch (const db::Error &e) {
        WriteDailyLog(e.message());
        // The connection is closed before its file is deleted: Windows refuses to remove an open
        // file, and SQLite may still hold the side files.
        source.reset();
        removeSqliteFiles(temp);
        return failure(convertError(), e.message());
    }

    DatabaseTarget created = target;
    // No first rows: users and settings come from the source.
    created.initUserData = false;
    const AdminResult made = target.engine == Engine::SQLite ? CreateAccessDatabase(created)
                                                             : CreateSQLServerDatabase(created);
    // Only the snapshot is removed here. The creation function has already cleaned up after
    // itself, and when it refused because the database exists, that database must stay untouched.
    if (!made) {
        source.reset();
        removeSqliteFiles(temp);
        return made;
    }

    // copyTables keeps the name of the table in progress here and empties it at the end. A name in
    // the catch block therefore means that the copy of this table failed; an empty one means the
    // error came before or after the copy.
    QString table;
    std::unique_ptr<Connection> dest;
    try {
        dest = Connection::open(target.connectParams());
        WriteDailyLog(QStringLiteral("Migration process started"));
        // Everything up to the commit is one transaction, which copyTables and MigrateUsers both
        // count on.
        dest->begin();
        copyTables(*source, *dest, table, [](const QString &name, int, int) {
            WriteDailyLog(QStringLiteral("Start Filling table ") + name);
        });
        if (rebuildUsers)
            MigrateUsers(*source, *dest);
        source.reset();
        deleteTemp();
        WriteDailyLog(QStringLiteral("start Commiting"));
        dest->commit();
        WriteDailyLog(QStringLiteral("Commiting completed"));
        WriteDailyLog(QStringLiteral("Migration process completed"));
        return AdminResult{true,
                           BiStr(QStringLiteral("تمت عملية نقل البيانات  بنجاح "),
                                 QStringLiteral("Migration process completed")),
                           {}};
    } catch (const db::Error &e) {
        if (!table.isEmpty())
            WriteDailyLog(QStringLiteral("Filling table ") + table + QStringLiteral(" Failled"));
        WriteDailyLog(QStringLiteral("Process of migration failed"));
        WriteDailyLog(e.message());
        if (dest && dest->inTransaction()) {
            WriteDailyLog(QStringLiteral("start Rollingback"));
            try {
                // Repeats until no transaction is open, as an inner one may have been left. An
                // error here is ignored because the whole database is deleted just below.
                while (dest->inTransaction())
                    dest->rollback();
            } catch (const db::Error &) {
            }
            WriteDailyLog(QStringLiteral("Rollingback completed"));
        }
        // Both connections are closed first, so that the snapshot and an SQLite target can be
        // deleted.
        dest.reset();
        source.reset();
        deleteTemp();
        if (target.engine == Engine::SQLite) {
            removeSqliteFiles(target.sqliteFile());
        } else {
            WriteDailyLog(QStringLiteral("Droping SQL Database started"));
            dropCreatedPostgres(target);
        }
        // The creation step had already written the entry, and without this the server would list
        // a data source whose database is gone.
        removeDataSourceEntry(target);
        QString detail = e.message();
        if (!table.isEmpty())
            detail = table + QStringLiteral(": ") + detail;
        return failure(convertError(), detail);
    }
}

} // namespace

AdminResult MigrateAccessToSQLServer(const QString &sourceFile, const DatabaseTarget &target)
{
    DatabaseTarget t = target;
    t.engine = Engine::PostgreSQL;
    // The engine is set here whatever the caller passed, and the last argument leaves the users as
    // the table copy brought them; MigrateAccessToAccess has them rebuilt by MigrateUsers.
    return migrate(sourceFile, t, false);
}

AdminResult MigrateAccessToAccess(const QString &sourceFile, const DatabaseTarget &target)
{
    DatabaseTarget t = target;
    t.engine = Engine::SQLite;
    return migrate(sourceFile, t, true);
}

void MigrateUsers(Connection &source, Connection &target)
{
    const bool oldUsers =
        source.tables().contains(QStringLiteral("sec_Users"), Qt::CaseInsensitive);
    const AdminAccount admin = migratedAdminAccount();
    const QString insertGroup = QStringLiteral(
        "INSERT INTO secUsers (User_id, Parent_id, User_name, Features) VALUES (?, 0, ?, 4095)");
    const QString insertUser =
        QStringLiteral("INSERT INTO secUsers (User_id, Parent_id, User_name, User_pass, Features) "
                       "VALUES (?, ?, ?, ?, 4095)");
    if (oldUsers) {
        // The users of an old database: its own table, passwords kept there in clear text.
        const db::Result rows = source.query(QStringLiteral("SELECT * FROM sec_Users"));
        // The number of old users supplies the new ids. With 3 old users the group gets id 3 and
        // the administrator id 4, and every old user is placed under parent 3. The rows copied
        // into secUsers are deleted first.
        const int n = int(rows.rowCount());
        target.exec(QStringLiteral("DELETE FROM secUsers"));
        target.exec(insertGroup, {n, admin.group});
        target.exec(insertUser, {n + 1, n, admin.user, passwords::hashPassword(admin.password)});
        for (qsizetype r = 0; r < rows.rowCount(); ++r) {
            // A user whose id clashes with the two rows above is left out, the others go on.
            try {
                db::Transaction row(target);
                // The old parent is replaced by the new group. The password is passed as not
                // letter-encoded, so it is hashed as it stands; an empty one or an existing hash
                // is kept.
                target.exec(insertUser, {rows.value(r, u"User_id"), n, rows.value(r, u"User_name"),
                                         hashedPassword(rows.value(r, u"User_pass"), false)});
                row.commit();
            } catch (const db::Error &e) {
                WriteDailyLog(e.message());
            }
        }
    } else if (target.query(QStringLiteral("SELECT 1 FROM secUsers WHERE Parent_id > 0"))
                   .isEmpty()) {
        // No user could log in to the copy: it gets the migration administrator.
        target.exec(QStringLiteral("DELETE FROM secUsers WHERE User_id IN (1, 2)"));
        // The delete has freed ids 1 and 2, so the pair gets the same ids as in a new database.
        // The password is the fallback one, not that of the account used for the group and user
        // names.
        target.exec(insertGroup, {1, admin.group});
        target.exec(insertUser,
                    {2, 1, admin.user, passwords::hashPassword(migratedFallbackPassword())});
    }
    // Reached on every path, also when the copy already has users.
    writeInitialBackupSettings(target, QString());
}

} // namespace norvane::dbcreate
