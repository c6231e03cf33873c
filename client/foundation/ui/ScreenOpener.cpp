#include "client/foundation/ui/ScreenOpener.h"

#include "client/foundation/access/Registries.h"
#include "client/foundation/ui/FormRoutines.h"
#include "client/foundation/ui/RightRefusals.h"

#include <QApplication>
#include <QWidget>

namespace norvane::clientui {

QWidget *FindOpenForm(const QString &formName)
{
    if (formName.isEmpty())
        return nullptr;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->objectName().compare(formName, Qt::CaseInsensitive) == 0)
            return w;
    }
    return nullptr;
}

QWidget *OpenScreen(const QString &formName, const QString &screenKey, OpenRight right,
                    const std::function<QWidget *()> &create)
{
    if (QWidget *open = FindOpenForm(formName)) {
        BringFormToFront(open->objectName());
        return open;
    }
    switch (right) {
    case OpenRight::None:
        break;
    case OpenRight::Silent:
        if (!access::HasRight(screenKey, QStringLiteral("Open")))
            return nullptr;
        break;
    case OpenRight::Refusal:
        RequireOpenRight(screenKey);
        break;
    }
    QWidget *form = create();
    if (!form)
        return nullptr;
    if (form->objectName().isEmpty())
        form->setObjectName(formName);
    form->show();
    form->raise();
    form->activateWindow();
    return form;
}

} // namespace norvane::clientui
