#pragma once
// What the generic data services need of a client session: its database connection, the rights
// of its logged-in user, and statements that fail without spoiling the session's transaction.
#include "library/generations/data/adoconn/Tk47AdoConnection.h"
#include "platform/db/Connection.h"
#include "platform/rpc/Session.h"
#include "server/foundation/container/SessionConnection.h"
#include "server/foundation/container/UserRights.h"

#include <QString>

#include <memory>

namespace norvane::services {

// The database connection of a session (opened on first use by the container's connection
// factory). Throws rpc::Error when it could not be opened.
n47::Tk47AdoConnection &sessionConnection(rpc::Session &session);

// The database connection of a server object's session, or null with the reason in the
// object's ErrorMsg (for methods that answer a neutral value instead of raising).
template <class Service>
n47::Tk47AdoConnection *connectionOf(Service &self)
{
    try {
        return &sessionConnection(self.session());
    } catch (const std::exception &e) {
        self.ErrorMsg = QString::fromUtf8(e.what());
        return nullptr;
    }
}

// The open database connection of a server object's session, or null with the reason in the
// object's ErrorMsg.
template <class Service>
db::Connection *openConnectionOf(Service &self)
{
    n47::Tk47AdoConnection *ado = connectionOf(self);
    if (!ado)
        return nullptr;
    if (!ado->Connection()) {
        self.ErrorMsg = self.session().text(QStringLiteral("قاعدة البيانات غير متصلة"),
                                            QStringLiteral("The database is not connected"));
        return nullptr;
    }
    return ado->Connection();
}

// True when the session's user is logged in and holds every bit of `rights`.
bool hasRights(const rpc::Session &session, qint64 rights);
// An administrator holds all six user-level rights (the administrators group has them all).
bool isAdministrator(const rpc::Session &session);
// The refusal text in the client's language.
QString refusalText(const rpc::Session &session);
// The refusal for an anonymous session.
QString notLoggedInText(const rpc::Session &session);

// Runs `work` so that a database failure leaves the connection usable: inside an open
// transaction it runs under a savepoint that is rolled back on failure. Answers false and the
// failure's message (also written to the dated error log with the statement) when it fails.
template <class F>
bool attempt(db::Connection &conn, QString &error, const QString &statement, F &&work);

void logFailedStatement(const QString &message, const QString &statement);

// A free function whose first parameter is the server class, as a function object that
// rpc::ClassBinding::method takes:  cls.method("DLookup", Call<&DLookup>{});
template <auto Fn>
struct Call;
template <class R, class C, class... A, R (*Fn)(C &, A...)>
struct Call<Fn> {
    R operator()(C &self, A... args) const { return Fn(self, std::forward<A>(args)...); }
};

// Call<> for a writing method that answers false on a refusal: a false answer also undoes
// everything the call wrote (the session's abortWrites()).
//   cls.method("DoAddToStock", Posting<&DoAddToStock>{}, rpc::Writes);
template <auto Fn>
struct Posting;
template <class C, class... A, bool (*Fn)(C &, A...)>
struct Posting<Fn> {
    bool operator()(C &self, A... args) const
    {
        const bool ok = Fn(self, std::forward<A>(args)...);
        if (!ok)
            self.session().abortWrites();
        return ok;
    }
};

template <class F>
bool attempt(db::Connection &conn, QString &error, const QString &statement, F &&work)
{
    const bool nested = conn.inTransaction();
    if (nested)
        conn.begin();
    try {
        work();
        if (nested)
            conn.commit();
        return true;
    } catch (const std::exception &e) {
        error = QString::fromUtf8(e.what());
        if (nested) {
            try {
                conn.rollback();
            } catch (const std::exception &) {
            }
        }
        logFailedStatement(error, statement);
        return false;
    }
}

} // namespace norvane::services
