/*
 * Runs pg_dump and pg_restore as child processes and keeps their dumps as numbered sets in a zip
 * archive with a JSON manifest. A daily backup picks the month's file from the server's date,
 * checks whose sets it holds, dumps to a temporary file and rewrites the archive with the old sets
 * plus the new one. A restore goes the other way: it extracts one set, loads it into a newly
 * created database and swaps that in by renaming. Failures of the class's operations mostly pass
 * through fail(), which fills ErrorMessage; the sessions hook is state shared by the whole process
 * and guarded by a mutex.
 */
#include "PostgresBackup.h"

#include "platform/core/Clock.h"
#include "BackupFiles.h"
#include "platform/zip/ZipArchive.h"

#include "library/components/core/BiDi.h"
#include "library/components/core/Prompt.h"
#include "library/components/dates/IntDates.h"
#include "platform/db/Dialect.h"
#include "server/foundation/utils/ServerUtils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>

namespace norvane::server {

using archive::IsSafeZipEntryName;
using archive::PartFileName;
using archive::ReplaceFile;
using archive::ZipReader;
using archive::ZipWriter;

namespace {

const QString ManifestName = QStringLiteral("manifest.json");
const QString FormatName = QStringLiteral("norvane-backup");
constexpr qint64 ManifestMaxSize = 16 * 1024 * 1024;

// Guards closeSessionsHook, which one thread may install while another is restoring.
QMutex hookMutex;
CloseSessionsHook closeSessionsHook;

// Removes a temporary file when the scope ends.
class TempFile
{
public:
    explicit TempFile(QString path) : m_path(std::move(path)) {}
    // Removing a file that was never created merely returns false, so an early failure needs no
    // special case.
    ~TempFile() { QFile::remove(m_path); }
    const QString &path() const { return m_path; }

private:
    QString m_path;
};

// A database name as a quoted identifier, exactly as written (no case folding).
QString quotedDatabase(const QString &name)
{
    return db::Dialect(db::Engine::PostgreSQL).quoteName(name);
}

// CREATE DATABASE takes no bound parameters, so the encoding and locale names read from the
// catalog go into its text through this.
QString literal(const QString &text)
{
    return db::Dialect(db::Engine::PostgreSQL).quoteLiteral(text);
}

// The keys must stay in step with headerFromJson. The size travels as a double, which is exact up
// to 2^53 bytes, and the ISO dates drop the milliseconds.
QJsonObject headerToJson(const TBackupSetHeader &h)
{
    return QJsonObject{
        {QStringLiteral("position"), h.Position},
        {QStringLiteral("type"), h.BackupType},
        {QStringLiteral("name"), h.BackupName},
        {QStringLiteral("description"), h.BackupDescription},
        {QStringLiteral("database"), h.DatabaseName},
        {QStringLiteral("server"), h.ServerName},
        {QStringLiteral("user"), h.UserName},
        {QStringLiteral("start"), h.BackupStartDate.toString(Qt::ISODate)},
        {QStringLiteral("finish"), h.BackupFinishDate.toString(Qt::ISODate)},
        {QStringLiteral("size"), double(h.BackupSize)},
        {QStringLiteral("member"), h.Member},
    };
}

// Missing or mistyped keys become 0, an empty string or an invalid date instead of an error. A set
// without a position thus gets 0, which readManifest rejects because it counts from 1.
TBackupSetHeader headerFromJson(const QJsonObject &o)
{
    TBackupSetHeader h;
    h.Position = o.value(QStringLiteral("position")).toInt();
    h.BackupType = o.value(QStringLiteral("type")).toInt();
    h.BackupName = o.value(QStringLiteral("name")).toString();
    h.BackupDescription = o.value(QStringLiteral("description")).toString();
    h.DatabaseName = o.value(QStringLiteral("database")).toString();
    h.ServerName = o.value(QStringLiteral("server")).toString();
    h.UserName = o.value(QStringLiteral("user")).toString();
    h.BackupStartDate =
        QDateTime::fromString(o.value(QStringLiteral("start")).toString(), Qt::ISODate);
    h.BackupFinishDate =
        QDateTime::fromString(o.value(QStringLiteral("finish")).toString(), Qt::ISODate);
    h.BackupSize = qint64(o.value(QStringLiteral("size")).toDouble());
    h.Member = o.value(QStringLiteral("member")).toString();
    return h;
}

QByteArray manifestBytes(const QList<TBackupSetHeader> &sets)
{
    QJsonArray array;
    for (const TBackupSetHeader &h : sets)
        array.append(headerToJson(h));
    const QJsonObject root{{QStringLiteral("format"), FormatName},
                           {QStringLiteral("version"), 1},
                           {QStringLiteral("sets"), array}};
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

// Reads and checks the manifest of an open backup file: every set names a member the file
// holds, positions run 1, 2, 3...
bool readManifest(ZipReader &zip, QList<TBackupSetHeader> &sets, QString &error)
{
    sets.clear();
    QByteArray bytes;
    // The size limit keeps an oversized manifest from being loaded into memory whole.
    if (!zip.read(ManifestName, bytes, ManifestMaxSize)) {
        error = QStringLiteral("Not a backup file of this program (no manifest)");
        return false;
    }
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &parseError);
    const QJsonObject root = doc.object();
    if (doc.isNull() || root.value(QStringLiteral("format")).toString() != FormatName) {
        error = QStringLiteral("Not a backup file of this program");
        return false;
    }
    const QJsonArray array = root.value(QStringLiteral("sets")).toArray();
    for (const QJsonValue &value : array) {
        TBackupSetHeader h = headerFromJson(value.toObject());
        // The list index must equal position minus 1, since RestoreSQLDataBase indexes by it: with
        // two sets accepted, the next must say 3. A member that names the manifest itself is
        // refused too. A manifest without sets passes and gives an empty list.
        if (h.Position != sets.size() + 1 || !IsSafeZipEntryName(h.Member)
            || !zip.contains(h.Member) || h.Member == ManifestName) {
            error = QStringLiteral("Damaged backup file: set %1").arg(sets.size() + 1);
            // Callers never see a partly read list: one bad set empties it.
            sets.clear();
            return false;
        }
        sets.append(h);
    }
    return true;
}

// Runs a PostgreSQL tool to its end; false with its error text when it fails.
bool runTool(const QString &tool, const QStringList &arguments, const QProcessEnvironment &env,
             QString &error)
{
    QProcess process;
    process.setProcessEnvironment(env);
    process.setProgram(PgToolPath(tool));
    process.setArguments(arguments);
    // With the null device as input, a tool that tries to read gets end of file instead of waiting
    // forever.
    process.setStandardInputFile(QProcess::nullDevice());
    process.start();
    // The 30 seconds cover only the start of the process, which fails for instance when the tool
    // is not found.
    if (!process.waitForStarted(30000)) {
        error = tool + QStringLiteral(": ") + process.errorString();
        return false;
    }
    // No time limit here, because a dump or restore takes as long as the database is large. The
    // calling thread is blocked meanwhile.
    process.waitForFinished(-1);
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        const QString text = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
        // A tool that fails without writing to standard error leaves only the process's own error
        // text to report.
        error =
            tool + QStringLiteral(" failed: ") + (text.isEmpty() ? process.errorString() : text);
        return false;
    }
    return true;
}

// The mask keeps 40 bits, which is at most 8 characters in base 36. With the prefix "nv_replaced_"
// a name reaches 20 characters, well under PostgreSQL's 63-byte limit for identifiers.
QString randomSuffix()
{
    return QString::number(QRandomGenerator::global()->generate64() & 0xffffffffffULL, 36);
}

} // namespace

