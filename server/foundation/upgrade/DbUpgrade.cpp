/*
 * Brings an existing database up to the schema that the program describes. run() first makes the
 * pass that does not depend on the stored version: it creates missing tables, adds columns,
 * converts types, and settles keys and indexes. It then performs the steps that the version plan
 * asks for and stores the new version. Changes mostly go through runInTransaction, which logs a
 * refused change and lets the upgrade go on, while m_report collects the counts. Decisions rest on
 * m_catalog, so each method that alters a table invalidates its entry afterwards. The RunDBUpgrade
 * functions are the entry points.
 */
#include "DbUpgrade.h"

#include "common/settings/FixedSettings.h"
#include "common/shared/SharedTypes.h"
#include "library/components/core/BiDi.h"
#include "library/components/core/ProgramPaths.h"
#include "library/components/dates/IntDates.h"
#include "library/generations/data/adoconn/Tk47AdoConnection.h"
#include "platform/db/Dialect.h"
#include "server/foundation/schema/CitextExtension.h"
#include "server/foundation/guards/ClientAuthority.h"
#include "server/foundation/schema/Schema.h"
#include "server/foundation/upgrade/SchemaDdl.h"

namespace norvane::upgrade {

using db::Engine;
using schema::Origin;
using schema::Stage;
using shared::WriteDailyLog;

namespace {

// A column as a versioned step adds it when the description does not know it.
struct StepColumn {
    const char *table;
    const char *column;
    // This type and the default are used only when the schema description lacks the column;
    // otherwise ensureColumn takes the definition from there.
    const char *type;
    const char *defaultValue; // nullptr: none
};

// Step A: customer login and loyalty, tax, web-site and delivery columns (from 3.0.8 .. 3.0.18).
constexpr StepColumn stepAColumns[] = {
    {"Purchase_a", "Items_cost", "MONEY", "0"},
    {"Purchase_b", "Cost", "MONEY", "0"},
    {"Trans_a", "Serial_id", "SMALLINT", nullptr},
    {"Trans_b", "Serial_id", "SMALLINT", nullptr},
    {"Trans_a", "TaxAmount", "FLOAT", "0"},
    {"Trans_a", "TaxPercent", "FLOAT", "0"},
    {"Trans_b", "TaxAmount", "FLOAT", "0"},
    {"Trans_b", "TaxPercent", "FLOAT", "0"},
    {"Trans_pos_a", "TaxAmount", "FLOAT", "0"},
    {"Trans_pos_a", "TaxPercent", "FLOAT", "0"},
    {"Trans_pos_b", "TaxAmount", "FLOAT", "0"},
    {"Trans_pos_b", "TaxPercent", "FLOAT", "0"},
    {"offers_a", "TaxAmount", "FLOAT", "0"},
    {"offers_a", "TaxPercent", "FLOAT", "0"},
    {"offers_b", "TaxAmount", "FLOAT", "0"},
    {"offers_b", "TaxPercent", "FLOAT", "0"},
    {"Items", "Has_VAT", "BIT", "1"},
    {"Customers", "Approved", "BIT", "0"},
    {"Customers", "Reg_Date", "INTEGER", "0"},
    {"Customers", "EnableLogin", "BIT", "0"},
    {"Customers", "Parent_id", "INTEGER", "0"},
    {"Customers", "User_name", "Varchar(50)", nullptr},
    {"Customers", "User_pass", "Varchar(30)", nullptr},
    {"Customers", "Features", "INTEGER", "4095"},
    {"Customers", "Expires", "BIT", "0"},
    {"Customers", "Expire_date", "INTEGER", "0"},
    {"Customers", "Expired", "BIT", "0"},
    {"Items", "Visible_inWebPage", "BIT", "1"},
    {"Items", "WebSitePrice", "MONEY", "0"},
    {"Items", "WebSiteShotDesc", "TEXT", nullptr},
    {"Items", "WebSiteDescription", "TEXT", nullptr},
    {"Trans_a", "ISWebSite", "BIT", "0"},
    {"Trans_b", "ISWebSite", "BIT", "0"},
    {"Customers", "gps_location", "TEXT", nullptr},
    {"Customers", "gps_Latitude", "Varchar(100)", nullptr},
    {"Customers", "gps_Longitude", "Varchar(100)", nullptr},
    {"Stores", "gps_Latitude", "Varchar(100)", nullptr},
    {"Stores", "gps_Longitude", "Varchar(100)", nullptr},
    {"Customers", "Favourite_Store_id", "SMALLINT", nullptr},
    {"Trans_a", "DeliveryStatus_id", "SMALLINT", nullptr},
    {"Trans_a", "DeliveryDate", "INTEGER", nullptr},
};

// Step C: the Hijri twins of the date columns (from 3.0.24 .. 3.0.30).
constexpr StepColumn stepCColumns[] = {
    {"Customers", "Reg_DateH", "INTEGER", "0"},
    {"Customers", "Expire_dateH", "INTEGER", "0"},
    {"Imported_Data_a", "Trans_dateH", "INTEGER", nullptr},
    {"POS_Vouchers", "Trans_dateH", "INTEGER", nullptr},
    {"Purchase_Offer_Collect_a", "Trans_dateH", "INTEGER", nullptr},
    {"Purchase_Offers_a", "Trans_dateH", "INTEGER", nullptr},
    {"Purchase_Offers_b", "Trans_dateH", "INTEGER", nullptr},
    {"Purchase_a", "Trans_dateH", "INTEGER", nullptr},
    {"Purchase_a_REQ", "Trans_dateH", "INTEGER", nullptr},
    {"Stock_a", "Trans_dateH", "INTEGER", nullptr},
    {"Trans_a", "Trans_dateH", "INTEGER", nullptr},
    {"Trans_b", "Trans_dateH", "INTEGER", nullptr},
    {"Trans_pos_a", "Trans_dateH", "INTEGER", nullptr},
    {"Trans_pos_b", "Trans_dateH", "INTEGER", nullptr},
    {"Vouchers", "Trans_dateH", "INTEGER", nullptr},
    {"Custody_Request_a", "Trans_dateH", "INTEGER", nullptr},
    {"CustodyStock_a", "Trans_dateH", "INTEGER", nullptr},
    {"Custody_Trans_a", "Trans_dateH", "INTEGER", nullptr},
    {"Custody_Trans_b", "Trans_dateH", "INTEGER", nullptr},
    {"Trans_1", "Trans_dateH", "INTEGER", nullptr},
    {"Trans_2", "Trans_dateH", "INTEGER", nullptr},
    {"Trans_4", "Trans_dateH", "INTEGER", nullptr},
    {"Imported_Data_b", "TransDateH", "INTEGER", nullptr},
    {"POS_Vouchers", "Check_dateH", "INTEGER", nullptr},
    {"Vouchers", "Check_dateH", "INTEGER", nullptr},
    {"Trans_a", "Exp_dateH", "INTEGER", nullptr},
    {"Trans_pos_a", "Exp_dateH", "INTEGER", nullptr},
    {"Custody_Trans_a", "Exp_dateH", "INTEGER", nullptr},
    {"Trans_a", "DeliveryDateH", "INTEGER", nullptr},
    {"Emp_Docs", "DocAdd_dateH", "INTEGER", nullptr},
    {"Asset_Docs", "DocAdd_dateH", "INTEGER", nullptr},
    {"Assets", "Purchase_dateH", "INTEGER", nullptr},
    {"Assets", "Sell_dateH", "INTEGER", nullptr},
    {"Assets", "Dep_dateH", "INTEGER", nullptr},
    {"Trans_3", "Date_outH", "INTEGER", nullptr},
    {"Trans_3", "Date_inH", "INTEGER", nullptr},
    {"Asset_Docs", "Initialize_dateH", "INTEGER", nullptr},
    {"Asset_Docs", "Date_OutH", "INTEGER", nullptr},
    {"CVouchers", "Date_OutH", "INTEGER", nullptr},
};

} // namespace

// The catalogue reads through the same connection that makes the changes, so it also sees changes
// not yet committed. An empty home means the program's own folder for the log.
DbUpgrade::DbUpgrade(db::Connection &conn, QString home)
    : m_conn(conn), m_catalog(conn), m_log(home.isEmpty() ? n47::ProgPath() : home)
{}

// Counts before executing, so the number in the report includes statements that the database
// refused.
qint64 DbUpgrade::exec(const QString &sql, const QVariantList &params)
{
    ++m_report.statements;
    return m_conn.exec(sql, params);
}

// Adds one to the failures for each change given up, not for each statement in it, and writes the
// text to the daily log.
void DbUpgrade::logProblem(const QString &error, const QString &text)
{
    ++m_report.failures;
    WriteDailyLog(QStringLiteral("Update Problem :") + error + QStringLiteral(":") + text);
}

// Runs the list without a transaction of its own: statements before the failing one are not undone
// by this method. The whole list goes to the log, so the failing statement can be seen in its
// context.
bool DbUpgrade::runStatements(const QStringList &statements)
{
    for (const QString &sql : statements) {
        if (sql.trimmed().isEmpty())
            continue;
        try {
            exec(sql);
        } catch (const db::Error &e) {
            logProblem(e.message(), statements.join(QStringLiteral(";\n")));
            return false;
        }
    }
    return true;
}

bool DbUpgrade::runInTransaction(const QStringList &statements)
{
    // The joined list serves as the description that is logged on failure; the lambda runs the
    // statements one at a time.
    return runInTransaction(statements.join(QStringLiteral(";\n")), [&] {
        for (const QString &sql : statements) {
            if (sql.trimmed().isEmpty())
                continue;
            // Logged before it is run, so after a failure the last statement in the log ahead of
            // the error note is the one that failed.
            m_log.appendLine(sql + QStringLiteral(";"));
            exec(sql);
        }
    });
}

// Runs the work and commits, or logs the error and returns false. Only db::Error is handled here:
// another exception passes through to run() and ends the upgrade. Callers that ignore the result
// therefore carry on after a refused change.
bool DbUpgrade::runInTransaction(const QString &what, const std::function<void()> &work)
{
    m_log.appendLine(QStringLiteral("/*Begin Tr :*/"));
    bool ok = true;
    try {
        // The transaction lives inside the try block, so when work() throws it is destroyed
        // without a commit before the handler writes its log lines.
        db::Transaction tr(m_conn);
        work();
        tr.commit();
    } catch (const db::Error &e) {
        ok = false;
        m_log.appendLine(QStringLiteral("/* Err in  Tr :(") + QString::fromLatin1(e.sqlState())
                         + QStringLiteral(")") + e.message() + QStringLiteral("*/"));
        m_log.appendLine(what);
        logProblem(e.message(), what);
    }
    m_log.appendLine(QStringLiteral("/* End Tr :*/"));
    // A rolled-back change may have been half seen: read the catalogue again.
    if (!ok)
        m_catalog.invalidateAll();
    return ok;
}

// Gives the version that the plan starts from. A database without a version row gets one with
// CurrentSchemaVersion and counts as current; an empty value counts as current too, but is not
// rewritten here.
QString DbUpgrade::readVersion()
{
    const int id = shared::SettingId(shared::TFixedSetting::Version);
    const db::Result r = m_conn.query(
        QStringLiteral("SELECT Setting_value FROM Settings WHERE Setting_id = ?"), {id});
    if (r.isEmpty()) {
        exec(QStringLiteral("INSERT INTO Settings (Setting_id, Setting_name, Setting_value, "
                            "Dept_ID, User_ID) VALUES (?, ?, ?, 0, 0)"),
             {id, shared::FixedSettingName(shared::TFixedSetting::Version), CurrentSchemaVersion});
        return CurrentSchemaVersion;
    }
    const QString v = r.value(0, 0).toString();
    return v.isEmpty() ? CurrentSchemaVersion : v;
}

// Only updates: the row is there because readVersion inserts it when it is missing.
void DbUpgrade::saveVersion()
{
    exec(QStringLiteral("UPDATE Settings SET Setting_value = ? WHERE Setting_id = ?"),
         {CurrentSchemaVersion, shared::SettingId(shared::TFixedSetting::Version)});
}

// Exceptions derived from std::exception do not leave this method; they end up in the report's
// error field and the daily log. The caller should look at error first, then at failures for
// changes that were refused one by one.
UpgradeReport DbUpgrade::run()
{
    // Starts with an empty report, so counts from an earlier run on the same object are not added
    // up.
    m_report = UpgradeReport();
    try {
        schema::ensureCitext(m_conn); // the text domains of new columns are built on it
        const QString version = readVersion();
        m_report.fromVersion = version;
        const UpgradePlan plan = planUpgrade(version);
        schema::dropClientViews(m_conn); // they would hold the tables' column types
        // Runs before the plan is consulted, so a database already at the current version still
        // gets missing tables, columns and indexes.
        unconditionalPass();
        clearOldPhoneWords();
        // Without versioned steps the stored version stays as it is, and the report has no message
        // and versioned stays false.
        if (!plan.versioned) {
            schema::grantClientRoles(m_conn);
            return m_report;
        }
        // The steps run in the order of the plan, which decides both their selection and their
        // sequence.
        for (VersionedStep step : plan.steps) {
            switch (step) {
            case VersionedStep::RecreateItemsPhoto:
                recreateItemsPhoto();
                break;
            case VersionedStep::StepA:
                stepA();
                break;
            case VersionedStep::StepB:
                stepB();
                break;
            case VersionedStep::StepC:
                stepC();
                break;
            }
        }
        // Stored only after the steps, so an exception in one of them leaves the old version in
        // place for the next run to read. A change refused inside runInTransaction does not throw
        // and does not prevent this.
        saveVersion();
        schema::grantClientRoles(m_conn);
        m_report.versioned = true;
        m_report.message = n47::BiStr(QStringLiteral("تم تحديث البرنامج الى الاصدار :"),
                                      QStringLiteral("Program upgrade completed to Version:"))
                           + CurrentSchemaVersion;
    } catch (const std::exception &e) {
        // A db::Error carries its text as a QString in message(); other exceptions offer only
        // what(), which is read as UTF-8.
        const auto *dbError = dynamic_cast<const db::Error *>(&e);
        m_report.error = QStringLiteral("OpenRecordset: ")
                         + (dbError ? dbError->message() : QString::fromUtf8(e.what()));
        WriteDailyLog(m_report.error);
    }
    return m_report;
}

// ---- the unconditional pass ----

void DbUpgrade::unconditionalPass()
{
    const schema::Schema &s = schema::Schema::instance();
    for (const schema::Table *t : s.tablesAt(Stage::Current)) {
        // A missing table is built in its current form, so the column, type and index checks below
        // are skipped for it.
        if (!m_catalog.tableExists(t->name)) {
            createMissingTable(*t);
            continue;
        }
        // Columns come first, because an index that is made at the end may cover a column that has
        // only just been added.
        addMissingColumns(*t);
        convertColumnTypes(*t);
        reconcileKeysAndIndexes(*t);
    }
}

// The invalidation is needed because the catalogue has already stored that this table does not
// exist.
void DbUpgrade::createMissingTable(const schema::Table &table)
{
    runInTransaction(SchemaDdl::createTable(table, m_conn.engine()));
    m_catalog.invalidate(table.name);
}

// Each missing column gets its own transaction, so one that the database refuses does not hold
// back the others.
void DbUpgrade::addMissingColumns(const schema::Table &table)
{
    const db::Dialect sql(m_conn.engine());
    for (const schema::Column *c : table.columnsAt(Stage::Current)) {
        if (m_catalog.columnExists(table.name, c->name))
            continue;
        QStringList statements;
        // Where the column's type itself has to be made first, that statement goes ahead of the
        // ALTER TABLE in the same transaction.
        const QString ensure = SchemaDdl::ensureType(c->currentType, m_conn.engine());
        if (!ensure.isEmpty())
            statements << ensure;
        statements << QStringLiteral("ALTER TABLE ") + table.name + QStringLiteral(" ADD ")
                          + SchemaDdl::columnDefinition(*c, m_conn.engine());
        // ADD COLUMN gives the present rows the default; rows that get another value are set.
        if (!c->existingRowsValue.isEmpty() && c->existingRowsValue != c->defaultValue)
            statements << QStringLiteral("UPDATE ") + table.name + QStringLiteral(" SET ")
                              + c->name + QStringLiteral(" = ") + c->existingRowsValue;
        runInTransaction(statements);
        m_catalog.invalidate(table.name);
    }
}

// Collects the columns whose stored type differs from the described one and converts them
// together. Only columns marked as changing at startup are considered; a difference in another
// column is left alone.
void DbUpgrade::convertColumnTypes(const schema::Table &table)
{
    QList<const schema::Column *> changed;
    for (const schema::Column *c : table.columnsAt(Stage::Current)) {
        if (!c->changesAtStartup() || !m_catalog.columnExists(table.name, c->name))
            continue;
        // Both sides go through normaliseType, so "character varying(50)" in the database and
        // "VARCHAR(50)" in the description count as equal and cause no needless conversion.
        const QString expected =
            Catalog::normaliseType(SchemaDdl::columnType(c->currentType, m_conn.engine()));
        if (m_catalog.columnType(table.name, c->name) != expected)
            changed << c;
    }
    // SQLite cannot drop a primary key in place either, so a key due to go forces a rebuild even
    // when no column type has changed. Once it is gone primaryKeyName is empty, and the next start
    // does not rebuild for it again.
    const bool sqliteKeyToDrop = m_conn.engine() == Engine::SQLite
                                 && table.primaryKey.droppedAtStartup
                                 && !m_catalog.primaryKeyName(table.name).isEmpty();
    if (changed.isEmpty() && !sqliteKeyToDrop)
        return;
    if (m_conn.engine() == Engine::SQLite) {
        // SQLite cannot change a column's type in place: the table is built again.
        rebuildSqliteTable(table);
        return;
    }
    // PostgreSQL converts the columns in one transaction: if the data of one column refuses its
    // new type, the conversions of the whole table are undone together.
    QStringList statements;
    for (const schema::Column *c : changed) {
        const QString type = SchemaDdl::columnType(c->currentType, m_conn.engine());
        const QString ensure = SchemaDdl::ensureType(c->currentType, m_conn.engine());
        if (!ensure.isEmpty())
            statements << ensure;
        // USING gives an explicit cast, for example "ALTER COLUMN Qty TYPE numeric USING
        // Qty::numeric", which PostgreSQL needs where it has no automatic conversion between the
        // two types.
        statements << QStringLiteral("ALTER TABLE ") + table.name
                          + QStringLiteral(" ALTER COLUMN ") + c->name + QStringLiteral(" TYPE ")
                          + type + QStringLiteral(" USING ") + c->name + QStringLiteral("::")
                          + type;
    }
    runInTransaction(statements);
    m_catalog.invalidate(table.name);
}

// Builds a new table under a temporary name ("Items" gives "Items__upgrade"), copies the rows,
// drops the old table and renames the new one. It all happens in one transaction, since a stop
// between DROP and RENAME would leave the data under the wrong name.
void DbUpgrade::rebuildSqliteTable(const schema::Table &table)
{
    const QString temp = table.name + QStringLiteral("__upgrade");
    runInTransaction(QStringLiteral("rebuild of table ") + table.name, [&] {
        // Columns the description does not know are kept with their declared types; indexes
        // and triggers are made again after the copy.
        const db::Result info = m_conn.query(
            QStringLiteral("SELECT name, type FROM pragma_table_info(?) ORDER BY cid"),
            {table.name});
        QStringList columns;
        QList<QPair<QString, QString>> extra;
        for (qsizetype r = 0; r < info.rowCount(); ++r) {
            const QString name = info.value(r, 0).toString();
            const schema::Column *c = table.column(name);
            // A column that the description knows but no longer has at the current stage is
            // carried over as well, so its data survives the rebuild.
            if (!c || !c->existsAt(Stage::Current))
                extra.append({name, info.value(r, 1).toString()});
            columns << name;
        }
        // Dropping a table removes its triggers, so their SQL has to be read before the statements
        // run.
        const db::Result triggers =
            m_conn.query(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'trigger' AND "
                                        "lower(tbl_name) = lower(?)"),
                         {table.name});
        QStringList statements = SchemaDdl::rebuildTable(table, m_conn.engine(), temp, extra);
        // The columns are named on both sides because the new table may hold them in another
        // order; without names the values would be matched by position.
        statements << QStringLiteral("INSERT INTO ") + temp + QStringLiteral(" (")
                          + columns.join(u',') + QStringLiteral(") SELECT ") + columns.join(u',')
                          + QStringLiteral(" FROM ") + table.name;
        statements << QStringLiteral("DROP TABLE ") + table.name;
        statements << QStringLiteral("ALTER TABLE ") + temp + QStringLiteral(" RENAME TO ")
                          + table.name;
        // The indexes come after the rename, when the new table bears its final name and the old
        // indexes have gone with the old table.
        statements << SchemaDdl::createIndexes(table, m_conn.engine());
        for (qsizetype r = 0; r < triggers.rowCount(); ++r)
            statements << triggers.value(r, 0).toString();
        for (const QString &s : statements) {
            m_log.appendLine(s + QStringLiteral(";"));
            exec(s);
        }
    });
    m_catalog.invalidate(table.name);
}

