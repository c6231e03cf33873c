/*
 * Turns refused rights and failed server calls on card data sets into raised errors, so the data
 * operation under way is broken off.
 */
#include "client/frames/card/CardRights.h"

#include "client/foundation/access/Registries.h"
#include "library/components/core/BiDi.h"
#include "library/components/widgets/N47Boxes.h"
#include "platform/rpc/Value.h"

namespace norvane::frames::card {

void requireCardRight(const QString &screenKey, const QString &right)
{
    if (!access::HasRight(screenKey, right))
        refuseCardRight();
}

void refuseCardRight()
{
    n47::RaiseError(n47::BiStr(QStringLiteral("ليس لديك الصلاحية لعمل هذه الوظيفة"),
                               QStringLiteral("You do not have permission to do this task")));
}

data::DataSet::Event guardedCardEvent(data::DataSet::Event event)
{
    // The closure owns the event. Only rpc::Error is translated; other exceptions, such as a
    // refusal raised inside the event, pass through unchanged.
    return [event = std::move(event)](data::DataSet &db) {
        try {
            event(db);
        } catch (const rpc::Error &e) {
            n47::RaiseError(QString::fromUtf8(e.what()));
        }
    };
}

} // namespace norvane::frames::card
