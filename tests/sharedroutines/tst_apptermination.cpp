// Ending the program at once: the before-terminate action runs once, and the process ends with
// exit code 0 even when that action throws. The test runs its own program again as the process
// that ends.
#include "common/shared/AppTermination.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest/QtTest>

#include <stdexcept>

namespace {

const char childMode[] = "NV_TERMINATE_MODE";
const char childFile[] = "NV_TERMINATE_FILE";

// The child: "write" appends a line to the file in its action, "throw" writes and throws.
[[noreturn]] void runChild()
{
    const QString mode = qEnvironmentVariable(childMode);
    const QString file = qEnvironmentVariable(childFile);
    norvane::shared::SetBeforeTerminate([mode, file] {
        QFile f(file);
        if (f.open(QIODevice::Append))
            f.write("action\n");
        f.close();
        if (mode == QLatin1String("throw"))
            throw std::runtime_error("failed");
    });
    norvane::shared::TerminateApplication();
}

} // namespace

class tst_apptermination : public QObject
{
    Q_OBJECT
private slots:
    void endsWithZero_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::newRow("action") << "write";
        QTest::newRow("action throws") << "throw";
    }
    void endsWithZero()
    {
        QFETCH(QString, mode);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("ran.txt"));
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(childMode), mode);
        env.insert(QString::fromLatin1(childFile), file);
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(child.waitForFinished(30000));
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("action\n"));
    }
};

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (qEnvironmentVariableIsSet(childMode))
        runChild();
    tst_apptermination test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_apptermination.moc"
