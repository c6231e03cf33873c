#include "client/frames/card/CardOpener.h"

#include "client/foundation/access/Registries.h"
#include "client/foundation/ui/ScreenOpener.h"
#include "client/frames/card/MasterCard.h"
#include "library/components/core/BiDi.h"
#include "library/components/core/Exceptions.h"
#include "library/components/widgets/N47Boxes.h"

namespace norvane::frames::card {

MasterCard *openMasterCard(const MasterScreen &screen, const QVariant &requestedKey)
{
    // The lowest item cost list is opened by those who may edit it, not by all who may see it.
    if (screen.openRight == OpenRight::Edit
        && !access::HasRight(screen.key, QStringLiteral("Edit"))) {
        n47::ShowError(n47::BiStr(QStringLiteral("ليس لديك الصلاحية لعمل هذه الوظيفة"),
                                  QStringLiteral("You do not have permission to do this task")));
        return nullptr;
    }
    auto right = clientui::OpenRight::None;
    if (screen.openRight == OpenRight::Open)
        right = clientui::OpenRight::Refusal;
    else if (screen.openRight == OpenRight::NewInstance)
        right = clientui::OpenRight::NewInstance;
    try {
        return qobject_cast<MasterCard *>(
            clientui::OpenScreen(screen.formName, screen.key, right, [&screen, requestedKey] {
                return new MasterCard(screen, requestedKey);
            }));
    } catch (const n47::EAbort &) {
        return nullptr; // refused, and the refusal shown
    }
}

} // namespace norvane::frames::card
