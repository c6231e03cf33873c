#pragma once
// What the custody ledger methods of TMethodAdmin share: the call wrapper that turns a failure
// into the session's last error and a server log line "<method>:" + message.
#include "platform/core/Currency.h"
#include "platform/db/Connection.h"
#include "server/foundation/kit/ServiceKit.h"
#include "server/foundation/container/MethodAdmin.h"

#include <QString>
#include <QVariant>

namespace norvane::services::custody {

// A money value bound as a parameter.
inline QVariant bound(Currency c)
{
    return QVariant::fromValue(c);
}

// ErrorMsg := message; the server log gets "<method>:" + message.
void custodyFailure(TMethodAdmin &self, const QString &method, const QString &message);

// Runs the work of a method on the session's connection; a failure answers `neutral` (a closed
// connection too, with the reason in ErrorMsg).
template <class T, class F>
T custodyCall(TMethodAdmin &self, const QString &method, T neutral, F &&work)
{
    db::Connection *conn = openConnectionOf(self);
    if (!conn)
        return neutral;
    try {
        return work(*conn);
    } catch (const std::exception &e) {
        custodyFailure(self, method, QString::fromUtf8(e.what()));
        return neutral;
    }
}

} // namespace norvane::services::custody