// Compares keys and indexes with the description: retired indexes are dropped first, then the key
// is handled, then missing indexes are made. The list is drawn up completely before the first
// statement runs, so it reflects the state at the start.
void DbUpgrade::reconcileKeysAndIndexes(const schema::Table &table)
{
    QStringList statements;
    for (const schema::Index &i : table.indexes) {
        if (!i.existsAt(Stage::Current) && m_catalog.indexExists(table.name, i.name))
            statements << SchemaDdl::dropIndex(table, i, m_conn.engine());
    }
    // PostgreSQL can drop or rename a key in place. In SQLite the key is part of the table's
    // definition, and its removal is left to the rebuild in convertColumnTypes.
    if (m_conn.engine() == Engine::PostgreSQL) {
        const QString key = m_catalog.primaryKeyName(table.name);
        const QString wanted = table.primaryKeyName(Stage::Current);
        // No key columns in the description means that the key must go. If a key is wanted but has
        // another name, it is only renamed, so its index is not built again; a difference in case
        // alone, such as pk_items and PK_Items, is ignored.
        if (!key.isEmpty() && table.primaryKeyColumns(Stage::Current).isEmpty())
            statements << QStringLiteral("ALTER TABLE ") + table.name
                              + QStringLiteral(" DROP CONSTRAINT ") + key;
        else if (!key.isEmpty() && !wanted.isEmpty()
                 && key.compare(wanted, Qt::CaseInsensitive) != 0)
            statements << QStringLiteral("ALTER TABLE ") + table.name
                              + QStringLiteral(" RENAME CONSTRAINT ") + key
                              + QStringLiteral(" TO ") + wanted;
    }
    for (const schema::Index *i : table.indexesAt(Stage::Current)) {
        if (!m_catalog.indexExists(table.name, i->name))
            statements << SchemaDdl::createIndex(table, *i, m_conn.engine());
    }
    // Each change on its own: an index that the data refuses (duplicates under a new unique
    // index) is logged and the others are still made.
    for (const QString &s : statements)
        runInTransaction(QStringList{s});
    if (!statements.isEmpty())
        m_catalog.invalidate(table.name);
}

