#pragma once
// TServerContainer: the remote-call server of the program with its TCP transport, its HTTP
// service and the five session-scoped server classes.
#include "platform/core/ProgramVersion.h"
#include "platform/rpc/Server.h"
#include "server/foundation/container/MethodAdmin.h"
#include "server/foundation/container/ServerClasses.h"
#include "server/foundation/container/SessionConnection.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

class TServerContainer
{
public:
    static inline const QString Version = QString::fromLatin1(norvane::core::ProgramVersion);
    static constexpr quint16 DefaultTcpPort = 2013;
    static constexpr quint16 DefaultHttpPort = 8081;

    explicit TServerContainer(norvane::rpc::ServerOptions options = {});
    ~TServerContainer();

    // The classes, for the services that add their methods before the start:
    //   registerStockDocuments(container.registry().bind<TTStock>("TTStock"));
    norvane::rpc::Registry &registry() { return m_registry; }
    norvane::rpc::Server &server() { return *m_server; }

    // How each session opens its database connection, on the session's thread at its first use:
    // OpenDataSource of the current data source by default; a test database in tests.
    void setConnectionFactory(ConnectionFactory factory);
    // Connections the sessions have opened so far (each session opens at most one).
    int connectionsOpened() const { return m_opened; }
    // While held, a session that opens its database connection (a login among them) waits for
    // the release: the start-up holds the sessions from before the transports start until it
    // has built and upgraded the database, so that no call meets a database without its
    // schema. stop() releases them.
    void holdSessions(bool hold);
    // Sessions waiting for the release now.
    int sessionsHeld() const { return m_waiting; }

    // The container's own start-up on the legacy database: dmConn connects through the legacy
    // server settings of the ini file; only when it does, the settings record is loaded from it
    // and the upgrade and the backup run. Without legacy settings no database is touched.
    // Answers whether dmConn connected; errors of the later steps propagate.
    struct LegacyStartup {
        std::function<void(const QString &connectionString)> upgrade; // not migrating
        std::function<void()> backup;
    };
    bool DataModuleCreate(const LegacyStartup &steps = {});
    // The container's own connection; open only after a legacy start-up that connected.
    n47::Tk47AdoConnection &dmConn() { return *m_dmConn; }

    // Starts the TCP transport and the HTTP service; on failure answers false and the message.
    // Port 0 takes a free port.
    bool start(quint16 tcpPort, quint16 httpPort, QString *error = nullptr);
    void stop();

private:
    norvane::rpc::Registry m_registry;
    std::unique_ptr<norvane::rpc::Server> m_server;
    std::atomic<int> m_opened{0};
    std::mutex m_holdMutex;
    std::condition_variable m_released;
    bool m_held = false;
    std::atomic<int> m_waiting{0};
    std::unique_ptr<n47::Tk47AdoConnection> m_dmConn = std::make_unique<n47::Tk47AdoConnection>();
};

// Registers the five classes under their wire names with the methods of this folder.
void registerServerClasses(norvane::rpc::Registry &registry);
