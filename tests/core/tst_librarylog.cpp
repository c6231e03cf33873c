/*
 * Checks the text log and the prompts that are written to a log when no display is present.
 * LogStart and LogEnd move a shared indent depth that LogAdd uses, so their calls have to balance
 * or later lines shift. The log's path follows the program home, which the tests set before
 * writing. The last test compares the finished file with what eight threads sent to it.
 */
#include "library/components/core/Log.h"
#include "library/components/core/ProgramPaths.h"
#include "library/components/core/Prompt.h"
#include "tests/support/TestHome.h"
#include "tests/support/TestMain.h"

#include <QScopeGuard>
#include <QSet>
#include <QTest>
#include <QThread>

#include <memory>
#include <vector>

namespace librarylog_test {

using namespace n47;
using norvane::test::readFile;
using norvane::test::TestHome;

class TestLibraryLog : public QObject
{
    Q_OBJECT
private slots:
    void indentedLines()
    {
        TestHome home;
        SetProgramHome(home.path());
        // If this took the depth to -1, B would lose its indent below.
        LogEnd(); // never below 0
        LogStart(QStringLiteral("A"));
        LogAdd(QStringLiteral("B"));
        // Without text no line is written, but the depth still grows.
        LogStart();
        LogAdd(QStringLiteral(u"ج"));
        LogEnd();
        LogEnd();
        LogAdd(QStringLiteral("C"));
        // Each level adds four spaces: A at 0, B at 4, the Arabic letter at 8, and C back at 0
        // after two LogEnd calls.
        QCOMPARE(readFile(LogFilename()), QByteArray("A\r\n    B\r\n        ")
                                              + QStringLiteral(u"ج").toUtf8()
                                              + QByteArray("\r\nC\r\n"));
    }

    void unwritableLogReportsFailure()
    {
        TestHome home;
        // The missing folders are not created; the call returns false instead.
        QVERIFY(!AppendLogLine(home.file(QStringLiteral("no/such/folder/x.LOG")),
                               QStringLiteral("x")));
        QVERIFY(AppendLogLine(home.file(QStringLiteral("x.LOG")), QStringLiteral("x")));
    }

    // Without a display the library's boxes follow the prompt service's one headless policy:
    // the default answer, logged with the routine that asked.
    void headlessPromptsAreLogged()
    {
        QStringList lines;
        norvane::ui::setLogSink([&lines](const QString &line) { lines << line; });
        // The sink refers to a local list, so it must be removed even when a failed QCOMPARE
        // leaves the test early.
        const auto restore = qScopeGuard([] { norvane::ui::setLogSink({}); });
        PromptError(QStringLiteral("disk full"));
        QCOMPARE(PromptQuestion(QStringLiteral("Replace?"), false), false);
        QCOMPARE(PromptQuestion(QStringLiteral("Go on?"), true), true);
        QCOMPARE(lines, (QStringList{QStringLiteral("prompt: ShowError: disk full -> Ok"),
                                     QStringLiteral("prompt: SelectYes: Replace? -> No"),
                                     QStringLiteral("prompt: SelectYes: Go on? -> Yes")}));
    }

    void threadsNeverTearLines()
    {
        TestHome home;
        SetProgramHome(home.path());
        const int threadCount = 8, perThread = 400;
        std::vector<std::unique_ptr<QThread>> threads;
        for (int t = 0; t < threadCount; ++t) {
            threads.emplace_back(QThread::create([t] {
                // Each thread has its own letter, so a line mixed from two writers is noticed.
                const QString body = QString(300, QChar(u'a' + t));
                for (int i = 0; i < perThread; ++i)
                    LogAdd(QStringLiteral("%1:%2:").arg(t).arg(i) + body);
            }));
            threads.back()->start();
        }
        for (auto &th : threads)
            th->wait();
        const QList<QByteArray> lines = readFile(LogFilename()).split('\n');
        // Splitting after the final line feed leaves one empty piece: 8 * 400 + 1 = 3201.
        QCOMPARE(lines.size(), threadCount * perThread + 1);
        QVERIFY(lines.last().isEmpty());
        QSet<QString> seen;
        for (int n = 0; n < lines.size() - 1; ++n) {
            const QString line = QString::fromUtf8(lines.at(n));
            QVERIFY2(line.endsWith(QLatin1Char('\r')), qPrintable(line.left(40)));
            const QStringList parts = line.chopped(1).split(QLatin1Char(':'));
            QCOMPARE(parts.size(), 3);
            const int t = parts.at(0).toInt();
            QCOMPARE(parts.at(2), QString(300, QChar(u'a' + t)));
            seen.insert(parts.at(0) + QLatin1Char(':') + parts.at(1));
        }
        // The thread and line numbers form a unique pair, so a lost or repeated line makes the set
        // smaller than 3200.
        QCOMPARE(seen.size(), threadCount * perThread);
    }
};

} // namespace librarylog_test

NV_TEST_GUILESS_MAIN(librarylog_test::TestLibraryLog)
#include "tst_librarylog.moc"
