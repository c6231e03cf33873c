/*
 * Moves the contents of an SQLite database into a freshly built one. snapshotSqliteFile makes a
 * consistent copy to work from; copyTables then walks the target's tables, empties each and
 * refills it from the columns both sides share, hashing passwords on the way. Triggers are out of
 * action meanwhile and identity sequences are moved on afterwards. copyTables opens no transaction
 * itself, so the caller must hold one for a failure to undo the deletions and trigger changes.
 */
#include "TableCopy.h"

#include "library/components/core/WireText.h"
#include "platform/db/Dialect.h"
#include "server/foundation/passwords/PasswordHash.h"

#include <QFile>
#include <QHash>

#include <sqlite3.h>

namespace norvane::dbcreate {

using db::Connection;
using db::Error;

void snapshotSqliteFile(const QString &source, const QString &target)
{
    if (!QFile::exists(source))
        throw Error(QStringLiteral("The database file does not exist: ") + source);
    QFile::remove(target);
    sqlite3 *from = nullptr;
    sqlite3 *to = nullptr;
    const auto close = [&] {
        // SQLite can hand back a handle even when opening fails, so both are closed on every path;
        // closing a null handle does nothing.
        sqlite3_close_v2(from);
        sqlite3_close_v2(to);
    };
    const QByteArray sourcePath = QFile::encodeName(source);
    const QByteArray targetPath = QFile::encodeName(target);
    if (sqlite3_open_v2(sourcePath.constData(), &from, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK
        || sqlite3_open_v2(targetPath.constData(), &to, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                           nullptr)
               != SQLITE_OK) {
        // `to` is still null when the source failed to open, and the message is then taken from
        // `from`.
        const QString message = QString::fromUtf8(sqlite3_errmsg(to ? to : from));
        close();
        throw Error(message);
    }
    // Set before any page is copied: the snapshot holds the users' passwords, so only the owner
    // may read it.
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
    sqlite3_backup *backup = sqlite3_backup_init(to, "main", from, "main");
    int rc = SQLITE_ERROR;
    if (backup) {
        // -1 copies all pages in one step. The backup interface also takes in changes still in the
        // source's WAL file, which a plain file copy would miss.
        rc = sqlite3_backup_step(backup, -1);
        sqlite3_backup_finish(backup);
    }
    // SQLITE_DONE means that the whole database was copied. When the backup could not even start,
    // rc is still SQLITE_ERROR and SQLite has left the reason in the target's handle.
    if (rc != SQLITE_DONE) {
        const QString message = QString::fromUtf8(sqlite3_errmsg(to));
        close();
        QFile::remove(target);
        throw Error(message);
    }
    close();
}

namespace {

// The form of EncryptStr's output: pairs whose first letter is one of 'A'..'P'.
bool looksLetterEncoded(const QString &s)
{
    // An odd length cannot be made of pairs, so "807" is clear text. "Good" fails at its second
    // pair, whose first letter 'o' lies beyond 'P'.
    if (s.isEmpty() || s.size() % 2)
        return false;
    for (qsizetype i = 0; i < s.size(); i += 2) {
        if (s[i] < QLatin1Char('A') || s[i] > QLatin1Char('P') || s[i + 1] < QLatin1Char('A'))
            return false;
    }
    return true;
}

// Columns that hold passwords: (table, column, stored letter-encoded).
struct PasswordColumn {
    const char *table;
    const char *column;
    bool letterEncoded;
};
constexpr PasswordColumn passwordColumns[] = {
    {"secUsers", "User_pass", true},
    {"Employees", "Password", false},
};

constexpr int ChunkRows = 20000;

// PostgreSQL numbers identity columns from a sequence that copied rows do not advance: the
// sequence is moved past the highest copied value, so that the next row gets a new number.
void advanceIdentities(Connection &target, const QString &table)
{
    const db::Result identities = target.query(
        QStringLiteral("SELECT column_name FROM information_schema.columns WHERE "
                       "table_schema = current_schema() AND lower(table_name) = lower(?) AND "
                       "is_identity = 'YES'"),
        {table});
    for (qsizetype r = 0; r < identities.rowCount(); ++r) {
        const QString column = identities.value(r, 0).toString();
        // With false as the last argument the next number is exactly the one given: a highest
        // value of 57 sets 58, and an empty table starts at 1.
        target.query(QStringLiteral("SELECT setval(pg_get_serial_sequence(?, ?), COALESCE(MAX(")
                         + column + QStringLiteral("), 0) + 1, false) FROM ") + table,
                     {table.toLower(), column});
    }
}

} // namespace

QVariant hashedPassword(const QVariant &stored, bool letterEncoded)
{
    // Null, empty and already hashed values pass unchanged, so a hash is never hashed again. Other
    // text is decoded first if its column allows the letter encoding and it has that form.
    if (!stored.isValid() || stored.isNull())
        return stored;
    const QString text = stored.toString();
    if (text.isEmpty() || passwords::isPasswordHash(text))
        return stored;
    const QString clear = letterEncoded && looksLetterEncoded(text) ? n47::DecryptStr(text) : text;
    return passwords::hashPassword(clear);
}

namespace {

// Copies the rows of one table through the target's bulk path; -1 when the source lacks the
// table or the two have no column in common.
qint64 copyRows(Connection &source, Connection &target, const QString &sourceTable,
                const QString &table)
{
    if (sourceTable.isEmpty())
        return -1;
    const db::Dialect src(source.engine());
    // Maps lower-case names to the source's spelling, because the two engines may report the same
    // column in different case.
    QHash<QString, QString> sourceColumns;
    for (const QString &c : source.columnNames(sourceTable))
        sourceColumns.insert(c.toLower(), c);
    QStringList targetNames, selectNames;
    QList<int> passwordPositions;
    QList<bool> passwordEncoded;
    for (const QString &c : target.columnNames(table)) {
        // A column the source lacks is left out of the insert, so the target fills in its default.
        const QString s = sourceColumns.value(c.toLower());
        if (s.isEmpty())
            continue;
        for (const PasswordColumn &p : passwordColumns) {
            if (table.compare(QLatin1String(p.table), Qt::CaseInsensitive) == 0
                && c.compare(QLatin1String(p.column), Qt::CaseInsensitive) == 0) {
                // Taken before the name is appended, so the size is the index this column will
                // have in each row.
                passwordPositions << int(targetNames.size());
                passwordEncoded << p.letterEncoded;
            }
        }
        targetNames << c;
        selectNames << src.quoteIdentifier(s);
    }
    if (targetNames.isEmpty())
        return -1;

    auto writer = target.bulkWriter(table, targetNames);
    // Reads in pages by rowid, each starting after the last one seen, which keeps memory bounded
    // without rescanning earlier rows. The source table must therefore have a rowid.
    const QString select = QStringLiteral("SELECT rowid, ") + selectNames.join(u',')
                           + QStringLiteral(" FROM ") + src.quoteIdentifier(sourceTable)
                           + QStringLiteral(" WHERE rowid > ? ORDER BY rowid LIMIT ")
                           + QString::number(ChunkRows);
    qint64 copied = 0;
    // Rowids may be zero or negative, so the start is the lowest value.
    qint64 lastRowId = std::numeric_limits<qint64>::min();
    QVariantList row;
    row.reserve(targetNames.size());
    for (;;) {
        const db::Result chunk = source.query(select, {lastRowId});
        const qsizetype n = chunk.rowCount();
        for (qsizetype r = 0; r < n; ++r) {
            row.clear();
            // Column 0 is the rowid, needed for paging and not copied.
            for (int c = 1; c < chunk.columnCount(); ++c)
                row.append(chunk.value(r, c));
            for (int p = 0; p < passwordPositions.size(); ++p) {
                QVariant &v = row[passwordPositions[p]];
                v = hashedPassword(v, passwordEncoded[p]);
            }
            writer->addRow(row);
        }
        copied += n;
        // A short page is the last: 45000 rows come as 20000, 20000 and 5000. Exactly 40000 rows
        // cost one more, empty query. Past this check the page is full, so row n - 1 exists.
        if (n < ChunkRows)
            break;
        lastRowId = chunk.value(n - 1, 0).toLongLong();
    }
    writer->finish();
    return copied;
}

} // namespace

CopyStats copyTables(Connection &source, Connection &target, QString &failedTable,
                     const CopyObserver &observer)
{
    const db::Dialect dst(target.engine());
    QHash<QString, QString> sourceTables; // lower-case name -> name as the source spells it
    for (const QString &t : source.tables())
        sourceTables.insert(t.toLower(), t);

    CopyStats stats;
    const bool pg = target.engine() == db::Engine::PostgreSQL;
    // SQLite cannot switch triggers off: they are dropped for the copy and made again after it,
    // inside the same transaction.
    QStringList sqliteTriggers;
    if (!pg) {
        const db::Result triggers = target.query(QStringLiteral(
            "SELECT name, sql FROM sqlite_master WHERE type = 'trigger' AND sql IS NOT NULL"));
        for (qsizetype r = 0; r < triggers.rowCount(); ++r) {
            target.exec(QStringLiteral("DROP TRIGGER ") + triggers.value(r, 0).toString());
            sqliteTriggers << triggers.value(r, 1).toString();
        }
    }
    const QStringList tables = target.tables();
    for (int i = 0; i < tables.size(); ++i) {
        const QString &table = tables[i];
        // Set before the first statement on the table, so that the caller can name it if anything
        // below throws.
        failedTable = table;
        if (observer)
            observer(table, i, int(tables.size()));
        // The copy reproduces the source: triggers that would log the deleted and copied rows
        // as new changes stay off meanwhile (inside the transaction: a failure restores them).
        if (pg)
            target.exec(QStringLiteral("ALTER TABLE ") + table
                        + QStringLiteral(" DISABLE TRIGGER USER"));
        // Removes the seed rows of the new schema, which could clash with copied ones. A table the
        // source lacks is emptied as well, gets -1 from copyRows and is not counted.
        target.exec(QStringLiteral("DELETE FROM ") + dst.quoteIdentifier(table));
        const qint64 rows = copyRows(source, target, sourceTables.value(table.toLower()), table);
        if (rows >= 0) {
            stats.rows += rows;
            ++stats.tables;
        }
        if (pg) {
            target.exec(QStringLiteral("ALTER TABLE ") + table
                        + QStringLiteral(" ENABLE TRIGGER USER"));
            // Done after the rows are in, because it reads the highest value from the table.
            advanceIdentities(target, table);
        }
    }
    failedTable.clear();
    // Made again from their saved SQL once all tables are filled, so the copied rows have not
    // fired them.
    for (const QString &sql : sqliteTriggers)
        target.exec(sql);
    return stats;
}

} // namespace norvane::dbcreate
