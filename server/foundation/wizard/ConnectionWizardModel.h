#pragma once
// The rules of the connection wizard's database pages, without widgets: the answers the view
// reads from its controls are checked in the page's order, then the database is created,
// checked or migrated. A refusal names the message of the wizard's table (or a text of its
// own) and the answer it points at, whose control the view focuses.
//
//   ConnectionWizardModel model(settingsSoFar);
//   SQLiteAnswers a{.description = "Shop", .choice = WizardChoice::New, .newName = "Shop",
//                   .folder = home + "Data/"};
//   const WizardOutcome o = model.finishSQLite(a);  // o.ok(): model.settings() is the source
#include "server/foundation/datasource/DataSource.h"
#include "server/foundation/wizard/ServerDiscovery.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace norvane::server {

// A folder with a trailing '/'.
QString withSlash(QString folder);

enum class WizardChoice { None, New, Existing, Migrate };

// The answer a refusal points at.
enum class WizardAnswer {
    Description,
    NewName,
    NewFolder,
    Existing,
    MigrationFile,
    MigrationUser,
    MigrationPassword,
    MigrationName,
};

struct WizardRefusal {
    int message = 0; // of the wizard's table; 0 when text says it
    QString text;
    WizardAnswer answer = WizardAnswer::Description;
};

// Page 3: a PostgreSQL database on the server and login of page 2.
struct PostgresAnswers {
    QString description;
    WizardChoice choice = WizardChoice::None;
    QString newName;      // New
    QString existingName; // Existing: one of the names the server listed
    QStringList listedNames;
    QString migrationFile; // Migrate: the SQLite file, its administrator, the new database
    bool migrationUserAsked = false;
    QString migrationUser;
    QString migrationPassword;
    QString migrationName;
};

// Page 4: an SQLite database.
struct SQLiteAnswers {
    QString description;
    WizardChoice choice = WizardChoice::None;
    QString newName; // New and Migrate: the new file's name and folder
    QString folder;
    QString existingFile;  // Existing
    QString migrationFile; // Migrate: the old file and its administrator's password
    QString migrationPassword;
};

struct WizardOutcome {
    std::optional<WizardRefusal> refusal;
    QString done;   // a migration's report, shown once the database is ready
    QString detail; // a failed step's technical detail, for the log
    bool ok() const { return !refusal; }
};

class ConnectionWizardModel
{
public:
    // The settings of the earlier pages: engine, connection type, server and login.
    explicit ConnectionWizardModel(TRvConnectionSettings settings = {})
        : m_settings(std::move(settings))
    {}
    // The data source chosen: the earlier pages' settings until a finish succeeds.
    const TRvConnectionSettings &settings() const { return m_settings; }
    void setSettings(const TRvConnectionSettings &settings) { m_settings = settings; }

    WizardOutcome finishPostgres(const PostgresAnswers &answers, const PgLogin &login);
    WizardOutcome finishSQLite(const SQLiteAnswers &answers);

private:
    TRvConnectionSettings m_settings;
};

} // namespace norvane::server
