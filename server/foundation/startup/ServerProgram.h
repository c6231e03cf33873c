#pragma once
// The start-up of the server program without its windows: the ports of section Port of the
// server's ini file, the start of the transports, the database start-up routine, the 10-minute
// backup timer and the clean stop. The tray window (server/foundation/tray) adds the questions
// and the menu when there is a desktop; headless, every question takes its default and is logged.
//
//   ServerProgram program(headless);   // TDM, the first-start questions
//   ... the tray window ...
//   program.createContainer();
//   int status = program.start(askPorts);
//   if (status < 0) status = app.exec();
//   program.shutdown();
#include "server/foundation/container/ServerContainer.h"
#include "server/foundation/datasource/DataSource.h"
#include "server/foundation/startup/TDM.h"

#include <QObject>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

namespace norvane::server {

struct ServerPorts {
    int TCPPort = 0;
    int HTTPPort = 0;
};

// What the port dialog offers and what a headless start takes when section Port has no TCP.
inline constexpr int DefaultTCPPort = 2013;
inline constexpr int DefaultHTTPPort = 8080;

// The pieces of the program that other folders provide; the program wires them before the
// start. A missing part is skipped and the skip is logged.
struct StartupHooks {
    // Registers the services' methods on the container's classes and the sessions' database.
    std::function<void(TServerContainer &)> setUpContainer;
    // The start-up backup on the start-up connection, when it is due. True: nothing failed.
    std::function<bool(n47::Tk47AdoConnection &)> startupBackup;
    // The scheduled backup of the 10-minute timer. True: the day's backup exists.
    std::function<bool()> scheduledBackup;
    // Makes the whole schema and the first administrator in a database that has no tables
    // (an empty PostgreSQL database named as the data source); false with the reason when it
    // could not, and the server then ends.
    std::function<bool(n47::Tk47AdoConnection &, QString &reason)> buildEmptyDatabase;
    // The schema upgrade on the start-up connection.
    std::function<void(n47::Tk47AdoConnection &)> upgrade;
    // Creates the embedded database of a first start (no wizard, or headless) and answers it as
    // a data source; empty when it could not be created (the reason logged).
    std::function<std::optional<TRvConnectionSettings>()> createDefaultDatabase;
    // Gives the database's free space back on an open connection (outside a transaction).
    std::function<bool(n47::Tk47AdoConnection &)> repair;
    // Opens the link to the accounting database when the settings turn it on (after the
    // settings are loaded).
    std::function<void(TDM &)> accountingLink;
};
StartupHooks &Hooks();

// Reads TCP and HTTP of section Port into ports. When TCP is 0, askPorts is called with the
// dialog's defaults (2013 and 8080) and decides: false means cancelled.
bool ReadServerPorts(ServerPorts &ports, const std::function<bool(ServerPorts &)> &askPorts);
// Writes both ports into section Port.
void SaveServerPorts(const ServerPorts &ports);

// "Could not bind socket. Address and port are already in use" in the application's language.
QString PortInUseText();

// Opens the current data source on dm.StartConn (a first start asks for the language and creates
// the database; a database without tables is built whole), loads the settings record, takes the
// start-up backup when it is due and runs the schema upgrade, at every start. False when no data
// source could be opened or an empty one could not be built.
bool StartDatabase(TDM &dm);

// The tray menu's repair on the current data source: the space given back (VACUUM; ANALYZE on
// PostgreSQL) and, on SQLite, the integrity check. message receives what was done or found.
bool RepairCurrentDatabase(QString *message = nullptr);

class ServerProgram : public QObject
{
    Q_OBJECT
public:
    // Creates TDM. Headless: prompts are logged and take their defaults; the language question
    // of a first start answers English.
    explicit ServerProgram(bool headless, QObject *parent = nullptr);
    ~ServerProgram() override;

    bool headless() const { return m_headless; }
    TDM &dm() { return *m_dm; }
    TServerContainer *container() { return m_container.get(); }
    const ServerPorts &ports() const { return m_ports; }

    // Creates the server container with the services wired by Hooks().setUpContainer. Both
    // transports listen on key Address of section Port (default 127.0.0.1, this computer only).
    void createContainer();

    // Reads the ports, starts the transports, runs the database start-up routine and the backup
    // timer. Answers -1 when the event loop should run, else the exit status to end with now:
    // 0 when the port dialog was cancelled, 1 when a transport could not start or no database
    // could be opened.
    int start(const std::function<bool(ServerPorts &)> &askPorts);

    // Stops the transports and ends every session (open transactions roll back); logs the stop.
    void shutdown();

    // Every 10 minutes: the scheduled backup while backups are on.
    QTimer *Timer1 = nullptr;

private:
    void onTimer();

    bool m_headless;
    std::unique_ptr<TDM> m_dm;
    std::unique_ptr<TServerContainer> m_container;
    ServerPorts m_ports;
    bool m_stopped = false;
};

} // namespace norvane::server
