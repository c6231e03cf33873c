// Backup file names, retention by date and the zip archive checks.
#include "library/components/core/ProgramPaths.h"
#include "server/foundation/backup/BackupFiles.h"
#include "server/foundation/backup/PostgresBackup.h"
#include "platform/zip/ZipArchive.h"
#include "tests/support/TestHome.h"
#include "tests/support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <zip.h>

namespace backupfiles_test {

using namespace norvane::server;
using namespace norvane::archive;
using norvane::test::TestHome;

namespace {

// Checks the rules for backup files without a database: names built from dates and dates read back
// from names, which files retention deletes, which entry names an archive may hold, and how writer
// and reader treat a whole archive. Tests get a new home folder from init, fill it with small
// files or raw archives, call one function and compare the sorted folder listing or the bytes read
// back. A failed check inside one of the helpers marks the test as failed but returns from the
// helper alone, so the test itself goes on.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// An archive written with libzip directly, so that it may hold names our writer refuses.
void writeRawZip(const QString &path, const QList<std::pair<QByteArray, QByteArray>> &entries)
{
    int code = 0;
    // Truncating means that an archive already at this path is replaced, not extended.
    zip_t *z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    QVERIFY(z);
    for (const auto &[name, data] : entries) {
        // The final 0 leaves the buffer with the caller. libzip reads it as late as zip_close, so
        // the entries must outlive that call; data is a reference into the list, not a copy.
        zip_source_t *s = zip_source_buffer(z, data.constData(), zip_uint64_t(data.size()), 0);
        QVERIFY(zip_file_add(z, name.constData(), s, ZIP_FL_ENC_UTF_8) >= 0);
    }
    // The archive is written to disk here, so an error in the earlier steps may show up just now.
    QCOMPARE(zip_close(z), 0);
}

QStringList folderEntries(const QString &folder)
{
    // Hidden files are included because a temporary name such as .20240305.zip.x1.part starts with
    // a dot and would otherwise escape the tests that look for leftovers.
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    names.sort();
    return names;
}

} // namespace

class TestBackupFiles : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        // The new home is built before the old one is released by the assignment, so two
        // consecutive tests do not share a folder.
        m_home = std::make_unique<TestHome>();
        n47::SetProgramHome(m_home->path());
    }

    void names()
    {
        // The month is padded to two digits, so that names sort in date order. The folder is given
        // once without and once with a trailing slash, and the result has a single slash in both
        // cases.
        QCOMPARE(MonthBackupFileName(QStringLiteral("/b"), QDate(2024, 3, 5)),
                 QStringLiteral("/b/202403.bak"));
        QCOMPARE(DayBackupFileName(QStringLiteral("/b/"), QDate(2024, 3, 5)),
                 QStringLiteral("/b/20240305.zip"));
    }

    void fileDates_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QDate>("date");
        // A month's file has no day in its name and counts as the first of the month.
        QTest::newRow("month") << "202403.bak" << QDate(2024, 3, 1);
        QTest::newRow("month upper case") << "/x/202412.BAK" << QDate(2024, 12, 1);
        QTest::newRow("day") << "20240305.zip" << QDate(2024, 3, 5);
        QTest::newRow("day mixed case") << "20241001.Zip" << QDate(2024, 10, 1);
        // Without padding the digits are ambiguous, so such a name gets no date, and retention
        // leaves the file alone.
        QTest::newRow("unpadded legacy name") << "202435.Zip" << QDate();
        // Having the right number of digits is not enough; they must form a real calendar date,
        // which also rules out 30 February.
        QTest::newRow("month 13") << "202413.bak" << QDate();
        QTest::newRow("30 February") << "20240230.zip" << QDate();
        QTest::newRow("other file") << "notes.zip" << QDate();
        // An unfinished file must not count as a backup, or it could push a complete one out of
        // the number to keep.
        QTest::newRow("temporary file") << ".20240305.zip.x1.part" << QDate();
    }
    void fileDates()
    {
        QFETCH(QString, name);
        QFETCH(QDate, date);
        QCOMPARE(BackupFileDate(name), date);
    }

    // Five zips, count 3: the two oldest by date go, whatever order they were written in, and
    // files that are no dated backup stay.
    void retentionByDate()
    {
        const QString folder = m_home->file(QStringLiteral("BackUp"));
        QDir().mkpath(folder);
        // Written newest first, so that file times run opposite to the dates.
        const QStringList zips = {"20240304.zip", "20240301.zip", "20240215.zip", "20240101.zip",
                                  "20231201.zip"};
        for (const QString &z : zips)
            writeFile(folder + u'/' + z, z.toLatin1());
        writeFile(folder + QStringLiteral("/202435.Zip"), "legacy");
        writeFile(folder + QStringLiteral("/202403.bak"), "month");
        // Three of five dated zips stay, so two go: 1 December 2023 and 1 January 2024. They come
        // back oldest first and without their folder.
        const QStringList deleted =
            DeleteLocalExtraBackupFiles(3, folder, QStringLiteral("*.zip"));
        QCOMPARE(deleted, (QStringList{"20231201.zip", "20240101.zip"}));
        QStringList left = {"202403.bak", "202435.Zip", "20240215.zip", "20240301.zip",
                            "20240304.zip"};
        // Brings the list into the helper's order, which is by character: 202403.bak comes first
        // because a dot sorts before a digit, and 202435.Zip comes last.
        left.sort();
        QCOMPARE(folderEntries(folder), left);
    }

    void retentionEdges_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("keep");
        QTest::addColumn<QStringList>("left");
        const QStringList all = {"20240301.zip", "20240302.zip", "20240305.zip", "20240310.zip"};
        // A count of 0 turns retention off; it does not mean that no file may stay.
        QTest::newRow("count 0 keeps all") << 0 << QString() << all;
        QTest::newRow("count above files") << 9 << QString() << all;
        QTest::newRow("count 1") << 1 << QString() << QStringList{"20240310.zip"};
        // The clock was set back to 5 March: the file just written and the later ones stay.
        QTest::newRow("never past the new file")
            << 1 << "20240305.zip" << QStringList{"20240305.zip", "20240310.zip"};
    }
    void retentionEdges()
    {
        QFETCH(int, count);
        QFETCH(QString, keep);
        QFETCH(QStringList, left);
        const QString folder = m_home->file(QStringLiteral("B"));
        QDir().mkpath(folder);
        for (const char *z : {"20240301.zip", "20240302.zip", "20240305.zip", "20240310.zip"})
            writeFile(folder + u'/' + QLatin1String(z), "z");
        // The last argument is the file just written, or a null string for none. With count 1 and
        // 20240305.zip to keep, 20240301 and 20240302 go, while 20240310 stays although that
        // leaves two files.
        DeleteLocalExtraBackupFiles(count, folder, QStringLiteral("*.zip"),
                                    keep.isEmpty() ? QString() : folder + u'/' + keep);
        QCOMPARE(folderEntries(folder), left);
    }

    void entryNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("safe");
        QTest::newRow("plain") << "Shop.db" << true;
        QTest::newRow("folder") << "Data/Shop.db" << true;
        QTest::newRow("folder entry") << "Data/" << true;
        // Two dots are refused as a whole path part, not as characters within a name.
        QTest::newRow("dots in a name") << "a..b.db" << true;
        QTest::newRow("parent") << "../Shop.db" << false;
        // Data/.. leads back to the start and the second .. climbs above it, so looking at the
        // beginning of the name is not enough.
        QTest::newRow("inner parent") << "Data/../../etc/passwd" << false;
        QTest::newRow("absolute") << "/etc/passwd" << false;
        QTest::newRow("drive") << "C:/x.db" << false;
        // Windows treats the backslash as a separator, so this name would climb out of the folder
        // there.
        QTest::newRow("backslash") << "..\\x.db" << false;
        QTest::newRow("empty") << "" << false;
        // An empty part in the middle is refused, though the single slash at the end of a folder
        // entry is accepted.
        QTest::newRow("double slash") << "a//b" << false;
        QTest::newRow("control") << "a\nb" << false;
    }
    void entryNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, safe);
        QCOMPARE(IsSafeZipEntryName(name), safe);
    }

    // An archive with an unsafe entry name is refused as a whole.
    void readerRefusesUnsafeNames()
    {
        const QString file = m_home->file(QStringLiteral("evil.zip"));
        // The harmless entry comes first, so a reader that stopped checking after one entry would
        // open the archive.
        writeRawZip(file, {{"ok.db", "x"}, {"../../evil.sh", "y"}});
        ZipReader reader;
        QVERIFY(!reader.open(file));
        QVERIFY(reader.error().contains(QStringLiteral("evil.sh")));
    }

    // A backup file whose manifest names a member outside the archive is no backup file.
    void manifestMembersChecked_data()
    {
        QTest::addColumn<QByteArray>("member");
        // The rows cover a path leading out, a name that is not in the archive, and an entry that
        // exists but is the manifest and no dump.
        QTest::newRow("parent") << QByteArray("../set-0001.dump");
        QTest::newRow("missing") << QByteArray("set-0009.dump");
        QTest::newRow("manifest itself") << QByteArray("manifest.json");
    }
    void manifestMembersChecked()
    {
        QFETCH(QByteArray, member);
        const QString file = m_home->file(QStringLiteral("202403.bak"));
        writeRawZip(file,
                    {{"set-0001.dump", "dump"},
                     {"manifest.json",
                      "{\"format\":\"norvane-backup\",\"version\":1,\"sets\":[{\"position\":1,"
                      "\"type\":1,\"member\":\""
                          + member + "\"}]}"}});
        QList<TBackupSetHeader> sets;
        QString error;
        QVERIFY(!BackUpRestoreSQLServer::ReadBackupHeaders(file, sets, &error));
        // A refused file must not hand over a partly filled list that a caller could offer for
        // restore.
        QVERIFY(sets.isEmpty());
        QVERIFY(!error.isEmpty());
    }

    // The writer works under a temporary name: until commit the real file is the old one, and
    // a writer given up leaves no trace.
    void writerReplacesOnlyWhenComplete()
    {
        const QString folder = m_home->file(QStringLiteral("W"));
        QDir().mkpath(folder);
        const QString target = folder + QStringLiteral("/20240305.zip");
        writeFile(target, "old contents");
        {
            // The block ends without a commit, so the writer's destructor has to remove the
            // temporary file.
            ZipWriter writer(target);
            QVERIFY(writer.addData(QStringLiteral("a.txt"), "new", true));
            // A refused name is reported by the return value and does not touch the target.
            QVERIFY(!writer.addData(QStringLiteral("../b.txt"), "bad", true));
            QCOMPARE(norvane::test::readFile(target), QByteArray("old contents"));
        }
        QCOMPARE(folderEntries(folder), QStringList{"20240305.zip"});
        QCOMPARE(norvane::test::readFile(target), QByteArray("old contents"));

        ZipWriter writer(target);
        QVERIFY(writer.addData(QStringLiteral("a.txt"), QByteArray(5000, 'n'), true));
        // Commit puts the finished archive in the place of the old file; the listing afterwards
        // shows the one name, with no temporary file beside it.
        QVERIFY(writer.commit());
        QCOMPARE(folderEntries(folder), QStringList{"20240305.zip"});
        ZipReader reader;
        QVERIFY(reader.open(target));
        QByteArray data;
        QVERIFY(reader.read(QStringLiteral("a.txt"), data, 1 << 20));
        QCOMPARE(data, QByteArray(5000, 'n'));
    }

    // Entries larger than the writer's blocks, stored and deflated, and one copied from
    // another archive read back byte for byte (libzip checks each CRC); an archive with no
    // entry is refused and leaves nothing.
    void writerLargeEntries()
    {
        const QString folder = m_home->file(QStringLiteral("L"));
        QDir().mkpath(folder);
        // 3 MiB plus 7 bytes, or 3145735, so the last block is a partial one for any even block
        // size. The loop below fills the uninitialized bytes.
        QByteArray big(3 * 1024 * 1024 + 7, Qt::Uninitialized);
        for (qsizetype i = 0; i < big.size(); ++i)
            big[i] = char((i * 2654435761u) >> 13);
        // One line takes 21 bytes in UTF-8, so 150000 of them make 3150000 bytes of very
        // repetitive text that deflates well.
        const QByteArray text = QByteArray("سطر من النص\n").repeated(150000);
        {
            ZipWriter first(folder + QStringLiteral("/first.zip"));
            // The last argument selects compression: false stores the bytes as they are, true
            // deflates them.
            QVERIFY(first.addBytes(QStringLiteral("big.db"), big.constData(), big.size(), false));
            QVERIFY(first.addData(QStringLiteral("notes/text.txt"), text, true));
            QVERIFY2(first.commit(), qPrintable(first.error()));
        }
        ZipReader from;
        QVERIFY(from.open(folder + QStringLiteral("/first.zip")));
        ZipWriter second(folder + QStringLiteral("/second.zip"));
        // The source archive is kept open until the second one is committed and is closed just
        // after that.
        QVERIFY(second.copyEntry(from, QStringLiteral("big.db")));
        QVERIFY(second.addData(QStringLiteral("small.txt"), "x", false));
        QVERIFY2(second.commit(), qPrintable(second.error()));
        from.close();

        for (const char *file : {"/first.zip", "/second.zip"}) {
            ZipReader reader;
            QVERIFY(reader.open(folder + QLatin1String(file)));
            QByteArray data;
            // 1 << 24 is 16 MiB, comfortably above the 3 MiB entry.
            QVERIFY(reader.read(QStringLiteral("big.db"), data, 1 << 24));
            // Compared inside QVERIFY, as a failure should not try to print megabytes of data.
            QVERIFY(data == big);
        }
        ZipReader reader;
        QVERIFY(reader.open(folder + QStringLiteral("/first.zip")));
        QByteArray data;
        QVERIFY(reader.read(QStringLiteral("notes/text.txt"), data, 1 << 24));
        QVERIFY(data == text);
        // big.db is stored at full size, so the margin is what the text may take: 3145735 + 787500
        // = 3933235 bytes. Storing the text uncompressed would exceed it.
        QVERIFY(QFileInfo(folder + QStringLiteral("/first.zip")).size()
                < big.size() + text.size() / 4);

        {
            // Nothing is added before the commit, so this is the refusal of an archive without
            // entries.
            ZipWriter empty(folder + QStringLiteral("/empty.zip"));
            QVERIFY(!empty.commit());
            QVERIFY(!empty.error().isEmpty());
        }
        QCOMPARE(folderEntries(folder), (QStringList{"first.zip", "second.zip"}));
    }

private:
    // A pointer, so that init can give each test a new home.
    std::unique_ptr<TestHome> m_home;
};

} // namespace backupfiles_test

NV_TEST_GUILESS_MAIN(backupfiles_test::TestBackupFiles)
#include "tst_backupfiles.moc"
