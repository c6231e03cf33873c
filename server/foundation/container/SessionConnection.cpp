#include "server/foundation/container/SessionConnection.h"

using norvane::rpc::Error;

namespace {

// Transaction control errors reach the caller as the call's error, with the engine's message.
template<class F>
void transactionStep(F &&step)
{
    try {
        step();
    } catch (const norvane::db::Error &e) {
        throw Error(e.message());
    }
}

} // namespace

void SessionConnection::begin()
{
    transactionStep([this] { m_connection->BeginTrans(); });
}

void SessionConnection::commit()
{
    transactionStep([this] { m_connection->CommitTrans(); });
}

void SessionConnection::rollback()
{
    transactionStep([this] { m_connection->RollbackTrans(); });
}

n47::Tk47AdoConnection &SessionConn(norvane::rpc::ServerObject &object)
{
    return object.session().database<SessionConnection>().connection();
}
