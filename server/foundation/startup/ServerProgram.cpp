#include "ServerProgram.h"

#include "server/foundation/startup/AppRoutines.h"

#include "common/settings/AppSettings.h"
#include "common/shared/AppTermination.h"
#include "server/foundation/settings/AdoSettingsStore.h"
#include "library/components/core/BiDi.h"
#include "library/components/core/IniFile.h"
#include "server/foundation/container/SessionConnection.h"
#include "server/foundation/guards/ClientAuthority.h"
#include "library/components/core/Log.h"
#include "library/components/core/Prompt.h"
#include "platform/ui/Prompt.h"
#include "server/foundation/utils/ServerUtils.h"

#include <QCoreApplication>

namespace norvane::server {

namespace {

const QString PortSection = QStringLiteral("Port");

// Writes a line to the server's log and to the standard error of a console start.
void report(const QString &text)
{
    WriteLogLine(text);
    qInfo("%s", qPrintable(text));
}

} // namespace

StartupHooks &Hooks()
{
    // Process-wide; set before the start and read on the main thread only.
    static StartupHooks hooks;
    return hooks;
}

bool ReadServerPorts(ServerPorts &ports, const std::function<bool(ServerPorts &)> &askPorts)
{
    ports.TCPPort = n47::ReadSetting(PortSection, QStringLiteral("TCP"), 0).toInt();
    ports.HTTPPort = n47::ReadSetting(PortSection, QStringLiteral("HTTP"), 0).toInt();
    if (ports.TCPPort != 0)
        return true;
    ports.TCPPort = DefaultTCPPort;
    ports.HTTPPort = DefaultHTTPPort;
    return askPorts && askPorts(ports);
}

void SaveServerPorts(const ServerPorts &ports)
{
    n47::SaveSetting(PortSection, QStringLiteral("TCP"), ports.TCPPort);
    n47::SaveSetting(PortSection, QStringLiteral("HTTP"), ports.HTTPPort);
}

QString PortInUseText()
{
    return n47::BiStr(
        QStringLiteral("المنفذ الخاص بالخادم مستخدم بالفعل"),
        QStringLiteral("Could not bind socket. Address and port are already in use"));
}

bool StartDatabase(TDM &dm)
{
    if (!OpenDataSource(dm.StartConn, true) || !dm.StartConn || !dm.StartConn->Connected()) {
        report(QStringLiteral("No data source could be opened"));
        return false;
    }
    n47::Tk47AdoConnection &conn = *dm.StartConn;
    report(QStringLiteral("Database: ") + BuildConnectionString(ConnSettings()));
    const StartupHooks &hooks = Hooks();
    if (hooks.buildEmptyDatabase) {
        QString reason;
        if (!hooks.buildEmptyDatabase(conn, reason)) {
            report(QStringLiteral("The empty database could not be built: ") + reason);
            return false;
        }
    }
    try {
        LoadSettings(conn, shared::SetupData());
    } catch (const std::exception &e) {
        report(QStringLiteral("LoadSettings: ") + QString::fromUtf8(e.what()));
    }
    if (shared::SetupData().DoBackup) {
        if (hooks.startupBackup) {
            if (!hooks.startupBackup(conn))
                report(QStringLiteral("Start-up backup failed"));
        } else {
            report(QStringLiteral("Start-up backup: not available in this build"));
        }
    }
    // The upgrade runs at every start, whether or not a backup was due or taken: a database
    // that missed an upgrade would otherwise stay behind the program.
    if (hooks.upgrade)
        hooks.upgrade(conn);
    else
        report(QStringLiteral("Schema upgrade: not available in this build"));
    if (hooks.accountingLink)
        hooks.accountingLink(dm);
    return true;
}

bool RepairCurrentDatabase(QString *message)
{
    std::unique_ptr<n47::Tk47AdoConnection> conn;
    QString text;
    bool ok = OpenDataSource(conn, false) && conn && conn->Connected();
    if (!ok) {
        text = QStringLiteral("The database cannot be opened");
    } else {
        if (Hooks().repair)
            ok = Hooks().repair(*conn);
        if (!ok)
            text = conn->ErrorMessage;
        if (ok && conn->Engine() == db::Engine::SQLite) {
            // The file's own consistency check: "ok", or the list of what is damaged.
            try {
                const db::Result r =
                    conn->Connection()->query(QStringLiteral("PRAGMA integrity_check"));
                QStringList lines;
                for (qsizetype row = 0; row < r.rowCount(); ++row)
                    lines << r.value(row, 0).toString();
                ok = lines == QStringList{QStringLiteral("ok")};
                text = QStringLiteral("Integrity check: ") + lines.join(QStringLiteral("; "));
            } catch (const std::exception &e) {
                ok = false;
                text = QString::fromUtf8(e.what());
            }
        }
    }
    WriteLogLine(QStringLiteral("Repair DB: ")
                 + (ok ? QStringLiteral("done ") : QStringLiteral("failed ")) + text);
    if (message)
        *message = text;
    return ok;
}

ServerProgram::ServerProgram(bool headless, QObject *parent)
    : QObject(parent), m_headless(headless), m_dm(std::make_unique<TDM>())
{
    Timer1 = new QTimer(this);
    Timer1->setInterval(600000);
    connect(Timer1, &QTimer::timeout, this, &ServerProgram::onTimer);

    if (headless) {
        // Nothing is shown: every box and question goes to the server's log with its answer.
        norvane::ui::setHeadless(true);
        norvane::ui::setLogSink([](const QString &line) { WriteLogLine(line); });
        SetLanguageQuestion([] {
            WriteLogLine(QStringLiteral("Question: Select Language -> English (headless)"));
            return std::optional<bool>(false);
        });
    }
    // Until the connection wizard is installed by the windowed program, a first start creates
    // the embedded database.
    SetConnectionWizard([]() -> std::optional<TRvConnectionSettings> {
        if (!Hooks().createDefaultDatabase) {
            report(QStringLiteral("No database is configured and none can be created"));
            return std::nullopt;
        }
        return Hooks().createDefaultDatabase();
    });
    shared::SetBeforeTerminate([this] { shutdown(); });
}

ServerProgram::~ServerProgram()
{
    shutdown();
    shared::SetBeforeTerminate({});
}

namespace {

// Ceilings and time limits of the server: section "Limits" of the ini file, each with its
// default when missing (sizes in bytes, times in milliseconds).
void readServerLimits(rpc::ServerOptions &o)
{
    const QString section = QStringLiteral("Limits");
    const auto number = [&](const char *key, qint64 def) {
        const qint64 v = n47::ReadSetting(section, QString::fromLatin1(key), def).toLongLong();
        return v > 0 ? v : def;
    };
    const auto ms = [&](const char *key, std::chrono::milliseconds def) {
        return std::chrono::milliseconds(number(key, def.count()));
    };
    o.maxFrameBytes = number("MaxFrameBytes", o.maxFrameBytes);
    o.maxHttpBodyBytes = number("MaxHttpBodyBytes", o.maxHttpBodyBytes);
    o.maxUserStreamBytes = number("MaxUserStreamBytes", o.maxUserStreamBytes);
    o.frameTimeout = ms("RequestTimeout", o.frameTimeout);
    o.httpKeepAlive = ms("KeepAliveTimeout", o.httpKeepAlive);
    o.httpHeadTimeout = ms("HeadTimeout", o.httpHeadTimeout);
    o.maxWaitingHttpConnections =
        int(number("MaxWaitingConnections", o.maxWaitingHttpConnections));
    o.httpWorkers = int(number("HttpWorkers", o.httpWorkers));
    o.anonymousIdleTimeout = ms("LoginIdleTimeout", o.anonymousIdleTimeout);
    o.maxAnonymousSessions = int(number("MaxAnonymousSessions", o.maxAnonymousSessions));
    o.maxAnonymousPerAddress = int(number("MaxAnonymousPerAddress", o.maxAnonymousPerAddress));
    o.maxSessions = int(number("MaxSessions", o.maxSessions));
    o.maxSessionsPerAddress = int(number("MaxSessionsPerAddress", o.maxSessionsPerAddress));
    o.maxSessionsPerUser = int(number("MaxSessionsPerUser", o.maxSessionsPerUser));
    o.transactionIdleTimeout = ms("TransactionIdleTimeout", o.transactionIdleTimeout);
    o.transactionLifeTimeout = ms("TransactionLifeTimeout", o.transactionLifeTimeout);
    SessionConnection::setStatementTimeout(
        int(number("StatementTimeout", SessionConnection::statementTimeout())));
    o.callbackTimeout = ms("CallbackTimeout", o.callbackTimeout);
}

} // namespace

void ServerProgram::createContainer()
{
    rpc::ServerOptions options;
    options.host =
        n47::ReadSetting(PortSection, QStringLiteral("Address"), QStringLiteral("127.0.0.1"))
            .toString();
    readServerLimits(options);
    m_container = std::make_unique<TServerContainer>(options);
    if (Hooks().setUpContainer)
        Hooks().setUpContainer(*m_container);
}

int ServerProgram::start(const std::function<bool(ServerPorts &)> &askPorts)
{
    // What calls of an earlier run left in Temp goes before any call of this one.
    ClearTempFolder();
    if (!m_container)
        createContainer();
    if (!ReadServerPorts(m_ports, askPorts)) {
        report(QStringLiteral("Port settings cancelled: the server ends"));
        return 0;
    }
    QString error;
    // Calls that need the database wait until the start-up below has built and upgraded it.
    m_container->holdSessions(true);
    const bool started =
        m_container->start(quint16(m_ports.TCPPort), quint16(m_ports.HTTPPort), &error);
    if (started) {
        const QString host = m_container->server().options().host;
        report(QStringLiteral(
                   "Norvane server %1 listening on TCP %2:%3 and HTTP http://%2:%4/datasnap/rest/")
                   .arg(TServerContainer::Version, host)
                   .arg(m_container->server().tcpPort())
                   .arg(m_container->server().httpPort()));
    } else {
        // The database start-up still runs (its upgrade and backup are useful on their own);
        // then the program ends.
        WriteLogLine(PortInUseText() + QStringLiteral(": ") + error);
        n47::PromptInformation(PortInUseText());
        n47::PromptError(error);
    }
    const bool database = StartDatabase(*m_dm);
    m_container->holdSessions(false);
    if (!started || !database)
        return 1;
    Timer1->start();
    return -1;
}

void ServerProgram::shutdown()
{
    if (m_stopped)
        return;
    m_stopped = true;
    Timer1->stop();
    if (m_container) {
        m_container->stop();
        m_container.reset();
    }
    // The client views live while the server serves: tools that change the tables meanwhile
    // find none (the next start's upgrade makes them again).
    if (m_dm && m_dm->StartConn && m_dm->StartConn->Connection()) {
        try {
            schema::dropClientViews(*m_dm->StartConn->Connection());
        } catch (const std::exception &e) {
            WriteLogLine(QStringLiteral("Client views: ") + QString::fromUtf8(e.what()));
        }
    }
    m_dm.reset();
    WriteLogLine(QStringLiteral("Norvane server stopped"));
}

void ServerProgram::onTimer()
{
    if (!shared::SetupData().DoBackup)
        return;
    if (Hooks().scheduledBackup)
        Hooks().scheduledBackup();
}

} // namespace norvane::server

#include "moc_ServerProgram.cpp"
