/*
 * Checks where the program keeps its files, how INI text is parsed and rewritten, and how single
 * settings reach the configuration file. The program home is shared by the whole process, so the
 * tests that save settings point it at their own TestHome before the first call. Parsing tests
 * work on text in memory, while the saving tests look at the file that results. Section and key
 * lookups ignore case throughout, and the expected texts pin down what a rewrite must leave alone.
 */
#include "library/components/core/IniFile.h"
#include "library/components/core/ProgramPaths.h"
#include "tests/support/TestHome.h"
#include "tests/support/TestMain.h"

#include <QCoreApplication>
#include <QFile>
#include <QTest>
#include <QThread>

#include <memory>
#include <vector>

namespace inifile_test {

using namespace n47;
using norvane::test::TestHome;

class TestIniFile : public QObject
{
    Q_OBJECT
private slots:
    void programPathsFollowHome()
    {
        TestHome home;
        // The home folder may follow --home as a separate argument or be joined to it with an
        // equals sign; both forms are tried here.
        InitProgramPaths({QStringLiteral("prog"), QStringLiteral("--home"), home.path()});
        const QString app = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
        QCOMPARE(AppName(), app);
        // The path ends in a slash, so a file name can be appended to it directly.
        QCOMPARE(ProgPath(), home.path() + QLatin1Char('/'));
        QCOMPARE(ReportPath(), home.path() + QStringLiteral("/Reports/"));
        QCOMPARE(ConfigFile(), home.path() + QLatin1Char('/') + app + QStringLiteral(".ini"));
        QCOMPARE(LogFilename(), home.path() + QLatin1Char('/') + app + QStringLiteral(".LOG"));

        TestHome other;
        InitProgramPaths({QStringLiteral("prog"), QStringLiteral("--home=") + other.path()});
        QCOMPARE(ProgPath(), other.path() + QLatin1Char('/'));

        // With no --home argument the environment variable decides.
        qputenv("NORVANE_HOME", home.path().toUtf8());
        InitProgramPaths({QStringLiteral("prog")});
        QCOMPARE(ProgPath(), home.path() + QLatin1Char('/'));
        // Has to be cleared before the last call, or the variable would still win over the
        // fallback to the executable's own folder.
        qunsetenv("NORVANE_HOME");
        InitProgramPaths({QStringLiteral("prog")});
        QCOMPARE(ProgPath(), QCoreApplication::applicationDirPath() + QLatin1Char('/'));
    }

    void windowsStyleText()
    {
        // The sample mixes CRLF ends, a blank after a value, both quote styles, an equals sign
        // inside a value, and a second section that differs from the first in case alone.
        const IniFile ini = IniFile::fromText(QStringLiteral("; comment line\r\n"
                                                             "[Port]\r\n"
                                                             "TCP = 2013 \r\n"
                                                             "HTTP=8080\r\n"
                                                             "\r\n"
                                                             "[Connection]\r\n"
                                                             "Name=\"  padded  \"\r\n"
                                                             "Quote='x'\r\n"
                                                             "Path=C:\\Data\\a=b.mdb\r\n"
                                                             "[port]\r\n"
                                                             "TCP=9999\r\n"));
        // Two sections match here and the first one wins, so the answer is 2013 and not 9999. The
        // blank around the equals sign and after the number is trimmed.
        QCOMPARE(ini.readString(QStringLiteral("port"), QStringLiteral("tcp")),
                 QStringLiteral("2013"));
        QCOMPARE(ini.readInteger(QStringLiteral("PORT"), QStringLiteral("Http"), 0), 8080);
        // One pair of quotes is removed after trimming, which is how outer blanks survive in a
        // value.
        QCOMPARE(ini.readString(QStringLiteral("Connection"), QStringLiteral("Name")),
                 QStringLiteral("  padded  "));
        QCOMPARE(ini.readString(QStringLiteral("Connection"), QStringLiteral("Quote")),
                 QStringLiteral("x"));
        // The line is split at its first equals sign; later ones belong to the value.
        QCOMPARE(ini.readString(QStringLiteral("Connection"), QStringLiteral("Path")),
                 QStringLiteral("C:\\Data\\a=b.mdb"));
        QCOMPARE(ini.readString(QStringLiteral("Connection"), QStringLiteral("Missing"),
                                QStringLiteral("d")),
                 QStringLiteral("d"));
        // The key exists but its text is not a number, so the default 7 comes back just as for a
        // missing key.
        QCOMPARE(ini.readInteger(QStringLiteral("Connection"), QStringLiteral("Name"), 7), 7);
        // Listing sections keeps both spellings, although a lookup by name reaches the first one.
        QCOMPARE(ini.sections(), QStringList({"Port", "Connection", "port"}));
        QCOMPARE(ini.keys(QStringLiteral("PORT")), QStringList({"TCP", "HTTP"}));
        QVERIFY(!ini.sectionExists(QStringLiteral("; comment line")));
    }

