// The daily backup of the current data source on both engines, retention, failures that leave
// existing files alone, and the restore of a PostgreSQL backup set.
#include "library/components/core/ProgramPaths.h"
#include "library/components/core/Prompt.h"
#include "platform/core/Clock.h"
#include "server/foundation/backup/BackupFiles.h"
#include "server/foundation/backup/DatabaseRepair.h"
#include "server/foundation/backup/ScheduledBackup.h"
#include "server/foundation/backup/PostgresBackup.h"
#include "server/foundation/backup/SqliteBackup.h"
#include "platform/zip/ZipArchive.h"
#include "tests/backup/BackupTestSupport.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/PromptRecorder.h"
#include "tests/support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <sqlite3.h>

namespace backup_test {

using namespace norvane::server;
using namespace norvane::archive;
using norvane::db::Engine;
using norvane::test::TestDatabase;
using namespace norvane::test;

namespace {

// Backs up small throwaway databases and judges the outcome by what is left behind: file names,
// archive contents, set headers, row counts and the last-backup number. A test prepares a database
// with a known count of items, runs a backup into a BackUp folder, often moves the clock and runs
// again, and the restore tests read a set back. File names and dates follow the clock, fixed at
// this moment when a test starts, so 202403.bak and 20240305.zip can be expected literally. The
// clock and the session hook outlive a test, so cleanup resets both.
const QDateTime March5(QDate(2024, 3, 5), QTime(10, 0));

// The two answers to the question a test asks.
void addAnswerRows()
{
    // The column name must stay equal to the name in QFETCH(bool, confirm) of the tests that use
    // these rows, because Qt Test matches columns by that text.
    QTest::addColumn<bool>("confirm");
    QTest::newRow("no") << false;
    QTest::newRow("yes") << true;
}

// "ok" from the integrity check of an SQLite file, with its number of items.
QString integrity(const QString &file, int &items)
{
    sqlite3 *db = nullptr;
    QString answer;
    // -1 marks a count that was never read, so a file that does not open or has no Items table
    // cannot pass for one with zero items.
    items = -1;
    // Without the create flag a missing file is an error instead of a new empty database, and
    // read-only access keeps the check from altering the copy.
    if (sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READONLY, nullptr)
        == SQLITE_OK) {
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK
            && sqlite3_step(st) == SQLITE_ROW)
            answer = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
        // Finalizing a null statement does nothing, so this also fits a failed prepare. It must
        // come before st is used again, or the first statement would leak and keep the database
        // from closing.
        sqlite3_finalize(st);
        if (sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM Items", -1, &st, nullptr) == SQLITE_OK
            && sqlite3_step(st) == SQLITE_ROW)
            items = sqlite3_column_int(st, 0);
        sqlite3_finalize(st);
    }
    // Stands outside the success branch because SQLite usually hands out a handle even when
    // opening fails, and that handle has to be closed too.
    sqlite3_close(db);
    return answer;
}

} // namespace

// Qt Test calls init and cleanup around each run of a test, data rows included, so a test may move
// the clock or set the hook without undoing it itself.
class TestBackup : public QObject
{
    Q_OBJECT
private slots:
    // Rows added here are global data, so the slots below are repeated for each of them, including
    // tests that name their engine directly.
    void initTestCase_data() { norvane::test::addEngineRows(); }
    void init() { norvane::clock::setFixed(March5); }
    void cleanup()
    {
        norvane::clock::setFixed({});
        // restoreSet installs a hook that refers to one of its local variables. Clearing it here
        // also covers a test that returned early from a failed check, when the local is already
        // gone.
        SetCloseSessionsHook({});
    }

