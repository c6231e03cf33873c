/*
 * Tests running programs, autostart entries, file checksums and zlib compression against real
 * processes and files. Each test that writes does so inside its own TestHome, and the autostart
 * test redirects the desktop configuration folder there too. The failure cases matter as much as
 * the results: a missing program gives -1, a missing file gives a fixed checksum and a prompt, and
 * a failed compression or decompression throws and leaves the destination as it was.
 */
#include "library/components/core/Exceptions.h"
#include "library/components/core/Files.h"
#include "library/components/core/Prompt.h"
#include "tests/support/PromptRecorder.h"
#include "tests/support/TestHome.h"
#include "tests/support/TestMain.h"

#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTest>

#include <zlib.h>

namespace libfiles_test {

using namespace n47;
using norvane::test::readFile;
using norvane::test::TestHome;

namespace {
// A failed QVERIFY in here records the failure but returns from this helper alone, so the calling
// test carries on. The QFile destructor closes the file, so the bytes are flushed before the
// caller goes on.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}
} // namespace

class TestLibFiles : public QObject
{
    Q_OBJECT
private slots:
    void execute()
    {
        // With waiting on, the result is the program's exit code. The double quotes keep "exit 7"
        // together as the one argument that follows -c.
        QCOMPARE(Execute(QStringLiteral("/bin/sh"), QStringLiteral("-c \"exit 7\""), true), 7);
        QCOMPARE(Execute(QStringLiteral("/bin/true"), QString(), true), 0);
        QCOMPARE(Execute(QStringLiteral("/no/such/program"), QString(), true), -1);
        QCOMPARE(Execute(QStringLiteral("/no/such/program"), QString(), false), -1);
        // Arguments reach the program as they are: no shell expands them.
        TestHome home;
        const QString out = home.file(QStringLiteral("out.txt"));
        const QString script = home.file(QStringLiteral("echo.sh"));
        // The script copies its first argument to the file named by its second, with no newline
        // added, so the bytes can be compared exactly.
        writeFile(script, "printf %s \"$1\" > \"$2\"\n");
        QCOMPARE(Execute(QStringLiteral("/bin/sh"),
                         script + QStringLiteral(" \"$(id) ; a\" ") + out, true),
                 0);
        QCOMPARE(readFile(out), QByteArray("$(id) ; a"));
        // Without waiting there is no exit code, so -1 comes back even though the program exists.
        // In that mode -1 cannot tell a good start from a failed one.
        QCOMPARE(Execute(QStringLiteral("/bin/sleep"), QStringLiteral("0"), false), -1);
    }

    void runOnStartup()
    {
        TestHome home;
        // Autostart entries are placed under this folder, so the user's own desktop session is
        // left alone.
        qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
        QVERIFY(RunOnStartup(QStringLiteral("Norvane Server"),
                             QStringLiteral("/opt/nv/norvane-server"), false));
        const QString entry = AutostartEntryPath(QStringLiteral("Norvane Server"));
        // The blank in the title becomes an underscore in the file name, while the Name line
        // inside the entry keeps the blank.
        QCOMPARE(entry, home.path() + QStringLiteral("/autostart/Norvane_Server.desktop"));
        QCOMPARE(readFile(entry),
                 QByteArray("[Desktop Entry]\nType=Application\nName=Norvane Server\n"
                            "Exec=\"/opt/nv/norvane-server\"\nX-GNOME-Autostart-enabled=true\n"));
        // A title cannot leave the autostart folder.
        QVERIFY(AutostartEntryPath(QStringLiteral("../../x"))
                    .startsWith(home.path() + QStringLiteral("/autostart/")));
        QVERIFY(!AutostartEntryPath(QStringLiteral("../../x")).contains(QLatin1String("/../")));

        // Run once: the entry removes itself, then starts the program.
        const QString marker = home.file(QStringLiteral("ran.txt"));
        // The name holds a blank, a dollar sign, double quotes and a percent sign, each of which
        // has a special meaning to the shell or to the Exec line and must come through unchanged.
        const QString prog = home.file(QStringLiteral("my $prog \"1\" 100%.sh"));
        writeFile(prog, QByteArray("#!/bin/sh\ntouch '") + marker.toUtf8() + "'\n");
        // The program is started directly by its path, so it needs the execute permission that a
        // newly written file lacks.
        QFile::setPermissions(prog, QFile::permissions(prog) | QFileDevice::ExeUser);
        QVERIFY(RunOnStartup(QStringLiteral("once"), prog, true));
        const QString onceEntry = AutostartEntryPath(QStringLiteral("once"));
        const QByteArray text = readFile(onceEntry);
        QVERIFY(text.contains("Exec=/bin/sh -c "));
        // Run the Exec line as a desktop session would: unescape, split at quotes.
        QString exec;
        for (const QByteArray &line : text.split('\n'))
            if (line.startsWith("Exec="))
                exec = QString::fromUtf8(line.mid(5));
        // Two layers of escaping are undone in order. Doubled backslashes belong to the desktop
        // file's string format and go first; the backslashes left over then protect characters
        // inside quotes.
        exec.replace(QLatin1String("\\\\"), QLatin1String("\\"));
        QStringList args;
        QString cur;
        // The flag any remembers that quotes were seen, so an empty quoted argument is kept
        // although cur is empty.
        bool inQuotes = false, any = false;
        for (int i = 0; i < exec.size(); ++i) {
            const QChar c = exec.at(i);
            // Inside quotes a backslash adds the next character as it is, so an escaped double
            // quote does not end the argument. The bounds test keeps the look-ahead inside the
            // string.
            if (inQuotes && c == QLatin1Char('\\') && i + 1 < exec.size()) {
                cur += exec.at(++i);
            } else if (c == QLatin1Char('"')) {
                inQuotes = !inQuotes;
                any = true;
            } else if (c == QLatin1Char(' ') && !inQuotes) {
                if (any || !cur.isEmpty())
                    args << cur;
                cur.clear();
                any = false;
            } else {
                cur += c;
            }
        }
        // No blank follows the last argument, so the loop has not stored it.
        args << cur;
        for (QString &a : args)
            a.replace(QLatin1String("%%"), QLatin1String("%")); // field codes
        // The five are the shell, -c, the command text, the entry's path and the program. A shell
        // hands the last two to the command as $0 and $1, so neither path has to be pasted into
        // the command text.
        QCOMPARE(args.size(), 5);
        QCOMPARE(args.at(3), onceEntry);
        QCOMPARE(args.at(4), prog);
        // The call blocks until the shell exits, so the marker and the deleted entry can be
        // checked straight away.
        QCOMPARE(QProcess::execute(args.at(0), args.mid(1)), 0);
        QVERIFY(QFile::exists(marker));
        QVERIFY(!QFile::exists(onceEntry));
        qunsetenv("XDG_CONFIG_HOME");
    }

