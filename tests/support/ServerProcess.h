#pragma once
// The built norvane-server run headless in a test's home, on free loopback ports: the base of
// the tests of the programs as they run. Header only; the test needs NORVANE_BIN_DIR (set by
// norvane_add_test) and a dependency on the norvane-server target.
//
//   test::TestHome home;
//   test::ServerProcess server(home.path());
//   QVERIFY2(server.startWithPorts(), qPrintable(server.log()));
//   ... connect to server.tcpPort() or server.httpPort() ...
#include "tests/support/TestHome.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QTcpServer>

namespace norvane::test {

// A port that nothing listens on at the moment.
inline quint16 freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

class ServerProcess
{
public:
    // The log line of a started server whose database is ready.
    static inline const QString Ready = QStringLiteral("Schema upgrade");

    // fixedClock: the moment the program's clock stands at ("2024-03-05T14:30"), or empty.
    // Nothing runs before start().
    explicit ServerProcess(const QString &home, const QString &fixedClock = QString())
        : m_home(home), m_fixedClock(fixedClock)
    {}
    ~ServerProcess() { stop(); }
    ServerProcess(const ServerProcess &) = delete;
    ServerProcess &operator=(const ServerProcess &) = delete;

    // Starts norvane-server --headless --home <home>, without a display.
    void start()
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        if (!m_fixedClock.isEmpty())
            env.insert(QStringLiteral("NORVANE_FIXED_CLOCK"), m_fixedClock);
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        env.remove(QStringLiteral("NORVANE_HOME"));
        m_process.setProcessEnvironment(env);
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.start(qEnvironmentVariable("NORVANE_BIN_DIR")
                            + QStringLiteral("/norvane-server"),
                        {QStringLiteral("--headless"), QStringLiteral("--home"), m_home});
    }
    // Writes the server's ports (free ones) into its ini file, starts it and waits until its
    // database is ready; false when it did not get there.
    bool startWithPorts()
    {
        m_tcp = freePort();
        m_http = freePort();
        QFile ini(m_home + QStringLiteral("/norvane-server.ini"));
        if (!ini.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return false;
        ini.write(QStringLiteral("[Port]\nTCP=%1\nHTTP=%2\n").arg(m_tcp).arg(m_http).toUtf8());
        ini.close();
        start();
        return waitForLog(Ready);
    }
    quint16 tcpPort() const { return m_tcp; }
    quint16 httpPort() const { return m_http; }

    QString log() const
    {
        return QString::fromUtf8(readFile(m_home + QStringLiteral("/norvane-server.LOG")));
    }
    // Waits (at most a minute) until the log holds the text; false when the program ended first.
    bool waitForLog(const QString &text)
    {
        QDeadlineTimer deadline(60000);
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
    QString m_fixedClock;
    QProcess m_process;
    quint16 m_tcp = 0;
    quint16 m_http = 0;
};

} // namespace norvane::test
