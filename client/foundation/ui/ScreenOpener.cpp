#include "client/foundation/ui/ScreenOpener.h"

#include "client/foundation/access/Registries.h"
#include "client/foundation/ui/ClientUtilities.h"
#include "client/foundation/ui/MainArea.h"
#include "client/foundation/ui/FormRoutines.h"
#include "client/foundation/ui/RightRefusals.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScopeGuard>
#include <QScreen>
#include <QShortcut>
#include <QWidget>

namespace norvane::clientui {

namespace {

bool named(const QWidget *w, const QString &name)
{
    return w && w->objectName().compare(name, Qt::CaseInsensitive) == 0;
}

// The main window's sub-window that holds the form, when it is one.
QMdiSubWindow *subWindowOf(const QWidget *form)
{
    QMdiSubWindow *sub = SubWindowOf(form);
    return sub && sub->mdiArea() == MainMdiArea() ? sub : nullptr;
}

void bringToFront(QWidget *form)
{
    const auto keyboard = qScopeGuard([form] { GiveKeyboard(form); });
    if (QMdiSubWindow *sub = subWindowOf(form)) {
        form->show();
        if (sub->isMinimized())
            sub->showNormal();
        else
            sub->show();
        MainMdiArea()->setActiveSubWindow(sub);
        sub->raise();
        return;
    }
    BringFormToFront(form->objectName());
}

// A window of its own opens centred over the main window's area, kept on the screen, rather than
// wherever the window manager puts a new window.
void placeOverMainArea(QWidget *form)
{
    QMdiArea *area = MainMdiArea();
    if (!area || !area->isVisible())
        return;
    if (!form->testAttribute(Qt::WA_Resized))
        form->adjustSize();
    const QRect over(area->mapToGlobal(QPoint(0, 0)), area->size());
    const QRect screen = area->screen()->availableGeometry();
    QPoint at = over.center() - QPoint(form->width() / 2, form->height() / 2);
    at.setX(qMax(screen.left(), qMin(at.x(), screen.right() + 1 - form->width())));
    at.setY(qMax(screen.top(), qMin(at.y(), screen.bottom() + 1 - form->height())));
    form->move(at);
}

} // namespace

void GiveKeyboard(QWidget *form)
{
    if (!form || !form->isVisible())
        return;
    QWidget *focus = QApplication::focusWidget();
    if (focus && (focus == form || form->isAncestorOf(focus)))
        return;
    // The control the screen chose, else its first stop of Tab.
    QWidget *target = form->focusWidget();
    const auto takes = [form](QWidget *w) {
        return w && w != form && form->isAncestorOf(w) && w->isVisible() && w->isEnabled()
               && (w->focusPolicy() & Qt::TabFocus);
    };
    if (!takes(target)) {
        target = nullptr;
        for (QWidget *w = form->nextInFocusChain(); w && w != form; w = w->nextInFocusChain())
            if (takes(w)) {
                target = w;
                break;
            }
    }
    if (target)
        target->setFocus(Qt::OtherFocusReason);
    else
        form->setFocus(Qt::OtherFocusReason);
}

QWidget *FindOpenForm(const QString &formName)
{
    if (formName.isEmpty())
        return nullptr;
    // Screens inside the main window's area first, then windows of their own.
    if (QMdiArea *area = MainMdiArea()) {
        for (QMdiSubWindow *sub : area->subWindowList()) {
            if (named(ScreenIn(sub), formName))
                return ScreenIn(sub);
        }
    }
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (named(w, formName))
            return w;
    }
    return nullptr;
}

QWidget *OpenScreen(const QString &formName, const QString &screenKey, OpenRight right,
                    const std::function<QWidget *()> &create)
{
    const bool another =
        right == OpenRight::NewInstance && access::HasRight(screenKey, QStringLiteral("Open"));
    if (QWidget *open = another ? nullptr : FindOpenForm(formName)) {
        bringToFront(open);
        return open;
    }
    switch (right) {
    case OpenRight::None:
        break;
    case OpenRight::NewInstance:
        if (!another)
            return nullptr;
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
    if (form->isWindow())
        placeOverMainArea(form);
    form->show();
    if (QMdiSubWindow *sub = subWindowOf(form)) {
        // The sub-window's own close key (Ctrl+W) closes it.
        sub->show();
        MainMdiArea()->setActiveSubWindow(sub);
    } else {
        // A screen in a window of its own closes with the same key while it is active.
        auto *closeKey = new QShortcut(QKeySequence::Close, form);
        closeKey->setContext(Qt::WindowShortcut);
        QObject::connect(closeKey, &QShortcut::activated, form, &QWidget::close);
        form->raise();
        form->activateWindow();
    }
    // The keyboard goes with the screen that opened: the key that opened it must not leave it
    // where it was, in the screen behind.
    GiveKeyboard(form);
    return form;
}

} // namespace norvane::clientui
