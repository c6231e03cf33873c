#include "server/foundation/sessionmodule/SecUserCheck.h"

#include "platform/db/Connection.h"
#include "server/foundation/container/UserRights.h"

namespace norvane::services {

void checkSecUserDelta(const rpc::Session &session, const QString &table, data::Delta &delta)
{
    const auto refuse = [&] {
        throw db::Error(session.text(QStringLiteral("ليس لديك صلاحية لهذه العملية"),
                                     QStringLiteral("You do not have the right to do this")),
                        "42501");
    };
    if (!session.isLoggedIn()
        || table.compare(QLatin1String("secUsers"), Qt::CaseInsensitive) != 0)
        refuse();
    const qint64 held = session.userRights() & AllUserRights;
    const int parent = delta.indexOf(u"Parent_id");
    const int features = delta.indexOf(u"Features");
    const int password = delta.indexOf(u"User_pass");
    const auto needs = [&](qint64 rights) {
        if ((held & rights) != rights)
            refuse();
    };
    const auto isGroup = [&](const data::Row &row) {
        return parent < 0 || row.value(parent).toLongLong() == 0;
    };
    const auto grantsNoMore = [&](const QVariant &value) {
        if (value.toLongLong() & AllUserRights & ~held)
            refuse();
    };
    for (data::DeltaRow &row : delta.rows) {
        switch (row.kind) {
        case data::UpdateKind::Insert:
            needs(isGroup(row.current) ? CanAddGroup : CanAddUser);
            if (password >= 0 && row.current.value(password).isValid())
                refuse();
            if (features < 0)
                refuse(); // the table's default would grant every right
            if (!row.current.value(features).isValid()) {
                while (row.current.size() <= features)
                    row.current.append(QVariant());
                row.current[features] = 0;
            }
            grantsNoMore(row.current.value(features));
            break;
        case data::UpdateKind::Modify:
            needs(CanEditPerm);
            if (password >= 0 && row.isChanged(password))
                refuse();
            if (features >= 0 && row.isChanged(features))
                grantsNoMore(row.current.value(features));
            break;
        case data::UpdateKind::Delete:
            needs(isGroup(row.original) ? CanDelGroup : CanDelUser);
            break;
        }
    }
}

} // namespace norvane::services
