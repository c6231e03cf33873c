#include "client/foundation/ui/MainArea.h"

#include "client/foundation/ui/ClientUtilities.h"
#include "client/foundation/ui/ProgramIcon.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEvent>
#include <QResizeEvent>
#include <QWidget>

#include <algorithm>
#include <QHash>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScrollArea>
#include <QStyle>
#include <QTimer>

namespace norvane::clientui {

namespace {

const char *const kWanted = "nvWantedSize";
const QString kKeeperName = QStringLiteral("nvAreaKeeper");
const QString kScrollerName = QStringLiteral("nvScreenScroller");

const QScrollArea *scrollerOf(const QMdiSubWindow *sub)
{
    auto *scroller = qobject_cast<const QScrollArea *>(sub->widget());
    return scroller && scroller->objectName() == kScrollerName ? scroller : nullptr;
}

// The scrolling frame of a screen larger than the area. What closes the widget a sub-window
// holds (a Close button, Esc, the sub-window's own close) reaches the frame: it closes its
// screen instead, whose close may refuse, and closes only when the screen did.
class ScreenScroller : public QScrollArea
{
protected:
    void closeEvent(QCloseEvent *event) override
    {
        // A screen shown but not yet on view (its frame's show is still queued) is open too.
        QWidget *screen = widget();
        if (screen && !screen->isHidden() && !screen->close())
            event->ignore();
        else
            event->accept();
    }
};

// Puts the screen into a scrolling frame inside its sub-window, keeping its focus.
void scrollInside(QMdiSubWindow *sub, QWidget *screen)
{
    const QPointer<QWidget> focus = QApplication::focusWidget();
    auto *scroller = new ScreenScroller;
    scroller->setObjectName(kScrollerName);
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setWidgetResizable(true);
    scroller->setLayoutDirection(screen->layoutDirection());
    sub->setWidget(nullptr);
    scroller->setWidget(screen);
    sub->setWidget(scroller);
    // Shown now rather than by the sub-window's queued show, so that a close coming first
    // finds the screen open.
    scroller->show();
    screen->show();
    if (focus && screen->isAncestorOf(focus))
        focus->setFocus();
}

// One per area: sees sub-windows arrive, fits each as it first shows, and closes a sub-window
// whose screen has closed.
class AreaKeeper : public QObject
{
public:
    explicit AreaKeeper(QMdiArea *area) : QObject(area), m_area(area)
    {
        setObjectName(kKeeperName);
        area->viewport()->installEventFilter(this);
        for (QMdiSubWindow *sub : area->subWindowList())
            watch(sub);
        connect(area, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow *sub) {
            // The window that just lost the activation, for a close that caused it.
            m_left = m_active;
            m_active = sub;
            QTimer::singleShot(0, this, [this] { m_left = nullptr; });
        });
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::ChildAdded: {
            QObject *child = static_cast<QChildEvent *>(event)->child();
            if (!child->isWidgetType())
                break;
            if (watched == m_area->viewport()) {
                // A sub-window still being made: watched from its first event on. The window
                // active now is the one it was opened from.
                child->installEventFilter(this);
                if (QMdiSubWindow *opener = m_area->activeSubWindow(); opener && opener != child)
                    m_openers.insert(child, opener);
                connect(child, &QObject::destroyed, this,
                        [this](QObject *gone) { m_openers.remove(gone); });
            } else if (watched->parent() == m_area->viewport()) {
                // A screen going into its sub-window: the size it was given is the size it
                // wants, before the sub-window's layout shrinks it to a first guess.
                auto *screen = static_cast<QWidget *>(child);
                if (screen->testAttribute(Qt::WA_Resized))
                    screen->setProperty(kWanted, screen->size());
                screen->installEventFilter(this);
                leaveWith(static_cast<QMdiSubWindow *>(watched), screen);
            }
            break;
        }
        case QEvent::Show:
            if (auto *sub = qobject_cast<QMdiSubWindow *>(watched)) {
                sub->setWindowIcon(ProgramIcon());
                // Fitted once its screen has taken its size (saved sizes, first layout).
                QPointer<QMdiSubWindow> guard(sub);
                QTimer::singleShot(0, this, [this, guard] {
                    if (!guard)
                        return;
                    FitIntoArea(guard);
                    if (guard == m_area->activeSubWindow())
                        focusInto(guard);
                });
            }
            break;
        case QEvent::Hide:
            if (auto *sub = qobject_cast<QMdiSubWindow *>(watched);
                sub && (sub == m_active || sub == m_left))
                returnToOpener(sub);
            break;
        case QEvent::Move:
            // A window placed by its screen after it showed (a saved position) is kept inside.
            if (auto *sub = qobject_cast<QMdiSubWindow *>(watched); sub && sub->isVisible())
                fitLater(sub);
            break;
        case QEvent::ShowToParent:
            // A screen shown by its own show() brings its sub-window along.
            if (QMdiSubWindow *sub = watched->isWidgetType()
                                         ? SubWindowOf(static_cast<QWidget *>(watched))
                                         : nullptr;
                sub && sub->parent() == m_area->viewport() && sub->isHidden())
                sub->show();
            break;
        case QEvent::Resize:
            if (watched == m_area->viewport()) {
                keepRightEdges(static_cast<QResizeEvent *>(event));
                // The side menu opening or closing changes the room: every window is fitted
                // into what is left.
                for (QMdiSubWindow *sub : m_area->subWindowList())
                    if (sub->isVisible())
                        fitLater(sub);
            }
            break;
        case QEvent::Close:
            if (watched->isWidgetType() && watched->parent() != m_area->viewport())
                closeAfter(static_cast<QWidget *>(watched));
            break;
        default:
            break;
        }
        return false;
    }

private:
    // The keys of a screen just opened act in it: the focus goes to its first control that
    // takes the focus, unless the screen placed it already.
    static void focusInto(QMdiSubWindow *sub)
    {
        QWidget *screen = ScreenIn(sub);
        if (!screen || sub->isAncestorOf(QApplication::focusWidget()))
            return;
        for (QWidget *w = screen->nextInFocusChain(); w && w != screen;
             w = w->nextInFocusChain()) {
            if (screen->isAncestorOf(w) && w->isVisible() && w->isEnabled()
                && (w->focusPolicy() & Qt::TabFocus)) {
                w->setFocus(Qt::OtherFocusReason);
                return;
            }
        }
        screen->setFocus(Qt::OtherFocusReason);
    }