void DbUpgrade::clearOldPhoneWords()
{
    // The firm's telephone and fax settings once started as the words "الهاتف" and "الفاكس",
    // which every report header then printed as the numbers. A setting still holding its old
    // word was never given a number: it becomes empty. Only a database that has one is written.
    static const struct {
        const char *name;
        const char16_t *word;
    } settings[] = {{"FIRMINFO.PHONE", u"الهاتف"}, {"FIRMINFO.FAX", u"الفاكس"}};
    const QString where =
        QStringLiteral(" FROM Settings WHERE UPPER(Setting_name) = ? AND Setting_value = ?");
    // Each pair is first counted and skipped when nothing matches, so an ordinary start opens no
    // transaction and writes no log lines here. The value must equal the old word exactly, which
    // keeps a number that the user entered.
    for (const auto &s : settings) {
        // The order of the two values follows the placeholders, name first and then word, and both
        // statements share it.
        const QVariantList params{QString::fromLatin1(s.name), QString::fromUtf16(s.word)};
        if (m_conn.query(QStringLiteral("SELECT COUNT(*)") + where, params).integer(0, 0) == 0)
            continue;
        runInTransaction(QStringLiteral("old word of ") + QLatin1String(s.name), [&] {
            exec(QStringLiteral("UPDATE Settings SET Setting_value = '' WHERE"
                                " UPPER(Setting_name) = ? AND Setting_value = ?"),
                 params);
        });
    }
}