    // 5 March 2024: the day's backup is written once; the next run that day changes nothing;
    // the next day adds a backup.
    void dailyBackup()
    {
        NV_TEST_DATABASE(db);
        prepareBackupDatabase(db, 25);
        auto connection = connectionOn(db);
        n47::Tk47AdoConnection &conn = *connection;
        const QString folder = db.home().file(QStringLiteral("BackUp"));

        // The last backup day is a number of the form yyyymmdd: 2024 * 10000 + 3 * 100 + 5 gives
        // 20240305. Starting from the day before makes today's backup due.
        int last = 20240304;
        QVERIFY(IsBackupDue(true, last, March5.date()));
        QVERIFY(!IsBackupDue(false, last, March5.date()));
        // last is passed by reference and moved on by a successful run. The count of 10 is well
        // above the files made here, so retention has nothing to delete.
        BackupRunResult run = BackupIfDue(conn, true, folder, 10, last);
        QVERIFY2(run.ok && run.newBackup, qPrintable(run.error));
        QCOMPARE(last, 20240305);
        // The new date is also stored in the settings, not just in the caller's variable, so it
        // survives the end of the program.
        QCOMPARE(conn.ReadSetting(5, 0).toString(), QStringLiteral("20240305"));
        QVERIFY(!IsBackupDue(true, last, March5.date()));

        if (db.engine() == Engine::SQLite) {
            // SQLite gets one zip a day, named by the full date, with the database file as its
            // single entry.
            QCOMPARE(folderEntries(folder), QStringList{"20240305.zip"});
            ZipReader zip;
            QVERIFY(zip.open(folder + QStringLiteral("/20240305.zip")));
            QCOMPARE(zip.entries(), QStringList{"test.db"});
            const QString copy = db.home().file(QStringLiteral("copy.db"));
            QVERIFY(zip.extract(QStringLiteral("test.db"), copy));
            int items = 0;
            QCOMPARE(integrity(copy, items), QStringLiteral("ok"));
            QCOMPARE(items, 25);
        } else {
            // PostgreSQL gets one file a month, and each daily run adds a set to it. Positions in
            // the file count from 1.
            QCOMPARE(folderEntries(folder), QStringList{"202403.bak"});
            QList<TBackupSetHeader> sets;
            QVERIFY(BackUpRestoreSQLServer::ReadBackupHeaders(folder + "/202403.bak", sets));
            QCOMPARE(sets.size(), 1);
            QCOMPARE(sets[0].Position, 1);
            QCOMPARE(sets[0].BackupType, 1);
            QCOMPARE(sets[0].DatabaseName, db.databaseName());
            QCOMPARE(sets[0].BackupFinishDate, March5);
        }

        // A second run the same day, also past the due check, writes nothing.
        const QString file = run.file;
        // Both the bytes and the file time are kept, since a rewrite with equal contents would
        // show in the time alone.
        const QByteArray before = norvane::test::readFile(file);
        const QDateTime modified = QFileInfo(file).lastModified();
        run = BackupIfDue(conn, true, folder, 10, last);
        QVERIFY(run.ok && !run.newBackup);
        // Calling BackupDataSource directly skips the due check, so here the backup itself has to
        // find that today's copy exists and report success without a new backup.
        run = BackupDataSource(conn, folder, 10, last);
        QVERIFY(run.ok && !run.newBackup);
        QCOMPARE(norvane::test::readFile(file), before);
        QCOMPARE(QFileInfo(file).lastModified(), modified);
        QCOMPARE(last, 20240305);

        // The next day.
        norvane::clock::setFixed(March5.addDays(1));
        run = BackupIfDue(conn, true, folder, 10, last);
        QVERIFY2(run.ok && run.newBackup, qPrintable(run.error));
        QCOMPARE(last, 20240306);
        if (db.engine() == Engine::SQLite) {
            QCOMPARE(folderEntries(folder), (QStringList{"20240305.zip", "20240306.zip"}));
        } else {
            // Still one file: 6 March falls in the same month, so its backup becomes position 2
            // behind the set of 5 March.
            QCOMPARE(folderEntries(folder), QStringList{"202403.bak"});
            QList<TBackupSetHeader> sets;
            QVERIFY(BackUpRestoreSQLServer::ReadBackupHeaders(folder + "/202403.bak", sets));
            QCOMPARE(sets.size(), 2);
            QCOMPARE(sets[1].Position, 2);
            QCOMPARE(sets[1].BackupFinishDate, March5.addDays(1));
        }
    }