    // Right to left, a screen against the area's right edge, the side of the menu, stays
    // against it as the area widens or narrows (the side menu folding), as one against the left
    // edge does left to right; none is pushed past the left edge, where its title bar's buttons
    // are. Screens elsewhere keep their place.
    void keepRightEdges(const QResizeEvent *event)
    {
        const int before = event->oldSize().width();
        const int room = event->size().width();
        if (!m_area->isRightToLeft() || before <= 0 || room == before)
            return;
        for (QMdiSubWindow *sub : m_area->subWindowList()) {
            if (sub->isMaximized() || sub->isMinimized() || sub->geometry().right() + 1 < before)
                continue;
            const int x =
                std::clamp(sub->x() + room - before, 0, std::max(0, room - sub->width()));
            if (x != sub->x())
                sub->move(x, sub->y());
        }
    }

    // Fits the window once the events under way are done (a resize of the area is seen
    // before the area's own layout has settled).
    void fitLater(QMdiSubWindow *sub)
    {
        QPointer<QMdiSubWindow> guard(sub);
        QTimer::singleShot(0, this, [guard] {
            if (guard && guard->isVisible())
                FitIntoArea(guard);
        });
    }

    // The window a closed window was opened from comes forward again, not whichever the area
    // would pick.
    void returnToOpener(QMdiSubWindow *sub)
    {
        const QPointer<QMdiSubWindow> opener = m_openers.value(sub);
        QPointer<QMdiSubWindow> closed(sub);
        QTimer::singleShot(0, this, [this, opener, closed] {
            if (opener && opener->isVisible() && !opener->isMinimized()
                && (!closed || !closed->isVisible()))
                m_area->setActiveSubWindow(opener);
        });
    }

    void watch(QMdiSubWindow *sub)
    {
        sub->installEventFilter(this);
        if (QWidget *screen = sub->widget()) {
            screen->installEventFilter(this);
            leaveWith(sub, screen);
        }
    }

