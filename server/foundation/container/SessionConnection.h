#pragma once
// The connection a session's server objects share: a Tk47AdoConnection owned by the session and
// used on its worker thread only.
#include "library/generations/data/adoconn/Tk47AdoConnection.h"
#include "platform/rpc/Session.h"

#include <functional>
#include <memory>

class SessionConnection : public norvane::rpc::SessionDatabase {
public:
    // The connection may be closed when opening failed: the methods then answer their neutral
    // values, and transactions fail.
    explicit SessionConnection(std::unique_ptr<n47::Tk47AdoConnection> connection)
        : m_connection(std::move(connection)) {}

    n47::Tk47AdoConnection &connection() { return *m_connection; }

    void begin() override;
    void commit() override;
    void rollback() override;

private:
    std::unique_ptr<n47::Tk47AdoConnection> m_connection;
};

// Opens a session's connection; answers a closed connection when the database cannot be reached.
using ConnectionFactory = std::function<std::unique_ptr<n47::Tk47AdoConnection>()>;

// The session's connection of a server object.
n47::Tk47AdoConnection &SessionConn(norvane::rpc::ServerObject &object);