    void writeKeepsTheRestOfTheFile()
    {
        IniFile ini =
            IniFile::fromText(QStringLiteral("; keep me\n[A]\nx=1\n; note in A\n\n[B]\ny=2\n"));
        // The line is changed in place and keeps the file's own spelling: writing X in section a
        // turns x=1 into x=10.
        ini.writeString(QStringLiteral("a"), QStringLiteral("X"), QStringLiteral("10"));
        // A new key goes right after the last key of its section, ahead of the trailing comment
        // and blank line.
        ini.writeString(QStringLiteral("A"), QStringLiteral("z"), QStringLiteral("3"));
        // Quotes are added because the reader would trim the outer blanks otherwise.
        ini.writeString(QStringLiteral("C"), QStringLiteral("k"), QStringLiteral(" blanks "));
        // A value that already has quotes gets a second pair, since reading strips one pair.
        // Without it the text would come back as a bare word.
        ini.writeString(QStringLiteral("C"), QStringLiteral("q"), QStringLiteral("\"quoted\""));
        ini.writeString(QStringLiteral("C"), QStringLiteral("arabic"), QStringLiteral(u"نعم"));
        QCOMPARE(ini.toText(),
                 QStringLiteral(
                     "; keep me\n[A]\nx=10\nz=3\n; note in A\n\n[B]\ny=2\n[C]\nk=\" blanks \"\n"
                     "q=\"\"quoted\"\"\narabic=نعم\n"));
        // Parsing the written text again proves that the added quotes cancel out.
        const IniFile back = IniFile::fromText(ini.toText());
        QCOMPARE(back.readString(QStringLiteral("c"), QStringLiteral("K")),
                 QStringLiteral(" blanks "));
        QCOMPARE(back.readString(QStringLiteral("c"), QStringLiteral("q")),
                 QStringLiteral("\"quoted\""));
        QCOMPARE(back.readString(QStringLiteral("c"), QStringLiteral("arabic")),
                 QStringLiteral(u"نعم"));

        ini.deleteKey(QStringLiteral("A"), QStringLiteral("X"));
        ini.eraseSection(QStringLiteral("b"));
        QVERIFY(!ini.valueExists(QStringLiteral("A"), QStringLiteral("x")));
        QVERIFY(!ini.sectionExists(QStringLiteral("B")));
        QVERIFY(ini.valueExists(QStringLiteral("A"), QStringLiteral("z")));
    }

    void crlfFileStaysCrlf()
    {
        TestHome home;
        const QString path = home.file(QStringLiteral("x.ini"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[S]\r\na=1\r\n");
        // Closing flushes the bytes before SaveIniSetting opens the same path.
        f.close();
        QVERIFY(SaveIniSetting(path, QStringLiteral("s"), QStringLiteral("b"), 2));
        // Compared as raw bytes, so a bare line feed on the added line would fail.
        QCOMPARE(norvane::test::readFile(path), QByteArray("[S]\r\na=1\r\nb=2\r\n"));
    }

    void readAndSaveSetting()
    {
        TestHome home;
        SetProgramHome(home.path());
        // Nothing is saved yet, so the default comes back, and in text form: true becomes TRUE,
        // and the number 2013 below is also returned as a QString. Callers must convert the result
        // themselves.
        QCOMPARE(
            ReadSetting(QStringLiteral("Language"), QStringLiteral("Arabic"), true).toString(),
            QStringLiteral("TRUE"));
        QCOMPARE(ReadSetting(QStringLiteral("Port"), QStringLiteral("TCP"), 2013).typeId(),
                 int(QMetaType::QString));
        SaveSetting(QStringLiteral("Port"), QStringLiteral("TCP"), 2014);
        SaveSetting(QStringLiteral("Language"), QStringLiteral("Arabic"), false);
        SaveSetting(QStringLiteral("Firm"), QStringLiteral("Name"), QStringLiteral(u"شركة النور"));
        QCOMPARE(ReadSetting(QStringLiteral("port"), QStringLiteral("tcp"), 0).toString(),
                 QStringLiteral("2014"));
        QCOMPARE(ReadSetting(QStringLiteral("LANGUAGE"), QStringLiteral("arabic")).toString(),
                 QStringLiteral("FALSE"));
        QCOMPARE(ReadSetting(QStringLiteral("Firm"), QStringLiteral("Name")).toString(),
                 QStringLiteral(u"شركة النور"));
        QVERIFY(QFile::exists(ConfigFile()));
        QVERIFY(ConfigFile().startsWith(home.path()));
    }

    // Eight threads save 20 keys each into one file. If a save could work from a copy of the file
    // read before another thread's write, it would drop that thread's key.
    void threadsDoNotLoseWrites()
    {
        TestHome home;
        SetProgramHome(home.path());
        std::vector<std::unique_ptr<QThread>> threads;
        for (int t = 0; t < 8; ++t) {
            // The loop counter is captured by value, because it moves on while the thread runs.
            threads.emplace_back(QThread::create([t] {
                for (int i = 0; i < 20; ++i)
                    SaveSetting(QStringLiteral("T%1").arg(t), QStringLiteral("K%1").arg(i), i * t);
            }));
            threads.back()->start();
        }
        // Every thread must finish before the file is read and before its QThread object is
        // destroyed.
        for (auto &th : threads)
            th->wait();
        const IniFile ini(ConfigFile());
        for (int t = 0; t < 8; ++t)
            for (int i = 0; i < 20; ++i)
                QCOMPARE(ini.readInteger(QStringLiteral("T%1").arg(t),
                                         QStringLiteral("K%1").arg(i), -1),
                         i * t);
    }
};

} // namespace inifile_test

NV_TEST_GUILESS_MAIN(inifile_test::TestIniFile)
#include "tst_inifile.moc"