    // A screen deleted in its sub-window (an opening it refused) takes the frame along.
    void leaveWith(QMdiSubWindow *sub, QWidget *screen)
    {
        QPointer<QMdiSubWindow> guard(sub);
        connect(screen, &QObject::destroyed, this, [this, guard] {
            QTimer::singleShot(0, this, [guard] {
                if (guard && !ScreenIn(guard))
                    guard->deleteLater();
            });
        });
    }

    // A screen that closed itself (its close was not refused) takes its sub-window along.
    void closeAfter(QWidget *screen)
    {
        QPointer<QWidget> guard(screen);
        QTimer::singleShot(0, this, [this, guard] {
            if (!guard || guard->isVisible())
                return;
            for (QMdiSubWindow *sub : m_area->subWindowList(QMdiArea::CreationOrder)) {
                if (ScreenIn(sub) != guard || !sub->isVisible())
                    continue;
                // Its screen has already agreed to close: the frame goes without asking again.
                sub->hide();
                if (sub->testAttribute(Qt::WA_DeleteOnClose))
                    sub->deleteLater();
                else
                    m_area->removeSubWindow(sub);
            }
        });
    }

    QMdiArea *m_area;
    QHash<QObject *, QPointer<QMdiSubWindow>> m_openers;
    QPointer<QMdiSubWindow> m_active;
    QPointer<QMdiSubWindow> m_left;
};

} // namespace

void KeepSubWindowsInside(QMdiArea *area)
{
    if (area && !area->findChild<QObject *>(kKeeperName, Qt::FindDirectChildrenOnly))
        new AreaKeeper(area);
}

QMdiSubWindow *AddToMainArea(QWidget *screen)
{
    QMdiArea *area = MainMdiArea();
    if (!area)
        return nullptr;
    QMdiSubWindow *sub = area->addSubWindow(screen);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    return sub;
}

void FitIntoArea(QMdiSubWindow *sub)
{
    QMdiArea *area = sub ? sub->mdiArea() : nullptr;
    if (!area || sub->isMaximized() || sub->isMinimized())
        return;
    const QSize room = area->viewport()->size();
    if (room.isEmpty())
        return;
    QSize wanted = sub->size().expandedTo(sub->sizeHint());
    if (QWidget *screen = ScreenIn(sub)) {
        const QSize frame = sub->size() - sub->widget()->size();
        const QSize given = screen->property(kWanted).toSize();
        if (given.isValid())
            wanted = wanted.expandedTo(given + frame);
        // Content that cannot shrink to the area scrolls inside the sub-window instead of
        // being squeezed or pushed past the area's edge.
        const QSize least = screen->minimumSizeHint().expandedTo(screen->minimumSize()) + frame;
        if (!scrollerOf(sub) && (least.width() > room.width() || least.height() > room.height()))
            scrollInside(sub, screen);
        // A scroll bar takes its room beside the content, not out of it.
        if (scrollerOf(sub)) {
            const int bar = sub->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, sub);
            if (least.height() > room.height())
                wanted.setWidth(std::max(wanted.width(), least.width() + bar));
            if (least.width() > room.width())
                wanted.setHeight(std::max(wanted.height(), least.height() + bar));
        }
    }
    QSize size = wanted.boundedTo(room);
    size = size.expandedTo(sub->minimumSizeHint().boundedTo(room));
    if (size != sub->size())
        sub->resize(size);
    const int x = std::clamp(sub->x(), 0, std::max(0, room.width() - sub->width()));
    const int y = std::clamp(sub->y(), 0, std::max(0, room.height() - sub->height()));
    if (QPoint(x, y) != sub->pos())
        sub->move(x, y);
}

QWidget *ScreenIn(const QMdiSubWindow *sub)
{
    if (!sub)
        return nullptr;
    if (const QScrollArea *scroller = scrollerOf(sub))
        return scroller->widget();
    return sub->widget();
}

QMdiSubWindow *SubWindowOf(const QWidget *screen)
{
    for (QWidget *p = screen ? screen->parentWidget() : nullptr; p; p = p->parentWidget()) {
        if (auto *sub = qobject_cast<QMdiSubWindow *>(p))
            return ScreenIn(sub) == screen ? sub : nullptr;
        if (p->isWindow())
            break;
    }
    return nullptr;
}

} // namespace norvane::clientui
