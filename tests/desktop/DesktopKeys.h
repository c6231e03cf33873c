#pragma once
// The keyboard of the real main window, for the tests that drive its screens as a clerk does:
// where the keyboard is, typing, and the actions of a keyboard table (keys, boxes, buttons and
// grid cells), with a watch that closes (or answers) each modal dialog a step shows.
#include <QApplication>
#include <QDialog>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>

class QMdiArea;
class QWidget;

namespace norvane::test {

// The screen shown in the main window's area, or a window of its own that opened.
QWidget *shownScreen(QMdiArea *area, const QSet<QWidget *> &before);
// Types the text into the widget key by key, Arabic letters too; where the keyboard is instead,
// key by key, when the widget has it at the start (the first key may open an editor that takes
// the others).
void typeText(QWidget *widget, const QString &text);
// The screen that holds the widget: the widget of its sub-window in the main window's area, or
// its own window.
QWidget *screenOf(QWidget *w);
// Where the keyboard is, as "Screen.control": the nearest named control holding the focus (a
// grid's cell editor counts as its grid), in the screen that holds it; "behind:" before it when
// that screen is not the main window's active one.
QString keyboardAt(QMdiArea *area);
// One action of a keyboard table where the keyboard is; false when its control is not there.
// Actions: "type:text" types where the keyboard is; "cell:Field=text" types into the grid's
// cell of that field and confirms with Enter; "box:Name=text" types into the screen's box of
// that name (as a click into it and Ctrl+A) and leaves it with Tab; "click:Name" clicks the
// screen's button of that name; "focus:Name" puts the keyboard into the screen's control of
// that name, as a click does; "=" presses nothing; anything else is a key, as QKeySequence
// spells it ("Shift+Tab", "Ctrl+R", "F4", "Space", "Return").
bool keyAction(QMdiArea *area, const QString &action);

// Closes each modal dialog a step shows, noting which one it was and where its keyboard was:
// the step's key returns only once the dialog has closed.
class ModalWatch : public QObject
{
public:
    ModalWatch()
    {
        QTimer::singleShot(20, this, [this] { poll(); });
    }
    QStringList seen;
    // Answers a dialog, or a menu that popped up, in place of closing it, when it returns true
    // (a dialog is noted all the same; a menu not answered stays).
    std::function<bool(QWidget *)> answer;

private:
    void poll()
    {
        // The next look is due first: an answer may run a dialog's loop of its own.
        QTimer::singleShot(20, this, [this] { poll(); });
        if (QWidget *menu = QApplication::activePopupWidget(); menu && answer)
            answer(menu);
        if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            dialog && dialog->isVisible()) {
            QWidget *focus = QApplication::focusWidget();
            seen << QStringLiteral("dialog:")
                        + QString::fromLatin1(dialog->metaObject()->className())
                              .section(QLatin1String("::"), -1)
                        + u'.'
                        + (focus && dialog->isAncestorOf(focus) ? focus->objectName() : QString());
            if (!answer || !answer(dialog))
                dialog->reject();
        }
    }
};

} // namespace norvane::test