    void crc32_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<quint32>("crc");
        QTest::newRow("empty") << QByteArray() << quint32(0);
        QTest::newRow("check value") << QByteArray("123456789") << quint32(0xCBF43926);
        QTest::newRow("fox") << QByteArray("The quick brown fox jumps over the lazy dog")
                             << quint32(0x414FA339);
        QByteArray big(100000, 'x');
        // Large enough for a reader that works in blocks to need several. The leading :: picks
        // zlib's function, since the slot of the same name hides it inside this class.
        QTest::newRow("several blocks")
            << big
            << quint32(
                   ::crc32(0, reinterpret_cast<const Bytef *>(big.constData()), uInt(big.size())));
    }
    void crc32()
    {
        QFETCH(QByteArray, content);
        QFETCH(quint32, crc);
        TestHome home;
        writeFile(home.file(QStringLiteral("f")), content);
        QCOMPARE(GetFileCRC32(home.file(QStringLiteral("f"))), crc);
    }
    void crc32MissingFile()
    {
        // The recorder must exist before the call, so that the error prompt is captured.
        norvane::test::PromptRecorder prompts;
        QCOMPARE(GetFileCRC32(QStringLiteral("/no/such/file")), 0xFFFFFFFFu);
        QVERIFY(!prompts.requests.isEmpty());
        QVERIFY(!prompts.last().text.isEmpty());
    }

    void compressRoundTrip()
    {
        TestHome home;
        // The fixed seed gives the same data on each run. Eight different letters need about three
        // bits of every eight, so the output has to be smaller than the input.
        QRandomGenerator rng(9);
        QByteArray data;
        for (int i = 0; i < 200000; ++i)
            data += char(rng.bounded(0, 8) + 'a');
        writeFile(home.file(QStringLiteral("src")), data);
        Compress(home.file(QStringLiteral("src")), home.file(QStringLiteral("z")));
        const QByteArray z = readFile(home.file(QStringLiteral("z")));
        QVERIFY(z.size() < data.size());
        QCOMPARE(quint8(z.at(0)), quint8(0x78)); // zlib header
        QCOMPARE(quint8(z.at(1)), quint8(0xDA)); // best compression
        Decompress(home.file(QStringLiteral("z")), home.file(QStringLiteral("back")));
        QCOMPARE(readFile(home.file(QStringLiteral("back"))), data);

        // An empty source must still give a stream that decompresses, back to zero bytes.
        writeFile(home.file(QStringLiteral("empty")), QByteArray());
        Compress(home.file(QStringLiteral("empty")), home.file(QStringLiteral("ez")));
        Decompress(home.file(QStringLiteral("ez")), home.file(QStringLiteral("eback")));
        QCOMPARE(readFile(home.file(QStringLiteral("eback"))), QByteArray());
    }
    void decompressFailures()
    {
        TestHome home;
        writeFile(home.file(QStringLiteral("src")), QByteArray(5000, 'q'));
        Compress(home.file(QStringLiteral("src")), home.file(QStringLiteral("z")));
        const QByteArray z = readFile(home.file(QStringLiteral("z")));
        // Half a stream starts with a valid header and fails later, while the junk file fails at
        // its start.
        writeFile(home.file(QStringLiteral("cut")), z.left(z.size() / 2));
        writeFile(home.file(QStringLiteral("junk")), QByteArray("not zlib at all"));
        // This content has to outlive the three failures below, so the destination may not be
        // emptied before the work has succeeded.
        writeFile(home.file(QStringLiteral("dest")), QByteArray("keep"));
        QVERIFY_THROWS_EXCEPTION(EInOutError, Decompress(home.file(QStringLiteral("cut")),
                                                         home.file(QStringLiteral("dest"))));
        QVERIFY_THROWS_EXCEPTION(EInOutError, Decompress(home.file(QStringLiteral("junk")),
                                                         home.file(QStringLiteral("dest"))));
        QVERIFY_THROWS_EXCEPTION(EInOutError, Compress(home.file(QStringLiteral("missing")),
                                                       home.file(QStringLiteral("dest"))));
        QCOMPARE(readFile(home.file(QStringLiteral("dest"))), QByteArray("keep"));
    }
};

} // namespace libfiles_test

NV_TEST_GUILESS_MAIN(libfiles_test::TestLibFiles)
#include "tst_libfiles.moc"