    // The copy taken into memory and the one through a scratch file hold the same bytes: the
    // committed rows, those still in the WAL included, and none of an open transaction.
    void sqliteCopyInMemoryAndThroughFile()
    {
        TestDatabase db(Engine::SQLite);
        QVERIFY2(db.isOpen(), qPrintable(db.problem()));
        prepareBackupDatabase(db, 30);
        norvane::db::Connection &c = db.connection();
        // This row is committed but still sits in the WAL, because the open connection has not
        // moved it into the main file. A plain copy of the main file would miss it.
        c.exec(QStringLiteral("INSERT INTO Items (Item_id, Name_a) VALUES (31, 'in the WAL')"));
        auto writer = db.openConnection();
        // The second connection holds its transaction open through both backups, so row 32 exists
        // but is not committed while the copies are taken.
        writer->begin();
        writer->exec(QStringLiteral("INSERT INTO Items (Item_id, Name_a) VALUES (32, 'open')"));
        const QString source = db.params().path;
        // Guards the test's own premise: with an empty WAL the copies could be right without the
        // WAL being read at all.
        QVERIFY(QFileInfo(source + QStringLiteral("-wal")).size() > 0);

        QByteArray copies[2];
        // The limit decides the route. This small database stays under the normal limit and is
        // copied in memory, while a limit of 0 sends it through the scratch file.
        const qint64 limits[2] = {SqliteInMemoryBackupLimit, 0};
        for (int i = 0; i < 2; ++i) {
            const QString folder = db.home().file(QStringLiteral("BackUp%1").arg(i));
            const AccessBackupResult r = AccessBackup(source, folder, 0, limits[i]);
            QVERIFY2(r.status == AccessBackupResult::Written, qPrintable(r.error));
            QCOMPARE(folderEntries(folder), QStringList{"20240305.zip"});
            ZipReader zip;
            QVERIFY(zip.open(r.zipFile));
            QVERIFY(zip.read(QFileInfo(source).fileName(), copies[i], qint64(1) << 30));
            const QString copy = db.home().file(QStringLiteral("copy%1.db").arg(i));
            QVERIFY(zip.extract(QFileInfo(source).fileName(), copy));
            int items = 0;
            QCOMPARE(integrity(copy, items), QStringLiteral("ok"));
            // 30 prepared rows plus the one in the WAL. A count of 30 would mean the WAL was
            // passed over, and 32 that the open transaction leaked in.
            QCOMPARE(items, 31);
        }
        // Sizes are compared first because a mismatch then prints both numbers, which the plain
        // byte comparison does not.
        QCOMPARE(copies[0].size(), copies[1].size());
        QVERIFY(copies[0] == copies[1]);
        writer->rollback();
    }

    // BackupCount 3 with five older zips: after today's backup the three newest by date
    // remain, today's among them; no file dated after today is touched.
    void retentionAfterBackup()
    {
        TestDatabase db(Engine::SQLite);
        QVERIFY2(db.isOpen(), qPrintable(db.problem()));
        prepareBackupDatabase(db, 3);
        const QString folder = db.home().file(QStringLiteral("BackUp"));
        QDir().mkpath(folder);
        // Written out of date order, so neither listing order nor file time can give the right
        // result by chance. The contents are just the names, so retention has to go by name.
        for (const char *z :
             {"20240304.zip", "20231201.zip", "20240301.zip", "20240101.zip", "20240215.zip"})
            QVERIFY(writeFile(folder + u'/' + QLatin1String(z), z));
        auto connection = connectionOn(db);
        n47::Tk47AdoConnection &conn = *connection;
        int last = 20240304;
        const BackupRunResult run = BackupIfDue(conn, true, folder, 3, last);
        QVERIFY2(run.ok && run.newBackup, qPrintable(run.error));
        // With today's zip there are six files and three may stay, so the three oldest go,
        // reported oldest first.
        QCOMPARE(run.deleted, (QStringList{"20231201.zip", "20240101.zip", "20240215.zip"}));
        QCOMPARE(folderEntries(folder),
                 (QStringList{"20240301.zip", "20240304.zip", "20240305.zip"}));
    }