// ---- the versioned steps ----

void DbUpgrade::ensureColumn(const QString &table, const QString &column, const QString &type,
                             const QString &defaultValue)
{
    if (!m_catalog.tableExists(table) || m_catalog.columnExists(table, column))
        return;
    QString definition;
    const schema::Table *t = schema::Schema::instance().table(table);
    const schema::Column *c = t ? t->column(column) : nullptr;
    QStringList statements;
    // The schema description takes precedence over the type and default given by the step, so the
    // column matches the one in a newly created table. The step's own values serve only for
    // columns that the description lacks.
    if (c) {
        const QString ensure = SchemaDdl::ensureType(c->currentType, m_conn.engine());
        if (!ensure.isEmpty())
            statements << ensure;
        definition = SchemaDdl::columnDefinition(*c, m_conn.engine());
    } else {
        definition = SchemaDdl::stepColumnDefinition(column, type, defaultValue, m_conn.engine());
    }
    statements << QStringLiteral("ALTER TABLE ") + table + QStringLiteral(" ADD ") + definition;
    runInTransaction(statements);
    m_catalog.invalidate(table);
}

// Dropping and adding share one transaction, so if the new column is refused the old one stays. On
// success the photos stored in the old column are gone, since nothing copies them.
void DbUpgrade::recreateItemsPhoto()
{
    // The photo column changed its kind: the old column is dropped and made again.
    QStringList statements;
    if (m_catalog.columnExists(QStringLiteral("Items"), QStringLiteral("Photo")))
        statements << QStringLiteral("ALTER TABLE Items DROP COLUMN Photo");
    const schema::Table *items = schema::Schema::instance().table(QStringLiteral("Items"));
    const schema::Column *photo = items ? items->column(QStringLiteral("Photo")) : nullptr;
    // Varchar(250) without a default is used only when the description has no Photo column.
    statements << QStringLiteral("ALTER TABLE Items ADD ")
                      + (photo ? SchemaDdl::columnDefinition(*photo, m_conn.engine())
                               : SchemaDdl::stepColumnDefinition(QStringLiteral("Photo"),
                                                                 QStringLiteral("Varchar(250)"),
                                                                 QString(), m_conn.engine()));
    runInTransaction(statements);
    m_catalog.invalidate(QStringLiteral("Items"));
}

