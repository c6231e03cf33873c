#pragma once
// What a user sees of a window, measured: controls that stand out of their window and captions
// their control cuts. Controls inside a scrolling area are the area's to show.
#include <QRect>
#include <QStringList>

class QWidget;

namespace norvane::test {

// The visible controls of the window that lie (partly) outside it, one line each.
QStringList controlsOutside(QWidget *window);
// The visible labels, buttons, tabs and table column titles of the window whose text is wider
// than the room its control gives it, one line each.
QStringList cutCaptions(QWidget *window);
// The window's title, when the window is narrower than its title bar needs to show it whole
// (with the program's name the window system puts after it), else nothing.
QStringList cutTitle(QWidget *window);
// The window's place on the screen (the frame of a sub-window is its own rectangle in its area).
QString describe(const QWidget *w);

} // namespace norvane::test