    // A backup that fails leaves every existing backup file as it was, and no temporary file.
    void failingBackupLeavesFiles()
    {
        NV_TEST_DATABASE(db);
        prepareBackupDatabase(db, 3);
        const QString folder = db.home().file(QStringLiteral("BackUp"));
        QDir().mkpath(folder);
        norvane::db::ConnectParams params = db.params();
        QStringList existing;
        if (db.engine() == Engine::SQLite) {
            // Older zips beyond a count of 1, and a source that is no database.
            existing = {"20240301.zip", "20240302.zip"};
            params.path = db.home().file(QStringLiteral("Data/broken.db"));
            // 8192 bytes of x lack the header every SQLite database starts with, so the source
            // exists but cannot be read as one.
            QVERIFY(writeFile(params.path, QByteArray(8192, 'x')));
        } else {
            // This month's file, and a database that does not exist.
            existing = {"202403.bak"};
            int last = 0;
            // A real backup makes the month's file, so the failing run has a valid file with one
            // set that it could damage by appending.
            QVERIFY(BackupDataSource(*connectionOn(db), folder, 1, last).newBackup);
            params.database = db.databaseName() + QStringLiteral("_missing");
        }
        for (const QString &name : std::as_const(existing)) {
            // The month's file already exists from the real backup and must not be overwritten;
            // the two zips are still to be made.
            if (!QFileInfo::exists(folder + u'/' + name))
                QVERIFY(writeFile(folder + u'/' + name, name.toLatin1()));
        }
        QMap<QString, QByteArray> contents;
        for (const QString &name : std::as_const(existing))
            contents[name] = norvane::test::readFile(folder + u'/' + name);

        n47::Tk47AdoConnection broken;
        broken.SetConnectParams(params);
        // The next day, so that the run cannot end early because today's backup is already there;
        // it has to reach the broken source.
        norvane::clock::setFixed(March5.addDays(1));
        int last = 20240305;
        const BackupRunResult run = BackupDataSource(broken, folder, 1, last);
        QVERIFY(!run.ok);
        QVERIFY(!run.error.isEmpty());
        QCOMPARE(last, 20240305);
        // The whole listing is compared, so an extra name fails the test just as a lost one does.
        QCOMPARE(folderEntries(folder), existing);
        for (const QString &name : std::as_const(existing))
            QCOMPARE(norvane::test::readFile(folder + u'/' + name), contents[name]);
    }

    // A month's file that belongs to another database is replaced only when confirmed.
    void foreignMonthFile_data() { addAnswerRows(); }
    void foreignMonthFile()
    {
        QFETCH(bool, confirm);
        NV_TEST_POSTGRES_DATABASE(db);
        prepareBackupDatabase(db, 2);
        const QString folder = db.home().file(QStringLiteral("BackUp"));
        QDir().mkpath(folder);
        const QString file = folder + QStringLiteral("/202403.bak");
        QVERIFY(writeFile(file, "not a backup of ours"));
        norvane::test::PromptRecorder prompts;
        // Set before the backup runs, because the question is asked and answered inside that call.
        prompts.answerYes = confirm;
        auto connection = connectionOn(db);
        n47::Tk47AdoConnection &conn = *connection;
        int last = 20240301;
        const BackupRunResult run = BackupDataSource(conn, folder, 5, last);
        QCOMPARE(prompts.requests.size(),
                 1 + (confirm ? 0 : 1)); // the question, and the error box when refused
        QCOMPARE(run.ok, confirm);
        QCOMPARE(folderEntries(folder), QStringList{"202403.bak"});
        QList<TBackupSetHeader> sets;
        // The headers can be read exactly when the answer was Yes: the text written above is no
        // archive, so success here means the file was replaced.
        QCOMPARE(BackUpRestoreSQLServer::ReadBackupHeaders(file, sets), confirm);
        if (!confirm)
            QCOMPARE(norvane::test::readFile(file), QByteArray("not a backup of ours"));
        // The date moves on with a successful backup and stays put after a refusal, so a later run
        // still finds the backup due.
        QCOMPARE(last, confirm ? 20240305 : 20240301);
    }

