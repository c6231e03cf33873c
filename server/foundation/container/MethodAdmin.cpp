/*
 * Answers the program version and hands a client's transaction calls to its session, which keeps
 * the transaction open from one call to the next.
 */
#include "server/foundation/container/MethodAdmin.h"

#include "server/foundation/container/ServerContainer.h"

QString TMethodAdmin::GetVersion()
{
    return TServerContainer::Version;
}

bool TMethodAdmin::BeginTrans()
{
    session().beginTransaction();
    // A failed step leaves as an exception, so false is never answered.
    return true;
}

bool TMethodAdmin::CommitTrans()
{
    session().commitTransaction();
    return true;
}

bool TMethodAdmin::RollbackTrans()
{
    session().rollbackTransaction();
    return true;
}

void registerMethodAdminCore(norvane::rpc::ClassBinding<TMethodAdmin> cls)
{
    cls.method("GetVersion", &TMethodAdmin::GetVersion)
        .method("BeginTrans", &TMethodAdmin::BeginTrans)
        .method("CommitTrans", &TMethodAdmin::CommitTrans)
        .method("RollbackTrans", &TMethodAdmin::RollbackTrans);
}