void DbUpgrade::stepA()
{
    // A nullptr default becomes an empty string through QLatin1String, the same value that is
    // passed where a column has no default.
    for (const StepColumn &c : stepAColumns)
        ensureColumn(QLatin1String(c.table), QLatin1String(c.column), QLatin1String(c.type),
                     QLatin1String(c.defaultValue));
}

// The list rows and the two columns do not depend on each other; a refused insert does not keep
// the columns from being added.
void DbUpgrade::stepB()
{
    insertMissingListRows();
    ensureColumn(QStringLiteral("Employees"), QStringLiteral("Debits"), QStringLiteral("MONEY"),
                 QStringLiteral("0"));
    ensureColumn(QStringLiteral("Employees"), QStringLiteral("Credits"), QStringLiteral("MONEY"),
                 QStringLiteral("0"));
}

// The columns must be added before the fill, because fillHijriDates returns at once when
// Trans_dateH is missing. Only Trans_a and Trans_b are filled here; in the other tables the old
// rows keep the value that ADD gave them.
void DbUpgrade::stepC()
{
    for (const StepColumn &c : stepCColumns)
        ensureColumn(QLatin1String(c.table), QLatin1String(c.column), QLatin1String(c.type),
                     QLatin1String(c.defaultValue));
    fillHijriDates(QStringLiteral("Trans_a"));
    fillHijriDates(QStringLiteral("Trans_b"));
    ensureColumn(QStringLiteral("Trans_b"), QStringLiteral("SerialN0"),
                 QStringLiteral("Varchar(200)"), QString());
}