    // The server's date before the last backup: No changes nothing; Yes takes a new full
    // backup and only then removes the file of the later month.
    void clockSetBack_data() { addAnswerRows(); }
    void clockSetBack()
    {
        QFETCH(bool, confirm);
        NV_TEST_POSTGRES_DATABASE(db);
        prepareBackupDatabase(db, 2);
        const QString folder = db.home().file(QStringLiteral("BackUp"));
        auto connection = connectionOn(db);
        n47::Tk47AdoConnection &conn = *connection;
        int last = 0;
        // A last date of 0 stands for no backup yet, so this run has no later date to ask about.
        QVERIFY(BackupDataSource(conn, folder, 5, last).newBackup);
        QCOMPARE(last, 20240305);
        norvane::clock::setFixed(QDateTime(QDate(2024, 4, 20), QTime(9, 0)));
        QVERIFY(BackupDataSource(conn, folder, 5, last).newBackup);
        QCOMPARE(folderEntries(folder), (QStringList{"202403.bak", "202404.bak"}));

        norvane::test::PromptRecorder prompts;
        prompts.answerYes = confirm;
        // 7 March lies before the last backup of 20 April (20240307 < 20240420), which is what
        // raises the question.
        norvane::clock::setFixed(March5.addDays(2));
        const BackupRunResult run = BackupDataSource(conn, folder, 5, last);
        QCOMPARE(run.ok, confirm);
        // After Yes the date goes backwards from 20240420 to 20240307, so that the following days
        // are measured against the corrected clock.
        QCOMPARE(last, confirm ? 20240307 : 20240420);
        QList<TBackupSetHeader> sets;
        QVERIFY(BackUpRestoreSQLServer::ReadBackupHeaders(folder + "/202403.bak", sets));
        // The new set is added to the March file, which already holds the one of 5 March, giving
        // 2; after No it still holds 1.
        QCOMPARE(sets.size(), confirm ? 2 : 1);
        const QStringList left =
            confirm ? QStringList{"202403.bak"} : QStringList{"202403.bak", "202404.bak"};
        QCOMPARE(folderEntries(folder), left);
    }

    // Back up, delete a row, restore: the row is back, other sessions were ended, and the
    // database serves again. The set chosen by position is the one restored.
    void restoreSet()
    {
        NV_TEST_POSTGRES_DATABASE(db);
        prepareBackupDatabase(db, 3);
        const QString folder = db.home().file(QStringLiteral("BackUp"));
        auto connection = connectionOn(db);
        n47::Tk47AdoConnection &conn = *connection;
        int last = 0;
        QVERIFY(BackupDataSource(conn, folder, 5, last).newBackup); // set 1: 3 items
        db.connection().exec(QStringLiteral("INSERT INTO Items VALUES (4, 'four')"));
        norvane::clock::setFixed(March5.addDays(1));
        QVERIFY(BackupDataSource(conn, folder, 5, last).newBackup); // set 2: 4 items
        // Leaves items 1, 3 and 4. The live count of 3 differs from the 4 in set 2, so the restore
        // below cannot pass by doing nothing.
        db.connection().exec(QStringLiteral("DELETE FROM Items WHERE Item_id = 2"));
        QCOMPARE(itemCount(db.connection()), 3);

        // Opened before the restore and kept open, to stand for another user at work in the
        // database.
        auto other = db.openConnection();
        QStringList hooked;
        SetCloseSessionsHook([&](const QString &name) { hooked.append(name); });
        const QString file = folder + QStringLiteral("/202403.bak");
        QList<TBackupSetHeader> sets;
        QVERIFY(BackUpRestoreSQLServer::ReadBackupHeaders(file, sets));
        QCOMPARE(sets.size(), 2);

        BackUpRestoreSQLServer restore;
        QVERIFY2(restore.RestoreSQLDataBase(db.databaseName(), file, 2, sets[1].BackupType, conn),
                 qPrintable(restore.ErrorMessage));
        // Equality with a list of one name also shows that the hook ran exactly once for the
        // restore.
        QCOMPARE(hooked, QStringList{db.databaseName()});
        // The other session was ended by the restore.
        QVERIFY_THROWS_EXCEPTION(norvane::db::Error,
                                 other->query(QStringLiteral("SELECT COUNT(*) FROM Items")));
        // The caller's connection is open again on the restored database.
        QVERIFY(conn.Connected());
        QCOMPARE(itemCount(*conn.Connection()), 4);
        auto fresh = db.openConnection();
        // Reads the deleted row itself, not just the count, and its Arabic text also shows that
        // the encoding survived dump and restore.
        QCOMPARE(fresh->query(QStringLiteral("SELECT Name_a FROM Items WHERE Item_id = 2"))
                     .value(0, 0)
                     .toString(),
                 QStringLiteral(u"صنف 2"));
        // Shows that the restored database accepts writes, and brings the count to 5, so the 3
        // expected after restoring set 1 cannot be a leftover.
        fresh->exec(QStringLiteral("INSERT INTO Items VALUES (5, 'five')"));
        fresh.reset();

        // Set 1, and no database of the restore is left behind.
        QVERIFY2(restore.RestoreSQLDataBase(db.databaseName(), file, 1, 1, conn),
                 qPrintable(restore.ErrorMessage));
        QCOMPARE(itemCount(*conn.Connection()), 3);
        // pg_database lists the databases of the whole server, so a matching database left by
        // another run on the same server would be counted too.
        auto admin = norvane::db::Connection::open(norvane::test::postgresServerParams());
        QCOMPARE(admin
                     ->query(QStringLiteral("SELECT COUNT(*) FROM pg_database WHERE datname "
                                            "LIKE 'nv_restore_%' OR datname LIKE 'nv_replaced_%'"))
                     .value(0, 0)
                     .toInt(),
                 0);
    }

