/*
 * Checks the answers of the wizard's two database pages and turns them into a data source. Each
 * finish works on a copy of the stored settings and stops at the first answer that fails; only
 * after the checks does it create or migrate a database, while an existing one is just opened as a
 * test. Every result travels as a WizardOutcome, and a finish replaces the stored settings only
 * when that outcome holds no refusal. The server and login must be stored before finishPostgres,
 * whereas finishSQLite sets the engine itself and clears the server fields.
 */
#include "server/foundation/wizard/ConnectionWizardModel.h"

#include "server/foundation/dbcreate/DatabaseAdmin.h"
#include "server/foundation/dbcreate/DatabaseName.h"

#include <QFileInfo>

namespace norvane::server {

namespace {

WizardOutcome refused(int message, WizardAnswer answer)
{
    return {WizardRefusal{message, {}, answer}, {}, {}};
}

WizardOutcome refusedText(const QString &text, WizardAnswer answer)
{
    // Message number 0 tells the view to show the text instead of an entry of its table.
    return {WizardRefusal{0, text, answer}, {}, {}};
}

// The database to create from the wizard's settings. The settings describe a data source that
// must exist, so their SQLite parameters refuse to create a file: a new database needs them to.
dbcreate::DatabaseTarget newTarget(const TRvConnectionSettings &settings)
{
    dbcreate::DatabaseTarget t = dbcreate::DatabaseTarget::fromSettings(settings);
    t.server.create = true;
    return t;
}

// A creation or migration: refused with its message on the answer, its detail for the log.
WizardOutcome adminStep(const dbcreate::AdminResult &r, WizardAnswer answer, bool reportDone)
{
    // The detail stays out of the refusal, so the user sees only the message.
    if (!r)
        return {WizardRefusal{0, r.message, answer}, {}, r.detail};
    return {std::nullopt, reportDone ? r.message : QString(), {}};
}

// A new database's name (message 9) and the engine's rules for it.
std::optional<WizardOutcome> checkNewName(const QString &name, WizardAnswer answer)
{
    if (name.isEmpty())
        return refused(9, answer);
    if (const QString problem = dbcreate::checkDatabaseName(name); !problem.isEmpty())
        return refusedText(problem, answer);
    // An empty optional means the name passed; callers return at once when it holds a value.
    return std::nullopt;
}

// The old SQLite file a migration copies, and its administrator (asked for by name only when
// userAsked) with the password typed.
std::optional<WizardOutcome> checkMigrationSource(const QString &file, bool userAsked,
                                                  const QString &user, const QString &password)
{
    if (file.isEmpty())
        return refused(20, WizardAnswer::MigrationFile);
    if (!QFileInfo(file).isFile())
        return refused(13, WizardAnswer::MigrationFile);
    // When the name was not asked for, a blank one is let through to the password check, which
    // needs it only for one of the two user tables it knows.
    if (userAsked && user.trimmed().isEmpty())
        return refused(22, WizardAnswer::MigrationUser);
    // This comes last because it opens the file, which must be known to exist by then.
    if (!CheckLegacyAdminPassword(file, user.trimmed(), password))
        return refused(21, WizardAnswer::MigrationPassword);
    return std::nullopt;
}

} // namespace

QString withSlash(QString folder)
{
    // An empty folder stays empty, since adding the slash would turn it into the root folder "/".
    // "/srv/data" becomes "/srv/data/", and "/srv/data/" is left as it is.
    if (!folder.isEmpty() && !folder.endsWith(u'/'))
        folder += u'/';
    return folder;
}

WizardOutcome ConnectionWizardModel::finishPostgres(const PostgresAnswers &a, const PgLogin &login)
{
    if (a.description.trimmed().isEmpty())
        return refused(8, WizardAnswer::Description);
    // The engine, server and login of the earlier pages come along in this copy. A refusal drops
    // the copy, so the user can correct an answer and finish again from unchanged settings.
    TRvConnectionSettings s = m_settings;
    s.Description = a.description.trimmed();
    WizardOutcome outcome;
    switch (a.choice) {
    case WizardChoice::New: {
        const QString name = a.newName.trimmed();
        if (auto refusal = checkNewName(name, WizardAnswer::NewName))
            return *refusal;
        s.DatabaseName = name;
        // Set for a newly created database only; the migration branch below leaves the flag as it
        // was.
        s.InitUSerData = true;
        outcome = adminStep(dbcreate::CreateSQLServerDatabase(newTarget(s)), WizardAnswer::NewName,
                            false);
        break;
    }
    case WizardChoice::Existing: {
        const QString name = a.existingName.trimmed();
        if (name.isEmpty())
            return refused(12, WizardAnswer::Existing);
        // The comparison is exact and case-sensitive: with "Shop" listed, "shop" is refused here
        // before any connection is tried.
        if (!a.listedNames.contains(name))
            return refused(18, WizardAnswer::Existing);
        // Only a test: the connection returned is closed again at the end of the condition.
        if (!login.connect(name))
            return refused(19, WizardAnswer::Existing);
        s.DatabaseName = name;
        break;
    }
    case WizardChoice::Migrate: {
        if (auto refusal = checkMigrationSource(a.migrationFile, a.migrationUserAsked,
                                                a.migrationUser, a.migrationPassword))
            return *refusal;
        const QString name = a.migrationName.trimmed();
        if (auto refusal = checkNewName(name, WizardAnswer::MigrationName))
            return *refusal;
        s.DatabaseName = name;
        outcome = adminStep(dbcreate::MigrateAccessToSQLServer(a.migrationFile, newTarget(s)),
                            WizardAnswer::MigrationName, true);
        break;
    }
    case WizardChoice::None:
        return refusedText(QString(), WizardAnswer::Description);
    }
    // The Existing branch never assigns the outcome, and a default one holds no refusal, so it
    // counts as success here.
    if (outcome.ok())
        m_settings = s;
    return outcome;
}

WizardOutcome ConnectionWizardModel::finishSQLite(const SQLiteAnswers &a)
{
    if (a.description.trimmed().isEmpty())
        return refused(8, WizardAnswer::Description);
    TRvConnectionSettings s = m_settings;
    s.EngineType = etAccess;
    s.Description = a.description.trimmed();
    // An SQLite source has no server or login, so values left from an earlier visit to the
    // PostgreSQL pages must not be stored with it.
    s.ServerName.clear();
    s.SQLUsr.clear();
    s.SQlpasswrd.clear();
    // A new database: name, folder, no file of that name yet.
    auto checkNew = [&]() -> std::optional<WizardOutcome> {
        // The empty name is tested here as well as in checkNewName so that refusals follow the
        // page: missing name, missing folder, then a name that breaks the rules.
        const QString name = a.newName.trimmed();
        if (name.isEmpty())
            return refused(9, WizardAnswer::NewName);
        if (a.folder.trimmed().isEmpty())
            return refused(10, WizardAnswer::NewFolder);
        if (auto refusal = checkNewName(name, WizardAnswer::NewName))
            return refusal;
        // Both fields must be filled before databaseFile() is asked for the path, as the existence
        // test depends on them.
        s.DatabaseName = name;
        s.DataPath = withSlash(a.folder);
        if (QFileInfo::exists(s.databaseFile()))
            return refused(11, WizardAnswer::NewName);
        return std::nullopt;
    };
    WizardOutcome outcome;
    switch (a.choice) {
    case WizardChoice::New:
        // checkNew also writes the name and folder into s, so it has to run before newTarget(s).
        if (auto refusal = checkNew())
            return *refusal;
        outcome =
            adminStep(dbcreate::CreateAccessDatabase(newTarget(s)), WizardAnswer::NewName, false);
        break;
    case WizardChoice::Existing: {
        if (a.existingFile.isEmpty())
            return refused(10, WizardAnswer::Existing);
        const QFileInfo info(a.existingFile);
        // The suffix is compared case-sensitively and is the part after the last dot, so "shop.db"
        // passes and "shop.DB" does not.
        if (!info.isFile() || info.suffix() != QLatin1String("db"))
            return refused(13, WizardAnswer::Existing);
        if (!OpenJetDatabase(info.absoluteFilePath()))
            return refused(19, WizardAnswer::Existing);
        // Splits the path back into name and folder: "/srv/shop.2024.db" gives "shop.2024" and
        // "/srv/", as only the last suffix is cut off.
        s.DatabaseName = info.completeBaseName();
        s.DataPath = withSlash(info.absolutePath());
        break;
    }
    case WizardChoice::Migrate:
        // The new file's answers are checked before the old file's, the reverse of the order in
        // finishPostgres.
        if (auto refusal = checkNew())
            return *refusal;
        if (auto refusal =
                checkMigrationSource(a.migrationFile, false, QString(), a.migrationPassword))
            return *refusal;
        outcome = adminStep(dbcreate::MigrateAccessToAccess(a.migrationFile, newTarget(s)),
                            WizardAnswer::NewName, true);
        break;
    case WizardChoice::None:
        return refusedText(QString(), WizardAnswer::Description);
    }
    if (outcome.ok())
        m_settings = s;
    return outcome;
}

} // namespace norvane::server
