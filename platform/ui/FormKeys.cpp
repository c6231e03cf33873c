#include "FormKeys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QWidget>

#include <vector>

namespace norvane::ui {

namespace {

// Where a key is looked for: the sub-window of a main window's area a widget lies in, or its
// window. Screens side by side in one main window each answer only their own keys.
QWidget *keyScope(QWidget *widget)
{
    for (QWidget *w = widget; w; w = w->parentWidget()) {
        if (w->isWindow() || qobject_cast<QMdiSubWindow *>(w))
            return w;
    }
    return nullptr;
}

// A key sent to a main window itself goes to its active screen as well.
QWidget *activeSubWindow(QWidget *window)
{
    if (!window->isWindow())
        return nullptr;
    for (QMdiArea *area : window->findChildren<QMdiArea *>())
        if (area->window() == window && area->activeSubWindow())
            return area->activeSubWindow();
    return nullptr;
}

struct Entry {
    QPointer<QWidget> owner;
    KeyHandler handler;
};

class Dispatcher : public QObject
{
public:
    std::vector<Entry> entries;

    bool eventFilter(QObject *receiver, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress || !receiver->isWidgetType())
            return false;
        // A key press travels from the focused widget up to its parents; look at it where it
        // starts, and at the window (keys sent to the window itself). A key that a handler took
        // does not travel on, so no handler acts twice.
        auto *widget = static_cast<QWidget *>(receiver);
        if (widget != QApplication::focusWidget() && !widget->isWindow())
            return false;
        QWidget *scope = keyScope(widget);
        QWidget *active = activeSubWindow(scope);
        auto *key = static_cast<QKeyEvent *>(event);
        // Copy: a handler may close the form and remove entries.
        std::vector<Entry> chain;
        for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
            if (!it->owner)
                continue;
            QWidget *owner = keyScope(it->owner);
            if (owner == scope || (active && owner == active))
                chain.push_back(*it);
        }
        for (const Entry &e : chain) {
            if (e.owner && e.handler(key)) {
                key->accept();
                return true;
            }
        }
        return false;
    }
};

Dispatcher *dispatcher()
{
    // Process-wide; made and used on the user-interface thread only.
    static QPointer<Dispatcher> d;
    if (!d) {
        d = new Dispatcher;
        d->setParent(qApp);
        qApp->installEventFilter(d);
    }
    return d;
}

void prune(Dispatcher *d, const QWidget *owner)
{
    std::erase_if(d->entries, [owner](const Entry &e) { return !e.owner || e.owner == owner; });
}

} // namespace

void addFormKeyHandler(QWidget *owner, KeyHandler handler)
{
    Dispatcher *d = dispatcher();
    d->entries.push_back({owner, std::move(handler)});
    QObject::connect(owner, &QObject::destroyed, d, [d] { prune(d, nullptr); });
}

void removeFormKeyHandlers(QWidget *owner)
{
    prune(dispatcher(), owner);
}

QKeyCombination keyCombination(const QKeyEvent *event)
{
    const Qt::KeyboardModifiers mods =
        event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    return QKeyCombination(mods, Qt::Key(event->key()));
}

} // namespace norvane::ui
