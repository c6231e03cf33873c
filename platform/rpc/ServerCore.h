#pragma once
// State shared by the transports of one server (internal to the remote-call layer).
#include "platform/rpc/Server.h"
#include "platform/rpc/SessionLimits.h"

#include <atomic>
#include <mutex>

namespace norvane::rpc {

// What a call asks of the session's transaction around it.
struct CallEnds {
    bool begin = false;  // begun before the call
    bool commit = false; // ended with the call
};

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
    // With `begin`, the session's transaction is begun first by the begin method, as a call of
    // it would (its right check included): a refused begin fails the call before it runs, and
    // a call that fails after the begin takes the transaction back.
    // With `commit`, the session's transaction ends with the call: committed by the commit
    // method when the call succeeds, rolled back when it fails or answers a failure (its
    // writes undone); a commit that fails is the call's error.
    QList<Value> dispatch(Session &session, QStringView className, QStringView method,
                          const QList<Value> &args, CallEnds ends = {});
    // Runs a method already resolved for the session.
    QList<Value> dispatch(Session &session, const ClassInfo &cls, const MethodInfo &m,
                          const QList<Value> &args, CallEnds ends = {});
    // Runs the begin method for the session; throws when no transaction is open after it.
    void beginTransaction(Session &session);
    // Runs the commit method for the session; throws when a transaction is still open after
    // it (rolled back then).
    void commitTransaction(Session &session);
    // A call of a resolved method whose arguments were counted.
    QList<Value> run(Session &session, const ClassInfo &cls, const MethodInfo &m,
                     const QList<Value> &args);
    // A new unguessable session id.
    static QString newSessionId();

    Registry &registry;
    ServerOptions options;
    SessionLimits limits{options};
    DatabaseFactory databaseFactory;
    CredentialCheck credentialCheck;
    CallCheck callCheck;
    // The method that begins a session's transaction for a call that asks for it.
    QString beginClass, beginMethod;
    // The method that commits it for a call that asks for that.
    QString commitClass, commitMethod;
    std::atomic<int> sessions{0};
    std::atomic<int> instances{0};
};

// Methods that answer before login.
bool isAnonymousMethod(QStringView method);

} // namespace norvane::rpc
