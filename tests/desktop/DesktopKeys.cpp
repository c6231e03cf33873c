/*
 * Plays a clerk's keystrokes into the main window's screens and reports where the keyboard ended
 * up. A test opens a screen, runs table entries through keyAction and compares keyboardAt with
 * what it expects. Both rest on screenOf, which finds the screen around the focused widget, so
 * named controls are looked up in that screen alone. Focus is global to the application and may
 * move with any key, which is why the typing code asks for it again between keys.
 */
#include "tests/desktop/DesktopKeys.h"

#include "client/foundation/ui/MainArea.h"
#include "client/frames/document/DocScreen.h"
#include "library/generations/data/grid/N52Grids.h"
#include "tests/desktop/DesktopClient.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QKeySequence>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

namespace norvane::test {

// The set before must be taken ahead of the action that opens the screen. The main area is
// searched first, and a screen found there wins without being checked against before.
QWidget *shownScreen(QMdiArea *area, const QSet<QWidget *> &before)
{
    for (QMdiSubWindow *sub : area->subWindowList())
        if (QWidget *screen = clientui::ScreenIn(sub))
            return screen;
    for (QWidget *w : topWindows() - before)
        return w;
    return nullptr;
}

void typeText(QWidget *widget, const QString &text)
{
    // Decided once, before the first key. If the widget holds the focus now, later letters go
    // wherever the focus has moved; otherwise they all go to the widget itself.
    const bool followKeyboard = QApplication::focusWidget() == widget;
    for (const QChar c : text) {
        QWidget *target =
            followKeyboard && QApplication::focusWidget() ? QApplication::focusWidget() : widget;
        // ASCII characters map to Qt key codes. Others, such as Arabic letters, are sent as the
        // event's text under an unknown key.
        if (c.unicode() < 128)
            QTest::keyClick(target, char(c.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, target, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

QWidget *screenOf(QWidget *w)
{
    for (QWidget *p = w; p; p = p->parentWidget())
        if (qobject_cast<QMdiSubWindow *>(p->parentWidget()))
            return p;
    return w ? w->window() : nullptr;
}

QString keyboardAt(QMdiArea *area)
{
    QWidget *focus = QApplication::focusWidget();
    if (!focus)
        return QStringLiteral("(nothing)");
    QWidget *screen = screenOf(focus);
    QString control;
    // The nearest named control is remembered, but the climb goes on, because an item view further
    // up replaces it: a cell editor is thus reported as its grid. Names starting with qt_ are Qt's
    // internal parts and are passed over.
    for (QWidget *p = focus; p && p != screen; p = p->parentWidget()) {
        if (qobject_cast<QAbstractItemView *>(p)
            || (control.isEmpty() && !p->objectName().isEmpty()
                && !p->objectName().startsWith(u"qt_"))) {
            control = p->objectName();
            if (qobject_cast<QAbstractItemView *>(p))
                break;
        }
    }
    QString at = screen->objectName() + u'.' + control;
    QMdiSubWindow *sub = qobject_cast<QMdiSubWindow *>(screen->parentWidget());
    if (sub && area->activeSubWindow() != sub)
        at.prepend(QStringLiteral("behind:"));
    // A screen in its own window has no sub-window to be behind, so it is marked when another
    // window is the active one.
    if (!sub && QApplication::activeWindow() != screen->window())
        at.prepend(QStringLiteral("inactive:"));
    return at;
}

bool keyAction(QMdiArea *area, const QString &action)
{
    QWidget *focus = QApplication::focusWidget();
    QWidget *screen = focus ? screenOf(focus) : nullptr;
    if (action == u"=")
        return true;
    if (action.startsWith(QLatin1String("type:"))) {
        if (!focus)
            return false;
        typeText(focus, action.mid(5));
        return true;
    }
    if (action.startsWith(QLatin1String("box:"))) {
        // Only the first '=' separates: "box:Note=a=b" gives the name Note and the text a=b.
        const QString name = action.mid(4).section(u'=', 0, 0);
        QWidget *box = screen ? screen->findChild<QWidget *>(name) : nullptr;
        if (!box || !box->isVisible())
            return false;
        box->setFocus(Qt::MouseFocusReason);
        // Selecting everything first makes the typed text replace the old content instead of
        // adding to it.
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        typeText(box, action.section(u'=', 1));
        QTest::keyClick(box, Qt::Key_Tab);
        return true;
    }
    if (action.startsWith(QLatin1String("click:"))) {
        auto *button = screen ? screen->findChild<QAbstractButton *>(action.mid(6)) : nullptr;
        // A hidden or disabled button counts as missing, so the step fails instead of clicking
        // without effect.
        if (!button || !button->isVisible() || !button->isEnabled())
            return false;
        QTest::mouseClick(button, Qt::LeftButton);
        return true;
    }
    if (action.startsWith(QLatin1String("focus:"))) {
        QWidget *box = screen ? screen->findChild<QWidget *>(action.mid(6)) : nullptr;
        if (!box || !box->isVisible())
            return false;
        box->setFocus(Qt::MouseFocusReason);
        return true;
    }
    if (action.startsWith(QLatin1String("cell:"))) {
        auto *doc = qobject_cast<frames::document::DocScreen *>(screen);
        const QString field = action.mid(5).section(u'=', 0, 0);
        n47::Tk47Column *column = doc ? doc->lineColumn(field) : nullptr;
        if (!column)
            return false;
        n47::TsDBGridMod *grid = doc->G;
        // The column's own index is turned into the grid's model column, the numbering that
        // currentIndex uses in the loop below.
        const int want = grid->ModelColumn(column->Index());
        // The grid itself must have the keyboard; while a cell editor holds it, the arrows would
        // move inside the text.
        if (QApplication::focusWidget() != grid)
            return false;
        // The arrow towards the later columns: left in a grid laid out right to left.
        const Qt::Key onward =
            grid->layoutDirection() == Qt::RightToLeft ? Qt::Key_Left : Qt::Key_Right;
        QTest::keyClick(grid, Qt::Key_Home);
        // Starting from Home, the arrows only need to go one way. The limit of 30 presses ends the
        // loop if the cursor stops short of the column, and the check after it then reports
        // failure.
        for (int i = 0; i < 30 && grid->currentIndex().column() < want; ++i)
            QTest::keyClick(grid, onward);
        if (grid->currentIndex().column() != want)
            return false;
        const QString text = action.section(u'=', 1);
        // The first letter goes to the grid, which may open an editor for it; the rest and the
        // Enter go to whatever has the focus by then.
        QTest::keyClicks(grid, text.left(1));
        QTest::keyClicks(QApplication::focusWidget(), text.mid(1));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        return true;
    }
    const QKeySequence key = QKeySequence::fromString(action);
    if (key.isEmpty())
        return false;
    // With no focus anywhere, the key still goes to the active sub-window's screen, if there is
    // one.
    QWidget *target =
        focus ? focus : (area->activeSubWindow() ? area->activeSubWindow()->widget() : nullptr);
    if (!target)
        return false;
    // The text a key types: only Space and Enter type one here.
    const Qt::Key k = key[0].key();
    const QString text = k == Qt::Key_Space    ? QStringLiteral(" ")
                         : k == Qt::Key_Return ? QStringLiteral("\r")
                                               : QString();
    // Only the first combination of a sequence is sent, its modifiers apart from its key: "Ctrl+R"
    // goes out as R with Control held and no text.
    QTest::sendKeyEvent(QTest::Click, target, k, text, key[0].keyboardModifiers());
    return true;
}

} // namespace norvane::test
