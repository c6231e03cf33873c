#pragma once
// State shared by the transports of one server (internal to the remote-call layer).
#include "platform/rpc/Server.h"
#include "platform/rpc/SessionLimits.h"

#include <atomic>
#include <mutex>

namespace norvane::rpc {

class ServerCore
{
public:
    ServerCore(Registry &r, ServerOptions o) : registry(r), options(std::move(o)) {}

    // Finds the method a session may call: unknown class or method and calls before login
    // throw Error with a clear message.
    const MethodInfo &resolve(Session &session, QStringView className, QStringView method,
                              const ClassInfo **cls) const;
    // The same for a class already found.
    const MethodInfo &resolve(Session &session, const ClassInfo &cls, QStringView method) const;
    QList<Value> dispatch(Session &session, QStringView className, QStringView method,
                          const QList<Value> &args);
    // Runs a method already resolved for the session.
    QList<Value> dispatch(Session &session, const ClassInfo &cls, const MethodInfo &m,
                          const QList<Value> &args);
    // A new unguessable session id.
    static QString newSessionId();

    Registry &registry;
    ServerOptions options;
    SessionLimits limits{options};
    DatabaseFactory databaseFactory;
    CredentialCheck credentialCheck;
    CallCheck callCheck;
    std::atomic<int> sessions{0};
    std::atomic<int> instances{0};
};

// Methods that answer before login.
bool isAnonymousMethod(QStringView method);

} // namespace norvane::rpc
