#pragma once
// A till acts on its own station's tickets, vouchers and box only. A non-administrator's
// session is bound to the station it claims for its machine (the station claim or the mark of
// its station in use), or else to the first station its till calls name; the station must be a
// row of POS. Afterwards a call naming another station is refused. Administrators act on every
// station (the back office lists and deletes vouchers of all of them).
//
//   if (const QString no = tillStationRefusal(session, conn, l.cashier); !no.isEmpty())
//       return refuse(no);
#include "platform/db/Connection.h"
#include "platform/rpc/Session.h"

#include <QString>

namespace norvane::services {

// The refusal text for that station, empty when the session may act on it (and is bound to
// it from now on).
QString tillStationRefusal(rpc::Session &session, db::Connection &conn, qint32 station);

// A till's box posting goes with the voucher it posts, which the same save writes before or
// after it: when the transaction commits, a non-administrator's station box must hold what its
// live cash vouchers hold (receipts and deposits less refunds and draws), and each live ticket
// of the station what its live receipts hold (cash and card apart), or the whole save is
// refused.
void tillBoxAgreesAtCommit(rpc::Session &session, db::Connection &conn, qint32 station);
// The same for the station of a non-administrator's session whose statement wrote station
// vouchers (the till's receipts and refunds are written by its own statements).
void tillVouchersWritten(rpc::Session &session, db::Connection &conn, const QString &sql);

// A non-administrator's save whose statements (a client's, a provider's apply, a deletion, a
// method's) wrote station vouchers, tickets or ticket lines: each station they name (old rows
// and new) must be the session's own, or binds an unbound session, and its box, vouchers and
// tickets must agree as above, with no voucher of a negative amount; otherwise it throws the
// refusal. Made at the save's commit once holdTillsToTheirStations() has been called (by the
// till's services as they register).
void tillRowsAtCommit(rpc::Session &session, db::Connection &conn);
void holdTillsToTheirStations();

// The station a client script claims for the session's machine (the station claim, or the
// mark of a station in use) or lets go of (its mark as no longer in use): the value its
// statement binds to the station's key. Station 0 for any other script, -1 for one that names
// a station that cannot be (or two stations, or claims and lets go at once).
struct StationClaim {
    qint32 station = 0;
    bool release = false;
};
StationClaim claimedStation(const QString &script);
// Lets the session's own station go (after its mark as no longer in use).
void releaseStation(rpc::Session &session, qint32 station);

} // namespace norvane::services
