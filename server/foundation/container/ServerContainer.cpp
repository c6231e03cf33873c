/*
 * Builds the remote-call server and governs when its sessions may reach the database. The
 * constructor registers the classes, then installs the rights check, the transaction methods and a
 * default connection factory. Each session runs the factory behind a gate: while
 * holdSessions(true) stands, it blocks on a condition variable until a release or stop(). The
 * legacy start-up uses the container's own connection and does not pass the gate.
 */
#include "server/foundation/container/ServerContainer.h"

#include "common/remote/RemoteTable.h"
#include "platform/rpc/ArgumentError.h"
#include "common/settings/AppSettings.h"
#include "server/foundation/container/CallRights.h"
#include "server/foundation/settings/AdoSettingsStore.h"
#include "server/foundation/datasource/DataSource.h"

using namespace norvane;

void registerServerClasses(rpc::Registry &registry)
{
    // Entries MethodAdmin, UserSecurity, StockAdmin, CashAdmin, CustodyAdmin; clients address
    // the classes by their class names.
    registerMethodAdminCore(registry.addClass<TMethodAdmin>(QStringLiteral("TMethodAdmin")));
    registry.addClass<TUserSecurity>(QStringLiteral("TUserSecurity"));
    registry.addClass<TTStock>(QStringLiteral("TTStock"));
    registry.addClass<TCashLedger>(QStringLiteral("TCashLedger"));
    registry.addClass<TTCustody>(QStringLiteral("TTCustody"));
}

TServerContainer::TServerContainer(rpc::ServerOptions options)
{
    registerServerClasses(m_registry);
    m_server = std::make_unique<rpc::Server>(m_registry, std::move(options));
    m_server->setCallCheck(&services::checkCallRights);
    // A value its parameter cannot take is refused naming the parameter.
    rpc::setParameterNames(&remote::RemoteParameterName);
    // A client's document transaction begins with its first call.
    m_server->setBeginMethod(QStringLiteral("TMethodAdmin"), QStringLiteral("BeginTrans"));
    m_server->setCommitMethod(QStringLiteral("TMethodAdmin"), QStringLiteral("CommitTrans"));
    setConnectionFactory([] {
        std::unique_ptr<n47::Tk47AdoConnection> conn;
        norvane::server::OpenDataSource(conn, false);
        if (!conn) // closed: the methods answer their neutral values
            conn = std::make_unique<n47::Tk47AdoConnection>();
        return conn;
    });
}

TServerContainer::~TServerContainer()
{
    // The hold's mutex and condition variable are declared after m_server and so destroyed before
    // it; stopping here releases the waiting sessions while both still exist.
    stop();
}

bool TServerContainer::DataModuleCreate(const LegacyStartup &steps)
{
    if (!norvane::server::ConnectLegacySQLServer(*m_dmConn))
        return false;
    norvane::server::LoadSettings(*m_dmConn, norvane::shared::SetupData());
    if (steps.upgrade)
        steps.upgrade(norvane::server::BuildConnectionString(norvane::server::ConnSettings()));
    if (steps.backup)
        steps.backup();
    return true;
}

void TServerContainer::setConnectionFactory(ConnectionFactory factory)
{
    m_server->setDatabaseFactory([this, factory = std::move(factory)](rpc::Session &) {
        {
            std::unique_lock lock(m_holdMutex);
            ++m_waiting;
            m_released.wait(lock, [this] { return !m_held; });
            --m_waiting;
        }
        // Counted before the factory runs, so an opening that throws counts too. The lock is
        // already released, so sessions can open their connections in parallel.
        ++m_opened;
        return std::make_unique<SessionConnection>(factory());
    });
}

bool TServerContainer::start(quint16 tcpPort, quint16 httpPort, QString *error)
{
    if (!m_server->startTcp(tcpPort, error))
        return false;
    if (!m_server->startHttp(httpPort, error)) {
        // TCP is already running here; stopping it keeps a failed start from leaving one transport
        // open.
        m_server->stop();
        return false;
    }
    return true;
}

void TServerContainer::holdSessions(bool hold)
{
    {
        std::lock_guard lock(m_holdMutex);
        m_held = hold;
    }
    // One flag holds every waiter, so a release wakes them all; setting the hold needs no wake-up,
    // as their condition would still fail.
    if (!hold)
        m_released.notify_all();
}

void TServerContainer::stop()
{
    // Sessions waiting for the database end their calls before the transports stop.
    holdSessions(false);
    m_server->stop();
}
