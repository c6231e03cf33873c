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

// Runs `work` so that a database failure leaves the connection usable: inside an open
// transaction it runs under a savepoint that is rolled back on failure. Answers false and the
// failure's message (also written to the dated error log with the statement) when it fails.
template <class F>
bool attempt(db::Connection &conn, QString &error, const QString &statement, F &&work);

void logFailedStatement(const QString &message, const QString &statement);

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
