/*
 * Checks one right of a screen for each kind of action and raises a bilingual error when it is
 * missing. The Require functions differ only in the right's name and the messages, and the Assert
 * ones forward to them. Separately, the time editors of a form get their display format from the
 * settings.
 */
#include "client/foundation/ui/RightRefusals.h"

#include "client/foundation/access/Registries.h"
#include "common/settings/SetupRecord.h"
#include "library/components/core/BiDi.h"
#include "library/components/widgets/N47Boxes.h"

#include <QDateTimeEdit>
#include <QWidget>

namespace norvane::clientui {

namespace {

// There is no false result: a missing right leaves through RaiseError, so the code after a call
// runs only when the right is there.
bool requireRight(const QString &screenKey, const char *right, const QString &arabic,
                  const QString &english)
{
    if (access::HasRight(screenKey, QString::fromLatin1(right)))
        return true;
    n47::RaiseError(n47::BiStr(arabic, english));
}

} // namespace

bool RequireAddRight(const QString &screenKey)
{
    return requireRight(screenKey, "Add", QStringLiteral("عفواً ، ليس لديك صلاحية الإضافة."),
                        QStringLiteral("Sorry, you are not permitted to add."));
}

bool RequireEditRight(const QString &screenKey)
{
    return requireRight(screenKey, "Edit", QStringLiteral("عفواً ، ليس لديك صلاحية التعديل."),
                        QStringLiteral("Sorry, you are not permitted to edit."));
}

bool RequireDeleteRight(const QString &screenKey)
{
    return requireRight(screenKey, "Delete", QStringLiteral("عفواً ، ليس لديك صلاحية الإلغاء"),
                        QStringLiteral("Sorry, you are not permitted to delete."));
}

bool RequireOpenRight(const QString &screenKey)
{
    return requireRight(screenKey, "open", QStringLiteral("ليس لديك الصلاحية لعمل هذه الوظيفة"),
                        QStringLiteral("You do not have permission to do this task"));
}

bool AssertEditRight(const QString &screenKey)
{
    return RequireEditRight(screenKey);
}

bool AssertDeleteRight(const QString &screenKey)
{
    return RequireDeleteRight(screenKey);
}

void SetTimePickerFormat(QWidget *form)
{
    if (!form)
        return;
    // Five past two in the afternoon shows as "02:05 PM" with the setting on and as "14:05" with
    // it off.
    const QString format =
        shared::SetupData().TimeAM_PM ? QStringLiteral("hh:mm AP") : QStringLiteral("HH:mm");
    // QTimeEdit is a QDateTimeEdit; date-only editors keep their own format.
    for (QDateTimeEdit *edit : form->findChildren<QDateTimeEdit *>()) {
        // QDateEdit derives from QDateTimeEdit as well, so the search finds it too; without this
        // skip its date would be shown as a time.
        if (qobject_cast<QDateEdit *>(edit))
            continue;
        // A right-to-left time editor puts its sections in reverse ("00:10" for 10:00); a
        // time reads left to right in both languages. The format lays the text out again.
        edit->setLayoutDirection(Qt::LeftToRight);
        edit->setDisplayFormat(format);
    }
}

} // namespace norvane::clientui
