/*
 * Starts a window drag from a mouse press and leaves the move to the window system when that
 * accepts it. Otherwise a WindowFollower, owned by the grip, filters the grip's events and moves
 * the window until the left button is up, then removes itself.
 */
#include "FormDrag.h"

#include <QMouseEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>

namespace n47 {

namespace {

// Moves the grip's window by the distance the mouse has travelled since the press; ends with
// the release of the button.
class WindowFollower : public QObject
{
public:
    WindowFollower(QWidget *grip, const QPointF &pressGlobal)
        : QObject(grip), m_window(grip->window()), m_pressGlobal(pressGlobal),
          m_windowStart(m_window->pos())
    {
        setObjectName(QStringLiteral("n47WindowFollower"));
        grip->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::MouseMove) {
            const auto *me = static_cast<QMouseEvent *>(e);
            if (me->buttons() & Qt::LeftButton) {
                // Measured in global coordinates, since the grip travels with the window and its
                // local positions would shift under the mouse.
                const QPointF moved = me->globalPosition() - m_pressGlobal;
                if (m_window)
                    m_window->move(m_windowStart + moved.toPoint());
                return true;
            }
            finish(); // the release went elsewhere
        } else if (e->type() == QEvent::MouseButtonRelease) {
            finish();
        }
        return false;
    }

private:
    void finish()
    {
        // deleteLater waits for the event loop, so the filter comes off now; deleting at once
        // would destroy the object inside its own eventFilter.
        parent()->removeEventFilter(this);
        deleteLater();
    }

    QPointer<QWidget> m_window;
    QPointF m_pressGlobal;
    QPoint m_windowStart;
};

} // namespace

void StartFormDrag(QWidget *grip, const QMouseEvent *press)
{
    // A follower left over from an earlier press would move the window as well.
    delete grip->findChild<QObject *>(QStringLiteral("n47WindowFollower"),
                                      Qt::FindDirectChildrenOnly);
    QWindow *handle = grip->window()->windowHandle();
    if (handle && handle->startSystemMove())
        return;
    new WindowFollower(grip, press->globalPosition());
}

} // namespace n47