// An empty function removes the hook. A restore holds the same mutex while the hook runs, so this
// call waits for it to finish, and the hook itself must not call this function: the mutex is not
// recursive and would deadlock.
void SetCloseSessionsHook(CloseSessionsHook hook)
{
    QMutexLocker lock(&hookMutex);
    closeSessionsHook = std::move(hook);
}

QProcessEnvironment PgToolEnvironment(const db::ConnectParams &params, const QString &database)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Inherited libpq variables could send the tool to another server or database than the
    // connection's. PGHOSTADDR, for one, decides the address even when PGHOST is set.
    for (const char *name :
         {"PGHOST", "PGHOSTADDR", "PGPORT", "PGUSER", "PGDATABASE", "PGSERVICE", "PGOPTIONS"})
        env.remove(QString::fromLatin1(name));
    // An empty host, a port of 0 or an empty user leaves the variable unset, so libpq's own
    // default applies.
    if (!params.host.isEmpty())
        env.insert(QStringLiteral("PGHOST"), params.host);
    if (params.port > 0)
        env.insert(QStringLiteral("PGPORT"), QString::number(params.port));
    if (!params.user.isEmpty())
        env.insert(QStringLiteral("PGUSER"), params.user);
    env.insert(QStringLiteral("PGDATABASE"), database);
    if (!params.passFile.isEmpty()) {
        // The password file decides; a password left in the environment would win over it.
        env.remove(QStringLiteral("PGPASSWORD"));
        env.insert(QStringLiteral("PGPASSFILE"), params.passFile);
    } else if (!params.password.isEmpty()) {
        // A password held only in memory reaches the tool through its environment, never
        // through its command line.
        env.insert(QStringLiteral("PGPASSWORD"), params.password);
    }
    // In seconds; without it a tool could hang for long on a server that does not answer.
    env.insert(QStringLiteral("PGCONNECT_TIMEOUT"), QStringLiteral("30"));
    return env;
}

