/*
 * Exercises the server's helper routines: log lines, two-language texts, SQL criteria, netting of
 * debits and credits, number padding, line counts, Temp file names, dates, delimited lists and the
 * SQL connection settings. A slot ending in _data fills the table for the slot of the same name,
 * which QtTest then runs once per row. Tests that go through the log, the Temp folder or the ini
 * file first make a TestHome and set the program home to it. Two tests start threads, and these
 * wait for all of them before they compare anything the threads produced.
 */
#include "library/components/core/BiDi.h"
#include "library/components/core/Exceptions.h"
#include "library/components/core/IniFile.h"
#include "library/components/core/ProgramPaths.h"
#include "platform/core/TextLanguage.h"
#include "server/foundation/utils/ServerUtils.h"
#include "tests/support/ScopedGlobal.h"
#include "tests/support/TestHome.h"
#include "tests/support/TestMain.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QThread>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace serverutils_test {

using namespace norvane::server;
using norvane::Currency;
using norvane::test::TestHome;

// There is no init() or cleanup() here, so a test that needs a home makes one on its own stack.
class TestServerUtils : public QObject
{
    Q_OBJECT
private slots:
    // The time is written as hour * 100 + minute without leading zeros: 9:05 gives 905 and
    // midnight gives a single 0. The date always takes eight digits.
    void logLineShape_data()
    {
        QTest::addColumn<QDateTime>("at");
        QTest::addColumn<QString>("line");
        QTest::newRow("morning") << QDateTime(QDate(2024, 3, 11), QTime(9, 5))
                                 << "20240311:905: x";
        QTest::newRow("midnight") << QDateTime(QDate(2024, 12, 1), QTime(0, 0)) << "20241201:0: x";
        // Seconds are dropped and not rounded: 23:59:59 stays 2359 on the same day.
        QTest::newRow("evening") << QDateTime(QDate(1999, 1, 31), QTime(23, 59, 59))
                                 << "19990131:2359: x";
    }
    void logLineShape()
    {
        QFETCH(QDateTime, at);
        QFETCH(QString, line);
        QCOMPARE(LogLineText(at, QStringLiteral("x")), line);
    }

    // A text with line breaks (a user name a client sent) stays on its one line.
    void logLineIsOneLine()
    {
        const QDateTime at(QDate(2024, 3, 6), QTime(9, 10));
        // CR LF counts as one break and becomes one space, as do the lone CR and the lone LF. The
        // part that looks like the start of another log line thus stays inside this one.
        QCOMPARE(LogLineText(at, QStringLiteral("a\r\n20240306:910: b\rc\nd")),
                 QStringLiteral("20240306:910: a 20240306:910: b c d"));
    }

    // 8 threads write 250 lines each to the same log. The test then reads the file back and
    // expects 2000 whole lines, none torn, lost or doubled.
    void writeLogLineFromEightThreads()
    {
        TestHome home;
        n47::SetProgramHome(home.path());
        const int threadCount = 8, perThread = 250;
        std::atomic<int> failures{0};
        std::vector<std::unique_ptr<QThread>> threads;
        for (int t = 0; t < threadCount; ++t) {
            // t is captured by value because the loop goes on changing it; failures is shared by
            // reference and is atomic, as all threads add to it.
            threads.emplace_back(QThread::create([t, &failures] {
                for (int i = 0; i < perThread; ++i)
                    failures += !WriteLogLine(QStringLiteral(u"جلسة %1 سطر %2 ").arg(t).arg(i)
                                              + QString(200, QChar(u'a' + t)));
            }));
        }
        // Started in a loop of their own after all have been created, so that their writes overlap
        // as much as possible.
        for (auto &th : threads)
            th->start();
        // All threads must have ended before the file is read and before the home and the counter
        // they use go out of scope.
        for (auto &th : threads)
            th->wait();
        QCOMPARE(failures.load(), 0);
        QFile f(n47::LogFilename());
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray all = f.readAll();
        QVERIFY(all.endsWith("\r\n"));
        // Only the last LF is cut off, so split() gives no empty item at the end. Each line keeps
        // its CR, which the pattern below asks for.
        const QList<QByteArray> lines = all.chopped(1).split('\n');
        QCOMPARE(lines.size(), threadCount * perThread);
        static const QRegularExpression shape(
            QStringLiteral(u"^\\d{8}:\\d{1,4}: جلسة (\\d) سطر (\\d+) ([a-h]{200})\r$"));
        // Collects thread and line number as a pair. The line count alone would not notice one
        // lost line made up for by one written twice.
        QSet<QString> seen;
        for (const QByteArray &raw : lines) {
            const QString line = QString::fromUtf8(raw);
            const auto m = shape.match(line);
            QVERIFY2(m.hasMatch(), qPrintable(line.left(60)));
            const int t = m.captured(1).toInt();
            // The 200 letters depend on the thread, for example c for thread 2, so a line with its
            // head from one thread and its tail from another fails here.
            QCOMPARE(m.captured(3), QString(200, QChar(u'a' + t)));
            seen.insert(m.captured(1) + QLatin1Char('/') + m.captured(2));
        }
        QCOMPARE(seen.size(), threadCount * perThread);
    }

