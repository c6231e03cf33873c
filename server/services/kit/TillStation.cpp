/*
 * Ties a session to one till station and reads from a statement which station it claims. The first
 * existing station a session asks for is bound to it, and from then on only that station is
 * accepted. Administrators pass without being bound.
 */
#include "server/services/kit/TillStation.h"

#include "server/foundation/container/SessionConnection.h"
#include "common/remote/ScreenRights.h"
#include "server/services/kit/SessionAccess.h"

#include <QRegularExpression>

namespace norvane::services {

// An empty text means the station is allowed; otherwise the text is the reason to show. A
// successful first call also changes the session by binding it.
QString tillStationRefusal(rpc::Session &session, db::Connection &conn, qint32 station)
{
    if (isAdministrator(session))
        return {};
    auto *own = dynamic_cast<SessionConnection *>(&session.database());
    const qint16 bound = own ? own->tillStation() : 0;
    if (bound > 0 && station == bound)
        return {};
    // Reached when the session is bound to a different station, or when its database is not a
    // SessionConnection and so cannot hold a binding.
    if (bound > 0 || !own)
        return session.text(QStringLiteral("هذه الجلسة تخص نقطة بيع أخرى."),
                            QStringLiteral("This session belongs to another station."));
    // The range is tested before the query and the cast: 32768 would not fit the qint16 that is
    // bound.
    if (station <= 0 || station > 32767
        || conn.query(QStringLiteral("SELECT COUNT(*) FROM POS WHERE POS_id = ?"), {station})
                   .integer(0, 0)
               == 0)
        return session.text(QStringLiteral("نقطة البيع غير موجودة."),
                            QStringLiteral("The station does not exist."));
    own->bindTillStation(qint16(station));
    return {};
}

// Gives 0 when the statement matches no rule, is no claim or names no station in digits.
qint32 claimedStation(const QString &sql)
{
    const remote::MethodRule *rule = remote::StatementGrants(sql);
    if (!rule)
        return 0;
    static const QRegularExpression inUse(QStringLiteral("Is_Active\\s*=\\s*1\\b"),
                                          QRegularExpression::CaseInsensitiveOption);
    // A TFormSelectPOS statement is a claim by itself, while POSStationInUse counts only when it
    // contains Is_Active = 1; Is_Active = 0 or 10 does not match.
    const bool claim = rule->method.compare(u"TFormSelectPOS", Qt::CaseInsensitive) == 0;
    const bool marked = rule->method.compare(u"POSStationInUse", Qt::CaseInsensitive) == 0
                        && inUse.match(sql).hasMatch();
    if (!claim && !marked)
        return 0;
    // "POS_id = 12" gives 12. The closing word boundary rejects a number of six digits instead of
    // cutting it to five.
    static const QRegularExpression station(QStringLiteral("POS_id\\s*=\\s*([0-9]{1,5})\\b"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = station.match(sql);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

} // namespace norvane::services
