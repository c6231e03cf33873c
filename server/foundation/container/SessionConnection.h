#pragma once
// The connection a session's server objects share: a Tk47AdoConnection owned by the session and
// used on its worker thread only.
#include "library/generations/data/adoconn/Tk47AdoConnection.h"
#include "platform/rpc/Session.h"

#include <functional>
#include <memory>
#include <optional>

class SessionConnection : public norvane::rpc::SessionDatabase
{
public:
    // The connection may be closed when opening failed: the methods then answer their neutral
    // values, and transactions fail.
    explicit SessionConnection(std::unique_ptr<n47::Tk47AdoConnection> connection)
        : m_connection(std::move(connection))
    {}

    n47::Tk47AdoConnection &connection() { return *m_connection; }

    void begin() override;
    void commit() override;
    void rollback() override;
    // Every class but TUserSecurity takes SQL from its client: its calls run under the client
    // rules of the session's user.
    void callStarted(norvane::rpc::Session &session, const norvane::rpc::ClassInfo &cls) override;
    void callEnded() override;

    ~SessionConnection() override;

    // The till station a non-administrator's session is bound to; 0 while none is. A station
    // is held by one session at a time: binding one that another live session holds fails.
    // The session's end, or its unbinding, lets it go.
    qint16 tillStation() const { return m_tillStation; }
    bool bindTillStation(qint16 station);
    void unbindTillStation();

    // The check that a non-administrator's save, whose client statements may have written,
    // makes when it commits (it throws to refuse it); set once by the services that bind
    // sessions to what they may touch.
    using ClientCommitCheck = void (*)(norvane::rpc::Session &, norvane::db::Connection &);
    static void setClientCommitCheck(ClientCommitCheck check);
    // How long one client statement of a non-administrator may run (ten seconds unless the
    // server's settings say otherwise); 0: no limit.
    static void setStatementTimeout(int milliseconds);
    static int statementTimeout();

private:
    std::unique_ptr<n47::Tk47AdoConnection> m_connection;
    norvane::db::ClientRules m_rules;
    std::optional<norvane::db::ClientSqlScope> m_scope;
    bool m_securityCall = false; // a call of the user-security service, which writes users
    qint16 m_tillStation = 0;
};

// Opens a session's connection; answers a closed connection when the database cannot be reached.
using ConnectionFactory = std::function<std::unique_ptr<n47::Tk47AdoConnection>()>;

// The session's connection of a server object.
n47::Tk47AdoConnection &SessionConn(norvane::rpc::ServerObject &object);