    // A text follows the application on a plain thread and the language of the scope in force
    // on a session's thread; two threads at once keep their own languages.
    void biTextsFollowTheThreadsLanguage()
    {
        const QString arabicYes = QStringLiteral(u"نعم");
        const QString yes = QStringLiteral("Yes");
        // The application is set to Arabic first, so the English answer inside the scope can only
        // come from the scope.
        const norvane::test::ScopedGlobal direction(n47::IsRightToLeft, n47::SetRightToLeft, true);
        QCOMPARE(n47::BiStr(arabicYes, yes), arabicYes);
        bool arabic = false;
        {
            // The scope keeps looking at the flag itself and not at a copy: changing arabic below
            // changes the answer with no new scope. The flag must therefore outlive the scope, and
            // is declared before it.
            const norvane::core::ThreadLanguageScope scope(arabic);
            QCOMPARE(n47::BiStr(arabicYes, yes), yes);
            arabic = true; // the session's language call, within the call's scope
            QCOMPARE(n47::BiStr(arabicYes, yes), arabicYes);
            {
                // A named variable, since a temporary would be gone while the scope still refers
                // to it.
                const bool english = false;
                const norvane::core::ThreadLanguageScope inner(english);
                QCOMPARE(n47::BiStr(arabicYes, yes), yes);
            }
            // The end of the inner scope brings back the outer one with its flag, not the language
            // of the application.
            QCOMPARE(n47::BiStr(arabicYes, yes), arabicYes);
        }
        direction.set(false);
        QCOMPARE(n47::BiStr(arabicYes, yes), yes);
        QVERIFY(!norvane::core::threadLanguageIsArabic());

        std::atomic<int> wrong{0};
        // Each thread opens its scope, counts itself in and spins until both have. Otherwise the
        // first could finish its loop before the second had set a language, and nothing would be
        // tested side by side.
        std::atomic<int> ready{0};
        auto speak = [&](bool inArabic) {
            const norvane::core::ThreadLanguageScope scope(inArabic);
            ++ready;
            while (ready < 2) {
            }
            for (int i = 0; i < 2000; ++i) {
                if (n47::BiStr(arabicYes, yes) != (inArabic ? arabicYes : yes))
                    ++wrong;
            }
        };
        std::thread first(speak, true);
        std::thread second(speak, false);
        // Both threads are joined before the compare, because QCOMPARE leaves the function on a
        // mismatch, and destroying a std::thread that is still joinable ends the program.
        first.join();
        second.join();
        QCOMPARE(wrong.load(), 0);
    }