    // Refused restores change nothing: a position the file does not hold, an unknown set type.
    void restoreRefused_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("type");
        // A single backup is made, so position 1 is the one valid choice; 0 lies just below it and
        // 2 just above.
        QTest::newRow("position 0") << 0 << 1;
        QTest::newRow("position 2 of 1") << 2 << 1;
        // The position is valid here, which leaves the type as the reason for the refusal.
        QTest::newRow("type 2") << 1 << 2;
    }
    void restoreRefused()
    {
        QFETCH(int, position);
        QFETCH(int, type);
        NV_TEST_POSTGRES_DATABASE(db);
        prepareBackupDatabase(db, 3);
        const QString folder = db.home().file(QStringLiteral("BackUp"));
        auto connection = connectionOn(db);
        n47::Tk47AdoConnection &conn = *connection;
        int last = 0;
        QVERIFY(BackupDataSource(conn, folder, 5, last).newBackup);
        // Emptying the table makes a restore visible: the set holds 3 items, so a count of 0
        // afterwards proves that nothing was brought back.
        db.connection().exec(QStringLiteral("DELETE FROM Items"));
        BackUpRestoreSQLServer restore;
        QVERIFY(!restore.RestoreSQLDataBase(db.databaseName(), folder + "/202403.bak", position,
                                            type, conn));
        QVERIFY(!restore.ErrorMessage.isEmpty());
        QCOMPARE(itemCount(db.connection()), 0);
        QVERIFY(conn.Connected());
    }

    // Repair DB gives the space of deleted rows back, on the current data source's connection.
    void repairGivesSpaceBack()
    {
        NV_TEST_DATABASE(db);
        prepareBackupDatabase(db, 0);
        auto &c = db.connection();
        {
            // One transaction for the 3000 rows saves a commit per row, and the block ends it
            // before the delete and the repair.
            norvane::db::Transaction t(c);
            for (int i = 1; i <= 3000; ++i)
                c.exec(QStringLiteral("INSERT INTO Items VALUES (?, ?)"),
                       {i, QString(40, QChar(u'x'))});
            t.commit();
        }
        // Deleting rows does not shrink the storage by itself: both engines keep the pages for
        // later use, so the size read next is still the full one.
        c.exec(QStringLiteral("DELETE FROM Items"));
        // SQLite is measured as the whole file, pages times page size, PostgreSQL by the one
        // table. Its name is in lower case because PostgreSQL folds unquoted names.
        const QString sizeSql = db.engine() == Engine::SQLite
                                    ? QStringLiteral("SELECT page_count * page_size FROM "
                                                     "pragma_page_count(), pragma_page_size()")
                                    : QStringLiteral("SELECT pg_relation_size('items')");
        const qint64 before = c.query(sizeSql).value(0, 0).toLongLong();
        auto connection = connectionOn(db);
        n47::Tk47AdoConnection &conn = *connection;
        conn.BeginTrans();
        QVERIFY(!RepairDatabase(conn)); // never inside a transaction
        // Has to come before the second call, which would otherwise be refused for the same reason
        // as the first.
        conn.RollbackTrans();
        QVERIFY2(RepairDatabase(conn), qPrintable(conn.ErrorMessage));
        const qint64 after = c.query(sizeSql).value(0, 0).toLongLong();
        // A quarter rather than zero, because the SQLite figure also counts pages of the schema
        // and the other tables, which remain.
        QVERIFY2(after < before / 4,
                 qPrintable(QStringLiteral("%1 -> %2").arg(before).arg(after)));
    }
};

} // namespace backup_test

NV_TEST_GUILESS_MAIN(backup_test::TestBackup)
#include "tst_backup.moc"
