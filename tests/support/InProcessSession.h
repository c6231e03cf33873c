#pragma once
// One server session in the test's own process on the test's database, without a transport:
// a service class is made on `session` and its routines called in place, as the server's
// dispatch would. Header only; a test that includes it links server_container.
#include "platform/rpc/ServerCore.h"
#include "server/foundation/container/SessionConnection.h"
#include "tests/support/TestDatabase.h"

#include <memory>

namespace norvane::test {

class InProcessSession
{
public:
    explicit InProcessSession(const TestDatabase &db)
    {
        const db::ConnectParams params = db.params();
        core.databaseFactory = [params](rpc::Session &) {
            auto conn = std::make_unique<n47::Tk47AdoConnection>();
            conn->SetConnectParams(params);
            conn->Open();
            return std::make_unique<SessionConnection>(std::move(conn));
        };
        session = std::make_unique<rpc::Session>(core, QStringLiteral("s"), rpc::Transport::Tcp);
    }

    // Runs the call in a writing transaction of the session, as a remote method runs.
    template <typename Call>
    auto writing(Call &&call)
    {
        return session->runWriting(std::forward<Call>(call));
    }

    rpc::Registry registry;
    rpc::ServerCore core{registry, {}};
    std::unique_ptr<rpc::Session> session;
};

} // namespace norvane::test