    void criteria()
    {
        QString text;
        YearMonthCriteria(2024, 3, QStringLiteral("L"), text);
        QCOMPARE(text, QStringLiteral("(L.Year_id=2024) And (L.Month_id=3)"));
        // An alias made only of spaces counts as none, so no prefix and no dot are written. The
        // old content of text is replaced.
        YearMonthCriteria(2024, 3, QStringLiteral("  "), text);
        QCOMPARE(text, QStringLiteral("(Year_id=2024) And (Month_id=3)"));
        // The last two ids are passed as Currency but must appear in the SQL as plain whole
        // numbers, 1 and 7.
        CustodyDocCriteria(1, 2, 15, Currency::fromUnits(1), Currency::fromUnits(7), text);
        QCOMPARE(text, QStringLiteral("((Store_id=1) And (Trans_type=2) And (Trans_id=15) And "
                                      "(Firm_id=1) And (Emp_id=7))"));
    }

    // The difference goes to the larger side and the other side becomes 0: debits 250 less credits
    // 100 gives debit 150. Mind the column order: the inputs are credits then debits, the results
    // debit then credit.
    void netDebitCredit_data()
    {
        QTest::addColumn<QString>("credits");
        QTest::addColumn<QString>("debits");
        QTest::addColumn<QString>("debit");
        QTest::addColumn<QString>("credit");
        QTest::newRow("debits larger") << "100"
                                       << "250"
                                       << "150"
                                       << "0";
        QTest::newRow("credits larger") << "250.5"
                                        << "100.25"
                                        << "0"
                                        << "150.25";
        QTest::newRow("equal") << "7"
                               << "7"
                               << "0"
                               << "0";
        // A negative credit counts as a debit: 0 - (-5) = 5.
        QTest::newRow("negative") << "-5"
                                  << "0"
                                  << "5"
                                  << "0";
    }
    void netDebitCredit()
    {
        QFETCH(QString, credits);
        QFETCH(QString, debits);
        QFETCH(QString, debit);
        QFETCH(QString, credit);
        // Both start at 99, so a side the routine forgot to set to 0 would show.
        Currency d = Currency::fromUnits(99), c = Currency::fromUnits(99);
        NetDebitCredit(d, c, Currency::fromString(credits), Currency::fromString(debits));
        QCOMPARE(d.toString(), debit);
        QCOMPARE(c.toString(), credit);
    }

