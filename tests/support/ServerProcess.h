#pragma once
// The built norvane-server started headless in a home, as a separate process, for tests that
// reach it over loopback like a client. Header only.
#include "tests/support/TestHome.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTest>

#include <memory>
#include <vector>

namespace norvane::test {

// A loopback port that nothing listens on, kept for this process until it ends. The port lies
// below the kernel's range for the local ports of outgoing connections (32768 and up), so no
// client socket of a test running alongside takes it before the server started on it binds it;
// a lock file under the temporary folder keeps other test programs from choosing it too.
inline quint16 freePort()
{
    static std::vector<std::unique_ptr<QLockFile>> held;
    const QString folder = QDir::tempPath() + QStringLiteral("/norvane-test-ports");
    QDir().mkpath(folder);
    for (int attempt = 0; attempt < 1000; ++attempt) {
        const auto port = quint16(20000 + QRandomGenerator::global()->bounded(12000));
        auto lock = std::make_unique<QLockFile>(folder + u'/' + QString::number(port));
        if (!lock->tryLock(0))
            continue;
        QTcpServer probe;
        if (!probe.listen(QHostAddress::LocalHost, port))
            continue;
        held.push_back(std::move(lock));
        return port;
    }
    qFatal("no free test port");
}

inline void writeFile(const QString &path, const QString &text)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text.toUtf8());
}

// One run of norvane-server --headless in a home.
class ServerRun
{
public:
    // fixedClock: the moment the program's clock stands at ("2024-03-05T14:30"), or empty.
    explicit ServerRun(const QString &home, const QString &fixedClock = QString()) : m_home(home)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        if (!fixedClock.isEmpty())
            env.insert(QStringLiteral("NORVANE_FIXED_CLOCK"), fixedClock);
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        env.remove(QStringLiteral("NORVANE_HOME"));
        m_process.setProcessEnvironment(env);
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.start(qEnvironmentVariable("NORVANE_BIN_DIR")
                            + QStringLiteral("/norvane-server"),
                        {QStringLiteral("--headless"), QStringLiteral("--home"), home});
    }
    ~ServerRun() { stop(); }

    QString log() const
    {
        return QString::fromUtf8(test::readFile(m_home + QStringLiteral("/norvane-server.LOG")));
    }
    // Waits (at most a minute, or the ms given) until the log holds the text; false when the
    // program ended first.
    bool waitForLog(const QString &text, int ms = 60000)
    {
        QDeadlineTimer deadline(ms);
        while (!deadline.hasExpired()) {
            if (log().contains(text))
                return true;
            if (m_process.state() == QProcess::NotRunning)
                return log().contains(text);
            m_process.waitForFinished(100);
        }
        return false;
    }
    // Waits (at most a minute) for the program to end on its own; its exit code, -1 if not.
    int waitForExit()
    {
        if (!m_process.waitForFinished(60000))
            return -1;
        return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -2;
    }
    // SIGTERM, then the exit code (-1 when it did not end within a minute).
    int stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -2;
        m_process.terminate();
        if (!m_process.waitForFinished(60000)) {
            m_process.kill();
            m_process.waitForFinished(10000);
            return -1;
        }
        return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -2;
    }
    QString output() { return QString::fromUtf8(m_process.readAll()); }

private:
    QString m_home;
    QProcess m_process;
};

} // namespace norvane::test
