#pragma once
// The schema upgrade (RunDBUpgrade): brings any database of the system to the current schema.
//
// It runs in two parts. The unconditional pass compares the database with the schema
// description and makes every difference good: missing tables (with their seed rows), missing
// columns (with the value that existing rows receive), the item-code widening and the customer
// numbers turned into MONEY, and the indexes and keys of the current schema; it also empties the
// firm's telephone and fax settings that still hold the words they once started with. Every
// check ignores case, so a second run finds everything in place and runs no statement at all.
// The versioned steps then bring a database whose setting 1 ("Version") is older than 3.0.51 up
// to date: dropped and re-added columns, list rows, Hijri date columns filled from the
// Gregorian ones.
//
// Every statement goes through a runner that logs a failure ("Update Problem :" in the dated
// daily log) and goes on, so a failing statement never stops the upgrade or the server. Every
// change runs in a transaction of its own, so a failed change leaves nothing half done.
#include "platform/db/Connection.h"
#include "server/foundation/upgrade/Catalog.h"
#include "server/foundation/upgrade/SchemaVersion.h"
#include "server/foundation/upgrade/UpgradeLog.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace n47 {
class Tk47AdoConnection;
}

namespace norvane::schema {
struct Table;
struct Column;
} // namespace norvane::schema

namespace norvane::upgrade {

struct UpgradeReport {
    QString fromVersion;    // setting 1 as the run found it
    bool versioned = false; // the versioned part ran and the version was saved
    QString message;        // the completion message (application's language); empty when
                            // only the unconditional pass ran
    int statements = 0;     // statements run to change the schema or the data
    int failures = 0;       // statements that failed (each logged)
    QString error;          // set when the run itself stopped ("OpenRecordset: " + message)
};

class DbUpgrade
{
public:
    // home: the program's home (for Data/Upgrade); defaults to the current program home.
    explicit DbUpgrade(db::Connection &conn, QString home = QString());

    UpgradeReport run();

    // Runs the statements in order. At the first failure the line "Update Problem :" + the
    // error + ":" + the statements is appended to the daily log and the answer is false.
    bool runStatements(const QStringList &statements);
    // The same inside one transaction, with the statements written to the upgrade log between
    // "/*Begin Tr :*/" and "/* End Tr :*/"; a failure rolls back everything and is logged in both
    // logs.
    bool runInTransaction(const QStringList &statements);
    // Runs `work` inside one transaction; `what` names it in the logs.
    bool runInTransaction(const QString &what, const std::function<void()> &work);

    const UpgradeReport &report() const { return m_report; }

private:
    QString readVersion();
    void saveVersion();
    void unconditionalPass();
    void createMissingTable(const schema::Table &table);
    void addMissingColumns(const schema::Table &table);
    void convertColumnTypes(const schema::Table &table);
    void rebuildSqliteTable(const schema::Table &table);
    void reconcileKeysAndIndexes(const schema::Table &table);
    void recreateItemsPhoto();
    // Empties the firm's telephone and fax settings that still hold their old default words.
    void clearOldPhoneWords();
    void stepA();
    void stepB();
    void stepC();
    // Adds a column when missing: the description's definition when it has the column, else
    // the type (schema notation) and default that the step gives.
    void ensureColumn(const QString &table, const QString &column, const QString &type,
                      const QString &defaultValue);
    void insertMissingListRows();
    void fillHijriDates(const QString &table);
    qint64 exec(const QString &sql, const QVariantList &params = {});
    void logProblem(const QString &error, const QString &text);

    db::Connection &m_conn;
    Catalog m_catalog;
    UpgradeLog m_log;
    UpgradeReport m_report;
};

// Opens the database and runs the upgrade on it. A database that cannot be opened throws
// norvane::db::Error to the caller.
UpgradeReport RunDBUpgrade(const db::ConnectParams &params, const QString &home = QString());
UpgradeReport RunDBUpgrade(db::Connection &conn, const QString &home = QString());
// On the server's connection component; a closed connection answers an error and runs nothing.
UpgradeReport RunDBUpgrade(n47::Tk47AdoConnection &conn, const QString &home = QString());

} // namespace norvane::upgrade