    void padNumber_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<qint64>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("width 6") << 6 << qint64(42) << "000042";
        // Width 18 is not taken literally: 42 comes back as it is, without sixteen zeros before
        // it.
        QTest::newRow("width 18 is 2") << 18 << qint64(42) << "42";
        // A number longer than the width is not cut.
        QTest::newRow("longer stays") << 2 << qint64(12345) << "12345";
        QTest::newRow("no width") << 0 << qint64(-3) << "-3";
    }
    void padNumber()
    {
        QFETCH(int, width);
        QFETCH(qint64, value);
        QFETCH(QString, text);
        // Holds a text beforehand to show that the result replaces it and is not appended.
        QString out = QStringLiteral("old");
        PadNumber(width, out, value);
        QCOMPARE(out, text);
    }

    // Each LF ends a line, and text after the last one counts as a further line: a, b and c with
    // two breaks give 3, while three bare breaks also give 3. An empty file has 0 lines.
    void countTextFileLines_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("lines");
        QTest::newRow("empty") << QByteArray() << 0;
        QTest::newRow("one without break") << QByteArray("abc") << 1;
        QTest::newRow("crlf") << QByteArray("a\r\nb\r\n") << 2;
        QTest::newRow("last without break") << QByteArray("a\nb\nc") << 3;
        QTest::newRow("blank lines") << QByteArray("\n\n\n") << 3;
    }
    void countTextFileLines()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, lines);
        TestHome home;
        QFile f(home.file(QStringLiteral("t.txt")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
        // Closed first, so the buffered bytes are in the file before it is opened again by name.
        f.close();
        QCOMPARE(CountTextFileLines(f.fileName()), lines);
    }
    // A missing file raises an error and does not return 0, which would look like an empty file.
    void countMissingFileThrows()
    {
        QVERIFY_THROWS_EXCEPTION(n47::EInOutError,
                                 CountTextFileLines(QStringLiteral("/no/such/file.txt")));
    }

    // The argument works both ways: its text on entry becomes the start of the file name, and on
    // return it holds the full path.
    void guidTempFileName()
    {
        TestHome home;
        n47::SetProgramHome(home.path());
        QString name;
        GuidTempFileName(name);
        const QFileInfo fi(name);
        QCOMPARE(fi.absolutePath(), home.path() + QStringLiteral("/Temp"));
        // The folder must exist after the call, so that a caller can create the file at once.
        QVERIFY(fi.dir().exists());
        // A GUID has 128 bits, which makes 32 hex digits once braces and hyphens are left out.
        QVERIFY(
            QRegularExpression(QStringLiteral("^[0-9A-F]{32}$")).match(fi.fileName()).hasMatch());
        QString other;
        GuidTempFileName(other);
        QVERIFY(other != name);
        // The slash in the prefix must become an underscore. Kept as a separator, it would make
        // the path climb out of Temp.
        QString prefixed = QStringLiteral("../rep");
        GuidTempFileName(prefixed);
        QCOMPARE(QFileInfo(prefixed).absolutePath(), home.path() + QStringLiteral("/Temp"));
        QVERIFY(QFileInfo(prefixed).fileName().startsWith(QStringLiteral(".._rep")));
    }

    void addDaysAndLists()
    {
        const QDateTime d(QDate(2024, 2, 28), QTime(10, 30));
        QCOMPARE(AddDays(1, d), QDateTime(QDate(2024, 2, 29), QTime(10, 30)));
        // 28 days back from 28 February is 31 January, and 31 more is 31 December of the year
        // before. The time of day stays 10:30.
        QCOMPARE(AddDays(-59, d), QDateTime(QDate(2023, 12, 31), QTime(10, 30)));
        // Items are compared whole and without regard to case, but spaces are not trimmed: an item
        // of space and b is not b, and ab does not count as a.
        QVERIFY(IsInDelimitedText(QStringLiteral("a;B;c"), QStringLiteral("b"), QLatin1Char(';')));
        QVERIFY(
            !IsInDelimitedText(QStringLiteral("a; b;c"), QStringLiteral("b"), QLatin1Char(';')));
        QVERIFY(!IsInDelimitedText(QStringLiteral("ab;c"), QStringLiteral("a"), QLatin1Char(';')));
        // Two delimiters side by side enclose an empty item, so an empty text is found here.
        QVERIFY(IsInDelimitedText(QStringLiteral("x,,y"), QString(), QLatin1Char(',')));
    }

    void sqlConnSettingsNeverReadAPassword()
    {
        TestHome home;
        n47::SetProgramHome(home.path());
        n47::SaveSetting(QStringLiteral("SQLConn"), QStringLiteral("ServerName"),
                         QStringLiteral("db1"));
        n47::SaveSetting(QStringLiteral("SQLConn"), QStringLiteral("DatabaseName"),
                         QStringLiteral("Norvane"));
        n47::SaveSetting(QStringLiteral("SQLConn"), QStringLiteral("UserName"),
                         QStringLiteral("sa"));
        // Stored on purpose, so that the read has a password in the ini file to pass over.
        n47::SaveSetting(QStringLiteral("SQLConn"), QStringLiteral("Password"),
                         QStringLiteral("secret"));
        n47::SaveSetting(QStringLiteral("SQLConn"), QStringLiteral("SQLAuth"), true);
        TzDBConnectionInfo info;
        // Filled before the call, so the empty password afterwards shows that the read clears the
        // field and does not just leave it alone.
        info.Password = QStringLiteral("stale");
        ReadSQLConnSettings(info);
        QCOMPARE(info.ServerName, QStringLiteral("db1"));
        QCOMPARE(info.DatabaseName, QStringLiteral("Norvane"));
        QCOMPARE(info.UserName, QStringLiteral("sa"));
        QCOMPARE(info.Password, QString());
        QVERIFY(info.WinAuthentication);
    }
};

} // namespace serverutils_test

NV_TEST_GUILESS_MAIN(serverutils_test::TestServerUtils)
#include "tst_serverutils.moc"