QString PgToolPath(const QString &name)
{
    // Without the variable, QProcess looks the bare name up in the PATH.
    const QString folder = qEnvironmentVariable("NORVANE_PG_BINDIR");
    return folder.isEmpty() ? name : WithTrailingSlash(folder) + name;
}

bool BackUpRestoreSQLServer::IsSQlFileExist(const QString &fileName)
{
    const QFileInfo info(fileName);
    return info.exists() && !info.isDir();
}

QDateTime BackUpRestoreSQLServer::GetSQLServerDate(n47::Tk47AdoConnection &conn)
{
    // A fixed clock wins over the server, so that all dates of a run follow it; without a
    // connection there is no server to ask.
    if (clock::isFixed() || !conn.Connection())
        return clock::now();
    try {
        const db::Result r =
            conn.Connection()->query(QStringLiteral("SELECT CAST(LOCALTIMESTAMP AS TEXT)"));
        // The text looks like "2024-05-31 14:03:22.123456"; its first 19 characters end with the
        // seconds, which is what the format expects. Text that does not parse falls through to the
        // local clock, as a query error does.
        const QDateTime at = QDateTime::fromString(r.value(0, 0).toString().left(19),
                                                   QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (at.isValid())
            return at;
    } catch (const db::Error &e) {
        WriteLogLine(QStringLiteral("GetSQLServerDate: ") + e.message());
    }
    return clock::now();
}

// Always returns false, so a failing step can record its reason, log it and leave in one return
// statement.
bool BackUpRestoreSQLServer::fail(const QString &message)
{
    ErrorMessage = message;
    WriteLogLine(QStringLiteral("Backup: ") + message);
    return false;
}

bool BackUpRestoreSQLServer::ReadBackupHeaders(const QString &fileName,
                                               QList<TBackupSetHeader> &sets, QString *error)
{
    sets.clear();
    ZipReader zip;
    QString text;
    // The reason comes from the archive when it cannot be opened and from readManifest otherwise;
    // on both paths sets is left empty.
    bool ok = zip.open(fileName);
    if (!ok)
        text = zip.error();
    else
        ok = readManifest(zip, sets, text);
    if (!ok && error)
        *error = text;
    return ok;
}

bool BackUpRestoreSQLServer::dumpDatabase(const QString &name, const QString &dumpFile,
                                          const db::ConnectParams &params)
{
    QString error;
    // The database name reaches pg_dump as PGDATABASE. With --no-password a missing password is an
    // error instead of a prompt nobody could answer, and --no-sync spares flushing a dump that is
    // only a temporary file.
    if (!runTool(QStringLiteral("pg_dump"),
                 {QStringLiteral("--format=custom"), QStringLiteral("--no-sync"),
                  QStringLiteral("--no-password"), QStringLiteral("--file=") + dumpFile},
                 PgToolEnvironment(params, name), error))
        return fail(error);
    return true;
}

// Builds the complete archive anew: with append the existing sets are carried over, without it the
// result holds only the new set. The caller decides whether the old content may go.
bool BackUpRestoreSQLServer::writeSet(const QString &name, const QString &fileName,
                                      n47::Tk47AdoConnection &conn, bool append)
{
    const QFileInfo target(fileName);
    if (!QDir().mkpath(target.absolutePath()))
        return fail(QStringLiteral("Cannot create the backup folder ") + target.absolutePath());

    QList<TBackupSetHeader> sets;
    ZipReader existing;
    if (append && IsSQlFileExist(fileName)) {
        QString error;
        // An existing file that cannot be read stops the backup here; going on would replace it
        // with an archive lacking its sets.
        if (!existing.open(fileName) || !readManifest(existing, sets, error))
            return fail(existing.error().isEmpty() ? error : existing.error());
    }

    const db::ConnectParams params = conn.ConnectParams();
    TBackupSetHeader set;
    // With two sets already in the file the new one gets position 3 and the member name
    // "set-0003.dump", which keeps positions running without gaps as readManifest demands.
    set.Position = int(sets.size()) + 1;
    set.BackupType = 1;
    set.DatabaseName = name;
    set.ServerName = params.host.isEmpty() ? QStringLiteral("localhost") : params.host;
    if (params.port > 0)
        set.ServerName += u':' + QString::number(params.port);
    set.UserName = params.user;
    set.Member = QStringLiteral("set-%1.dump").arg(set.Position, 4, 10, QChar(u'0'));
    set.BackupStartDate = GetSQLServerDate(conn);
    set.BackupName = name + QStringLiteral(" ")
                     + set.BackupStartDate.toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    set.BackupDescription = QStringLiteral("pg_dump custom format, complete");

    // Lives until the function returns, because addFile still reads the dump further down; it is
    // then removed on success and failure alike.
    const TempFile dump(PartFileName(target.absolutePath() + QStringLiteral("/set.dump")));
    if (!dumpDatabase(name, dump.path(), params))
        return false;
    // Size and finish date are known only after the dump, so the header joins the list here,
    // before the manifest is made from it.
    set.BackupSize = QFileInfo(dump.path()).size();
    set.BackupFinishDate = GetSQLServerDate(conn);
    sets.append(set);

    ZipWriter writer(fileName);
    bool ok = writer.isOpen();
    // The bound leaves out the last entry, which is the new set and not in the old archive. For
    // two old sets i runs over 0 and 1; for a first set the loop does nothing and the unopened
    // reader is not used.
    for (qsizetype i = 0; ok && i + 1 < sets.size(); ++i)
        ok = writer.copyEntry(existing, sets.at(i).Member);
    // Each step runs only if the one before it succeeded, so commit is reached only with every old
    // set, the new dump and the manifest in place.
    ok = ok && writer.addFile(set.Member, dump.path(), false)
         && writer.addData(ManifestName, manifestBytes(sets), true) && writer.commit();
    if (!ok)
        return fail(QStringLiteral("Cannot write the backup file ") + fileName + u": "
                    + writer.error());
    WriteLogLine(QStringLiteral("Backup of %1 written to %2, set %3")
                     .arg(name, fileName)
                     .arg(set.Position));
    return true;
}

bool BackUpRestoreSQLServer::SQLServerDBBackup(const QString &name, const QString &fileName,
                                               n47::Tk47AdoConnection &conn, TBackupType type)
{
    ErrorMessage.clear();
    if (IsSQlFileExist(fileName)) {
        QList<TBackupSetHeader> sets;
        QString error;
        // A readable file with no sets counts as usable, since all_of is true for an empty list.
        // When the sets belong to another database, error stays empty in the log line.
        const bool usable =
            ReadBackupHeaders(fileName, sets, &error)
            && std::all_of(sets.cbegin(), sets.cend(),
                           [&](const TBackupSetHeader &h) { return h.DatabaseName == name; });
        if (!usable) {
            // The file holds another database's backups or is no backup of ours: it is replaced
            // only when confirmed, and only once the new backup is complete.
            WriteLogLine(QStringLiteral("Backup file %1 is not usable: %2").arg(fileName, error));
            if (!n47::PromptQuestion(
                    n47::BiStr(QStringLiteral(" يوجد نسخة اخرى بنفس التاريخ تخص قاعدة بيانات "
                                              "اخرىفى نفس المسار سيتم حذفها   "),
                               QStringLiteral("There is another backup file belong to the "
                                              "another database in the same path will be "
                                              "deleted ")),
                    false))
                return fail(QStringLiteral("Backup file belongs to another database: ")
                            + fileName);
            // Not appending drops the other database's sets, and the new file starts at set 1.
            return writeSet(name, fileName, conn, false);
        }
    }
    Q_UNUSED(type); // a full backup starts a file, every later one is appended as a set
    return writeSet(name, fileName, conn, true);
}

// Decides between three cases by comparing the server's date with lastDate: already done today,
// date moved back, or a normal new backup. lastDate changes only after a set has been written, so
// a failed attempt is due again at the next call.
bool BackUpRestoreSQLServer::BackUpSQLDataBase(const QString &name, const QString &path,
                                               int &lastDate, n47::Tk47AdoConnection &conn)
{
    ErrorMessage.clear();
    const QDate today = GetSQLServerDate(conn).date();
    const int d = n47::DateToInt(today);
    const QString file = MonthBackupFileName(path, today);
    const bool exists = IsSQlFileExist(file);

    // A lastDate of 0 means no earlier backup. When lastDate is today but the month's file is
    // gone, the condition is false and a new backup is made below.
    if (lastDate != 0 && d <= lastDate && (d != lastDate || exists)) {
        if (d == lastDate)
            return true;
        // The server's clock was set back below the last backup.
        if (!n47::PromptQuestion(
                n47::BiStr(QStringLiteral("تم تعديل تاريخ النظام .لعمل نسخة إحتياطية جديدة  سيتم "
                                          "حذف النسخ الاحتياطية فى التواريخ المتقدمة "),
                           QStringLiteral("System date has been changed, To make a new backup "
                                          "every backups with future dates will be deleted")),
                false))
            return fail(QStringLiteral("Backup refused: the date is before the last backup"));
        // Suppose the last backup was on 2 June and today is 30 May: the set is appended to the
        // May file, then the June file is deleted. If the last was 20 May and today is 10 May,
        // both names are equal, so the May file is rewritten with the new set alone and must not
        // be deleted.
        const QString lastFile = MonthBackupFileName(path, n47::IntToDate(lastDate));
        // The new full backup comes first; the file of the later month goes only after it.
        if (!writeSet(name, file, conn, lastFile != file))
            return false;
        if (lastFile != file && !DeleteBackupFile(lastFile))
            WriteLogLine(QStringLiteral("Cannot delete backup file ") + lastFile);
        lastDate = d;
        return true;
    }
    if (!SQLServerDBBackup(name, file, conn, exists ? btDIFF : btFULL))
        return false;
    lastDate = d;
    return true;
}

// Works in stages so that the existing database is untouched until a full copy stands beside it:
// check the set, extract it, create and fill a new database, end the sessions, swap the names,
// drop the old one.
bool BackUpRestoreSQLServer::RestoreSQLDataBase(const QString &name, const QString &fileName,
                                                int position, int setType,
                                                n47::Tk47AdoConnection &conn)
{
    ErrorMessage.clear();
    // Both types take the same path below, because a set is restored on its own.
    if (setType != 1 && setType != 5)
        return fail(QStringLiteral("Unknown backup set type %1").arg(setType));
    QList<TBackupSetHeader> sets;
    QString error;
    ZipReader zip;
    if (!zip.open(fileName))
        return fail(zip.error());
    if (!readManifest(zip, sets, error))
        return fail(error);
    if (position < 1 || position > sets.size())
        return fail(QStringLiteral("No backup set %1 in %2").arg(position).arg(fileName));
    const TBackupSetHeader &set = sets.at(position - 1);

    const TempFile dump(
        PartFileName(QFileInfo(fileName).absolutePath() + QStringLiteral("/restore.dump")));
    if (!zip.extract(set.Member, dump.path()))
        return fail(zip.error());
    zip.close();

    // Copied while conn is still open; pg_restore uses them for the new database.
    db::ConnectParams params = conn.ConnectParams();
    db::ConnectParams adminParams = params;
    // A database cannot be renamed or dropped from a session connected to it, so the
    // administration runs from "postgres".
    adminParams.database = QStringLiteral("postgres");
    std::unique_ptr<db::Connection> admin;
    bool targetExists = false;
    const QString fresh = QStringLiteral("nv_restore_") + randomSuffix();
    const QString old = QStringLiteral("nv_replaced_") + randomSuffix();
    try {
        admin = db::Connection::open(adminParams);
        // The new database takes the encoding and locale of the one it replaces.
        QString options = QStringLiteral(" TEMPLATE template0 ENCODING 'UTF8'");
        const db::Result r = admin->query(
            QStringLiteral("SELECT pg_encoding_to_char(encoding), datcollate, datctype "
                           "FROM pg_database WHERE datname = ?"),
            {name});
        // No row means there is nothing to replace: the defaults above stay and the renaming of an
        // old database is skipped later. PostgreSQL accepts a differing encoding or locale only
        // with template0.
        targetExists = !r.isEmpty();
        if (targetExists)
            options = QStringLiteral(" TEMPLATE template0 ENCODING ")
                      + literal(r.value(0, 0).toString()) + QStringLiteral(" LC_COLLATE ")
                      + literal(r.value(0, 1).toString()) + QStringLiteral(" LC_CTYPE ")
                      + literal(r.value(0, 2).toString());
        admin->exec(QStringLiteral("CREATE DATABASE ") + quotedDatabase(fresh) + options);
    } catch (const db::Error &e) {
        return fail(QStringLiteral("Restore: ") + e.message());
    }

    // Its own failure is only logged, so the caller still reports the error that made the restore
    // stop.
    auto dropFresh = [&]() {
        try {
            admin->exec(QStringLiteral("DROP DATABASE IF EXISTS ") + quotedDatabase(fresh)
                        + QStringLiteral(" WITH (FORCE)"));
        } catch (const db::Error &e) {
            WriteLogLine(QStringLiteral("Restore: cannot drop ") + fresh + u": " + e.message());
        }
    };

    // Without --exit-on-error pg_restore carries on after a failed statement, and an incomplete
    // copy could reach the swap. With --no-owner the objects belong to the connecting user, so the
    // roles of the original owners need not exist here.
    if (!runTool(QStringLiteral("pg_restore"),
                 {QStringLiteral("--exit-on-error"), QStringLiteral("--no-owner"),
                  QStringLiteral("--no-password"), QStringLiteral("--dbname=") + fresh,
                  dump.path()},
                 PgToolEnvironment(params, fresh), error)) {
        dropFresh();
        return fail(error);
    }

    // The restored copy is complete: end every session of the database and swap the names.
    conn.Close();
    {
        QMutexLocker lock(&hookMutex);
        if (closeSessionsHook)
            closeSessionsHook(name);
    }
    bool renamed = !targetExists;
    QString lastError;
    // Renaming fails while anyone is connected, and a client may reconnect between the two
    // statements or a terminated session may take a moment to go. Hence 20 attempts with a pause
    // of 100 ms after each failure, about 2 seconds of waiting in all.
    for (int attempt = 0; attempt < 20 && !renamed; ++attempt) {
        try {
            admin->query(QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                                        "WHERE datname = ? AND pid <> pg_backend_pid()"),
                         {name});
            admin->exec(QStringLiteral("ALTER DATABASE ") + quotedDatabase(name)
                        + QStringLiteral(" RENAME TO ") + quotedDatabase(old));
            renamed = true;
        } catch (const db::Error &e) {
            lastError = e.message();
            QThread::msleep(100);
        }
    }
    if (!renamed) {
        dropFresh();
        // The old database still has its name, so the connection is restored if possible; an error
        // here would only hide the one reported next.
        try {
            conn.Open();
        } catch (const db::Error &) {
        }
        return fail(QStringLiteral("Restore: the database stays in use: ") + lastError);
    }
    // Between the two renames no database has this name, so a failure here has to be undone at
    // once.
    try {
        admin->exec(QStringLiteral("ALTER DATABASE ") + quotedDatabase(fresh)
                    + QStringLiteral(" RENAME TO ") + quotedDatabase(name));
    } catch (const db::Error &e) {
        // Put the old database back under its name.
        try {
            if (targetExists)
                admin->exec(QStringLiteral("ALTER DATABASE ") + quotedDatabase(old)
                            + QStringLiteral(" RENAME TO ") + quotedDatabase(name));
        } catch (const db::Error &back) {
            WriteLogLine(QStringLiteral("Restore: the replaced database is kept as ") + old + u": "
                         + back.message());
        }
        dropFresh();
        return fail(QStringLiteral("Restore: ") + e.message());
    }
    // The restored database is already in place, so a leftover old copy is only logged, under the
    // name it can be found by.
    try {
        if (targetExists)
            admin->exec(QStringLiteral("DROP DATABASE ") + quotedDatabase(old)
                        + QStringLiteral(" WITH (FORCE)"));
    } catch (const db::Error &e) {
        WriteLogLine(QStringLiteral("Restore: the replaced database is kept as ") + old + u": "
                     + e.message());
    }
    WriteLogLine(
        QStringLiteral("Database %1 restored from %2, set %3").arg(name, fileName).arg(position));
    try {
        conn.Open();
    } catch (const db::Error &e) {
        // False here does not mean the old data is back: the swap is complete and only the
        // connection is missing.
        return fail(QStringLiteral("Restored, but cannot open the database again: ")
                    + e.message());
    }
    return true;
}

} // namespace norvane::server