void DbUpgrade::insertMissingListRows()
{
    // The list headers and the rows of lists 6 and 8, and the rows of lists 7 and 10 that only an
    // upgraded database receives; each row only when its key is not there yet.
    const schema::Schema &s = schema::Schema::instance();
    // The outer loop goes by name so that the list headers are inserted before the rows of the
    // lists, whatever order the seeds have in the description.
    for (const char *name : {"List_Names", "Lists"}) {
        for (const schema::SeedRows &seed : s.seeds()) {
            if (seed.table.compare(QLatin1String(name), Qt::CaseInsensitive) != 0)
                continue;
            runInTransaction(QStringLiteral("seed rows of ") + seed.table, [&] {
                // These inserts do not go through exec(), so the number the helper returns is
                // added to the count here.
                m_report.statements += SchemaDdl::insertMissingSeedRows(m_conn, seed);
            });
        }
    }
}

// Converts each distinct date once and updates the rows that carry it: 10,000 rows spread over 300
// days take 300 updates. Rows without a date are left alone, while a Hijri date already present is
// overwritten with the converted one.
void DbUpgrade::fillHijriDates(const QString &table)
{
    if (!m_catalog.columnExists(table, QStringLiteral("Trans_dateH"))
        || !m_catalog.columnExists(table, QStringLiteral("Trans_date")))
        return;
    // One transaction covers the whole table, so a failure does not leave it with only part of the
    // dates converted by this step.
    runInTransaction(QStringLiteral("Hijri dates of ") + table, [&] {
        const db::Result dates =
            m_conn.query(QStringLiteral("SELECT DISTINCT Trans_date FROM ") + table
                         + QStringLiteral(" WHERE Trans_date IS NOT NULL"));
        const QString update = QStringLiteral("UPDATE ") + table
                               + QStringLiteral(" SET Trans_dateH = ? WHERE Trans_date = ?");
        for (qsizetype r = 0; r < dates.rowCount(); ++r) {
            const int date = dates.value(r, 0).toInt();
            exec(update, {n47::ConvertDate(date), date});
        }
    });
}

// Each call builds a new DbUpgrade, so no catalogue entries or counts are carried over from an
// earlier upgrade.
UpgradeReport RunDBUpgrade(db::Connection &conn, const QString &home)
{
    DbUpgrade upgrade(conn, home);
    return upgrade.run();
}

UpgradeReport RunDBUpgrade(n47::Tk47AdoConnection &conn, const QString &home)
{
    // Without an underlying connection there is nothing to upgrade: the report comes back with its
    // error set and no statement has run.
    if (!conn.Connection()) {
        UpgradeReport report;
        report.error = QStringLiteral("OpenRecordset: ") + conn.ConnectionString();
        return report;
    }
    return RunDBUpgrade(*conn.Connection(), home);
}

// Opens a connection for this one upgrade and keeps it until the report is returned. Opening
// happens outside run(), so an exception from open() reaches the caller and does not become a
// report.
UpgradeReport RunDBUpgrade(const db::ConnectParams &params, const QString &home)
{
    auto conn = db::Connection::open(params);
    return RunDBUpgrade(*conn, home);
}

} // namespace norvane::upgrade
